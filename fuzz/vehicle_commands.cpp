// Vehicle commands as a peer could send them, carried out by a Wraith: any code, any size class, any
// payload. Nothing in a record is taken on trust: the weapon slots stay in the table, the power split
// stays a split of the whole (within the screen's rounding), and the pose stays inside the world.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "mission/WorldParts.h"
#include "render/Terrain.h"
#include "sides/HumanPlayer.h"
#include "tank/HudSetUp.h"
#include "tank/Wraith.h"
#include "tests/world/WorldScenario.h"

namespace {

Wraith* gWraith = nullptr;

void SetUp() {
    InstallWorldParts();
    scenario::StartWorld();
    NewTerrainGrid();
    auto* side = static_cast<HumanPlayer*>(gPlayerTable[0]);
    const uint8_t kinds[][2] = {{0, kKindLaserShot}, {2, kKindMissile}, {5, kKindCupidMissile}};
    for (const auto& k : kinds) {
        auto* spec = static_cast<WeaponSpec*>(gWeaponSpecPool.Get());
        spec->m_shotKind = k[1];
        spec->m_ammo = 100;
        side->m_wraithSpecs[k[0]] = spec;
    }
    const float extents[3] = {100.0f, 50.0f, 150.0f};
    gWraith = new Wraith(extents, 160.0f, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, nullptr);
    side->m_wraith = side->m_vehicle = gWraith;
}

uint32_t Take(const uint8_t*& p, const uint8_t* end, int32_t bytes) {
    uint32_t v = 0;
    for (int32_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p < end ? *p++ : 0) << (8 * i);
    return v;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        SetUp();
        ready = true;
    }
    auto* side = static_cast<HumanPlayer*>(gPlayerTable[0]);
    const float at[3] = {20000.0f, 0.0f, 20000.0f};
    Unregister(gWraith); // each input starts from a fresh placement, out of the grid at its end
    gWraith->Place(side->NewObjectId(), at, 0, 0, 0);
    gWraith->m_hitPoints = 1000;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    while (p < end) {
        const uint8_t code = static_cast<uint8_t>(Take(p, end, 1));
        const int32_t sizeClass = static_cast<int32_t>(Take(p, end, 1) % 3);
        auto* record = static_cast<CommandNode*>(CommandPoolOfClass(sizeClass).Get());
        if (!record) break;
        record->m_code = code;
        record->m_tick = gCurrentTick;
        if (sizeClass == 1) {
            auto* medium = static_cast<MediumCommandNode*>(record);
            for (uint8_t& b : medium->m_payload) b = static_cast<uint8_t>(Take(p, end, 1));
        } else if (sizeClass == 2) {
            auto* large = static_cast<LargeCommandNode*>(record);
            large->m_mask = static_cast<uint8_t>(Take(p, end, 1));
            for (int16_t& v : large->m_values) v = static_cast<int16_t>(Take(p, end, 2));
        }
        gWraith->ExecuteCommand(record);
        ReleaseCommandRecord(record);
        Check(gWraith->m_primaryIndex >= 0 && gWraith->m_primaryIndex < kWraithSlotCount);
        Check(gWraith->m_secondaryIndex >= 0 && gWraith->m_secondaryIndex < kWraithSlotCount);
        Check(gWraith->m_primaryMount == gWraith->MountAt(gWraith->m_primaryIndex));
        Check(std::isfinite(gWraith->m_speed) && std::isfinite(gWraith->m_weaponsShare));
        // A split is taken as the power screen makes it, so a share may sit a rounding below 0.
        Check(gWraith->m_shieldsShare >= -kPowerSplitSlack && gWraith->m_speedShare >= -kPowerSplitSlack &&
              gWraith->m_weaponsShare >= -kPowerSplitSlack - 1e-6f);
        Check(gWraith->m_position[0] > 0.0f && gWraith->m_position[0] < 131072.0f);
        Check(gWraith->m_position[2] > 0.0f && gWraith->m_position[2] < 131072.0f);
        Check(gWraith->m_yaw >= 0 && gWraith->m_yaw < 2048 && gWraith->m_turretYaw >= 0 &&
              gWraith->m_turretYaw < 2048);
    }
    Unregister(gWraith);
    return 0;
}
