// The human side's record in a saved game, in front of the citadel side's record. Its counts and
// settings are taken as saved: a level may give a side any number of lives, call-ins or power-ups,
// and the game runs on with any of them. A record cut short is refused, and nothing is kept unless
// the whole record, the Wraith, citadel and Player parts included, reads.
#include <cstdio>
#include <cstring>

#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "sides/HumanPlayer.h"
#include "sides/LocalScreenPort.h"
#include "world/ObjectBank.h"
#include "world/StatRecords.h"

namespace {

constexpr int32_t kCallInCounters = 14;

struct HumanRecord {
    uint8_t name[kNameLength];
    int32_t lives, freeSoldiers, freeTanks, freeAavs, freeBombers;
    HumanPlayer::PowerUpWeight weights[kPowerUpTypeCount];
    int32_t weightTotal;
    int32_t radius[2];
    int32_t interval[2];
    int32_t nextTick;
    int32_t callIns[kCallInCounters];
};

int32_t RefuseWraith(SaveStream& stream) {
    DebugPrint("Saved human side refused: its Wraith's record does not read\n");
    stream.m_failed = 1;
    return 0;
}

// The Wraith's own record, read into a spare of its kind from the bank and then given back: the
// record is checked, and the stream stands behind it, without the live Wraith taking any of it.
bool CheckWraithRecord(HumanPlayer& side, SaveStream& stream) {
    const int32_t kind = side.m_wraith->m_kind;
    BasicObject* spare =
        ObjectBank::Take(static_cast<uint8_t>(kind), static_cast<int16_t>(side.GetStat(kind, kStatModel, 0)));
    if (!spare) return false;
    const bool read = spare->Load(stream) && !stream.m_failed;
    GiveBackSavedObject(spare);
    return read;
}

} // namespace

void HumanPlayer::Save(SaveStream& stream) {
    stream.WriteUCharArray(reinterpret_cast<const uint8_t*>(m_name), kNameLength);
    // A side always has its Wraith in a mission; without one the record has no Wraith part.
    if (m_wraith) m_wraith->Save(stream);
    stream.WriteInt(m_lives);
    stream.WriteInt(m_freeSoldiers).WriteInt(m_freeTanks).WriteInt(m_freeAavs).WriteInt(m_freeBombers);
    for (const PowerUpWeight& w : m_powerupWeights) stream.WriteInt(w.m_weight).WriteInt(w.m_amount);
    stream.WriteInt(m_powerupWeightTotal);
    stream.WriteInt(m_powerupRadius[0]).WriteInt(m_powerupRadius[1]);
    stream.WriteInt(m_powerupInterval[0]).WriteInt(m_powerupInterval[1]);
    stream.WriteInt(m_powerupNextTick);
    stream.WriteIntArray(m_callInCounts, kCallInCounters);
    CitadelPlayer::Save(stream);
}

int32_t HumanPlayer::Load(SaveStream& stream) {
    HumanRecord r{};
    stream.ReadUCharArray(r.name, kNameLength);
    if (stream.m_failed) return 0;
    // The live Wraith takes its record last, read a second time from where it starts, once the
    // whole side record has been accepted.
    const long wraithAt = m_wraith ? std::ftell(stream.m_file) : -1;
    if (m_wraith && (wraithAt < 0 || !CheckWraithRecord(*this, stream))) return RefuseWraith(stream);
    stream.ReadInt(r.lives);
    stream.ReadInt(r.freeSoldiers).ReadInt(r.freeTanks).ReadInt(r.freeAavs).ReadInt(r.freeBombers);
    for (PowerUpWeight& w : r.weights) stream.ReadInt(w.m_weight).ReadInt(w.m_amount);
    stream.ReadInt(r.weightTotal);
    stream.ReadInt(r.radius[0]).ReadInt(r.radius[1]);
    stream.ReadInt(r.interval[0]).ReadInt(r.interval[1]);
    stream.ReadInt(r.nextTick);
    stream.ReadIntArray(r.callIns, kCallInCounters);
    if (stream.m_failed) return 0;
    if (!CitadelPlayer::Load(stream)) return 0;
    if (m_wraith) {
        const long end = std::ftell(stream.m_file);
        if (end < 0 || std::fseek(stream.m_file, wraithAt, SEEK_SET) != 0 || !m_wraith->Load(stream) ||
            stream.m_failed || std::fseek(stream.m_file, end, SEEK_SET) != 0)
            return RefuseWraith(stream);
    }

    // The name is kept as a string whatever bytes the file held.
    std::memcpy(m_name, r.name, kNameLength);
    m_name[kNameLength - 1] = '\0';
    m_lives = r.lives;
    m_freeSoldiers = r.freeSoldiers;
    m_freeTanks = r.freeTanks;
    m_freeAavs = r.freeAavs;
    m_freeBombers = r.freeBombers;
    std::memcpy(m_powerupWeights, r.weights, sizeof m_powerupWeights);
    m_powerupWeightTotal = r.weightTotal;
    m_powerupRadius[0] = r.radius[0];
    m_powerupRadius[1] = r.radius[1];
    m_powerupInterval[0] = r.interval[0];
    m_powerupInterval[1] = r.interval[1];
    m_powerupNextTick = r.nextTick;
    std::memcpy(m_callInCounts, r.callIns, sizeof m_callInCounts);
    return 1;
}

void HumanPlayer::AfterLoad() {
    if (m_wraith) m_wraith->OnLoaded();
    for (BasicObject* head : {&m_units, &m_otherMovers, &m_statics})
        for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) o->OnLoaded();
}

void HumanPlayer::SetViewObject(BasicObject* object) {
    m_viewed = object;
    if (this == gLocalPlayer) LocalScreen().FollowWithTargetCamera(object);
}
