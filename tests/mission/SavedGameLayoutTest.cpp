// A whole saved game of the sample mission, walked value by value with a table of its records'
// layouts: the game state's sections in their order, each side's record, every object's record by
// its kind, the strategist, the path finders, the gates, the script's state and the explored map.
// The walk checks each value's tag and must end exactly at the file's last byte.
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "MissionRestore.h"
#include "mission/GridFile.h"
#include "objects/Citadel.h"
#include "objects/GateLine.h"
#include "objects/RisingBlocker.h"
#include "objects/WeaponMount.h"
#include "render/GlideOverlays.h"
#include "tank/ExploredMap.h"
#include "tank/Wraith.h"

namespace {

using namespace restore;

// The save stream's tags.
enum Tag : uint32_t {
    // A tag stands in the file as four bytes, lowest first, so kUChar is found as 89 BA DC FE.
    // Single values and arrays of the same type have different tags, so the walk can tell three
    // floats from one array of three.
    kUChar = 0xFEDCBA89,
    kLong = 0xFEDCBA90,
    kChar = 0xFEDCBA91,
    kInt = 0xFEDCBA92,
    kFloat = 0xFEDCBA93,
    kUInt = 0xFEDCBA94,
    kShort = 0xFEDCBA97,
    kLongArray = 0xFEDCBA98,
    kCharArray = 0xFEDCBA99,
    kIntArray = 0xFEDCBA9A,
    kFloatArray = 0xFEDCBA9B,
    kShortArray = 0xFEDCBA9F,
    kUCharArray = 0xFEDCBAA0,
};

// What the layout of a saved game takes from the game it was saved from: counts the file does not
// hold.
struct Facts {
    // Sizes the strategist's per-citadel arrays and the explored map's citadel entries, which
    // carry no count of their own.
    int32_t citadels = 0;     // the level's citadel list
    // The mounts are written with neither a count nor presence flags, so the walk has to be told
    // how many there are.
    int32_t wraithMounts = 0; // the local Wraith's existing mounts
    int32_t pictureWidth = 0, pictureHeight = 0;
    // When false, the explored map section is expected to be absent altogether.
    bool fogOfWar = false;
    int32_t gateBlockers = 0; // the blockers of every gate the grid file built
};

// The bytes of a saved game, read value by value. A value whose tag is not the one the layout names,
// or bytes that run out, end the walk with the place and the path of records it was in.
class Walk {
public:
    explicit Walk(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    // Checks and passes the tag, then returns the value widened to 32 bits. A four-byte int
    // therefore takes eight bytes of the file.
    uint32_t One(Tag tag, int32_t width, const char* what) {
        Tagged(tag, what);
        return Bytes(width, what);
    }
    int32_t Int(const char* what) { return static_cast<int32_t>(One(kInt, 4, what)); }
    int32_t Long(const char* what) { return static_cast<int32_t>(One(kLong, 4, what)); }
    void UInt(const char* what) { One(kUInt, 4, what); }
    void Float(const char* what) { One(kFloat, 4, what); }
    void Short(const char* what) { One(kShort, 2, what); }
    int32_t Char(const char* what) { return static_cast<int32_t>(One(kChar, 1, what)); }
    // Every value has its own tag here, unlike in Array: six ints read this way take 48 bytes,
    // while an array of six takes 28.
    void Ints(int32_t n, const char* what) {
        for (int32_t i = 0; i < n; ++i) Int(what);
    }
    void Longs(int32_t n, const char* what) {
        for (int32_t i = 0; i < n; ++i) Long(what);
    }
    // One tag, then the bare elements. The file does not give the element count at this point, so
    // the caller must know it from the layout, from Facts or from a value read earlier.
    void Array(Tag tag, int32_t width, int32_t count, const char* what) {
        Tagged(tag, what);
        Skip(static_cast<size_t>(width) * static_cast<size_t>(count), what);
    }
    // An array whose values the walk goes on from.
    std::vector<int32_t> Values(Tag tag, int32_t width, int32_t count, const char* what) {
        Tagged(tag, what);
        std::vector<int32_t> values;
        for (int32_t i = 0; i < count; ++i) values.push_back(static_cast<int32_t>(Bytes(width, what)));
        return values;
    }
    // Three values a layout gives as "3 x" a type: one array of three, or three single values.
    void Three(Tag single, Tag array, int32_t width, const char* what) {
        // Looks at the tag without passing it, so whichever branch is taken still finds and checks
        // it. For floats the array form takes 16 bytes and the single form 24.
        if (Peek() == array) {
            Array(array, width, 3, what);
        } else {
            for (int32_t i = 0; i < 3; ++i) One(single, width, what);
        }
    }
    // Untagged bytes, written raw into the file.
    void Raw(int32_t count, const char* what) { Skip(static_cast<size_t>(count), what); }

    // The records being walked, for the message of a walk that goes wrong.
    struct Record {
        // Puts the name on the path for as long as the object lives, so a record function keeps it
        // in a local and nested calls build the full path. The name is also counted, and that
        // count stays after the record ends.
        Record(Walk& walk, std::string name) : m_walk(walk) {
            walk.m_path.push_back(std::move(name));
            ++walk.m_seen[walk.m_path.back()];
        }
        // Pops the last name, which is this record's own because nested records end first. An
        // exception unwinds the same way, but Fail has already put the path into its message by
        // then.
        ~Record() { m_walk.m_path.pop_back(); }
        Record(const Record&) = delete;
        Record& operator=(const Record&) = delete;
        Walk& m_walk;
    };

    size_t At() const { return m_at; }
    size_t Size() const { return m_bytes.size(); }
    // Looks the name up with find, so asking for a record that was not met gives 0 and adds no
    // entry.
    int32_t Seen(const std::string& record) const {
        const auto found = m_seen.find(record);
        return found == m_seen.end() ? 0 : found->second;
    }

private:
    uint32_t Peek() const {
        // With fewer than four bytes left the answer is 0, which equals none of the tags, so
        // Tagged reports a mismatch instead of reading past the end.
        if (m_at + 4 > m_bytes.size()) return 0;
        return static_cast<uint32_t>(m_bytes[m_at]) | static_cast<uint32_t>(m_bytes[m_at + 1]) << 8 |
               static_cast<uint32_t>(m_bytes[m_at + 2]) << 16 |
               static_cast<uint32_t>(m_bytes[m_at + 3]) << 24;
    }
    void Tagged(Tag tag, const char* what) {
        const uint32_t found = Peek();
        if (found != tag)
            Fail(what,
                 "a tag " + std::to_string(static_cast<uint32_t>(tag)) + ", found " + std::to_string(found));
        // Moves on only after a match, so a failure message gives the offset of the tag that did
        // not fit.
        m_at += 4;
    }
    uint32_t Bytes(int32_t width, const char* what) {
        if (m_at + static_cast<size_t>(width) > m_bytes.size()) Fail(what, "bytes past the end");
        uint32_t value = 0;
        // Puts the value together lowest byte first, whatever the byte order of the machine: 2C 01
        // becomes 300.
        for (int32_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(m_bytes[m_at + i]) << (8 * i);
        m_at += static_cast<size_t>(width);
        // A one- or two-byte value is signed.
        if (width == 1) return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(value)));
        // Extends the sign into the upper half: the bytes FE FF assemble to 65534 and come back as
        // -2.
        if (width == 2) return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value)));
        return value;
    }
    void Skip(size_t count, const char* what) {
        if (m_at + count > m_bytes.size()) Fail(what, "bytes past the end");
        m_at += count;
    }
    // Names the byte offset and the open records from the outermost in, then throws. The walk
    // cannot go on after a mismatch, because the place of every later value depends on the size of
    // this one.
    [[noreturn]] void Fail(const char* what, const std::string& why) const {
        std::string path;
        for (const std::string& p : m_path) path += p + " / ";
        throw std::runtime_error("at byte " + std::to_string(m_at) + ", " + path + what + ": " + why);
    }

    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
    std::vector<std::string> m_path;
    // How often each record name was opened over the whole walk. The test uses it to make sure
    // that the optional parts really occurred.
    std::map<std::string, int32_t> m_seen;
};

