#pragma once
// The six real sides on a headless platform, with the pools the sides take records from; the object
// bank is emptied after each test. Objects are plain BasicObjects of a chosen kind and flags; the test
// owns what it does not hand a side.
#include <gtest/gtest.h>

#include <vector>

#include "objects/WeaponSpec.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "sides/Pieces.h"
#include "sides/Player.h"
#include "world/CommandNode.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

class SideTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::PlatformConfig config;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        plat::Headless()->m_idleStepMs = 0;
        gMissionStartTime = 0;
        Clock().Set(0);
        gCurrentTick = 0;
        gRandomIndex = 0;
        gRandomSeed = 0;
        RefillRandomTable();
        gWeaponSpecPool.Init(4, kPoolWeaponSpec, 4);
        gCommandPoolSmall.InitTyped(4, kPoolCommandSmall, 4, 0);
        gCommandPoolMedium.InitTyped(4, kPoolCommandMedium, 4, 0);
        gCommandPoolLarge.InitTyped(1, kPoolCommandLarge, 1, 0);
        CreateSides();
        ResetAlliances();
        gLocalPlayer = gPlayerTable[0];
        gNetworkGame = 0;
    }
    void TearDown() override {
        for (Player*& side : gPlayerTable) {
            side->ClearMission();
            delete side;
            side = nullptr;
        }
        gPlayerList = gLocalPlayer = gCurrentPlayer = nullptr;
        for (ObjectPool* pool :
             {&gWeaponSpecPool, &gCommandPoolSmall, &gCommandPoolMedium, &gCommandPoolLarge})
            pool->DeleteAll();
        ObjectBank::FreeAll(); // what the sides took from it went with their lists
        plat::StopPlatform();
    }
    plat::VirtualClock& Clock() { return plat::Headless()->m_clock; }
    HumanPlayer& Human(int32_t side) { return *static_cast<HumanPlayer*>(gPlayerTable[side]); }

    // A new object of the side, with an id of the side, in the list its flags choose.
    Piece* Add(int32_t side, uint8_t kind, uint32_t flags, int32_t hitPoints = 100) {
        auto* p = new Piece(kind, flags, hitPoints);
        p->m_id = gPlayerTable[side]->NewObjectId();
        gPlayerTable[side]->AddObject(p);
        return p;
    }
};
