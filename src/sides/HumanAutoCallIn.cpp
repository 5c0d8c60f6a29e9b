/*
 * Chooses one suggested action for the human player and carries it out on command.
 * UpdateAutoCallIn stores the suggestion in m_adviceCode, going from group orders through wraith
 * and building repairs to the call-ins listed in m_autoTable. AutoCallInAt follows the stored code
 * for captures, repairs and group orders, but for a call-in it walks the table again with the
 * current target and ready counts. Both walks use the row from TargetRow and the tests in
 * IsActionAvailable, so a change to either affects the suggestion and the command alike.
 */
#include "audio/SoundList.h"
#include "objects/Citadel.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/Upgrade.h"
#include "sides/HumanPlayer.h"
#include "sides/LocalScreenPort.h"
#include "sides/WraithPort.h"
#include "units/AI.h"
#include "world/AngleHelpers.h"
#include "world/ObjectKinds.h"

namespace {

// These codes share m_adviceCode with the Action numbers 1 to 7, which are stored there directly,
// so a new code must stay clear of that range.
enum Advice : int32_t {
    kAdviceNothing = 0,
    kAdviceCaptureCitadel = 8,
    kAdviceRepairWraith = 9,
    kAdviceRepairBuilding = 10,
    kAdviceGroupAttack = 11,
    kAdviceGroupMove = 12,
    kAdviceGroupGuard = 13,
};

// The numbers double as the entries of m_autoTable and as indexes into m_callInCounts; renumbering
// one means changing all three.
enum Action : int32_t {
    kActionSoldiers = 1,
    kActionTank = 2,
    kActionAav = 3,
    kActionBomber = 4,
    kActionTurret = 5,
    kActionSam = 6,
    kActionStrike = 7,
};

constexpr int32_t kActions = 7;
constexpr float kTowerReach = 14000.0f;
constexpr int32_t kSoldierLimit = 16;
constexpr int32_t kTankLimit = 8;
constexpr int32_t kAavLimit = 7;
constexpr int32_t kOrderPriority = 2;
constexpr int32_t kSlots = 4;
constexpr float kGroundPointHeight = 32768.0f;

int32_t Trunc(float v) {
    // Converting a float that does not fit an int32_t is undefined. Written as a negated range
    // test, the condition also catches NaN, for which both comparisons are false; such values
    // become 0.
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
    return static_cast<int32_t>(v);
}

// The response-table row of a target kind.
int32_t CategoryOf(int32_t kind) {
    switch (kind) {
    case kKindWraith:
        return 1;
    case kKindAITank:
        return 2;
    case kKindTurret:
        return 3;
    case kKindCitadelTurret:
        return 4;
    case kKindSamSite:
        return 5;
    case kKindLightTurret:
        return 6;
    case kKindBomber:
        return 7;
    case kKindAav:
        return 8;
    case kKindHeavyTurret:
        return 9;
    case kKindSoldier:
        return 10;
    case kKindSoldierGenerator:
    case kKindAavGenerator:
    case kKindTankGenerator:
    case kKindBomberGenerator:
        return 11;
    default:
        if (kind >= kKindInfantryUpgrade && kind <= kKindBomberUpgrade) return 12;
        if (kind >= kKindInfantryBooster && kind <= kKindKsatDish) return 13;
        return 0;
    }
}

// Rows of buildings a side may repair: the citadel turret, unit buildings, boosters and the rest.
bool IsRepairRow(int32_t row) {
    return row == 4 || row == 12 || row == 13;
}

} // namespace

int32_t HumanPlayer::TargetRow() const {
    return IsTarget() ? CategoryOf(m_target->m_kind) : 0;
}

bool HumanPlayer::IsActionAvailable(int32_t action, int32_t friendly) const {
    switch (action) {
    case kActionSoldiers:
        // The limits look at living units: 15 soldiers still pass and 16 do not, 7 tanks pass and
        // 8 do not, 6 AAVs pass and 7 do not.
        return m_callInCounts[1] != 0 && m_liveSoldiers < kSoldierLimit;
    case kActionTank:
        return m_callInCounts[2] != 0 && m_liveTanks + 1 <= kTankLimit;
    case kActionAav:
        return m_callInCounts[3] != 0 && m_liveAavs + 1 <= kAavLimit;
    case kActionBomber:
        // Bombers and strikes are withheld when the target is an ally; the other forces can be
        // called in whatever the target is.
        return m_callInCounts[4] != 0 && !friendly;
    case kActionTurret:
        return m_callInCounts[5] != 0;
    case kActionSam:
        return m_callInCounts[6] != 0;
    case kActionStrike:
        return m_callInCounts[7] != 0 && !friendly;
    default:
        return false;
    }
}

