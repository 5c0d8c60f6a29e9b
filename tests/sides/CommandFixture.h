#pragma once
// Human side 2 with a live Wraith that keeps its own vehicle queue, ports that write down the
// texts, sounds and orders a side asks for, and an object bank its call-ins draw on; the mission's
// citadels are the test's.
#include <cstring>
#include <string>
#include <vector>

#include "frame/SineTable.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "sides/BankFixture.h"
#include "sides/RecordingServices.h"
#include "sides/SideFixture.h"
#include "sides/UnitStats.h"
#include "units/AI.h"
#include "units/Bomber.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/TurretControl.h"

class ControlledWraith : public BasicObject, public TurretControl {
public:
    ControlledWraith() {
        m_kind = kKindWraith;
        m_flags = kFlagMoves;
        m_hitPoints = 100;
    }
    void ControlStep(int32_t) override {}
    void IssueStateCommand() override {}
    void ExecuteCommand(CommandNode*) override {}
    int32_t GetOwnerId() override { return m_id; }
    int32_t GetMaxHitPoints() override { return m_maxHitPoints; }
    int32_t m_maxHitPoints = 100;
};

// What a group member was told: attack or guard an object, or guard a point (no object).
struct UnitOrder {
    BasicObject* unit;
    BasicObject* object;
    bool attack;
};

// A unit of the side that writes down the orders the side gives it, and the point of the last
// guard order.
class OrderedUnit : public AI {
public:
    OrderedUnit(std::vector<UnitOrder>* orders, float* guardPoint, uint8_t kind)
        : m_orders(orders), m_guardPoint(guardPoint) {
        m_kind = kind;
        m_flags = kFlagMoves | kFlagUnit;
        m_hitPoints = 100;
    }
    int32_t AttackIfHostile(uint8_t, BasicObject* target) override {
        m_orders->push_back({this, target, true});
        return 1;
    }
    void ResetOrdersOn(uint8_t, BasicObject* object) override { m_orders->push_back({this, object, false}); }
    void ResetOrdersAt(uint8_t, const float* point) override {
        m_orders->push_back({this, nullptr, false});
        m_guardPoint[0] = point[0];
        m_guardPoint[1] = point[2];
    }

private:
    std::vector<UnitOrder>* m_orders;
    float* m_guardPoint;
};

// A bomber parked where the side launches it: its run's orders are kept, not flown. The head of
// its chain is the attack at the run's end.
class ParkedBomber : public Bomber {
public:
    ParkedBomber() : Bomber(kExtents, 300.0f, nullptr, 0, nullptr) {}
    explicit ParkedBomber(const ParkedBomber* prototype) : Bomber(prototype) {}
    void Place(int32_t id, const float* position, int32_t, int32_t, int32_t) override {
        m_id = id;
        for (int32_t i = 0; i < 3; ++i) m_position[i] = position[i];
    }
    void BeginOrder() override {}
    float RunX() const { return m_order ? m_order->m_position[0] : -1.0f; }
    float RunZ() const { return m_order ? m_order->m_position[2] : -1.0f; }

private:
    static constexpr float kExtents[3] = {200.0f, 60.0f, 300.0f};
};

class CommandServices : public RecordingServices {
public:
    void LocalText(const char* text) override { m_texts.push_back(text); }
    void ShowCenterText(int32_t, const char* text) override { m_centre.push_back(text); }
    void PlaySound(int32_t row) override { m_sounds.push_back(row); }
    void BeginDeparture(BasicObject* wraith) override { m_departed.push_back(wraith); }
    void ReportUpgradeResult(int32_t status, int32_t type) override { m_reports.push_back({status, type}); }
    void SetWraithTarget(BasicObject*, BasicObject* target, int32_t id) override {
        m_wraithTarget = target;
        m_wraithTargetId = id;
    }

    std::vector<std::string> m_texts, m_centre;
    std::vector<int32_t> m_sounds;
    std::vector<UnitOrder> m_orders; // what the side's group members were told, in order
    std::vector<BasicObject*> m_departed;
    std::vector<std::vector<int32_t>> m_reports;
    std::vector<Citadel*> m_citadels;
    float m_guardPoint[2] = {};
    BasicObject* m_wraithTarget = nullptr;
    int32_t m_wraithTargetId = -1;
};