using Record = Walk::Record;

// The base record of a world object, as a moving object, a structure and a static object save it:
// id, position, roll, pitch, yaw, hit points, damage reduction, armour.
void BaseRecord(Walk& w) {
    Record r(w, "object");
    w.Long("id");
    w.Array(kFloatArray, 4, 3, "position");
    w.Short("roll");
    w.Short("pitch");
    w.Short("yaw");
    w.Int("hit points");
    w.Int("damage reduction");
    w.Int("armour");
}

void Order(Walk& w) {
    Record r(w, "order");
    w.Int("code");
    w.Long("target id");
    w.Int("value");
    w.Int("priority");
    w.Int("flags");
    w.Array(kFloatArray, 4, 3, "position");
}

// The unit's part: its orders up to the first loop member and from there on, each as an order.
void UnitPart(Walk& w) {
    Record r(w, "unit part");
    w.Char("status");
    BaseRecord(w);
    w.Float("step x");
    w.Float("step z");
    w.Array(kFloatArray, 4, 3, "cover point");
    w.Long("target id");
    w.Long("wait-until tick");
    w.Int("last-scan tick");
    // Both counts come before the first order, and the two groups then follow as one run: counts
    // of 2 and 3 mean five order records.
    const int32_t plain = w.Int("orders before the cycle");
    const int32_t cycle = w.Int("orders of the cycle");
    for (int32_t i = 0; i < plain + cycle; ++i) Order(w);
    w.Int("movement state");
    w.Array(kFloatArray, 4, 3, "destination");
    w.Long("order target id");
    w.Array(kFloatArray, 4, 3, "goal");
    w.Int("target citadel");
    w.Long("group leader");
    w.Long("group follower");
    w.Int("ticks since shot at");
    w.Int("evasion step");
    w.Int("evasion tick");
    w.Long("evaded object");
}

