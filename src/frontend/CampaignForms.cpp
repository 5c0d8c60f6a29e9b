/*
 * Settles through PYXEN_BUILD which form the campaign screens and menus take. Both branches define
 * the same functions, so callers need no conditional code of their own.
 */
#include "frontend/CampaignForms.h"

#if PYXEN_BUILD
bool CampaignScreensHaveFileButtons() {
    return true;
}
const char* ProbeTitle() {
    return "PROBE";
}
bool MapTextsHoldProbeReports() {
    return true;
}
bool MenusKeepTypedWords() {
    return false;
}
bool TechTitleStopsAtTheLevel() {
    return true;
}
#else
bool CampaignScreensHaveFileButtons() {
    return false;
}
const char* ProbeTitle() {
    return "TECHNOLOGY PROBE";
}
bool MapTextsHoldProbeReports() {
    return false;
}
bool MenusKeepTypedWords() {
    return true;
}
bool TechTitleStopsAtTheLevel() {
    return false;
}
#endif
