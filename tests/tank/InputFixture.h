/*
 * Builds a mission just large enough to receive input: SetUp starts the platform, fills the
 * command pools, creates the sides and gives entry 0 of the player table a Wraith. Key, Action and
 * Tap pass records straight to HandleKeyboardRecord, with no device in between, and the queue
 * helpers read back what came of them. Nearly all the state is global, so a derived fixture calls
 * this SetUp first and this TearDown last.
 */
#pragma once
// The local side with its Wraith on a headless platform, in driving mode after the first frame, with
// the default key map: what the keys, the mouse and the stick reach. The Wraith's queue and the
// side's queue show the commands they issued.
#include <gtest/gtest.h>

#include <vector>

#include "frame/AppState.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "tank/GameMode.h"
#include "tank/HudSetUp.h"
#include "tank/KeyMap.h"
#include "tank/PointerInput.h"
#include "tank/Wraith.h"
#include "world/CommandNode.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

// A keyboard record for a key code.
inline InputRecord KeyRecord(uint32_t key, bool down) {
    // Bit 0x80 marks a press and 0 a release, as in DirectInput's key data.
    return InputRecord{key, down ? 0x80u : 0u, 0, 0};
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::PlatformConfig config;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        plat::Headless()->m_idleStepMs = 0;
        gMissionStartTime = 0;
        plat::Headless()->m_clock.Set(0);
        // Input counts from tick 2 on and only after a drawn frame, so 5 is past the limit.
        gCurrentTick = 5;
        gCommandPoolSmall.InitTyped(6, kPoolCommandSmall, 4, 0);
        gCommandPoolMedium.InitTyped(6, kPoolCommandMedium, 4, 0);
        gCommandPoolLarge.InitTyped(3, kPoolCommandLarge, 1, 0);
        CreateSides();
        gLocalPlayer = gPlayerTable[0];
        gNetworkGame = 0;
        gPaused = 0;
        gFrameDrawn = 1;
        SetDefaultKeyMap();
        m_wraith = new Wraith();
        m_wraith->m_kind = kKindWraith;
        m_wraith->m_hitPoints = 100;
        Side().m_wraith = Side().m_vehicle = m_wraith;
        Side().m_lives = 3;
        gMouseSensitivity = 1.0f;
        gMouseAcceleration = 0.0f;
        gInvertMouse = 0;
        ResetHudInputState();
        ResetChat();
        ResetPowerDistribution();
        gGameMode = kModeDriving;
    }
    void TearDown() override {
        gGameMode = kModeNoMission;
        // Unlinked before the delete, so the side, which lives a little longer, keeps no pointer
        // to the freed Wraith.
        Side().m_wraith = Side().m_vehicle = nullptr;
        delete m_wraith;
        // Taken by reference so that the table's own entry becomes null.
        for (Player*& side : gPlayerTable) {
            side->ClearMission();
            delete side;
            side = nullptr;
        }
        gPlayerList = gLocalPlayer = gCurrentPlayer = nullptr;
        for (ObjectPool* pool : {&gCommandPoolSmall, &gCommandPoolMedium, &gCommandPoolLarge})
            pool->DeleteAll();
        gFrameDrawn = 0;
        plat::StopPlatform();
    }

    // The cast is unchecked: entry 0 must be a HumanPlayer.
    HumanPlayer& Side() { return *static_cast<HumanPlayer*>(gPlayerTable[0]); }
    // A key, or the key the default map gives an action, pressed or let go.
    void Key(uint32_t key, bool down = true) { HandleKeyboardRecord(KeyRecord(key, down)); }
    void Action(int32_t action, bool down = true) { Key(static_cast<uint32_t>(gActionKeys[action]), down); }
    void Tap(int32_t action) {
        Action(action, true);
        Action(action, false);
    }

    // Copies the links first, so ClearQueues can release a record without reading its m_next
    // afterwards. A null head gives an empty vector.
    static std::vector<CommandNode*> Queue(CommandNode* head) {
        std::vector<CommandNode*> out;
        for (CommandNode* r = head; r; r = static_cast<CommandNode*>(r->m_next)) out.push_back(r);
        return out;
    }
    static std::vector<int32_t> Codes(CommandNode* head) {
        std::vector<int32_t> out;
        for (CommandNode* r : Queue(head)) out.push_back(r->m_code);
        return out;
    }
    std::vector<int32_t> WraithCodes() const { return Codes(m_wraith->m_queueHead); }
    std::vector<int32_t> SideCodes() { return Codes(Side().m_commandHead); }
    void ClearQueues() {
        m_wraith->FlushCommands();
        // Releasing the records leaves the side's head and tail as they were; both must then be
        // cleared, or they would point at released records.
        for (CommandNode* r : Queue(Side().m_commandHead)) ReleaseCommandRecord(r);
        Side().m_commandHead = Side().m_commandTail = nullptr;
    }

    Wraith* m_wraith = nullptr;
};