// Has no presence flag of its own. Where a mount is optional, the caller reads the flag first and
// calls this only when it is not zero.
void Mount(Walk& w) {
    Record r(w, "mount");
    w.Int("ammunition");
    w.Int("last fire tick");
}

void Tank(Walk& w) {
    Record r(w, "tank");
    w.Short("turret relative yaw");
    w.Short("barrel pitch");
    // The unit part comes after the two turret angles, not first. The tank's own remaining values
    // follow it.
    UnitPart(w);
    w.Long("reserved id");
    w.Int("turret enabled");
    w.Float("barrel motion");
    w.Float("turret motion");
    w.Int("half-rate flag");
    w.Long("lead target");
    w.Array(kFloatArray, 4, 3, "lead position");
    w.Short("aim yaw error");
    w.Short("aim pitch error");
    w.Short("heading");
    Mount(w);
    if (w.Int("secondary mount present")) Mount(w);
    for (int32_t i = 0; i < 4; ++i) w.Short("error amplitude");
}

void Turret(Walk& w) {
    Record r(w, "turret");
    // The whole tank record is nested here, and CitadelTurret nests this one in turn, so the
    // counts for "tank" include turrets of both sorts.
    Tank(w);
    w.Long("hard-point building id");
}

void CitadelTurret(Walk& w) {
    Record r(w, "citadel turret");
    Turret(w);
    w.Int("rise start");
    w.Int("rise step");
    w.Long("reserved");
    w.Int("sweep up");
    w.Three(kFloat, kFloatArray, 4, "lookout point");
    w.Short("spark angle");
}

void Soldier(Walk& w) {
    Record r(w, "soldier");
    w.Short("aim pitch");
    w.Short("satchel count");
    UnitPart(w);
    w.Int("action end tick");
    w.Int("reserved");
    w.Char("satchel stage");
    w.Int("fire launcher");
    // Both mounts are in every soldier's record, with no flag before either of them.
    Mount(w);
    Mount(w);
}

void Aav(Walk& w) {
    Record r(w, "aav");
    UnitPart(w);
    w.Float("step y");
    w.Short("wanted yaw");
    w.Short("wanted pitch");
    w.Float("cruise height");
    w.Array(kFloatArray, 4, 3, "target seen at");
    w.Int("hovering");
    w.Float("climb offset");
    w.Int("climbing");
    w.Int("last attack direction");
    w.Float("close range");
    w.Float("standoff range");
    // The first weapon is always written. Only weapons B and C have a flag, and a zero flag is
    // followed directly by the next value.
    Mount(w);
    if (w.Int("weapon B present")) Mount(w);
    if (w.Int("weapon C present")) Mount(w);
}

