/*
 * Carries out the commands of a human side and turns local aiming into new ones. RunCommands
 * passes ExecuteCommand each record whose tick has come and releases it afterwards, so nothing
 * here may keep a pointer to a record. The payload is read back in the byte layout the Queue
 * methods wrote, then the side's citadels, group, target or alliances are changed.
 * UpdateTargetLock does not set the target itself but queues a command, so the change comes at a
 * tick like any other. DeliverHeldCommands passes on vehicle records that RouteCommand could not
 * place when they arrived.
 */
#include <cstring>

#include "audio/SoundList.h"
#include "objects/Citadel.h"
#include "objects/TeleportExplosion.h"
#include "objects/Upgrade.h"
#include "sides/HumanPlayer.h"
#include "sides/LocalScreenPort.h"
#include "sides/WraithPort.h"
#include "units/AI.h"
#include "units/Bomber.h"
#include "world/CommandNode.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"
#include "world/TurretControl.h"

namespace {

constexpr uint32_t kLockableFlags = kFlagUnit | kFlagReportsAttacks | kFlagHardPoint;
constexpr int32_t kGroupMost = 9;
constexpr int32_t kOrderPriority = 2;
constexpr int32_t kHudSlots = 4;
// Ally masks name the human sides only.
constexpr int32_t kHumanSides = 4;
constexpr float kSoldierRefundShare = 0.25f;

// Low byte first, matching PutShort, and the index counts shorts: index 1 reads bytes 2 and 3, and
// the bytes 0x34, 0x12 give 0x1234. The result is unsigned, so a caller that needs the sign must
// cast it back.
uint16_t Short(const MediumCommandNode* r, int32_t index) {
    return static_cast<uint16_t>(r->m_payload[2 * index] | r->m_payload[2 * index + 1] << 8);
}

// The earlier build's automatic call-in carries the turret point alone, as two floats' bits.
constexpr bool kAutoCallInTurretPointOnly = PYXEN_BUILD;

float FloatAt(const MediumCommandNode* r, int32_t word) {
    const uint32_t bits = r->Word(word);
    float value;
    // Copies the bits instead of converting the number, so the word 0x3F800000 becomes 1.0. A
    // pointer cast would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Toward zero; a point from a peer that is no number or lies off the int range gives 0.
int32_t Truncate(float v) {
    // The test is written as a negated range because every comparison with a NaN is false, which
    // sends it to the 0 branch too. The bound is the largest float below 2^31; casting anything
    // beyond the int range would be undefined.
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
    return static_cast<int32_t>(v);
}

CommandNode* Next(CommandNode* r) {
    return static_cast<CommandNode*>(r->m_next);
}

} // namespace

void HumanPlayer::ExecuteCommand(CommandNode* record) {
    // Size class 1 is what the senders ask of TakeRecord for a payload, so only then is the
    // downcast valid.
    const auto* m = record->m_sizeClass == 1 ? static_cast<MediumCommandNode*>(record) : nullptr;
    // Every code but these few carries a payload; a record of the wrong size class does nothing.
    const uint8_t code = record->m_code;
    // This guard is what lets the cases below read m without a test. A new code without a payload
    // must be added to the list, or its small records are dropped here.
    if (!m && code != kCommandQuit && code != kCommandDeployTank && code != kCommandDeployAav &&
        code != kCommandFirstTower && code != kCommandReturnToWraith && code != kCommandNextTower &&
        code != kCommandReviveAtStart && code != kCommandClearTarget && code != kCommandGroupOrder &&
        code != kCommandOpenOverheadMap)
        return;
    switch (code) {
    case kCommandQuit:
        Quit();
        break;
    case kCommandInstallUpgrade:
        if (WraithAlive()) InstallUpgradeCommand(m->m_payload[0], m->m_payload[1]);
        break;
    case kCommandDeploySoldiers:
        if (WraithAlive()) CallIn(kKindSoldier, m->m_payload[0], 0);
        break;
    case kCommandDeployTank:
        if (WraithAlive()) CallIn(kKindAITank, 0, 0);
        break;
    case kCommandDeployAav:
        if (WraithAlive()) CallIn(kKindAav, 0, 0);
        break;
    case kCommandDeployBomber:
    case kCommandKsatStrike:
    case kCommandCallInTurret:
    case kCommandCallInSam: {
        if (!WraithAlive()) break;
        const uint8_t kind = code == kCommandDeployBomber   ? kKindBomber
                             : code == kCommandKsatStrike   ? kKindKsatStrike
                             : code == kCommandCallInTurret ? kKindTurret
                                                            : kKindSamSite;
        // The point travels as two floats and is passed on in whole units, so 1023.9 becomes 1023
        // and -0.5 becomes 0.
        CallIn(kind, Truncate(FloatAt(m, 0)), Truncate(FloatAt(m, 1)));
        break;
    }
    case kCommandAutoCallIn:
        if (!WraithAlive()) break;
        // The short form has room for one point only, so it fills both pairs of arguments. The
        // other form packs four shorts into the same eight bytes.
        if (kAutoCallInTurretPointOnly)
            AutoCallInAt(FloatAt(m, 0), FloatAt(m, 1), FloatAt(m, 0), FloatAt(m, 1));
        else
            AutoCallIn(Short(m, 0), Short(m, 1), Short(m, 2), Short(m, 3));
        break;
    case kCommandFirstTower:
        JumpToFirstTower();
        break;
    case kCommandReturnToWraith:
        ReturnToWraith();
        break;
    case kCommandNextTower:
        NextTower();
        break;
    case kCommandViewCitadel:
        // The cast brings back the sign that Short drops: 0xFFFF must arrive as -1, not 65535.
        ViewCitadel(static_cast<int16_t>(Short(m, 0)));
        break;
    case kCommandReviveAtSafePlace:
    case kCommandReviveAtNearestCitadel:
    case kCommandReviveAtNewestCitadel:
        ReviveWraith(code, static_cast<int16_t>(Short(m, 0)));
        break;
    case kCommandReviveAtStart:
        ReviveWraith(code, 0);
        break;
    case kCommandOpenOverheadMap:
        OpenOverheadMap();
        break;
    case kCommandOverheadMapChoice:
        OverheadMapChoice(m->m_payload[0], m->m_payload[1]);
        break;
    case kCommandSellUpgrade:
        if (WraithAlive()) SellUpgradeCommand(m->m_payload[0], m->m_payload[1]);
        break;
    case kCommandRepairUpgrade:
        RepairUpgrade(m->m_payload[0], m->m_payload[1]);
        break;
    case kCommandRecycle:
        if (WraithAlive()) Recycle(static_cast<int32_t>(m->Word(0)));
        break;
    case kCommandClearTarget:
        ClearTarget();
        // This case runs without a living Wraith, hence the null test. The Wraith's own target is
        // cleared only while it is the vehicle being driven.
        if (m_wraith && m_vehicle == m_wraith) Wraiths().SetWraithTarget(m_wraith, nullptr, 0);
        break;
    case kCommandLockTarget:
        if (!WraithAlive()) break;
        // Must come before the Wraith is told, since the next line passes on m_target and
        // m_targetId as this lookup leaves them.
        SetTargetById(static_cast<int32_t>(m->Word(0)));
        if (m_vehicle == m_wraith) Wraiths().SetWraithTarget(m_wraith, m_target, m_targetId);
        break;
    case kCommandGroupOrder:
        if (WraithAlive()) GroupOrder();
        break;
    case kCommandAlly:
    case kCommandEndAlliance:
        SetAlliances(m->m_payload[0], code == kCommandAlly);
        break;
    default:
        // 53 keeps a network frame from going out empty; 54 and anything outside 25 to 52 do nothing.
        break;
    }
}

// The citadel number comes from a command, perhaps a peer's: a number of no citadel is treated
// like a citadel of another side.
void HumanPlayer::InstallUpgradeCommand(int32_t type, int32_t citadelNumber) {
    Citadel* citadel = CitadelByNumber(citadelNumber);
    if (!citadel || citadel->m_owner != this) {
        if (IsLocal()) LocalScreen().LocalText("You don't own this citadel");
        return;
    }
    // The install itself runs wherever the command runs; only the report of its outcome is kept to
    // the local player's screen.
    const int32_t status = citadel->InstallUpgrade(type, -1);
    if (IsLocal()) LocalScreen().ReportUpgradeResult(status, type);
}

// The payload holds the citadel first and the slot second, the reverse of the install command,
// where the type leads. Both come from unsigned bytes, so the slot needs only an upper bound. An
// empty slot is ignored.
void HumanPlayer::SellUpgradeCommand(int32_t citadelNumber, int32_t slot) {
    Citadel* citadel = CitadelByNumber(citadelNumber);
    if (!citadel || citadel->m_owner != this || slot >= kHudSlots || !citadel->m_slots[slot]) return;
    citadel->SellUpgrade(slot);
}

// Only the side's own objects are found; what it is worth comes back as credits and as
// production time of the buildings of its kind, and it leaves through a teleport.
void HumanPlayer::Recycle(int32_t id) {
    BasicObject* object = FindObject(id);
    if (!object || (object->m_flags & kFlagQuietHardPoint)) return;
    // Objects that carry kFlagReportsAttacks skip the whole refund and go straight to the
    // teleport.
    if (!(object->m_flags & kFlagReportsAttacks)) {
        if (object->m_kind == kKindConvoyTruck) {
            LocalScreen().PlaySound(kSoundBeep);
            return;
        }
        const int32_t most = object->GetMaxHitPoints();
        // A maximum of zero gives no share instead of a division by zero. A soldier with 50 of 100
        // hit points ends at 0.5 * 0.25 = 0.125, used for production time and credits alike, so a
        // price of 800 returns 100.
        float share = most != 0 ? static_cast<float>(object->m_hitPoints) / static_cast<float>(most) : 0.0f;
        if (object->m_kind == kKindSoldier) share *= kSoldierRefundShare;
        CreditProductionTime(object->m_kind, share);
        float refundShare = share;
        if (object->m_kind == kKindBomber) {
            // A bomber gives back the share of its load it still carries.
            const auto* bomber = dynamic_cast<const Bomber*>(object);
            // Only the credits follow the bomb load; the production time above was already
            // credited by hit points.
            refundShare = bomber ? bomber->BombLoadFraction() : 1.0f;
        }
        EarnCredits(Truncate(static_cast<float>(GetUnitPrice(object->m_kind)) * refundShare));
    }
    BasicObject* effect = ObjectBank::Take(kKindTeleportExplosion, 0);
    // The id is drawn even when the bank gave no effect, so the sequence of ids does not depend on
    // that.
    const int32_t effectId = NewObjectId();
    BeginTeleport(effect, effectId, object->m_position, 0, object, TeleportExplosion::kOut);
    if (effect) AddObject(effect);
}

void HumanPlayer::EmptyGroup() {
    for (int32_t i = 0; i < kGroupSize; ++i) {
        m_groupUnits[i] = nullptr;
        m_groupIds[i] = m_groupTicks[i] = 0;
    }
    m_groupCount = 0;
}

// Members that died since they joined are passed over; the group is disbanded either way.
void HumanPlayer::OrderGroup(BasicObject* object, bool guard) {
    for (int32_t i = 0; i < m_groupCount; ++i) {
        BasicObject* unit = m_groupUnits[i];
        // Objects come from a bank and their storage can be used again, so the pointer alone does
        // not prove it is still the same unit. The id noted on joining does.
        if (!unit || unit->m_id != m_groupIds[i]) continue;
        if (auto* ai = dynamic_cast<AI*>(unit)) {
            if (guard)
                ai->ResetOrdersOn(kOrderPriority, object);
            else
                ai->AttackIfHostile(kOrderPriority, object);
        }
        if (IsLocal()) LocalScreen().PlaySound(kSoundBeep);
    }
    EmptyGroup();
}

// One command does different things depending on the target, and the order of the tests decides
// which. No target disbands the group, a member leaves it, an own unit joins, another own object
// is guarded, and a target of a side not allied is attacked. Giving the command twice on one unit
// therefore adds and then removes it.
void HumanPlayer::GroupOrder() {
    if (m_target && m_target->m_kind == kKindBomber) return;
    if (!IsTarget()) {
        EmptyGroup();
        if (IsLocal()) LocalScreen().PlaySound(kSoundBeep);
        return;
    }
    for (int32_t i = 0; i < m_groupCount; ++i) {
        // Later members move down one place so the first m_groupCount entries stay without gaps.
        // With ids 7, 8, 9 and target 8 the list becomes 7, 9, 0 and the count 2.
        if (m_groupIds[i] != m_targetId) continue;
        for (int32_t j = i; j + 1 < m_groupCount; ++j) {
            m_groupUnits[j] = m_groupUnits[j + 1];
            m_groupIds[j] = m_groupIds[j + 1];
            m_groupTicks[j] = m_groupTicks[j + 1];
        }
        --m_groupCount;
        m_groupUnits[m_groupCount] = nullptr;
        m_groupIds[m_groupCount] = m_groupTicks[m_groupCount] = 0;
        return;
    }
    // The masked bits of an id are the side number itself, so no shift is needed.
    const int32_t targetSide = m_targetId & kIdSideMask;
    if (targetSide == m_side && m_groupCount < kGroupMost) {
        if (m_target->m_flags & kFlagUnit) {
            m_groupUnits[m_groupCount] = m_target;
            m_groupIds[m_groupCount] = m_targetId;
            m_groupTicks[m_groupCount] = gCurrentTick;
            ++m_groupCount;
            if (IsLocal()) LocalScreen().PlaySound(kSoundBeep);
        } else {
            OrderGroup(m_target, true);
        }
        return;
    }
    // An own object also gets this far when the group already holds nine, so the alliance test
    // sees the side paired with itself.
    if (m_groupCount == 0 || AreAllied(m_side, targetSide) || !(m_target->m_flags & kFlagsMayBeTargeted))
        return;
    OrderGroup(m_target, false);
}

// A side changes only its own row, and names only the human sides.
void HumanPlayer::SetAlliances(uint8_t mask, bool ally) {
    // Bit n stands for side n: a mask of 5 names sides 0 and 2. Sides whose bit is clear keep
    // their present setting.
    for (int32_t other = 0; other < kHumanSides; ++other)
        if ((mask >> other) & 1) gAlliances[m_side][other] = ally ? 1 : 0;
    // Ending an alliance with the side's own bit set would clear this entry, so it is put back
    // after the loop.
    gAlliances[m_side][m_side] = 1;
}

// Held records of a passed tick would hold up the list for good; they are released like the
// records that match no vehicle.
void HumanPlayer::DeliverHeldCommands() {
    while (m_heldHead && m_heldHead->m_tick <= gCurrentTick) {
        CommandNode* record = m_heldHead;
        m_heldHead = Next(record);
        if (!m_heldHead) m_heldTail = nullptr;
        record->m_next = nullptr;
        // The vehicle is looked up again because it may have appeared since the record was held. A
        // failed lookup or a vehicle without a control part gives null, and the record is released
        // here instead of being handed over.
        auto* control = record->m_tick == gCurrentTick
                            ? dynamic_cast<TurretControl*>(FindVehicle(record->m_sender))
                            : nullptr;
        if (control)
            control->QueueCommand(record);
        else
            ReleaseCommandRecord(record);
    }
}

void HumanPlayer::UpdateTargetLock(int32_t now) {
    int32_t sighted = 0;
    LocalScreen().SightedObject(&sighted);
    // m_targetId follows when the queued command runs, not here, so a call made before that can
    // queue the same change again.
    if (sighted != m_targetId) {
        if (sighted == 0)
            QueueCommand(kCommandClearTarget);
        else
            QueueCommandInt(kCommandLockTarget, sighted);
    }
    int32_t sent = m_wraith ? Wraiths().EmitVehicleState(m_wraith, now) : 0;
    // A manned citadel turret sends its state in addition to the Wraith's.
    if (m_vehicle && m_vehicle != m_wraith && m_vehicle->m_kind == kKindCitadelTurret)
        sent = Wraiths().EmitVehicleState(m_vehicle, now);
    // The cast gives null when there is no Wraith, which the condition below relies on.
    auto* control = dynamic_cast<TurretControl*>(m_wraith);
    if (m_overheadMapOpen && m_viewed != m_wraith && control && control->m_latched) {
        QueueCommandShort(kCommandViewCitadel, static_cast<int16_t>(kViewBackToWraith));
        sent = 1;
    }
    if (!sent && gNetworkGame) QueueCommand(kCommandKeepAlive);
}
