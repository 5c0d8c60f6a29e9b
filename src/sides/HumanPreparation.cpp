#include <initializer_list>

#include "objects/PowerUp.h"
#include "objects/WeaponSpec.h"
#include "sides/HumanPlayer.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"

namespace {

constexpr int32_t kPowerUpHealth = 1;
constexpr int32_t kShotRemoteRepair = kKindPowerUp; // the kind of the remote repair's weapon row
// Level slots that bring more than one weapon or a special one; a slot below 0 brings nothing.
constexpr int32_t kSlotLandMine = 16;
constexpr int32_t kSlotRemoteRepair = 20;
constexpr int32_t kSlotFlameGun = 26;
constexpr int32_t kSlotMineLayer = 27;

} // namespace

// A WeaponSpec from a weapon row's base values, in the standard order the weapon mounts take them;
// the remote repair keeps only its damage, speed, lifetime and ammunition.
WeaponSpec* HumanPlayer::TakeWraithSpec(int32_t shotKind, int32_t ownerKind, bool repair) {
    const int32_t rowKind = repair ? kShotRemoteRepair : shotKind;
    int32_t w[kWeaponStatCount];
    for (int32_t i = 0; i < kWeaponStatCount; ++i) w[i] = GetWeaponStat(rowKind, ownerKind, i);
    const int32_t standard[14] = {shotKind, w[5], w[0], w[4],  w[1], w[3],  w[2],
                                  w[6],     w[7], w[9], w[10], w[8], w[11], 0};
    const int32_t repairing[14] = {0, 0, w[0], w[4], 0, w[3], 0, w[6], 0, 0, 0, 0, 0, 0};
    auto* spec = static_cast<WeaponSpec*>(gWeaponSpecPool.Get());
    if (spec) spec->Set(repair ? repairing : standard);
    return spec;
}

void HumanPlayer::PrepareUnits() {
    CitadelPlayer::PrepareUnits();
    m_groupCount = 0;
    m_rememberedCitadel = -1;
    for (int32_t i = 0; i < kGroupSize; ++i) {
        m_groupUnits[i] = nullptr;
        m_groupIds[i] = m_groupTicks[i] = 0;
    }
    m_quitTick = -1;
    m_adviceCode = m_quitQueued = m_dropped = 0;
    m_liveSoldiers = m_liveTanks = m_liveAavs = 0;
    m_seenEnemySoldiers = m_seenEnemyTanks = m_seenEnemyAavs = 0;
    InitCallIns();
    for (int32_t type = 0; type < kPowerUpTypeCount; ++type)
        if (m_powerupWeights[type].m_weight != 0) LoadPowerUpModel(type);
    m_overheadMapOpen = 0;
    // The one draw of the shared table a human side makes at mission start.
    m_powerupNextTick = m_powerupInterval[0] + RandomScaled(m_powerupInterval[1] - m_powerupInterval[0]);
    m_lastSpeechTick = 0;
    m_attackWarnCitadel = -1;
    m_attackWarnTick = 0;

    auto has = [&](int32_t slot) { return m_levels[slot] >= 0; };
    auto prototype = [](int32_t kind, int32_t model, int32_t count) {
        const auto kind8 = static_cast<uint8_t>(kind);
        const auto model16 = static_cast<int16_t>(model);
        ObjectBank::MakePrototype(kind8, model16);
        ObjectBank::MakeInstances(kind8, model16, count);
    };
    auto shot = [&](int32_t kind, int32_t owner, int32_t count) {
        prototype(kind, GetWeaponStat(kind, owner, kWeaponModel), count);
    };
    prototype(kKindWraith, GetStat(kKindWraith, kStatModel, 0), 1);
    shot(kKindLaserShot, kKindWraith, 5);
    shot(kKindLaserShot, kKindCitadelTurret, 5);
    shot(kKindMissile, kKindWraith, 5);
    // Shot kind and the level slot that brings it, in the order the prototypes are made.
    const int32_t rows[][3] = {
        {kKindAntimatterDisc, 28, 20}, {kKindTomahawkMissile, 30, 20}, {kKindAnvilShot, 31, 20},
        {kKindSplineShot, 21, 5},      {kKindCupidMissile, 22, 5},     {kKindHelixMissile, 23, 5},
        {kKindHiveMissile, 29, 5},     {kKindMortarShell, 24, 5},      {kKindGroundMine, 16, 5},
        {kKindMoleTorpedo, 25, 5},     {kKindFlameShot, 26, 5}};
    for (const auto& row : rows)
        if (has(row[1])) shot(row[0], kKindWraith, row[2]);
    if (has(kSlotMineLayer)) {
        const int32_t layerModel = GetWeaponStat(kKindMineLayerDrone, kKindWraith, kWeaponModel);
        prototype(kKindMineLayerDrone, layerModel, 5);
        prototype(kKindMineShot, layerModel, 5);
        shot(kKindGroundMine, kKindMineLayerDrone, 5);
    }

    // WeaponSpecs, in the order the pool hands them out; m_wraithSpecs[p - 1] is position p.
    m_wraithSpecs[0] = TakeWraithSpec(kKindLaserShot, kKindWraith);
    m_wraithSpecs[2] = TakeWraithSpec(kKindMissile, kKindWraith);
    const int32_t constant[14] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    m_wraithSpecs[13] = static_cast<WeaponSpec*>(gWeaponSpecPool.Get());
    if (m_wraithSpecs[13]) m_wraithSpecs[13]->Set(constant);
    if (has(kSlotRemoteRepair)) {
        m_wraithSpecs[14] = TakeWraithSpec(0, kKindWraith, true);
        LoadPowerUpModel(kPowerUpHealth);
    }
    // Position, shot kind and level slot of the weapons that exist only with their level.
    const int32_t optional[][3] = {
        {4, kKindSplineShot, 21},      {5, kKindMoleTorpedo, 25}, {6, kKindCupidMissile, 22},
        {7, kKindHelixMissile, 23},    {8, kKindHiveMissile, 29}, {2, kKindAntimatterDisc, 28},
        {9, kKindTomahawkMissile, 30}, {10, kKindAnvilShot, 31},  {11, kKindMortarShell, 24}};
    for (const auto& o : optional)
        if (has(o[2])) m_wraithSpecs[o[0] - 1] = TakeWraithSpec(o[1], kKindWraith);
    if (has(kSlotLandMine)) m_mineWeapon = TakeWraithSpec(kKindGroundMine, kKindWraith);
    if (has(kSlotMineLayer)) {
        m_wraithSpecs[15] = TakeWraithSpec(kKindMineLayerDrone, kKindWraith);
        m_wraithSpecs[16] = TakeWraithSpec(kKindGroundMine, kKindMineLayerDrone);
    }
    if (has(kSlotFlameGun)) m_wraithSpecs[11] = TakeWraithSpec(kKindFlameShot, kKindWraith);
    m_wraithSpecs[12] = TakeWraithSpec(kKindLaserShot, kKindCitadelTurret);
}