void Bomber(Walk& w) {
    Record r(w, "bomber");
    UnitPart(w);
    // Loops over the labels so that each value keeps its own name in a failure message. The order
    // of the names is the order in the file.
    for (const char* v : {"wanted yaw", "bank half", "turn left"}) w.Short(v);
    w.Three(kFloat, kFloatArray, 4, "attack point");
    for (const char* v :
         {"point attack", "next drop tick", "bombs left", "bomb load", "arrival tick", "reserved"})
        w.Int(v);
    for (const char* v : {"layer", "fly height", "wanted height"}) w.Float(v);
    for (const char* v : {"last climb tick", "next look tick", "flares left", "last flare tick"}) w.Int(v);
    w.Long("threat");
    if (w.Int("tail gun present")) Mount(w);
}

void ConvoyTruck(Walk& w) {
    Record r(w, "convoy truck");
    UnitPart(w);
    w.Short("wanted yaw");
}

void UnitBuildingGroup(Walk& w) {
    Record r(w, "unit-building group");
    UnitPart(w);
    // Five heads, five squad sizes, five sent flags, three limits, and six more values, raw.
    w.Raw(24 * 4, "raw group values");
}

void ProductionPad(Walk& w) {
    Record r(w, "production pad");
    BaseRecord(w);
    w.Int("last release tick");
    w.Long("release count");
    w.Int("citadel mask");
    // A pad without a group ends at the zero flag. With one, a full unit part and 96 raw bytes
    // follow.
    if (w.Int("group present")) UnitBuildingGroup(w);
}

void Teleporter(Walk& w) {
    Record r(w, "teleporter");
    // These bytes have no tag, so only their number is checked. A wrong size shows up at the next
    // tag, that of the object's id.
    w.Raw(24, "destination, active flag, pad id and owner");
    BaseRecord(w);
}

void GroundMine(Walk& w) {
    Record r(w, "ground mine");
    BaseRecord(w);
    w.Int("deploy tick");
    w.One(kChar, 1, "placer kind");
    w.UInt("marker");
    w.Int("spec choice");
}

void Carrier(Walk& w) {
    Record r(w, "upgrade carrier");
    BaseRecord(w);
    w.Float("vertical speed");
    w.Float("start height");
    for (const char* v : {"wanted yaw", "turn rate", "rock amplitude"}) w.Short(v);
    for (const char* v : {"rock count", "released", "place tick"}) w.Int(v);
    // Four separate arrays, each with its own tag: 4 x 16 = 64 bytes.
    for (int32_t i = 0; i < 4; ++i) w.Array(kFloatArray, 4, 3, "curve point");
    w.Long("upgrade reference");
}

// The records of the objects a side's lists hold, by kind.
using RecordWalk = void (*)(Walk&);
// Kinds whose records have the same layout share one function. A kind that can stand in a side's
// lists needs an entry here, because the file gives no record length by which an unknown one could
// be skipped.
const std::map<int32_t, RecordWalk> kObjectRecords = {
    {9, GroundMine},      {11, BaseRecord},  {33, Tank},          {34, Turret},        {36, Turret},
    {37, Turret},         {38, Bomber},      {39, Aav},           {40, Turret},        {41, ConvoyTruck},
    {42, Carrier},        {64, Soldier},     {96, ProductionPad}, {98, ProductionPad}, {99, ProductionPad},
    {100, ProductionPad}, {119, BaseRecord}, {160, Teleporter},   {161, BaseRecord},   {176, BaseRecord},
};

// Walks one counted list. The kind byte before each object picks its layout, and `subtypes` tells
// whether kinds 119 and 176 have an extra int between the kind and the record.
void Objects(Walk& w, const char* list, bool subtypes) {
    Record r(w, list);
    const int32_t count = w.Int("count");
    for (int32_t i = 0; i < count; ++i) {
        // Char gives a signed value, so a kind above 127 arrives negative: 160 is read as -96, and
        // the mask makes it 160 again for the lookup.
        const int32_t kind = w.Char("kind") & 0xFF;
        if (subtypes && (kind == 119 || kind == 176)) w.Int("subtype");
        const auto found = kObjectRecords.find(kind);
        if (found == kObjectRecords.end())
            throw std::runtime_error("no layout for kind " + std::to_string(kind));
        // Opened inside the list's record, so a failure names the list, then the kind, then the
        // layout's own record.
        Record k(w, "kind " + std::to_string(kind));
        found->second(w);
    }
}

