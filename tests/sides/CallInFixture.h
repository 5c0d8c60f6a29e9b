#pragma once
// Citadels of side 2 with four hard points each, whose items say what they produce, how long they
// still wait and what their production answers; the turret placing and the repairs are written down.
// An item's building stands where the item is; a hard point without one where its citadel stands.
#include <map>
#include <memory>

#include "sides/CommandFixture.h"

class CallInServices : public CommandServices, public TestUpgrades {
public:
    struct Item {
        int32_t kind = -1, wait = 0, produce = 0, turrets = 0, place = 0, price = 0, hitPoints = 100,
                most = 100, pending = 0;
        BasicObject* building = nullptr;
    };
    int32_t ProducedKind(Upgrade* u) override { return m_items[u].kind; }
    int32_t ProductionWait(Upgrade* u) override { return m_items[u].wait; }
    int32_t Produce(Upgrade* u, HumanPlayer&, int32_t a, int32_t b) override {
        m_produced.push_back({u, a, b});
        return m_items[u].produce;
    }
    int32_t TurretsAvailable(Upgrade* u) override { return m_items[u].turrets; }
    int32_t PlaceTurret(Upgrade* u, HumanPlayer&, int32_t kind, int32_t a, int32_t b) override {
        m_placed.push_back({kind, a, b});
        return m_items[u].place;
    }
    int32_t UpgradePrice(Upgrade* u, Player&) override { return m_items[u].price; }
    int32_t UpgradeHitPoints(Upgrade* u) override { return m_items[u].hitPoints; }
    int32_t UpgradeMaxHitPoints(Upgrade* u) override { return m_items[u].most; }
    int32_t PendingRepair(Upgrade* u) override { return m_items[u].pending; }
    void AddRepair(Upgrade* u, int32_t amount) override { m_repairs.push_back({u, amount}); }
    void GrabCitadel(BasicObject*) override { ++m_grabs; }
    float CreditProduction(Upgrade*, float fraction) override {
        m_credited.push_back(fraction);
        return 0.0f;
    }
    void RepairAtCitadel(BasicObject*) override { ++m_wraithRepairs; }

    struct Produced {
        Upgrade* item;
        int32_t a, b;
    };
    std::map<Upgrade*, Item> m_items;
    std::vector<Produced> m_produced;
    std::vector<std::vector<int32_t>> m_placed;
    std::vector<std::pair<Upgrade*, int32_t>> m_repairs;
    std::vector<float> m_credited;
    int32_t m_grabs = 0, m_wraithRepairs = 0;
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
        }
        Stamp();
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
    // An item of a citadel given to the side, producing a kind.
    CallInServices::Item& Give(int32_t citadel, int32_t slot, int32_t type, int32_t kind) {
        Citadel& c = m_citadels[citadel];
        if (c.m_owner != &Side()) {
            c.m_owner = &Side();
            Side().AddOwnedCitadel(&c);
        }
        Upgrade& u = m_upgrades[citadel][slot];
        u.m_citadel = &c;
        c.m_slots[slot] = &u;
        if (type >= 0) Side().AddUpgradeCount(type);
        CallInServices::Item& item = m_callIns.m_items[&u];
        item.kind = kind;
        m_buildings.push_back(std::make_unique<Piece>(kKindCitadelTurret, kFlagHardPoint));
        item.building = u.m_structure = m_buildings.back().get();
        item.building->m_position[0] = c.m_position[0];
        item.building->m_position[2] = c.m_position[2];
        return item;
    }
    Upgrade* UpgradeAt(int32_t citadel, int32_t slot) { return &m_upgrades[citadel][slot]; }
    CallInServices& S() { return m_callIns; }

    // Made after the fixture's own services, so the side asks these.
    CallInServices m_callIns;
    static constexpr int32_t kHardPoints = 4;
    Citadel m_citadels[4];
    Upgrade m_upgrades[4][4];
    std::vector<std::unique_ptr<Piece>> m_buildings;
};
