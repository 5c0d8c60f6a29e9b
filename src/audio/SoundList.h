#pragma once
#include <cstdint>

// One row of the sound list: the sample is the pack entry "sound\<name>.wav".
struct SoundListEntry {
    const char* name;
    uint32_t channels; // how many copies may sound at once
    float range;       // audible range in world units; 0: not positional
    uint32_t group;
};

enum SoundGroup : int32_t {
    kSoundGroupGame = 0,     // effects, loaded at start-up
    kSoundGroupFrontEnd = 1, // interface sounds, while the menus exist
    kSoundGroupTraining = 2, // training speech, for levels that ask for it
};

// Each program has a list of its own (SoundListHalvoren.cpp, SoundListPyxen.cpp): the earlier one is
// shorter and orders its rows differently, so the game names every row it plays and never numbers it.
constexpr int32_t kSoundRowsMost = 276; // the longer of the two lists
extern const int32_t kSoundRows;
extern const SoundListEntry gSoundList[];
constexpr int32_t kNoSound = -1;

// Rows the game names by their purpose (with the sample each plays).
extern const int32_t kSoundBoom1;           // "boom1"
extern const int32_t kSoundBoom2;           // "boom2"
extern const int32_t kSoundBounce;          // "bounce1"
extern const int32_t kSoundSizzle;          // "sizzle"
extern const int32_t kSoundAircraftDown;    // "airdie"
extern const int32_t kSoundAavBy;           // "aav_by"
extern const int32_t kSoundKillerSat;       // "KSAT"
extern const int32_t kSoundTankEngine;      // "tank"
extern const int32_t kSoundMissionStart;    // "kt001"
extern const int32_t kSoundLaserFire;       // "SupTank1"
extern const int32_t kSoundTankGun;         // "Etank1"
extern const int32_t kSoundMissile3;        // "missile3"
extern const int32_t kSoundSpline;          // "spline"
extern const int32_t kSoundTeleport;        // "teleport"
extern const int32_t kSoundBomb;            // "bomb2"
extern const int32_t kSoundMissile2;        // "missile2"
extern const int32_t kSoundHeavyGun;        // "Tfire4lo"
extern const int32_t kSoundBurning;         // "FireAmb7"
extern const int32_t kSoundWarn75;          // "kt050"
extern const int32_t kSoundWarn50;          // "kt053"
extern const int32_t kSoundWarn25;          // "kt052"
extern const int32_t kSoundOutOfAmmo;       // "kt051"
extern const int32_t kSoundBomberEngine;    // "bomber1"
extern const int32_t kSoundMoleMine;        // "molemine"
extern const int32_t kSoundMineThrow;       // "shrapgr"
extern const int32_t kSoundLightGun;        // "laser5"
extern const int32_t kSoundBomberArrivalA;  // "kt505"
extern const int32_t kSoundBomberArrivalB;  // "kt509"
extern const int32_t kSoundBombsAway;       // "kt510"
extern const int32_t kSoundBomberShotAt;    // "ZQ514"
extern const int32_t kSoundBomberLost;      // "ZQ522"
extern const int32_t kSoundSoldierPlaced;   // "kt214"
extern const int32_t kSoundSoldierEngaging; // "kt203"
extern const int32_t kSoundSoldierCryFirst; // "ahhh"
extern const int32_t kSoundSoldierHitFirst; // "ZQ223"
extern const int32_t kSoundAavArrival;      // "kt408"
extern const int32_t kSoundLossReport;      // "ZQ423"
extern const int32_t kSoundSpeechCitadel;   // "ZQ029"
extern const int32_t kSoundSpeechKillerSat; // "ZQ032"
extern const int32_t kSoundSpeechPower;     // "KT_159"
extern const int32_t kSoundAccept;          // "OK"
extern const int32_t kSoundRefuse;          // "NoWay"
extern const int32_t kSoundBeep;            // "beep"
extern const int32_t kSoundKeyClick;        // "bleep2"
extern const int32_t kSoundSwoosh;          // "swoosh"
extern const int32_t kSoundPause;           // "pause"
extern const int32_t kSoundCitadelStart;    // "citstart"
extern const int32_t kSoundCitadelTurn;     // "citturn"
extern const int32_t kSoundDeathOdd;        // "TDEATH1"
extern const int32_t kSoundDeathEven;       // "TDEATH2"
extern const int32_t kSoundGates;           // "GATES"
extern const int32_t kSoundSplash;          // "SPLASH"
extern const int32_t kSoundClose;           // "close1"
extern const int32_t kSoundLock;            // "kt098"
extern const int32_t kSoundMapOpen;         // "kt128"
extern const int32_t kSoundSucceeded;       // "misssucc"
extern const int32_t kSoundFailed;          // "missfail"
extern const int32_t kSoundHeavyHit;        // "heavyhit"
extern const int32_t kSoundNotAvailable;    // "notavail"
extern const int32_t kSoundTab;             // "nready1"
extern const int32_t kSoundRollover;        // "rollover"
extern const int32_t kSoundClick;           // "blip5"
extern const int32_t kSoundShellCancel;     // "shellcanc"
extern const int32_t kSoundListScroll;      // "bnce3"
extern const int32_t kSoundSwitch;          // "elecspln"
extern const int32_t kSoundPanel;           // "panel"
