/*
 * Holds one citadel's ground, owner and buildings, and the rules for capturing it, building on it,
 * selling from it and saving it. Slot 0 is the tower and the slots after it are hard points;
 * capture with a tower comes first, since installing in play needs both an owner and a tower. Each
 * public action asks whether a mission is running and hands that on, because a level or a save
 * fills the same slots without prices or checks on credits. When the last building goes, the owner
 * goes too. The table of citadels is borrowed from the mission and reached by number.
 */
#include "objects/Citadel.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "frame/AppState.h"
#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "frame/SineTable.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/NamedStructure.h"
#include "objects/Upgrade.h"
#include "objects/UpgradePool.h"
#include "render/Terrain.h"
#include "world/CitadelSideState.h"
#include "world/ObjectBank.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kTowerPriceStat = 8;
constexpr int32_t kModelStat = 3;
constexpr int32_t kTowerIncomeStat = 5;
constexpr int32_t kHumanSides = 4;
constexpr int32_t kTypeCount = kUpgradeTypeCount;

// In play the kinds' prototypes are ready; out of play a kind whose model files are missing gives no
// building rather than ending the game (a level or a save may name what this install lacks).
BasicObject* TakeBuilding(uint8_t kind, int16_t model, bool inPlay) {
    // The search for a ready prototype comes first, so one is made just when it is lacking; if
    // that fails too, the caller gets null and must cope with a building that is not there.
    if (!inPlay && !ObjectBank::FindPrototype(kind, model) && !ObjectBank::TryMakePrototype(kind, model))
        return nullptr;
    return ObjectBank::Take(kind, model);
}

// The record of a side that owns citadels; null for none and for the natives.
CitadelSideState* AsCitadelSide(Player* side) {
    return side ? side->CitadelSide() : nullptr;
}

bool IsBoosterOrDish(int32_t type) {
    // This is a range test, so it depends on the order of the upgrade types: a type put between
    // these two would be counted in.
    return type >= kUpgradeKsatDish && type <= kUpgradeBomberBooster;
}

// The mission keeps the table; the sides and the buildings reach it by number through here.
Citadel** gMissionCitadels = nullptr;
int32_t gMissionCitadelCount = 0;

int16_t SignedAngle(int32_t angle) {
    // The mask brings the angle into one turn of 2048 and the next line moves the upper half below
    // zero: 1948 becomes -100, while 1024 itself stays 1024.
    angle &= 0x7ff;
    return static_cast<int16_t>(angle > 1024 ? angle - 2048 : angle);
}

} // namespace

bool CitadelsInPlay() {
    return gGamePhase == kPhaseMission;
}

void SetMissionCitadels(Citadel** table, int32_t count) {
    // The table is kept by pointer and not copied, so it must live until another call replaces it.
    // A null table or a count of zero or less clears both values, which keeps the lookups below
    // from reading it.
    gMissionCitadels = table && count > 0 ? table : nullptr;
    gMissionCitadelCount = gMissionCitadels ? count : 0;
}

int32_t CitadelCount() {
    return gMissionCitadelCount;
}

Citadel* CitadelByNumber(int32_t number) {
    // A number outside the table gives null, and so does an empty entry, so callers have to test
    // the result.
    return number >= 0 && number < gMissionCitadelCount ? gMissionCitadels[number] : nullptr;
}

void RelinkMissionCitadels() {
    for (int32_t i = 0; i < gMissionCitadelCount; ++i)
        if (Citadel* citadel = gMissionCitadels[i]) citadel->Relink();
}

void CitadelCentre(const Citadel* citadel, float* point) {
    // A negative first claim bound means the citadel has no claim. The centre then falls back to
    // m_position, and to the origin when that is missing as well.
    const bool claimed = citadel && citadel->m_claim[0] >= 0.0f;
    for (int32_t i = 0; i < 3; ++i)
        point[i] = claimed                          ? citadel->m_centre[i]
                   : citadel && citadel->m_position ? citadel->m_position[i]
                                                    : 0.0f;
}

int32_t CallInSquare(const Citadel* citadel, float* bounds) {
    // On a result of 0 the bounds are left untouched, so the caller must look at the result before
    // using them.
    if (!citadel || citadel->m_claim[0] < 0.0f) return 0;
    for (int32_t i = 0; i < 4; ++i) bounds[i] = citadel->m_claim[i];
    return 1;
}

