#pragma once

// Diagnostic texts of every subsystem. Halvoren shows nothing itself: each formatted text goes to the
// platform's debug output, which the window writes on stderr and the headless harness keeps, and to
// the error log while it is open (Pyxen's "ERRORFILE.TXT", frame/ErrorLog.h). Text from a file, a
// peer or the player goes in through "%s", never as the format.

// Warnings (a damaged file, a refused setting) and the reasons failures give: always written.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The developer's log (sizes, counts, what a routine did): no message to a player, written only while
// the debug log is on (HALVOREN_DEBUG_LOG).
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetDebugLog(bool on);
bool DebugLogOn();
