#pragma once
// Citadels of side 2 with four hard points each, whose items say what they produce, how long they
// still wait and what their production answers. Slot 0 holds a real citadel turret, whose turrets
// come from the object bank. An item's building stands where the item is; a hard point without one
// where its citadel stands.
#include <memory>

#include "objects/CitadelTurretUpgrade.h"
#include "sides/AISpawnFixture.h"
#include "sides/CommandFixture.h"

// The orders the side's buildings served and the production time handed to them.
class CallInServices : public CommandServices {
public:
    void GrabCitadel(BasicObject*) override { ++m_grabs; }
    void RepairAtCitadel(BasicObject*) override { ++m_wraithRepairs; }

    struct Produced {
        Upgrade* item;
        int32_t a, b;
    };
    std::vector<Produced> m_produced;
    std::vector<float> m_credited;
    int32_t m_grabs = 0, m_wraithRepairs = 0;
};

// A hard-point item whose building produces a kind, still waits a while and answers its orders as
// told; it writes down each order and each fraction of production time, and uses up the fraction.
struct CallInItem : Upgrade {
    int32_t GetProducedKind() const override { return kind; }
    int32_t GetTimeToReady() const override { return wait; }
    int32_t Produce(Player&, int32_t a, int32_t b) override {
        log->m_produced.push_back({this, a, b});
        return produce;
    }
    float Boost(float fraction) override {
        log->m_credited.push_back(fraction);
        return 0.0f;
    }
    int32_t kind = -1, wait = 0, produce = 0;
    CallInServices* log = nullptr;
};

class CallInTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        for (int32_t i = 0; i < 4; ++i) {
            m_citadels[i].m_index = i;
            m_citadels[i].m_slotCount = kHardPoints;
            MoveCitadel(i, 60000.0f + 20000.0f * static_cast<float>(i));
            m_services.m_citadels.push_back(&m_citadels[i]);
            for (CallInItem& item : m_upgrades[i]) item.log = &m_callIns;
        }
        Stamp();
    }
    // The turrets come in with their teleport effects, and so do the units the side calls in.
    void FileBank() override {
        command_fixture::FileCallInPrototypes();
        spawn_fixture::FileSpawnPrototypes();
    }
    // Moves a citadel along x, its hard points with it.
    void MoveCitadel(int32_t citadel, float x) {
        for (int32_t j = 0; j < kHardPoints; ++j) {
            m_citadels[citadel].m_slotPositions[j][0] = x;
            m_citadels[citadel].m_slotPositions[j][2] = 60000.0f;
        }
    }
    // The square in which the Wraith calls on a citadel: low x, low z, high x, high z.
    void Claim(int32_t citadel, std::vector<float> square) {
        for (size_t i = 0; i < 4; ++i) m_citadels[citadel].m_claim[i] = square[i];
    }
    void TearDown() override {
        for (Citadel& c : m_citadels)
            if (c.m_owner == &Side()) Side().RemoveOwnedCitadel(&c);
        CommandTest::TearDown();
    }
    // An item of a citadel given to the side, producing a kind; its building at full hit points.
    CallInItem& Give(int32_t citadel, int32_t slot, int32_t type, int32_t kind) {
        CallInItem& item = m_upgrades[citadel][slot];
        Install(citadel, slot, type, item);
        item.kind = kind;
        return item;
    }
    // The citadel's turret, with its tower.
    CitadelTurretUpgrade& GiveTower(int32_t citadel) {
        m_towers[citadel] = std::make_unique<CitadelTurretUpgrade>(nullptr, nullptr);
        Install(citadel, 0, kUpgradeCitadelTurret, *m_towers[citadel]);
        m_towers[citadel]->m_structure->m_id = Side().NewObjectId();
        return *m_towers[citadel];
    }
    CallInItem* UpgradeAt(int32_t citadel, int32_t slot) { return &m_upgrades[citadel][slot]; }
    CallInServices& S() { return m_callIns; }
    CommandServices& Recorder() override { return m_callIns; }
    // Whether a teleport effect of the side carries an object off.
    bool CarriedOff(const BasicObject* object) {
        for (BasicObject* o = Side().m_otherMovers.m_sideNext; o; o = o->m_sideNext)
            if (auto* teleport = dynamic_cast<TeleportExplosion*>(o);
                teleport && teleport->m_mode == TeleportExplosion::kOut &&
                teleport->m_targetId == object->m_id)
                return true;
        return false;
    }
    // The teleports bringing turrets in, in the order they were sent.
    std::vector<TeleportExplosion*> TurretTeleports() {
        std::vector<TeleportExplosion*> found;
        for (BasicObject* o = Side().m_otherMovers.m_sideNext; o; o = o->m_sideNext)
            if (auto* teleport = dynamic_cast<TeleportExplosion*>(o)) found.insert(found.begin(), teleport);
        return found;
    }

    // Made after the fixture's own services, so the side asks these.
    CallInServices m_callIns;
    static constexpr int32_t kHardPoints = 4;
    Citadel m_citadels[4];
    CallInItem m_upgrades[4][4];
    std::unique_ptr<CitadelTurretUpgrade> m_towers[4];
    std::vector<std::unique_ptr<Piece>> m_buildings;

private:
    void Install(int32_t citadel, int32_t slot, int32_t type, Upgrade& u) {
        Citadel& c = m_citadels[citadel];
        if (c.m_owner != &Side()) {
            c.m_owner = &Side();
            Side().AddOwnedCitadel(&c);
        }
        u.m_citadel = &c;
        u.m_slot = static_cast<int16_t>(slot);
        u.m_type = static_cast<int16_t>(type);
        c.m_slots[slot] = &u;
        if (type >= 0) Side().AddUpgradeCount(type);
        m_buildings.push_back(std::make_unique<Piece>(kKindCitadelTurret, kFlagHardPoint));
        BasicObject* building = u.m_structure = m_buildings.back().get();
        building->m_position[0] = c.m_position[0];
        building->m_position[2] = c.m_position[2];
        building->m_hitPoints = building->GetMaxHitPoints();
    }
};
