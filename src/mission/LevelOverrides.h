#pragma once
#include <cstdint>
#include <cstdio>

#include "mission/LevelSettings.h"
#include "sides/SideLevels.h"

// What the players change of a level before its mission: override tables for the mission switches
// and the computer sides' tech levels, and one set-up record per human side. -69 means not set. They
// are applied once the level file has been read at mission start.

constexpr int32_t kNotSet = -69;
constexpr int32_t kSetupRecordInts = 60;
constexpr int32_t kSetupRecordCount = 4;
constexpr int32_t kReceivedRecordInts = 38; // a client uses only the tech levels, energy, lives, units

// The ints of a player set-up record.
enum SetupRecordField : int32_t {
    kSetupTechLevels = 0, // 0-31, indexed like a human side's levels; -1 not owned
    kSetupEnergy = 32,
    kSetupLives = 33,
    kSetupFreeSoldiers = 34,
    kSetupFreeTanks = 35,
    kSetupFreeAavs = 36,
    kSetupFreeBombers = 37,
    kSetupPowerUps = 38,        // nine (weight, amount) pairs
    kSetupPowerUpRadius = 56,   // least and greatest placement distance
    kSetupPowerUpInterval = 58, // least and greatest interval, ticks
};

using SetupRecord = int32_t[kSetupRecordInts];
extern SetupRecord gLocalSetupRecords[kSetupRecordCount];
extern SetupRecord gReceivedSetupRecords[kSetupRecordCount];
extern int32_t gSwitchOverrides[kMissionSwitchCount];
extern int32_t gImperiumLevelOverrides[kImperiumLevelCount];
extern int32_t gNativeLevelOverrides[kNativeLevelCount];
// The mission's ranking from its text file (1 when it gives none), which RateLevel reads.
extern int32_t gMissionRanking;

void ClearLflOverrides();
void AcquireLflOverrides();
void FillLocalSetupRecords();
// 1; 0 for an index outside 0-3.
int32_t InitPlayerSetupRecord(int32_t index);
// The player records, then the global tables, over what the level file set.
void ApplyLflOverrides();
void ApplyPlayerOverrides();
void ApplyGlobalOverrides();
void GrantHiddenSetup();
// The four local records as 960 raw bytes; 1 when every byte was written or read. A short read
// leaves the records as they were.
int32_t WriteSetupRecords(FILE* file);
int32_t ReadSetupRecords(FILE* file);
float RatePlayerSetup();
float RateLevel();