void PlayerPart(Walk& w) {
    Record r(w, "side");
    w.Int("serial counter");
    Objects(w, "units", false);
    // Only this list is read with subtypes. The other two go straight from the kind to the record.
    Objects(w, "statics", true);
    Objects(w, "other movers", false);
    w.Int("outcome");
    w.Long("credits earned");
    w.Array(kLongArray, 4, 18, "kills and losses");
    w.Ints(6, "alliance row");
}

// The base record of an upgrade, after its building's record.
void UpgradeRecord(Walk& w) {
    Record r(w, "upgrade");
    for (const char* v : {"begin tick", "state", "pending repair", "repair rate"}) w.Int(v);
    w.Long("carrier id");
    w.Float("hang distance");
    w.Int("fall duration");
    w.Three(kFloat, kFloatArray, 4, "fall velocity");
    w.Three(kShort, kShortArray, 2, "spin");
}

// Opens no record of its own, so a failure in it is reported under the building that called it.
void MovingStructurePart(Walk& w) {
    w.Char("state byte");
    BaseRecord(w);
}

// The type read in the citadel's header picks the layout: 10 and 5 have their own, and every other
// type that is not zero is read as a unit structure.
void HardPointBuilding(Walk& w, int32_t type) {
    if (type == 10) {
        Record r(w, "energy building");
        w.Int("power state");
        w.Int("state time");
        MovingStructurePart(w);
    } else if (type == 5) {
        Record r(w, "dish");
        w.Float("charge");
        w.Float("capacity");
        MovingStructurePart(w);
    } else {
        Record r(w, "unit structure");
        w.Int("production start");
        w.Char("state byte");
        BaseRecord(w);
    }
}

// A citadel: the tower flag, the three hard points' types, then the record of every occupied slot in
// slot order: the tower's upgrade, then each hard point's building and upgrade.
void Citadel(Walk& w) {
    Record r(w, "citadel");
    // Kept for later, because the hard-point types stand between this flag and the tower's record.
    const bool tower = w.Int("tower") != 0;
    const std::vector<int32_t> types = w.Values(kShortArray, 2, 3, "hard-point types");
    if (tower) {
        Record t(w, "tower");
        CitadelTurret(w);
        w.Int("turrets available");
        w.Longs(3, "deployed turret");
        UpgradeRecord(w);
    }
    for (int32_t type : types) {
        // An empty hard point leaves nothing in the file. Types 10, 0, 5 therefore mean an energy
        // building with its upgrade, followed at once by a dish with its upgrade.
        if (type == 0) continue;
        Record u(w, "hard point");
        HardPointBuilding(w, type);
        UpgradeRecord(w);
    }
}

void CitadelSide(Walk& w) {
    Record r(w, "citadel side");
    w.Int("credits");
    const int32_t n = w.Int("citadels owned");
    // With no citadels even the array's tag is missing, so the read must be skipped and not made
    // with a count of 0.
    if (n != 0) w.Array(kIntArray, 4, n, "citadel numbers");
    // All the numbers come first as one array, then all the citadel records. The part common to
    // the sides follows the last of them.
    for (int32_t i = 0; i < n; ++i) Citadel(w);
    PlayerPart(w);
}

void HumanSide(Walk& w, const Facts& facts) {
    Record r(w, "human side");
    w.Array(kUCharArray, 1, 32, "name");
    {
        Record wr(w, "Wraith");
        UnitPart(w);
        // The mounts and the 31 values after them are all tagged ints, so a wrong mount count
        // passes unseen at first. It is caught where the run of ints ends, at the array of call-in
        // counters.
        for (int32_t i = 0; i < facts.wraithMounts; ++i) Mount(w);
        w.Int("primary slot");
        w.Int("secondary slot");
    }
    w.Ints(29, "lives, free call-ins, power-up pairs and settings");
    w.Array(kIntArray, 4, 14, "call-in counters");
    CitadelSide(w);
}