Citadel::Citadel(const CitadelPlan& plan) : m_index(plan.index), m_ownsUpgrades(true) {
    // A plan value of -1 asks for the default; other values, zero among them, are taken as they
    // are.
    m_baseValue = plan.baseValue == -1 ? kCitadelDefaultBaseValue : plan.baseValue;
    std::copy(plan.claim, plan.claim + 4, m_claim);
    // The clamp keeps the slot count within the fixed arrays; the extra one is the tower's slot,
    // so a plan without hard points still has one slot.
    const int32_t hardPoints = std::clamp(plan.hardPoints, 0, kCitadelMaxHardPoints);
    m_slotCount = static_cast<int16_t>(hardPoints + 1);
    for (int32_t s = 0; s < m_slotCount; ++s) {
        // Positions come as x, y, z for each slot with the tower's first; without them the slots
        // all lie at the origin.
        for (int a = 0; a < 3; ++a) m_slotPositions[s][a] = plan.positions ? plan.positions[3 * s + a] : 0.0f;
        m_slotHeadings[s] = plan.headings ? plan.headings[s] : 0;
        // The distance to the tower is measured on the ground plane, so a difference in height
        // does not count. For the tower itself it is 0.
        const float dx = m_slotPositions[s][0] - m_slotPositions[0][0];
        const float dz = m_slotPositions[s][2] - m_slotPositions[0][2];
        m_distances[s] = std::sqrt(dx * dx + dz * dz);
    }
    if (plan.areaCount >= 1 && plan.areas) {
        std::copy(plan.areas, plan.areas + 4, m_box);
        for (int32_t r = 1; r < plan.areaCount; ++r) {
            const float* a = &plan.areas[4 * r];
            // Rectangles are stored as least x, least z, greatest x, greatest z, so the box grows
            // by taking the lesser of the first two and the greater of the last two.
            m_box[0] = std::min(m_box[0], a[0]);
            m_box[1] = std::min(m_box[1], a[1]);
            m_box[2] = std::max(m_box[2], a[2]);
            m_box[3] = std::max(m_box[3], a[3]);
        }
        // One rectangle is the box itself: the box alone then says what is on the platform.
        if (plan.areaCount > 1) {
            m_areaCount = static_cast<int16_t>(plan.areaCount);
            m_areas.assign(plan.areas, plan.areas + 4 * plan.areaCount);
        }
        // The claim is joined to the box in the end. With several areas the box is just a quick
        // first test, so a point in the claim but in none of the areas is still off the platform.
        m_box[0] = std::min(m_box[0], m_claim[0]);
        m_box[1] = std::min(m_box[1], m_claim[1]);
        m_box[2] = std::max(m_box[2], m_claim[2]);
        m_box[3] = std::max(m_box[3], m_claim[3]);
    } else {
        std::copy(m_claim, m_claim + 4, m_box);
    }
    m_centre[0] = (m_claim[0] + m_claim[2]) / 2.0f;
    m_centre[2] = (m_claim[1] + m_claim[3]) / 2.0f;
    // The height comes from the terrain under the centre, so the terrain must be loaded before a
    // citadel is built.
    m_centre[1] = GetTerrainHeight(m_centre[0], m_centre[2]);
}

Citadel::~Citadel() {
    // The assignment copies the slot pointers, so more than one object can name the same upgrades;
    // the flag makes sure that just an owner of them frees them.
    for (int32_t s = 0; s < m_slotCount && m_ownsUpgrades; ++s) {
        Upgrade* upgrade = m_slots[s];
        if (!upgrade) continue;
        // The slot is emptied before the upgrade is taken down, so that nothing reached from
        // Remove can find it here.
        m_slots[s] = nullptr;
        upgrade->Remove(0);
        delete upgrade;
    }
    // The owner's list holds a pointer to this citadel, which must not stay there after it is
    // destroyed.
    if (m_ownsUpgrades)
        if (CitadelSideState* owner = AsCitadelSide(m_owner)) owner->RemoveOwnedCitadel(this);
}

