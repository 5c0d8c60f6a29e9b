// A side's record in a saved game: the serial counter, the objects worth keeping, the statistics
// and the alliance row; the citadel sides put their credits and citadels in front of it.
//
// A saved game comes from outside, so every count, kind and id read back is checked before it is
// used. A refused record fails the stream (the mission start then refuses the save) and leaves the
// side in a state the mission end can clear: the objects read before the fault stay in its lists,
// anything taken for the faulty record goes back to the bank, and the scalars (credits,
// statistics, alliances) keep their values from before the load.
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "sides/CitadelPlayer.h"
#include "world/BasicObject.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"

namespace {

// The largest serial whose id still fits an int above the side bits.
constexpr int32_t kMaxSerial = INT32_MAX >> kIdSideBits;

enum SavedList : int32_t { kSavedUnits, kSavedStatics, kSavedOtherMovers };

// Kinds whose saved record carries the object's subtype, which is also its model index.
bool SavesSubtype(int32_t kind) {
    return kind == kKindSceneryBuilding || kind == kKindSceneryProp;
}

// Makes the prototype of a kind and model a saved game names, unless the bank holds it: false when
// the bank cannot make it (no such kind or model, or its model files are missing), which refuses the
// save rather than ending the game.
bool PrepareSavedKind(int32_t kind, int32_t modelIndex) {
    if (kind < 0 || kind > UINT8_MAX || modelIndex < INT16_MIN || modelIndex > INT16_MAX) return false;
    const auto kind8 = static_cast<uint8_t>(kind);
    const auto model16 = static_cast<int16_t>(modelIndex);
    return ObjectBank::FindPrototype(kind8, model16) || ObjectBank::TryMakePrototype(kind8, model16);
}

bool IsSavedStatic(const BasicObject* o) {
    if (o->m_flags & kFlagLeavingWorld) return false;
    if (o->m_flags & kFlagReportsAttacks) return true; // every structure carries it
    return o->m_kind == kKindGroundMine || o->m_kind == kKindTeleporter || o->m_kind == kKindTeleporterPad ||
           o->m_kind == kKindSceneryProp;
}

bool IsSavedOtherMover(const BasicObject* o) {
    return IsSavedOtherMoverKind(o->m_kind);
}

// What a record's kind alone rules out, before the bank is asked to make anything of it: the other
// movers a save holds are a few kinds (units and statics are told by the flags of what is made).
bool MayBeIn(int32_t list, int32_t kind) {
    return list != kSavedOtherMovers || IsSavedOtherMoverKind(kind);
}

// Whether an object the bank made for a saved kind belongs in the list the record came from: the
// flags that chose its list when it was made must choose the same one.
bool BelongsIn(int32_t list, const BasicObject* o) {
    switch (list) {
    case kSavedUnits:
        return (o->m_flags & kFlagMoves) && (o->m_flags & kFlagUnit);
    case kSavedStatics:
        // A structure may get its flag only when it is placed, so only the moving flag is asked.
        return !(o->m_flags & kFlagMoves);
    default:
        return (o->m_flags & kFlagMoves) && !(o->m_flags & kFlagUnit) && IsSavedOtherMover(o);
    }
}

int32_t Refuse(SaveStream& stream, const char* what, int32_t value) {
    DebugPrint("Saved side refused: %s %d\n", what, value);
    stream.m_failed = 1;
    return 0;
}

// One list's records, appended in their saved order behind the list head. Every object must be a
// kind of that list, carry an id of this side from the saved series, and appear only once.
int32_t LoadObjects(Player& side, SaveStream& stream, int32_t list, int32_t savedSerial,
                    std::set<int32_t>& ids) {
    BasicObject* head = list == kSavedUnits     ? &side.m_units
                        : list == kSavedStatics ? &side.m_statics
                                                : &side.m_otherMovers;
    int32_t count = 0;
    stream.ReadInt(count);
    if (stream.m_failed) return 0;
    // Every saved object holds its own serial below the counter, so the counter bounds the count.
    if (count < 0 || count >= savedSerial - static_cast<int32_t>(ids.size()))
        return Refuse(stream, "object count", count);
    BasicObject* last = head;
    for (int32_t i = 0; i < count; ++i) {
        char kindByte = 0;
        stream.ReadChar(kindByte);
        const int32_t kind = static_cast<uint8_t>(kindByte);
        const bool subtyped = list == kSavedStatics && SavesSubtype(kind);
        int32_t model = 0;
        if (subtyped)
            stream.ReadInt(model);
        else
            model = side.GetStat(kind, kStatModel, 0);
        if (stream.m_failed) return 0;
        if (kind == 0 || !MayBeIn(list, kind)) return Refuse(stream, "object kind", kind);
        // A subtype comes from the file; a model from the side's own tables is the bank's to judge.
        if (subtyped && (model < 0 || model > INT16_MAX)) return Refuse(stream, "subtype", model);
        if (!PrepareSavedKind(kind, model)) return Refuse(stream, "object kind", kind);
        BasicObject* o = ObjectBank::Take(static_cast<uint8_t>(kind), static_cast<int16_t>(model));
        if (!o) return Refuse(stream, "object kind", kind);
        if (o->m_kind != kind || !BelongsIn(list, o)) {
            GiveBackSavedObject(o);
            return Refuse(stream, "object kind", kind);
        }
        if (!o->Load(stream)) {
            GiveBackSavedObject(o);
            stream.m_failed = 1;
            return 0;
        }
        const int32_t id = o->m_id;
        const int32_t serial = id >> kIdSideBits;
        if ((id & kIdSideMask) != side.m_side || serial < 1 || serial >= savedSerial ||
            !ids.insert(id).second) {
            GiveBackSavedObject(o);
            return Refuse(stream, "object id", id);
        }
        o->InsertInList(last);
        last = o;
    }
    return 1;
}

} // namespace