void PathRecord(Walk& w) {
    Record r(w, "path");
    w.Float("cost");
    w.Float("heuristic");
    w.Float("total");
    w.Int("penalty");
    // Each node takes 78 bytes: two tagged chars of five bytes each, then a tag and 64 cells.
    const int32_t nodes = w.Int("nodes");
    for (int32_t i = 0; i < nodes; ++i) {
        w.Char("count");
        w.Char("read position");
        w.Array(kCharArray, 1, 64, "cells");
    }
}

void PathQueue(Walk& w) {
    Record r(w, "path queue");
    w.Char("goal x");
    w.Char("goal z");
    w.Int("reserved");
    w.Float("flee distance");
    w.Float("wander length");
    // One path always stands here, outside the count. The queued paths come after it, so a count
    // of 0 still leaves one path record.
    PathRecord(w);
    const int32_t queued = w.Int("queued paths");
    for (int32_t i = 0; i < queued; ++i) PathRecord(w);
}

void Strategist(Walk& w, const Facts& facts) {
    Record r(w, "strategist");
    // The number of citadels sizes many of the arrays below, so a wrong count shifts everything
    // after the first of them.
    const int32_t n = facts.citadels;
    UnitPart(w);
    if (w.Int("mine-laying mount present")) Mount(w);
    {
        Record m(w, "mine patterns");
        const int32_t maps = w.Int("maps");
        for (int32_t i = 0; i < maps; ++i) w.Array(kCharArray, 1, 800, "map");
    }
    w.Int("last refresh tick");
    for (int32_t i = 0; i < 6; ++i) w.Array(kIntArray, 4, 4, "attacks by");
    w.Int("active tasks");
    w.Array(kCharArray, 1, 14, "task phases");
    w.Array(kCharArray, 1, 14, "task sub-phases");
    w.Int("current task");
    {
        Record a(w, "assessment");
        w.Ints(8, "search values");
        w.Float("best path cost");
        w.Float("best score");
        w.Ints(3, "failed citadel, fail count, best own index");
        w.Float("best own path cost");
        w.Int("search slices");
        w.Long("current candidate");
        PathRecord(w);
        // Single tagged longs, 8 bytes each, while the keys two lines on are one array. With three
        // citadels the lists take 96 bytes and the keys 16.
        w.Longs(4 * n, "citadel lists");
        w.Ints(3, "list counts");
        w.Array(kFloatArray, 4, n, "keys");
        w.Int("next classify tick");
        w.Int("busy");
    }
    w.Ints(4, "next call-ins");
    w.Int("holding scale");
    for (int32_t i = 0; i < 3; ++i) w.Array(kIntArray, 4, n, "turret call-ins, defence rounds, repairs");
    w.Ints(15, "counts and attack state");
    w.Longs(8 * n, "defenders");
    w.Longs(16, "raiders");
    for (int32_t i = 0; i < 8; ++i) w.Array(kIntArray, 4, n, "defender states to lost ticks");
    w.Ints(4, "mine queue to last attack tick");
    w.Float("weakest health");
    w.Ints(14, "task citadels");
    w.Array(kIntArray, 4, 14, "task values");
    for (int32_t i = 0; i < 4; ++i) w.Array(kIntArray, 4, n, "health figures");
    w.Array(kLongArray, 4, 14, "task target ids");
    // These have no fixed size, since each path brings its own node count.
    for (int32_t i = 0; i < 28; ++i) PathRecord(w);
    w.Array(kIntArray, 4, 14, "task path requests");
    for (int32_t i = 0; i < 4; ++i) w.Array(kFloatArray, 4, 3, "raid target position");
    for (int32_t i = 0; i < 4; ++i) w.Array(kIntArray, 4, 14, "task force counts");
    w.Int("next purchase tick");
    w.Array(kIntArray, 4, 14, "units sent");
    // Each with its own tag, so this run alone takes 448 x 8 = 3584 bytes.
    w.Longs(448, "task units");
    w.Array(kFloatArray, 4, 3, "squad target");
    w.Ints(4, "recapture slot to squads made");
    w.Array(kIntArray, 4, 14, "task stamps");
    w.Array(kIntArray, 4, 14, "task repeats");
    w.Ints(3, "towerless waves, psycho state and waves");
    for (int32_t i = 0; i < 8; ++i) w.Array(kIntArray, 4, n, "scores");
    w.Array(kLongArray, 4, n, "last attack on");
    w.Int("raid next tick");
    for (int32_t i = 0; i < 20; ++i) w.Array(kFloatArray, 4, 3, "raid spawn point");
    w.Ints(2, "raid spawn count and cursor");
    w.Array(kIntArray, 4, 4, "raid end ticks");
    w.Ints(3, "start cursor, far KSAT, raid side");
    w.Long("raid target id");
    w.Int("raid target lost");
}