Citadel& Citadel::operator=(const Citadel& other) {
    if (this == &other) return *this;
    m_index = other.m_index;
    m_baseValue = other.m_baseValue;
    std::copy(other.m_claim, other.m_claim + 4, m_claim);
    // These are the same upgrades and not copies of them. The m_ownsUpgrades flag is not assigned,
    // so the target keeps its own say over freeing them.
    std::copy(other.m_slots, other.m_slots + kCitadelSlots, m_slots);
    std::copy(&other.m_slotPositions[0][0], &other.m_slotPositions[0][0] + 3 * kCitadelSlots,
              &m_slotPositions[0][0]);
    std::copy(other.m_slotHeadings, other.m_slotHeadings + kCitadelSlots, m_slotHeadings);
    m_slotCount = other.m_slotCount;
    m_installed = other.m_installed;
    std::copy(other.m_distances, other.m_distances + kCitadelSlots, m_distances);
    std::copy(&other.m_sectors[0][0], &other.m_sectors[0][0] + 4 * kCitadelSlots, &m_sectors[0][0]);
    m_areas = other.m_areas;
    m_areaCount = other.m_areaCount;
    std::copy(other.m_box, other.m_box + 4, m_box);
    std::copy(other.m_centre, other.m_centre + 3, m_centre);
    m_owner = other.m_owner;
    m_captureTick = other.m_captureTick;
    // A position that points into the other citadel's slot array is turned to this one's, or it
    // would dangle once the other is gone. A pointer to anything else is kept.
    m_position = other.m_position == other.m_slotPositions[0] ? m_slotPositions[0] : other.m_position;
    return *this;
}

int32_t Citadel::IsInClaim(float x, float z) const {
    // The edges belong to the claim, so a point exactly on a bound counts as inside.
    return x >= m_claim[0] && x <= m_claim[2] && z >= m_claim[1] && z <= m_claim[3] ? 1 : 0;
}

int32_t Citadel::IsOnPlatform(float x, float z) const {
    if (!(x >= m_box[0] && x <= m_box[2] && z >= m_box[1] && z <= m_box[3])) return 0;
    // An area count of 0 means that the box says it all, as when the plan gave one rectangle or
    // none.
    if (m_areaCount == 0) return 1;
    for (int32_t r = 0; r < m_areaCount; ++r) {
        const float* a = &m_areas[4 * static_cast<size_t>(r)];
        if (x >= a[0] && x <= a[2] && z >= a[1] && z <= a[3]) return 1;
    }
    return 0;
}

int32_t Citadel::FreeHardPoint() const {
    // The search starts at 1 because slot 0 is the tower's; the lowest free hard point wins.
    for (int32_t s = 1; s < m_slotCount; ++s)
        if (!m_slots[s]) return s;
    return -1;
}

void Citadel::HardPointPosition(int32_t slot, float* xz) const {
    xz[0] = xz[1] = 0.0f;
    if (slot < 0 || slot >= m_slotCount) return;
    const Upgrade* item = m_slots[slot];
    // A standing building's own position comes first, since it may differ from the plan. An empty
    // tower slot gives the citadel's position, and an empty hard point its planned place.
    const float* at = item && item->m_structure ? item->m_structure->m_position
                      : slot == 0               ? m_position
                                                : m_slotPositions[slot];
    // A slot out of range or a missing position leaves the point at 0, 0.
    if (!at) return;
    xz[0] = at[0];
    xz[1] = at[2];
}

int16_t Citadel::Capture(Player* side, int32_t withTower) {
    return CaptureAs(side, withTower, CitadelsInPlay());
}

