/*
 * Turns the error log on in a PYXEN_BUILD build and does nothing otherwise.
 */
#include "frame/ErrorLog.h"

void StartProgramErrorLog() {
#if PYXEN_BUILD
    OpenErrorLog("ERRORFILE.TXT");
#endif
}
