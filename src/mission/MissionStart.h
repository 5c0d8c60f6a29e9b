#pragma once
#include <cstdint>

#include "mission/StartSlots.h"

// A mission's start and end: StartMission builds it from the level file, its grid file and its
// script (or from a saved game), runs the in-mission loop, and tears everything down again.

constexpr int32_t kObjectivesBytes = 512;
constexpr int32_t kMissionNameBytes = 260;

extern char gLevelName[kMissionNameBytes];       // the level file, relative to "grids"
extern char gPendingSavePath[kMissionNameBytes]; // the saved game to restore; empty for a new mission
extern int32_t gSaveRefused; // the last mission start refused its saved game (and ran nothing)
extern int32_t gPlayerCount; // human sides present, 0 to 3
extern char gMissionObjectives[kObjectivesBytes];
extern int32_t gCampaignRanking;
extern int32_t gMissionStarted; // set by the first mission of the run, never cleared
// While a mission runs on the card the 2D pictures live in system memory and draw through the card
// (the frame drawer keeps the card's own flags); a software mission leaves it 0.
extern int32_t gSystemMemorySurfaces;

extern const char kNoObjectives[];

void StartMission();
void LoadMissionDescription();
void ReadMissionObjectives();
int32_t SetMissionObjectiveDefault();
int32_t PersistentDataInit();
void AssignStartSlots();
void EndMission();
// Whether the game CD is in a drive: the start-up installs its finder (null: no CD is ever found).
void SetGameCdFinder(int32_t (*finder)());
// The mission's CD music: track 2, 3 or 4 by the C library's generator, when there is CD audio and
// the game CD was found.
void PlayMissionCdTrack();
// The points of a campaign ranking.
int32_t RankingPoints(int32_t ranking);
