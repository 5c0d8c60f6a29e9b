// The buildings' hot paths: a Wraith-sized mover tested against a 12-face building (a hit and a miss;
// the goal is under 150 ns a test) and one tick of 32 owned citadels with three buildings each while
// 20 bought buildings come down under their carriers (the goal is under 50 us a tick).
#include <benchmark/benchmark.h>

#include "../tests/world/WorldScenario.h"
#include "WorldBench.h"

#include <cmath>
#include <vector>

#include "frame/AppState.h"
#include "objects/NamedStructure.h"
#include "objects/TeleportExplosion.h"
#include "objects/UnitStructure.h"
#include "objects/Upgrade.h"
#include "objects/UpgradeCarrier.h"
#include "objects/UpgradePool.h"
#include "render/CollisionFile.h"
#include "render/CollisionSphere.h"
#include "sides/CitadelPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "world/ObjectBank.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

namespace {

// CitadelTick sets this stat to 0, the model number its prototypes are registered under.
constexpr int32_t kModelIndexStat = 3;
constexpr int32_t kCitadels = 32;
// The first 20 of the 32 citadels buy the building in slot 3; the other 12 start with it standing.
constexpr int32_t kArriving = 20;
constexpr int32_t kRebuyTicks = 100; // the carriers are still high up when they are sent again

// A box 400 x 300 x 600 as twelve triangles, two for each side, with in-plane edge normals.
struct Box12 {
    // The faces are given the addresses of these rows, so the box has to outlive every structure
    // built on its faces.
    float vertices[12][9];
    float edgeNormals[12][9];
    CollisionPolygon faces[12];