namespace command_fixture {

constexpr float kUnitRadius = 300.0f;

template <typename T> BasicObject* CopyOf(const BasicObject* prototype) {
    return new T(static_cast<const T*>(prototype));
}

// What the side's call-ins draw on: units of radius 300 for every model index, bombers that park
// where they are launched, and power-ups of their own class.
inline void FileCallInPrototypes() {
    const float extents[3] = {50.0f, 40.0f, 50.0f};
    bank_fixture::ForEachModel([&](uint8_t kind, int16_t model) {
        if (kind == kKindSoldier || kind == kKindAITank || kind == kKindAav) {
            auto* unit = new AI(extents, kUnitRadius, nullptr, 0, nullptr);
            unit->m_kind = kind;
            ObjectBank::AddPrototype(kind, model, unit, CopyOf<AI>);
        } else if (kind == kKindBomber) {
            ObjectBank::AddPrototype(kind, model, new ParkedBomber(), CopyOf<ParkedBomber>);
        }
    });
    bank_fixture::FilePowerUps();
}

} // namespace command_fixture

class CommandTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        m_wraith.m_id = Side().NewObjectId();
        Side().m_wraith = Side().m_vehicle = Side().m_viewed = &m_wraith;
        for (int32_t s = 0; s < 6; ++s) gPlayerTable[s]->SetActive();
        Side().m_present = 1;
        m_wraith.m_position[0] = m_wraith.m_position[2] = 60000.0f;
        ClearPassabilityGrid();
        InitSineTable();
        InitUnitStats();
        gLocalPlayer = &Side();
        gCurrentPlayer = &Side();
        FileBank();
    }
    void TearDown() override {
        Side().m_wraith = nullptr; // the test owns it
        SetMissionCitadels(nullptr, 0);
        Side().ClearMission();
        m_wraith.FlushCommands();
        SideTest::TearDown();
    }
    HumanPlayer& Side() { return Human(2); }
    // The object bank of the side's call-ins, and a plain teleport effect: with it a transfer is made
    // at once, and what leaves is removed.
    virtual void FileBank() {
        command_fixture::FileCallInPrototypes();
        ObjectBank::AddPlainPrototype(kKindTeleportExplosion, 0, 0, true);
    }
    // Runs one command of the side at the current tick.
    void Run(uint8_t code) {
        Stamp();
        Side().QueueCommand(code);
        Side().RunCommands();
    }
    void RunByte(uint8_t code, uint8_t a) {
        Stamp();
        Side().QueueCommandByte(code, a);
        Side().RunCommands();
    }
    void RunBytes(uint8_t code, uint8_t a, uint8_t b) {
        Stamp();
        Side().QueueCommandTwoBytes(code, a, b);
        Side().RunCommands();
    }
    void RunInt(uint8_t code, int32_t value) {
        Stamp();
        Side().QueueCommandInt(code, value);
        Side().RunCommands();
    }
    void RunFloats(uint8_t code, float x, float z) {
        int32_t a, b;
        std::memcpy(&a, &x, 4);
        std::memcpy(&b, &z, 4);
        Stamp();
        Side().QueueCommandTwoInts(code, a, b);
        Side().RunCommands();
    }
    // The citadels of m_services are the mission's.
    void Stamp() {
        Clock().Set(static_cast<uint32_t>(gCurrentTick) * 32);
        SetMissionCitadels(m_services.m_citadels.data(), static_cast<int32_t>(m_services.m_citadels.size()));
    }
    // A unit of a side, in the side's lists.
    Piece* Unit(int32_t side, uint8_t kind = 33) { return Add(side, kind, kFlagMoves | kFlagUnit); }
    // The services whose ports are in: those of the fixture, or a derived fixture's own.
    virtual CommandServices& Recorder() { return m_services; }
    // A unit of a side that writes down the orders it is given into the recorder.
    OrderedUnit* Member(int32_t side, uint8_t kind = 33) {
        auto* unit = new OrderedUnit(&Recorder().m_orders, Recorder().m_guardPoint, kind);
        unit->m_id = gPlayerTable[side]->NewObjectId();
        gPlayerTable[side]->AddObject(unit);
        return unit;
    }
    // The bombers the side launched from the bank, oldest first.
    std::vector<ParkedBomber*> Launched() {
        std::vector<ParkedBomber*> found;
        for (BasicObject* o = Side().m_units.m_sideNext; o; o = o->m_sideNext)
            if (auto* bomber = dynamic_cast<ParkedBomber*>(o); bomber && bomber->m_prototype)
                found.insert(found.begin(), bomber);
        return found;
    }
    // A bomber of a side carrying a share of its load.
    Bomber* AddBomber(int32_t side, float load) {
        constexpr int32_t kLoad = 8;
        auto* bomber = new ParkedBomber();
        bomber->m_bombLoad = kLoad;
        bomber->m_bombsLeft = static_cast<int32_t>(load * kLoad);
        bomber->m_hitPoints = 100;
        bomber->m_id = gPlayerTable[side]->NewObjectId();
        gPlayerTable[side]->AddObject(bomber);
        return bomber;
    }

    CommandServices m_services;
    ControlledWraith m_wraith;
};