void HumanPlayer::UpdateAutoCallIn() {
    if (!m_vehicle) {
        m_adviceCode = kAdviceNothing;
        return;
    }
    // Turret and SAM counts depend on where the vehicle is now, so they are rebuilt on each pass.
    // They stay 0 while a group is selected, since that branch returns before the citadels are
    // looked at.
    m_callInCounts[5] = m_callInCounts[6] = 0;
    const bool locked = IsTarget();
    // A selected group takes precedence over all other advice. With no target it is told to move,
    // with a hostile one to attack and with an allied one to guard; a group made up of just the
    // target itself cannot guard itself and gets the move advice.
    if (m_groupCount > 0) {
        m_adviceCode = kAdviceGroupMove;
        if (locked) {
            if (AreAllied(m_side, m_targetId & kIdSideMask))
                m_adviceCode =
                    m_groupCount == 1 && m_groupUnits[0] == m_target ? kAdviceGroupMove : kAdviceGroupGuard;
            else
                m_adviceCode = kAdviceGroupAttack;
        }
        return;
    }
    const bool inTower = m_vehicle->m_kind == kKindCitadelTurret;
    bool found = false;
    const int32_t citadels = CitadelCount();
    for (int32_t n = 0; n < citadels; ++n) {
        Citadel* citadel = CitadelByNumber(n);
        if (!citadel) continue;
        float square[4];
        // The square holds low x, low z, high x, high z, so elements 0 and 2 bound x, 1 and 3
        // bound z, edges included. The test is left out while the player sits in a citadel turret.
        if (!inTower && m_wraith && CallInSquare(citadel, square) && square[0] <= m_wraith->m_position[0] &&
            m_wraith->m_position[0] <= square[2] && square[1] <= m_wraith->m_position[2] &&
            m_wraith->m_position[2] <= square[3]) {
            // Repair advice needs an own citadel with something in slot 0 and a damaged wraith; an
            // unowned citadel, or an own one with slot 0 empty, gives the capture advice instead.
            if (citadel->m_owner == this && citadel->m_slots[0] &&
                m_wraith->GetMaxHitPoints() > m_wraith->m_hitPoints) {
                m_adviceCode = kAdviceRepairWraith;
                return;
            }
            if (!citadel->m_owner || (citadel->m_owner == this && !citadel->m_slots[0])) {
                m_adviceCode = kAdviceCaptureCitadel;
                return;
            }
        }
        Upgrade* tower = citadel->m_slots[0];
        // Once a tower has been found the loop still runs on, because the wraith may be over a
        // citadel with a higher number.
        if (found || citadel->m_owner != this || !tower) continue;
        const int32_t available = TurretsAvailable(tower);
        if (available == 0) continue;
        const int32_t points = citadel->m_slotCount;
        for (int32_t j = 0; j < points; ++j) {
            float xz[2];
            citadel->HardPointPosition(j, xz);
            // Sitting in this very tower counts as in reach; otherwise one hard point of the
            // citadel closer than kTowerReach is enough, not necessarily the tower's own.
            if ((inTower && tower->m_structure == m_vehicle) ||
                ApproxDistance2D(xz[0], xz[1], m_vehicle->m_position[0], m_vehicle->m_position[2]) <
                    kTowerReach) {
                found = true;
                // Turrets and SAM sites draw on the same supply of the tower, so both counts get
                // the same number.
                m_callInCounts[5] = m_callInCounts[6] = available;
                break;
            }
        }
    }
    int32_t row = 0, friendly = 0;
    if (locked) {
        friendly = AreAllied(m_side, m_targetId & kIdSideMask);
        row = TargetRow();
        // Allied buildings do not qualify: the side bits of the target's id must be the player's
        // own.
        if ((m_targetId & kIdSideMask) == m_side && IsRepairRow(row) &&
            m_target->GetMaxHitPoints() > m_target->m_hitPoints) {
            m_adviceCode = kAdviceRepairBuilding;
            return;
        }
    }
    m_adviceCode = kAdviceNothing;
    for (int32_t j = 0; j < kActions; ++j) {
        const int32_t action = m_autoTable[row][j];
        // A zero ends the row. For example, row 0 starts 5, 3, 2: with no tower in reach, but an
        // AAV ready and 6 alive, action 5 is refused and action 3 becomes the advice.
        if (action == 0) return;
        // Both need a place to strike, which only a locked target supplies.
        if ((action == kActionBomber || action == kActionStrike) && !locked) continue;
        if (IsActionAvailable(action, friendly)) {
            m_adviceCode = action;
            return;
        }
    }
}