int16_t Citadel::CaptureAs(Player* side, int32_t withTower, bool inPlay) {
    if (!side) return kCaptureCannotPay;
    // The tower's price is read from the capturing side's stats, so two sides may pay different
    // prices for the same citadel.
    const int32_t price = side->GetStat(kKindCitadelTurret, kTowerPriceStat, 0);
    if (inPlay) {
        if (m_owner && m_owner != side) return kCaptureOwnedByOther;
        // An owner whose tower is gone gets past this test and may put up a new one.
        if (m_owner == side && m_slots[0]) return kCaptureAlreadyOwned;
        // The price must be affordable even when no tower is asked for, although just a tower is
        // paid for below.
        if (!side->CanAfford(price)) return kCaptureCannotPay;
    }
    // A side that already owns the citadel keeps its capture tick and is not put into the list a
    // second time.
    if (!m_owner) {
        m_owner = side;
        m_captureTick = gCurrentTick;
        if (CitadelSideState* owner = AsCitadelSide(side)) owner->AddOwnedCitadel(this);
    }
    if (withTower && !m_slots[0]) {
        if (inPlay) side->Spend(price);
        const auto model = static_cast<int16_t>(side->GetStat(kKindCitadelTurret, kModelStat, 0));
        BasicObject* turret = TakeBuilding(kKindCitadelTurret, model, inPlay);
        // The upgrade fills the slot even when no building could be had, as can happen out of
        // play.
        m_slots[0] = new CitadelTurretUpgrade(this, turret);
        m_slots[0]->Begin(gCurrentTick, inPlay ? 0 : 1);
        // RemoveUpgrade switches the other buildings off with the tower; a new tower turns them on
        // again.
        for (int32_t s = 1; s < m_slotCount; ++s)
            if (m_slots[s]) m_slots[s]->SetSwitchedOff(0);
        ++m_installed;
    }
    return kCaptureDone;
}

// Makes the tests of InstallAs in the same order without spending anything, and reports the hard
// point that would be used. The slot is written on success alone.
int16_t Citadel::CanInstall(int32_t type, int32_t* slot) {
    const CitadelSideState* holder = AsCitadelSide(m_owner);
    if (!m_slots[0]) return kInstallNoTower;
    const int32_t free = FreeHardPoint();
    if (free < 0) return kInstallNoRoom;
    // The holder is null for a citadel without an owner, so this test also guards the uses of
    // m_owner below.
    if (!holder || !holder->HasPrerequisite(type)) return kInstallNoPrerequisite;
    if (!m_owner->CanAfford(m_owner->GetUpgradePrice(type))) return kInstallCannotPay;
    if (slot) *slot = free;
    return kInstallDone;
}

int16_t Citadel::InstallUpgrade(int32_t type, int32_t slot) {
    return InstallAs(type, slot, CitadelsInPlay());
}

int16_t Citadel::InstallAs(int32_t type, int32_t slot, bool inPlay) {
    const CitadelSideState* holder = AsCitadelSide(m_owner);
    if (!holder) return kInstallNoPrerequisite;
    Player* owner = m_owner;
    if (inPlay) {
        if (!m_slots[0]) return kInstallNoTower;
        const int32_t price = owner->GetUpgradePrice(type);
        // In play the caller's slot is ignored and the first free hard point is taken.
        slot = FreeHardPoint();
        if (slot < 0) return kInstallNoRoom;
        if (!holder->HasPrerequisite(type)) return kInstallNoPrerequisite;
        if (!owner->CanAfford(price)) return kInstallCannotPay;
        // Sides 0 to 3 are refused the types from the dish to the bomber booster; the refusal
        // stands before the payment, so it costs nothing.
        if (owner->m_side < kHumanSides && IsBoosterOrDish(type)) {
            gSoundManager.Play(kSoundNotAvailable, 0.0f, 1.0f, 0.0f, 0, 0);
            return kInstallCannotPay;
        }
        owner->Spend(price);
    }
    if (type < 1 || type >= kTypeCount) return kInstallNoBuilding;
    // Out of play the slot comes from a file: one outside the hard points, or taken, is refused.
    if (slot < 1 || slot >= m_slotCount || m_slots[slot]) return kInstallNoRoom;
    const uint8_t kind = kUpgradeTypeKinds[type];
    BasicObject* building =
        TakeBuilding(kind, static_cast<int16_t>(owner->GetStat(kind, kModelStat, 0)), inPlay);
    // A missing building still gets its upgrade, so the slot is taken and Load has an object to
    // read that slot's part of the record into.
    auto* upgrade = new StructureUpgrade(this, slot, type, building);
    m_slots[slot] = upgrade;
    // The sector depends on the building's size, so without a building there is none to work out.
    if (building) ComputeSector(building, slot);
    upgrade->Begin(gCurrentTick, inPlay ? 0 : 1);
    ++m_installed;
    return kInstallDone;
}

