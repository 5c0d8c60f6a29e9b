/*
 * Runs a citadel side with a strategist on top: the overrides do the strategist's or the mine's
 * part and leave the rest to CitadelPlayer or Player. Both the strategist and the mine weapon may
 * be null, so their uses are guarded. StartStrategist makes the strategist, ThinkUnits drives it,
 * attack and turret notes feed it, and its task flags can settle whether the side still counts as
 * alive.
 */
#include "sides/ImperiumPlayer.h"

#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/WeaponSpec.h"
#include "sides/AI.h"
#include "sides/ImperiumSettings.h"
#include "units/AStarPathFinder.h"
#include "units/BaseAreaMaps.h"
#include "units/GridPathFinder.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"

namespace {

constexpr int32_t kMineLevelEntry = 16;
constexpr int32_t kMineSpecTag = 8;
constexpr int32_t kMineSpares = 5;

} // namespace

// Defined here because the header only forward-declares CommanderAI, and delete needs the complete
// type.
ImperiumPlayer::~ImperiumPlayer() {
    delete m_strategist;
}

int32_t ImperiumPlayer::StartStrategist() {
    auto* strategist = new CommanderAI();
    if (!strategist) return 0;
    delete m_strategist;
    m_strategist = strategist;
    // The credits are taken once, as the strategist is made; its start may then apply the preset.
    SetMoney(gImperiumSettings.m_initMoney);
    strategist->Start(NewObjectId());
    return 1;
}

// The strategist carries an id of the side but lives in none of its lists.
BasicObject* ImperiumPlayer::FindObject(int32_t id) {
    if (m_strategist && m_strategist->m_id == id) return m_strategist;
    return CitadelPlayer::FindObject(id);
}

int32_t ImperiumPlayer::Checksum() {
    uint32_t sum = 0;
    // Each level is weighted by its index, so swapped levels show: entries 3 and 5 at levels 2 and
    // 1 add 11, the other way round 13. The unsigned sum may wrap.
    for (int32_t i = 0; i < kImperiumLevelCount; ++i)
        sum += static_cast<uint32_t>(i) * static_cast<uint32_t>(m_levels[i]);
    sum += static_cast<uint32_t>(gAStarPathFinder.Checksum());
    sum += static_cast<uint32_t>(gGridPathFinder.Checksum());
    if (m_strategist) sum += static_cast<uint32_t>(m_strategist->Checksum());
    sum += static_cast<uint32_t>(SumCitadels());
    sum += static_cast<uint32_t>(Player::Checksum());
    return static_cast<int32_t>(sum);
}

void ImperiumPlayer::NoteAttack(Citadel* citadel, BasicObject* attacker) {
    if (m_strategist) m_strategist->NoteAttack(citadel, attacker);
}

void ImperiumPlayer::NoteTurretLost(int32_t id) {
    if (m_strategist) m_strategist->NoteTurretLost(id);
}

void ImperiumPlayer::ThinkUnits() {
    CitadelPlayer::ThinkUnits();
    if (m_strategist) m_strategist->Think();
}

// Both pointers are nulled once let go, so the destructor or a second call frees nothing twice.
// The mine weapon goes back to its pool and is not deleted.
void ImperiumPlayer::ClearMission() {
    delete m_strategist;
    m_strategist = nullptr;
    if (m_mineWeapon) gWeaponSpecPool.Release(m_mineWeapon);
    m_mineWeapon = nullptr;
    CitadelPlayer::ClearMission();
}

// The Imperium lays the Wraith's kind of mine at its own mine level, when it has one.
void ImperiumPlayer::PrepareUnits() {
    if (m_levels[kMineLevelEntry] >= 0) {
        const auto model = static_cast<int16_t>(GetWeaponStat(kKindGroundMine, kKindWraith, kWeaponModel));
        ObjectBank::MakePrototype(kKindGroundMine, model);
        ObjectBank::MakeInstances(kKindGroundMine, model, kMineSpares);
        int32_t w[kWeaponStatCount];
        for (int32_t i = 0; i < kWeaponStatCount; ++i) w[i] = GetWeaponStat(kKindGroundMine, kKindWraith, i);
        // The spec takes the stat words in another order, between the kind and a closing 0: slot 1
        // gets word 5, slot 3 gets word 4.
        const int32_t p[14] = {kKindGroundMine, w[5], w[0],  w[4], w[1], w[3], w[2], w[6], w[7], w[9],
                               w[10],           w[8], w[11], 0};
        if (m_mineWeapon) gWeaponSpecPool.Release(m_mineWeapon);
        gWeaponSpecPool.SetTag(kMineSpecTag);
        m_mineWeapon = static_cast<WeaponSpec*>(gWeaponSpecPool.Get());
        if (m_mineWeapon) m_mineWeapon->Set(p);
    }
    CitadelPlayer::PrepareUnits();
}

int32_t ImperiumPlayer::HasForcesLeft() {
    if (m_strategist && (m_strategist->m_activeTasks & kStrategistKeepsSideInPlay)) return 1;
    return CitadelPlayer::HasForcesLeft();
}

int32_t ImperiumPlayer::IsAlive() {
    // Tested first, so defeat wins even over the flag or the forces that would keep the side in
    // play.
    if (m_strategist && (m_strategist->m_activeTasks & kStrategistSideDefeated)) return 0;
    return HasForcesLeft();
}

void ImperiumPlayer::Save(SaveStream& stream) {
    if (m_strategist) m_strategist->Save(stream);
    CitadelPlayer::Save(stream);
}

// An active Imperium has its strategist before the side records are read.
int32_t ImperiumPlayer::Load(SaveStream& stream) {
    // Save writes no mark for a null strategist, so one must exist here exactly when it did at
    // saving; otherwise the citadel part is read from the wrong place.
    if (m_strategist && !m_strategist->Load(stream)) return 0;
    return CitadelPlayer::Load(stream);
}

void ImperiumPlayer::AfterLoad() {
    if (m_strategist) m_strategist->OnLoaded();
    Player::AfterLoad();
}