void GridPathFinder(Walk& w) {
    Record r(w, "grid path finder");
    w.Int("search counter");
    const int32_t current = w.Int("current search");
    w.Float("cost limit");
    w.Int("penalty limit");
    w.Float("margin");
    // Without a current search the record ends here. The number is read earlier because the three
    // limits between are written in either case.
    if (current == 0) return;
    PathQueue(w);
    w.Array(kCharArray, 1, 2048, "working grid");
    w.Array(kCharArray, 1, 4096, "threat map");
    const int32_t last = w.Int("last finished");
    w.Int("extra paths");
    // `last` is an index and not a count, so the loop includes it: 0 gives one path, and -1 gives
    // none.
    for (int32_t i = 0; i <= last; ++i) PathRecord(w);
}

void AStarPathFinder(Walk& w) {
    Record r(w, "A* path finder");
    w.Int("search counter");
    const int32_t current = w.Int("current search");
    w.Int("reserved");
    w.Ints(4, "window");
    w.Float("cost limit");
    // Ends early like the grid path finder, but what follows differs in order: here the working
    // grid comes before the queue.
    if (current == 0) return;
    w.Array(kCharArray, 1, 8192, "working grid");
    PathQueue(w);
    w.Ints(4, "queue window");
}

void ScriptState(Walk& w) {
    Record r(w, "script state");
    w.Raw(160, "rule state");
    // Three counted lists follow. A name is a 32-byte array in each, and the count is the only
    // thing that marks where a list ends.
    const int32_t ints = w.Int("int variables");
    for (int32_t i = 0; i < ints; ++i) {
        w.Array(kUCharArray, 1, 32, "name");
        w.Int("value");
    }
    const int32_t locations = w.Int("location variables");
    for (int32_t i = 0; i < locations; ++i) {
        w.Array(kUCharArray, 1, 32, "name");
        w.Array(kFloatArray, 4, 3, "position");
    }
    const int32_t entries = w.Int("named objects");
    for (int32_t i = 0; i < entries; ++i) {
        w.Array(kUCharArray, 1, 32, "name");
        w.Long("object id");
        w.Char("flags");
    }
}

void ExploredMap(Walk& w, const Facts& facts) {
    // Returns before opening the record, so without fog of war nothing is read and the section's
    // count stays 0.
    if (!facts.fogOfWar) return;
    Record r(w, "explored map");
    // The file does not give the picture's size here. The length comes from Facts, one byte for
    // each pixel.
    w.Array(kCharArray, 1, facts.pictureWidth * facts.pictureHeight, "explored bytes");
    for (int32_t i = 0; i < facts.citadels; ++i) {
        w.UInt("pixel x");
        w.UInt("pixel y");
        w.Int("revealed");
    }
}

// The game state, section by section.
void GameState(Walk& w, const Facts& facts) {
    const int32_t length = w.Int("level name's length");
    w.Array(kUCharArray, 1, length, "level name");
    // The first two of the ten switches are needed further down: they decide whether the
    // Imperium's and the natives' sections are in the file.
    const std::vector<int32_t> switches = w.Values(kIntArray, 4, 10, "mission switches");
    w.Array(kIntArray, 4, 17, "the Imperium's levels");
    w.Array(kIntArray, 4, 13, "the natives' levels");
    w.Array(kIntArray, 4, 32, "the local side's levels");
    w.Ints(facts.citadels, "citadel lode");
    HumanSide(w, facts);
    if (switches[0] != 0) {
        Record imperium(w, "Imperium");
        // The strategist comes before the Imperium's credits and citadels. From there on the
        // layout is the one the human side ends with.
        Strategist(w, facts);
        CitadelSide(w);
    }
    if (switches[1] != 0) {
        Record natives(w, "natives");
        // The natives have the common part only, with no credits or citadels before it.
        PlayerPart(w);
    }
    w.Short("power preset");
    for (int32_t i = 0; i < 3; ++i) w.Float("power share");
    GridPathFinder(w);
    AStarPathFinder(w);
    {
        Record gates(w, "gate blockers");
        // The blockers of all the gates run on without a count or a mark between gates, so only
        // their total matters.
        for (int32_t i = 0; i < facts.gateBlockers; ++i) {
            BaseRecord(w);
            w.Int("start tick");
            w.Int("state");
        }
    }
    ScriptState(w);
    ExploredMap(w, facts);
    // The last value of the file. The test then compares the walk's position with the file's size.
    w.Int("tick");
}