void Citadel::SellUpgrade(int32_t slot) {
    // Slot 0 is accepted as well, so the tower can be sold like any other building.
    if (slot < 0 || slot >= m_slotCount || !m_slots[slot]) return;
    Upgrade* upgrade = m_slots[slot];
    if (m_owner)
        m_owner->EarnCredits(static_cast<int32_t>(static_cast<float>(upgrade->GetPrice(m_owner)) * 0.5f));
    upgrade->Sell();
    // Selling may have removed the building at once and with it the slot.
    if (m_slots[slot] == upgrade) RemoveUpgrade(slot);
}

void Citadel::RemoveUpgrade(int32_t slot) {
    if (slot < 0 || slot >= m_slotCount || !m_slots[slot]) return;
    Upgrade* upgrade = m_slots[slot];
    // Without its tower the rest of the citadel stays standing but is switched off until CaptureAs
    // builds a new one.
    if (slot == 0)
        for (int32_t s = 1; s < m_slotCount; ++s)
            if (m_slots[s]) m_slots[s]->SetSwitchedOff(1);
    // The count is taken back while the owner and the upgrade's type can still be read.
    if (CitadelSideState* owner = AsCitadelSide(m_owner)) owner->RemoveUpgradeCount(upgrade->m_type);
    // The upgrade is not deleted on the spot, because this call may come from within its own Sell.
    DeferFreeUpgrade(upgrade);
    m_slots[slot] = nullptr;
    // All four bounds go to -1, so the empty slot does not keep the old building's sector.
    for (int16_t& v : m_sectors[slot]) v = -1;
    --m_installed;
    // The tower counts as one of the installed. When nothing is left the citadel belongs to
    // nobody, and another side may capture it.
    if (m_installed <= 0) {
        m_installed = 0;
        // The citadel leaves the owner's list first, since the next line drops the pointer needed
        // for that.
        if (CitadelSideState* owner = AsCitadelSide(m_owner)) owner->RemoveOwnedCitadel(this);
        m_owner = nullptr;
        m_captureTick = 0;
    }
}

void Citadel::UpdateAll() {
    for (int32_t s = 0; s < m_slotCount; ++s)
        if (m_slots[s]) m_slots[s]->Tick();
}

int32_t Citadel::TowerIncome() {
    // Both a tower and an owner are needed; a citadel that has lost its tower earns nothing here.
    return m_slots[0] && m_owner ? m_owner->GetStat(kKindCitadelTurret, kTowerIncomeStat, 0) : 0;
}

int32_t Citadel::SumUpgrades() {
    // A wrapping sum, as every checksum is: the buildings' sums are raw bits and pass the top of an int.
    auto sum = static_cast<uint32_t>(m_baseValue);
    for (int32_t s = 0; s < m_slotCount; ++s)
        if (m_slots[s]) sum += static_cast<uint32_t>(m_slots[s]->Checksum());
    return static_cast<int32_t>(sum);
}