    Box12() {
        // Half sizes, equal to the extents given to the structures that use these faces.
        const float h[3] = {200, 150, 300};
        int32_t f = 0;
        for (int32_t axis = 0; axis < 3; ++axis)
            for (float sign : {-1.0f, 1.0f}) {
                // The two axes lying in the side, taken cyclically: axis 1 gives u = 2 and v = 0.
                const int32_t u = (axis + 1) % 3, v = (axis + 2) % 3;
                float corner[4][3];
                // The corners run round the rectangle, so triangles 0-1-2 and 0-2-3 share the
                // diagonal 0-2 and cover it exactly. The order is the same for both signs, so the
                // winding can't tell outside from inside and the face normal is taken from the
                // sign instead.
                const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
                for (int32_t k = 0; k < 4; ++k) {
                    corner[k][axis] = sign * h[axis];
                    corner[k][u] = su[k] * h[u];
                    corner[k][v] = sv[k] * h[v];
                }
                const int32_t tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
                for (const auto& t : tris) {
                    float normal[3] = {0, 0, 0};
                    normal[axis] = sign;
                    float centroid[3] = {0, 0, 0};
                    for (int32_t k = 0; k < 3; ++k)
                        for (int32_t a = 0; a < 3; ++a) {
                            vertices[f][3 * k + a] = corner[t[k]][a];
                            centroid[a] += corner[t[k]][a] / 3.0f;
                        }
                    for (int32_t k = 0; k < 3; ++k) {
                        const float* a = &vertices[f][3 * k];
                        const float* b = &vertices[f][3 * ((k + 1) % 3)];
                        const float e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                        // The face normal crossed with the edge lies in the face, at right angles
                        // to the edge. For the side at x = +200 the first edge is (0, 300, 0),
                        // which gives (0, 0, 300).
                        float n[3] = {normal[1] * e[2] - normal[2] * e[1],
                                      normal[2] * e[0] - normal[0] * e[2],
                                      normal[0] * e[1] - normal[1] * e[0]};
                        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                        // Which way the cross product points depends on the winding, so the
                        // centroid decides. In the same example the centroid is (200, 50, -100)
                        // and the edge starts at z = -300: 300 * 200 is positive and (0, 0, 1)
                        // stays. On the side at x = -200 the product is (0, 0, -300) and gets
                        // flipped, so both point into their triangle.
                        const float inward = n[0] * (centroid[0] - a[0]) + n[1] * (centroid[1] - a[1]) +
                                             n[2] * (centroid[2] - a[2]);
                        for (float& c : n) c = (inward < 0.0f ? -c : c) / length;
                        for (int32_t c = 0; c < 3; ++c) edgeNormals[f][3 * k + c] = n[c];
                    }
                    faces[f] = CollisionPolygon{
                        3, {normal[0], normal[1], normal[2]}, vertices[f], edgeNormals[f], {}};
                    ++f;
                }
            }
    }
};

Box12 gBox;

// The argument picks the case: nonzero places the mover for a hit, 0 for a miss.
void StructureCollide(benchmark::State& state) {
    scenario::StartWorld();
    const float extents[3] = {200, 150, 300};
    // The radius of 400 just covers the half diagonal of the box, about 390.5.
    UnitStructure prototype(extents, 400.0f, gBox.faces, 12, PointList{}, PointList{}, nullptr);
    UnitStructure building(&prototype);
    building.m_position[0] = building.m_position[2] = 50000.0f;
    building.m_position[1] = 150.0f;
    building.UpdateCollisionShape();
    // The Wraith's hull, turret and gun as three spheres.
    // The mover frees its spheres from the game heap.
    auto* spheres = static_cast<CollisionSphere*>(GameAlloc(3 * sizeof(CollisionSphere)));
    // Each sphere has half sizes, an offset and a radius that covers their half diagonal: 150, 60,
    // 240 gives about 289.3, under 290.
    spheres[0] = CollisionSphere{{150, 60, 240}, {0, 0, 0}, 290};
    spheres[1] = CollisionSphere{{80, 40, 80}, {0, 100, 0}, 120};
    spheres[2] = CollisionSphere{{20, 20, 120}, {0, 110, 160}, 125};
    const float wraithExtents[3] = {150, 105, 241};
    Mover wraith(wraithExtents, 300.0f, spheres, 3, nullptr);
    const bool hit = state.range(0) != 0;
    // A hit: against the long side. A miss: off a corner, within both radii but outside every face's
    // edges, so all twelve faces are tested (a centre behind a face inside its edges would count).
    wraith.m_position[0] = 50000.0f + (hit ? 300.0f : 420.0f);
    wraith.m_position[1] = 150.0f;
    // Both centres are at height 150, so the distance is flat. The miss lies about 547 away,
    // inside the summed radii of 700, so the radii alone can't rule it out. In the hit the centre
    // is 100 from the face at x = 200, well within the hull's 290.
    wraith.m_position[2] = 50000.0f + (hit ? 0.0f : 350.0f);
    wraith.UpdateCollisionShape();
    float contact[3];
    int32_t hits = 0;
    for (auto _ : state) {
        hits += building.CollidesWith(&wraith, contact);
        benchmark::DoNotOptimize(contact);
    }
    // The average result per test, which shows whether the run really measured the case it was set
    // up for.
    state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    scenario::StopWorld();
}

// The cast is unchecked, so this may be registered only with a UnitStructure prototype;
// CopyCarrier has the same rule for carriers.
BasicObject* CopyBuilding(const BasicObject* p) {
    return new UnitStructure(static_cast<const UnitStructure*>(p));
}
BasicObject* CopyCarrier(const BasicObject* p) {
    return new UpgradeCarrier(static_cast<const UpgradeCarrier*>(p));
}

// The library may call this several times while it settles the iteration count, so each call
// builds its own world and takes it down again.
void CitadelTick(benchmark::State& state) {
    scenario::StartWorld();
    const float extents[3] = {200, 150, 300};
    auto& imperium = static_cast<ImperiumPlayer&>(*gPlayerTable[4]);
    std::vector<std::pair<UnitStatRecord*, int32_t>> saved;
    for (uint8_t kind : {kKindInfantryUpgrade, kKindTankUpgrade, kKindAavUpgrade, kKindUpgradeCarrier}) {
        UnitStatRecord* record = imperium.ImperiumPlayer::GetStatRecord(kind);
        saved.emplace_back(record, record->m_base[kModelIndexStat]);
        record->m_base[kModelIndexStat] = record->m_boosted[kModelIndexStat] = 0;
        if (kind == kKindUpgradeCarrier) {
            ObjectBank::AddPrototype(kind, 0, new UpgradeCarrier(extents, 60, nullptr, 0, nullptr),
                                     CopyCarrier);
            continue;
        }
        auto* p = new UnitStructure(extents, 400.0f, gBox.faces, 12, PointList{}, PointList{}, nullptr);
        p->m_kind = kind;
        p->m_hitPoints = 3000;
        ObjectBank::AddPrototype(kind, 0, p, CopyBuilding);
    }
    ObjectBank::AddPlainPrototype(kKindCitadelTurret, 0, kFlagHardPoint, false);
    std::vector<Citadel*> citadels;
    for (int32_t c = 0; c < kCitadels; ++c) {
        // Eight columns and four rows, 14000 apart. Claims reach 3000 each way, so neighbours keep
        // a gap of 8000.
        const float x = 8000.0f + 14000.0f * static_cast<float>(c % 8);
        const float z = 8000.0f + 14000.0f * static_cast<float>(c / 8);
        // Four x, y, z triples: the centre, then three points 2000 out, inside the claim. Those
        // three match the hard point count and slots 1 to 3.
        const float positions[12] = {x, 0, z, x + 2000, 0, z, x, 0, z + 2000, x - 2000, 0, z};
        const int16_t headings[4] = {0, 0, 0, 0};
        CitadelPlan plan;
        plan.index = c;
        plan.claim[0] = x - 3000;
        plan.claim[1] = z - 3000;
        plan.claim[2] = x + 3000;
        plan.claim[3] = z + 3000;
        plan.positions = positions;
        plan.headings = headings;
        plan.hardPoints = 3;
        auto* citadel = new Citadel(plan);
        citadel->CaptureAs(&imperium, 1, false);
        citadel->InstallAs(1, 1, false);
        citadel->InstallAs(2, 2, false);
        if (c >= kArriving) citadel->InstallAs(3, 3, false);
        citadels.push_back(citadel);
    }
    gGamePhase = kPhaseMission;
    imperium.SetMoney(1000000000);
    // The first call finds slot 3 empty and only buys. Later calls must clear the slot before
    // buying into it again.
    auto buy = [&] {
        for (int32_t c = 0; c < kArriving; ++c) {
            Citadel* citadel = citadels[c];
            if (Upgrade* item = citadel->m_slots[3]) {
                item->Remove(0);
                citadel->RemoveUpgrade(3);
            }
            citadel->InstallUpgrade(3, -1);
        }
        FreeUpgradePool();
    };
    buy();
    int32_t ticks = 0;
    for (auto _ : state) {
        // No mission loop runs here, so the clock and the carriers are moved by hand, each carrier
        // just before its own citadel's update.
        ++gCurrentTick;
        for (Citadel* citadel : citadels) {
            // An item without a carrier is skipped: dynamic_cast of a null pointer gives null.
            if (Upgrade* item = citadel->m_slots[3])
                if (auto* carrier = dynamic_cast<UpgradeCarrier*>(item->Carrier())) carrier->Move();
            citadel->UpdateAll();
        }
        // After passes 100, 200 and so on the carriers are sent again, with the timer paused so
        // that the purchases don't count as tick time.
        if (++ticks % kRebuyTicks == 0) {
            state.PauseTiming();
            buy();
            state.ResumeTiming();
        }
    }
    // A count below 20 means that some bought buildings had no carrier when the loop ended, so the
    // last ticks carried less than the intended load.
    int32_t carried = 0;
    for (Citadel* citadel : citadels)
        if (citadel->m_slots[3] && citadel->m_slots[3]->Carrier()) ++carried;
    state.counters["carriers_at_end"] = carried;
    gGamePhase = 0;
    for (Citadel* citadel : citadels) delete citadel;
    FreeUpgradePool();
    for (auto& [record, model] : saved)
        record->m_base[kModelIndexStat] = record->m_boosted[kModelIndexStat] = model;
    scenario::StopWorld();
}

} // namespace

BENCHMARK(StructureCollide)->Arg(1)->Arg(0)->Unit(benchmark::kNanosecond);
BENCHMARK(CitadelTick)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
    return RunWorldBenchmarks(argc, argv);
}