// The facts of the game as it is saved now.
Facts FactsNow() {
    Facts facts;
    facts.citadels = CitadelCount();
    const auto* side = static_cast<HumanPlayer*>(gLocalPlayer);
    // If the local side has no Wraith object, the cast gives null and the mount count stays 0.
    if (const auto* wraith = dynamic_cast<const Wraith*>(side->m_wraith))
        for (const WeaponMount* mount : wraith->m_mounts) facts.wraithMounts += mount != nullptr;
    facts.pictureWidth = gOverheadMapSourceWidth;
    facts.pictureHeight = gOverheadMapSourceHeight;
    facts.fogOfWar = gFogOfWar != 0;
    // Copes with a missing gate table and with empty entries in it; both add no blockers.
    for (int32_t g = 0; gGates && g < gGateCount; ++g)
        for (const RisingBlocker* b = gGates[g] ? gGates[g]->m_firstBlocker : nullptr; b; b = b->m_next)
            ++facts.gateBlockers;
    return facts;
}

class SavedGameLayoutTest : public MissionRestoreTest {};

// The sample mission with the Imperium playing, saved at about tick 200: the local side's own citadel
// with its energy buildings and dish, the Wraith, the teleporters, the strategist with the level's
// citadels, both path finders, the gate and the explored map under the fog of war. The table of
// layouts accounts for every byte of the file.
TEST_F(SavedGameLayoutTest, EveryByteOfASavedGameIsInARecordOfItsLayout) {
    m_withImperium = true;
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string path = (m_scratch / "game.sfl").string();
    Facts facts;
    WorldAt saved;
    // The facts are taken by the hook before the save and not at the start of the test, because
    // they must describe the game as it is when the file is written.
    m_beforeSave = [&facts] { facts = FactsNow(); };
    PlayAndSave(path, 200, 8, &saved);
    ASSERT_GT(saved.tick, 0);
    // With the fog off or an empty picture, the walk would have no explored bytes to check, so the
    // test insists on both.
    ASSERT_TRUE(facts.fogOfWar);
    ASSERT_GT(facts.pictureWidth * facts.pictureHeight, 0);
    ASSERT_GT(facts.citadels, 0);

    // Opened as binary, because any translation of line ends would shift the bytes.
    std::ifstream in(path, std::ios::binary);
    Walk w(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    try {
        GameState(w, facts);
    } catch (const std::exception& e) {
        // Turns a walk that went wrong into a test failure whose message holds the offset, the
        // path of records and the mismatch.
        FAIL() << e.what();
    }
    // The walk stops after the tick without looking further, so bytes left over are noticed only
    // here.
    EXPECT_EQ(w.At(), w.Size()) << "bytes after the tick";
    // The records the file must hold.
    EXPECT_EQ(w.Seen("Wraith"), 1);
    // Lower bounds, because the sample level may hold several of these. They keep the test from
    // passing on a file in which these optional records never came up.
    EXPECT_GE(w.Seen("energy building"), 1);
    EXPECT_GE(w.Seen("dish"), 1);
    EXPECT_GE(w.Seen("teleporter"), 1);
    EXPECT_EQ(w.Seen("strategist"), 1);
    EXPECT_EQ(w.Seen("grid path finder"), 1);
    EXPECT_EQ(w.Seen("A* path finder"), 1);
    EXPECT_EQ(w.Seen("explored map"), 1);
}

} // namespace
