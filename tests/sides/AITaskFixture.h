#pragma once
// The Imperium's strategist over a few bare citadels, for the tests of its task steps. Each citadel's
// slots hold upgrades whose buildings report the hit points the test gives them; the strategist is
// started over the citadels and its picture arrays are filled by hand.
#include <vector>

#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "sides/AI.h"
#include "sides/ImperiumSettings.h"
#include "sides/RecordingServices.h"
#include "sides/SideFixture.h"
#include "world/ObjectKinds.h"

// A hard point's building with its own most hit points.
class HardPointPiece : public Piece {
public:
    HardPointPiece(uint8_t kind, int32_t hitPoints, int32_t most)
        : Piece(kind, kFlagHardPoint, hitPoints), m_most(most) {}
    int32_t GetMaxHitPoints() override { return m_most; }
    int32_t m_most;
};

// One slot of a test citadel: the upgrade type (-1: an item with no type, which costs nothing), the
// building's hit points and most; an empty slot holds nothing.
struct SlotPlan {
    int32_t type = -1;
    int32_t hitPoints = 100;
    int32_t most = 100;
    bool empty = false;
};
constexpr SlotPlan kEmptySlot{-1, 0, 0, true};

class AITaskTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        SetImperiumDefaults();
        gImperiumSettings.m_makeInitialSquad = 0;
        gPlayerTable[kSideNatives]->m_active = 1;
    }
    void TearDown() override {
        SetMissionCitadels(nullptr, 0);
        Imperium().ClearMission();
        for (Citadel* c : m_citadels) {
            for (Upgrade*& item : c->m_slots) {
                if (!item) continue;
                delete item->m_structure;
                delete item;
                item = nullptr;
            }
            delete c;
        }
        SideTest::TearDown();
    }
    ImperiumPlayer& Imperium() { return *static_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]); }
    CommanderAI& Ai() { return *Imperium().m_strategist; }

    // A citadel of the side (-1 none) with a box of 4096 units a side at (x, z) and the slots given;
    // slot 0 is the tower's.
    Citadel* MakeCitadel(int32_t side, float x, float z, std::initializer_list<SlotPlan> slots,
                         int32_t lode = 5000) {
        auto* c = new Citadel();
        c->m_index = static_cast<int32_t>(m_citadels.size());
        c->m_owner = side >= 0 ? gPlayerTable[side] : nullptr;
        c->m_baseValue = lode;
        const float box[4] = {x - 2048.0f, z - 2048.0f, x + 2048.0f, z + 2048.0f};
        std::copy(box, box + 4, c->m_box);
        int32_t slot = 0;
        for (const SlotPlan& plan : slots) {
            c->m_slotPositions[slot][0] = x + 512.0f * slot;
            c->m_slotPositions[slot][2] = z;
            if (!plan.empty) {
                auto* item = new Upgrade();
                item->m_citadel = c;
                item->m_slot = static_cast<int16_t>(slot);
                item->m_type = static_cast<int16_t>(plan.type);
                const uint8_t kind =
                    plan.type >= 0 ? kUpgradeTypeKinds[plan.type] : static_cast<uint8_t>(kKindCitadelTurret);
                item->m_structure = new HardPointPiece(kind, plan.hitPoints, plan.most);
                item->m_structure->m_id = gPlayerTable[side >= 0 ? side : kSideImperium]->NewObjectId();
                c->m_slots[slot] = item;
            }
            ++slot;
        }
        m_citadels.push_back(c);
        return c;
    }
    // Starts the strategist over the citadels made so far.
    CommanderAI& Start() {
        SetMissionCitadels(m_citadels.data(), static_cast<int32_t>(m_citadels.size()));
        Imperium().StartStrategist();
        return Ai();
    }
    // The strategist's picture as a refresh would leave it for the citadels' owners.
    void Classify() {
        CommanderAI& ai = Ai();
        ai.m_ownCount = ai.m_neutralCount = ai.m_enemyCount = 0;
        for (Citadel* c : m_citadels) {
            const size_t i = static_cast<size_t>(c->m_index);
            ai.m_assessment.m_own[i] = c->m_owner == gPlayerTable[kSideImperium] ? c : nullptr;
            ai.m_assessment.m_neutral[i] = c->m_owner ? nullptr : c;
            ai.m_assessment.m_enemy[i] =
                c->m_owner && c->m_owner != gPlayerTable[kSideImperium] ? c : nullptr;
            ai.m_ownCount += ai.m_assessment.m_own[i] ? 1 : 0;
            ai.m_neutralCount += ai.m_assessment.m_neutral[i] ? 1 : 0;
            ai.m_enemyCount += ai.m_assessment.m_enemy[i] ? 1 : 0;
        }
    }
    // Runs one phase step of a task as the dispatcher would.
    void Step(int32_t task, void (CommanderAI::*step)()) {
        CommanderAI& ai = Ai();
        gCurrentPlayer = gPlayerTable[kSideImperium]; // the strategist thinks in its side's turn
        ai.m_activeTasks |= 1u << task;
        ai.m_currentTask = task;
        (ai.*step)();
    }

    RecordingServices m_services;
    std::vector<Citadel*> m_citadels;
};