// Works out how a building looks from the top of the tower: two vertical angles, to its foot and
// its top, and two headings taken from its four corners.
void Citadel::ComputeSector(BasicObject* building, int32_t slot) {
    if (!building || slot < 0 || slot >= m_slotCount) return;
    float towerLift = 0.0f;
    const auto model =
        static_cast<int16_t>(m_owner ? m_owner->GetStat(kKindCitadelTurret, kModelStat, 0) : 0);
    // The height is taken from the prototype, so it does not matter whether the tower stands. Half
    // extents are doubled into a full height; without a prototype the eye stays at the tower's
    // foot.
    if (BasicObject* prototype = ObjectBank::FindPrototype(kKindCitadelTurret, model))
        towerLift = 2.0f * prototype->m_halfExtents[1];
    const float eye[3] = {m_slotPositions[0][0], m_slotPositions[0][1] + towerLift, m_slotPositions[0][2]};
    const float* foot = m_slotPositions[slot];
    const float top = foot[1] + 2.0f * building->m_halfExtents[1];
    const float dx = foot[0] - eye[0], dz = foot[2] - eye[2];
    // The vertical angles use the distance along the ground to the middle of the building, not to
    // its nearest wall.
    const float d = std::sqrt(dx * dx + dz * dz);
    m_sectors[slot][0] = SignedAngle(AngleFromVector(d, eye[1] - foot[1]));
    m_sectors[slot][1] = SignedAngle(AngleFromVector(d, eye[1] - top));
    int32_t least = 32767, greatest = -32768;
    const float a = building->m_halfExtents[0], b = building->m_halfExtents[2];
    const float corners[4][2] = {{a, b}, {a, -b}, {-a, -b}, {-a, b}};
    const int32_t heading = m_slotHeadings[slot];
    const float c = CosOf(heading), s = SinOf(heading);
    for (const auto& k : corners) {
        // The corner is turned by the building's heading before the foot is added. With half
        // extents of 100 and 50 and a heading of 512, a quarter turn, the corner (100, 50) lies at
        // (50, -100) from the foot.
        const float x = foot[0] + k[0] * c + k[1] * s;
        const float z = foot[2] - k[0] * s + k[1] * c;
        const int32_t h = AngleFromVector(x - eye[0], z - eye[2]);
        least = std::min(least, h);
        greatest = std::max(greatest, h);
    }
    if (greatest - least >= 1025) std::swap(least, greatest);
    m_sectors[slot][2] = static_cast<int16_t>(least);
    m_sectors[slot][3] = static_cast<int16_t>(greatest);
}

void Citadel::Save(SaveStream& stream) {
    // The order is the tower flag, the types, then each building's own part by rising slot. Load
    // reads in just this order, so a change here needs the same change there.
    stream.WriteInt(m_slots[0] ? 1 : 0);
    int16_t types[kCitadelMaxHardPoints] = {};
    // Type 0 stands for an empty hard point. The array has the full length whatever the citadel's
    // size, so this part of the record is the same for all of them.
    for (int32_t s = 1; s < m_slotCount; ++s) types[s - 1] = m_slots[s] ? m_slots[s]->m_type : 0;
    stream.WriteShortArray(types, kCitadelMaxHardPoints);
    for (int32_t s = 0; s < m_slotCount; ++s)
        if (m_slots[s]) m_slots[s]->Save(stream);
}

int32_t Citadel::Load(SaveStream& stream, Player* side) {
    int32_t tower = 0;
    int16_t types[kCitadelMaxHardPoints] = {};
    stream.ReadInt(tower);
    stream.ReadShortArray(types, kCitadelMaxHardPoints);
    if (stream.m_failed) return 0;
    // Two sides' records naming one citadel would leave it in both lists, ticked twice.
    if (m_owner && m_owner != side) {
        DebugPrint("Saved citadel %d is already another side's\n", m_index);
        stream.m_failed = 1;
        return 0;
    }
    // The types are checked before anything is captured or built, so a refused record leaves the
    // citadel as it was. Hard points the citadel lacks must hold 0.
    for (int32_t s = 1; s <= kCitadelMaxHardPoints; ++s) {
        // A type outside the table, or a building on a hard point the citadel lacks, is refused.
        if (types[s - 1] < 0 || types[s - 1] >= kTypeCount || (types[s - 1] != 0 && s >= m_slotCount)) {
            DebugPrint("Saved citadel %d names upgrade type %d\n", m_index, types[s - 1]);
            stream.m_failed = 1;
            return 0;
        }
    }
    // The capture comes first because InstallAs refuses a citadel without an owner. Passing false
    // skips the prices and the other tests made in play.
    CaptureAs(side, tower, false);
    for (int32_t s = 1; s < m_slotCount; ++s)
        if (types[s - 1] != 0) InstallAs(types[s - 1], s, false);
    // The buildings all stand before the first one reads its part, and the loop runs by rising
    // slot as in Save. The first failure stops the reading.
    for (int32_t s = 0; s < m_slotCount; ++s)
        if (m_slots[s] && !m_slots[s]->Load(stream)) return 0;
    return stream.m_failed ? 0 : 1;
}

// Empty slots are skipped, so this can be called on a citadel nobody owns.
void Citadel::Relink() {
    for (int32_t s = 0; s < m_slotCount; ++s)
        if (m_slots[s]) m_slots[s]->Relink();
}