// The first damaged item of the world's citadels, in number and slot order, whoever owns it;
// the repair itself acts only on the side's own citadels.
bool HumanPlayer::RepairFirstDamaged() {
    const int32_t citadels = CitadelCount();
    for (int32_t n = 0; n < citadels; ++n) {
        Citadel* citadel = CitadelByNumber(n);
        if (!citadel) continue;
        const int32_t points = citadel->m_slotCount;
        // Bounded by the citadel's own slot count and by the size of the slot array.
        for (int32_t slot = 0; slot < points && slot < kSlots; ++slot) {
            Upgrade* item = citadel->m_slots[slot];
            if (!item || item->GetHitPoints() >= item->GetMaxHitPoints()) continue;
            RepairUpgrade(static_cast<uint8_t>(n), static_cast<uint8_t>(slot));
            return true;
        }
    }
    return false;
}

void HumanPlayer::AutoCallIn(uint16_t s0, uint16_t s1, uint16_t s2, uint16_t s3) {
    // The command carries halved coordinates in 16 bits, so 7000 stands for 14000.0 and the
    // largest value for 131070.0.
    AutoCallInAt(2.0f * s0, 2.0f * s1, 2.0f * s2, 2.0f * s3);
}

void HumanPlayer::AutoCallInAt(float turretX, float turretZ, float groundX, float groundZ) {
    const float turretPoint[2] = {turretX, turretZ};
    // The command brings only x and z, so the height is filled in with a constant.
    const float groundPoint[3] = {groundX, kGroundPointHeight, groundZ};
    switch (m_adviceCode) {
    case kAdviceCaptureCitadel:
        if (m_wraith) Wraiths().GrabCitadel(m_wraith);
        return;
    case kAdviceRepairWraith:
        if (m_wraith) Wraiths().RepairAtCitadel(m_wraith);
        return;
    case kAdviceGroupMove:
        for (int32_t i = 0; i < m_groupCount; ++i) {
            BasicObject* unit = m_groupUnits[i];
            // The stored id must still match, since the object behind the pointer may have been
            // given another id after the group was chosen.
            if (!unit || unit->m_id != m_groupIds[i]) continue;
            if (IsLocal()) LocalScreen().PlaySound(kSoundBeep);
            if (auto* ai = dynamic_cast<AI*>(unit)) ai->ResetOrdersAt(kOrderPriority, groundPoint);
        }
        // The group is dissolved once its move order is given, so the next advice starts without
        // one.
        EmptyGroup();
        return;
    default:
        break;
    }
    const bool locked = IsTarget();
    int32_t row = 0, friendly = 0;
    if (locked) {
        friendly = AreAllied(m_side, m_targetId & kIdSideMask);
        if (m_groupCount > 0 && m_adviceCode == kAdviceGroupAttack) {
            // The advice may be older than the present target, so the alliance is checked again;
            // an attack on an ally is dropped without another action in its place.
            if (!friendly) OrderGroup(m_target, false);
            return;
        }
        if (m_groupCount > 0 && m_adviceCode == kAdviceGroupGuard && friendly) {
            OrderGroup(m_target, true);
            return;
        }
        row = TargetRow();
        // Side and row are tested again for the same reason. When no damaged item is found,
        // control falls through to the call-in table.
        if (m_adviceCode == kAdviceRepairBuilding && (m_targetId & kIdSideMask) == m_side &&
            IsRepairRow(row) && RepairFirstDamaged())
            return;
    }
    for (int32_t j = 0; j < kActions; ++j) {
        const int32_t action = m_autoTable[row][j];
        if (action == 0) return;
        if (!IsActionAvailable(action, friendly)) continue;
        switch (action) {
        case kActionSoldiers:
            CallIn(kKindSoldier, 4, 0);
            break;
        case kActionTank:
            CallIn(kKindAITank, 0, 0);
            break;
        case kActionAav:
            CallIn(kKindAav, 0, 0);
            break;
        case kActionBomber:
        // Unlike the advice pass, this walk does not skip these two without a target: it reports
        // the lack of one and ends there.
        case kActionStrike:
            // Shown on every machine that runs the command.
            if (!locked)
                LocalScreen().LocalText("NO TARGET FOUND");
            else
                CallIn(action == kActionBomber ? kKindBomber : kKindKsatStrike,
                       Trunc(m_target->m_position[0]), Trunc(m_target->m_position[2]));
            break;
        case kActionTurret:
            CallIn(kKindTurret, Trunc(turretPoint[0]), Trunc(turretPoint[1]));
            break;
        case kActionSam:
            CallIn(kKindSamSite, Trunc(turretPoint[0]), Trunc(turretPoint[1]));
            break;
        default:
            break;
        }
        // One command makes one attempt. A call-in that CallIn refuses is not followed by the next
        // entry of the row.
        return;
    }
}
