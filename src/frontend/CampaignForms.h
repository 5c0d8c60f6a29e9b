#pragma once

// What the earlier build does its own way on the campaign's screens and in the menus.

// The map and the technology screen carry load, save and main-menu buttons in place of the options
// button and its overlay.
bool CampaignScreensHaveFileButtons();
// The probe's name in the buy window: "TECHNOLOGY PROBE", or "PROBE".
const char* ProbeTitle();
// The levels' map texts hold probe reports (PROBEINFO_BEGIN to PROBEINFO_END) beside the spy
// reports, which the mission panel lists.
bool MapTextsHoldProbeReports();
// The menus keep the typed ring and its hidden words; without them only Enter, Up and Down move
// the keyboard navigation.
bool MenusKeepTypedWords();
// The technology screen's title box ends where the level's begins, so that the earlier build's long
// level names ("ALPHA - CLASS LIMITED HEAT - SEEKING MISSILE") wrap short of the level rather than
// run into it, and a wrapped title pushes the description below it. Otherwise the box is as wide as
// the screen's layout gives it, past the level's left edge, which the game's own names never reach.
bool TechTitleStopsAtTheLevel();