// Of the other movers only killer-satellite strikes and upgrade carriers are kept: shots, effects,
// teleports in flight and power-ups are lost on load. An object arriving through a teleport is among
// the units or statics, and comes back shown, its transfer done.
bool IsSavedOtherMoverKind(int32_t kind) {
    return kind == kKindKsatStrike || kind == kKindUpgradeCarrier;
}

void GiveBackSavedObject(BasicObject* object) {
    object->m_id = kIdSideMask;
    object->Remove();
}

void Player::Save(SaveStream& stream) {
    stream.WriteInt(m_nextSerial);

    int32_t units = 0;
    for (BasicObject* o = m_units.m_sideNext; o; o = o->m_sideNext)
        units += !(o->m_flags & kFlagLeavingWorld);
    stream.WriteInt(units);
    for (BasicObject* o = m_units.m_sideNext; o; o = o->m_sideNext) {
        if (o->m_flags & kFlagLeavingWorld) continue;
        stream.WriteChar(static_cast<char>(o->m_kind));
        o->Save(stream);
    }

    int32_t statics = 0;
    for (BasicObject* o = m_statics.m_sideNext; o; o = o->m_sideNext) statics += IsSavedStatic(o);
    stream.WriteInt(statics);
    for (BasicObject* o = m_statics.m_sideNext; o; o = o->m_sideNext) {
        if (!IsSavedStatic(o)) continue;
        stream.WriteChar(static_cast<char>(o->m_kind));
        if (SavesSubtype(o->m_kind)) stream.WriteInt(ObjectBank::ModelIndexOf(o));
        o->Save(stream);
    }

    int32_t movers = 0;
    for (BasicObject* o = m_otherMovers.m_sideNext; o; o = o->m_sideNext) movers += IsSavedOtherMover(o);
    stream.WriteInt(movers);
    for (BasicObject* o = m_otherMovers.m_sideNext; o; o = o->m_sideNext) {
        if (!IsSavedOtherMover(o)) continue;
        stream.WriteChar(static_cast<char>(o->m_kind));
        o->Save(stream);
    }

    m_stats.Save(stream);
    for (int32_t column = 0; column < kSideCount; ++column) stream.WriteInt(gAlliances[m_side][column]);
}

int32_t Player::Load(SaveStream& stream) {
    int32_t serial = 0;
    stream.ReadInt(serial);
    if (stream.m_failed) return 0;
    if (serial < 1 || serial > kMaxSerial) return Refuse(stream, "serial counter", serial);
    // Set at once: ids handed out after a refused load must not meet the objects already read.
    if (serial > m_nextSerial) m_nextSerial = serial;
    std::set<int32_t> ids;
    for (int32_t list : {kSavedUnits, kSavedStatics, kSavedOtherMovers})
        if (!LoadObjects(*this, stream, list, serial, ids)) return 0;
    SideStats stats = m_stats;
    if (!stats.Load(stream)) return 0;
    int32_t row[kSideCount] = {};
    for (int32_t& value : row) stream.ReadInt(value);
    if (stream.m_failed) return 0;
    m_nextSerial = serial;
    m_stats = stats;
    for (int32_t column = 0; column < kSideCount; ++column) gAlliances[m_side][column] = row[column];
    return 1;
}

void CitadelPlayer::Save(SaveStream& stream) {
    stream.WriteInt(m_credits);
    const int32_t n = static_cast<int32_t>(m_citadels.size());
    stream.WriteInt(n);
    if (n != 0) {
        std::vector<int32_t> numbers;
        for (Citadel* citadel : m_citadels) numbers.push_back(citadel->m_index);
        stream.WriteIntArray(numbers.data(), n);
    }
    for (int32_t i = n - 1; i >= 0; --i) m_citadels[i]->Save(stream);
    Player::Save(stream);
}

// The citadels are read from the last number to the first, the order they were written in. Each
// number must name a citadel of the mission, once.
int32_t CitadelPlayer::Load(SaveStream& stream) {
    int32_t credits = 0, n = 0;
    stream.ReadInt(credits).ReadInt(n);
    if (stream.m_failed) return 0;
    if (n < 0 || n > CitadelCount()) return Refuse(stream, "citadel count", n);
    std::vector<int32_t> numbers(static_cast<size_t>(n));
    if (n != 0) stream.ReadIntArray(numbers.data(), n);
    if (stream.m_failed) return 0;
    std::vector<Citadel*> owned;
    for (int32_t number : numbers) {
        Citadel* citadel = CitadelByNumber(number);
        if (!citadel) return Refuse(stream, "citadel number", number);
        for (Citadel* seen : owned)
            if (seen == citadel) return Refuse(stream, "citadel number", number);
        owned.push_back(citadel);
    }
    for (int32_t i = n - 1; i >= 0; --i)
        if (!owned[i]->Load(stream, this) || stream.m_failed)
            return Refuse(stream, "citadel record", numbers[i]);
    // The loads give the citadels back last first; the chain keeps the order it was saved in.
    std::vector<Citadel*> chain = owned;
    for (Citadel* citadel : m_citadels)
        if (std::find(owned.begin(), owned.end(), citadel) == owned.end()) chain.push_back(citadel);
    m_citadels = chain;
    if (!Player::Load(stream)) return 0;
    m_credits = credits;
    return 1;
}
