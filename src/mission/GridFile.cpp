/*
 * Builds a mission's level from its text grid file. LoadSlkFile opens the file and ReadSlkFile
 * drives the rest: it drops the previous level's tables, finds the sections through the offsets in
 * the header, then reads terrain, start slots, citadels, objects, movement paths and teleporters.
 * The order matters, since ground heights come from the terrain and the later sections have no
 * offsets but follow one another. Each section reader returns 0 to end the load. While a saved
 * game is loading, objects and teleporters at most enter their names. What is built stays in the
 * global tables until FreeGridTables.
 */
#include "mission/GridFile.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameFile.h"
#include "frame/PrintableText.h"
#include "frame/TextCopy.h"
#include "mission/DataLine.h"
#include "mission/GridServices.h"
#include "mission/LevelSettings.h"
#include "mission/StartSlots.h"
#include "objects/Citadel.h"
#include "render/FrameDrawer.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/WorldSize.h"
#include "sides/AIStart.h"
#include "sides/Player.h"
#include "units/AI.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/WorldGrid.h"

float gImperiumStart[3] = {};
Citadel** gCitadelTable = nullptr;
CitadelLayout* gCitadelLayouts = nullptr;
// Counts only finished citadels; it rises one by one during the load, so a broken file leaves it
// matching what has to be freed.
int16_t gCitadelCount = 0;
MovementPath** gMovementPaths = nullptr;
int32_t gMovementPathCount = 0;
GateLine** gGates = nullptr;
int32_t gGateCount = 0;
// Non-null turns the load into a rebuild: citadels are made but not handed to sides, and objects
// and teleporters are not made at all.
SaveStream* gSaveFileBeingLoaded = nullptr;

namespace {

// A line as read, without its line end.
std::string LineText(const char* line) {
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    return std::string(line, length);
}

// 2048 steps to the full turn, 2048 / 360: 90 degrees become 512, 360 become 2048 and, masked, 0,
// and -90 become -512, masked 1536.
constexpr float kDegreesToAngle = 5.688889f;
constexpr int32_t kAngleMask = 0x7ff;
constexpr int32_t kMaxSlots = 5; // the Imperium's and four human slots
constexpr int32_t kMaxHardPoints = 3;
// The largest value gCitadelCount, an int16_t, can hold.
constexpr int32_t kMaxCitadels = 32767;
// The file's number for the natives, turned into kSideNatives before the start slots are looked
// up.
constexpr int32_t kNativesSlotInFile = 8;
constexpr int32_t kNoSide = -1;
// The scans' %511s is this size less the terminator; change the two together.
constexpr int32_t kWordBytes = kDataLineBytes;
constexpr const char* kNoName = "NULL";
// The shortest line of each kind, which bounds a count by the bytes left.
constexpr int64_t kShortestPoint = 6;       // "0 0 0\n"
constexpr int64_t kShortestRect = 8;        // "0 0 0 0\n"
constexpr int64_t kShortestTeleporter = 16; // "a 0 0 0 0 0 0 0\n"
constexpr int64_t kShortestObject = 22;     // "0 0 0 0 0 0 a b c 0 0\n"
// The sum is 14 + 6 + 8 + 11 + 9 bytes, newlines included, for "citadel 0 0 0", "claim", "0 0 0
// 0", "base 0 0 0" and "upgrades".
constexpr int64_t kShortestCitadel = 48;    // citadel, claim and its rectangle, base, upgrades

// The open grid file, its name for the messages, one shared line buffer and the bytes the file holds.
struct Reader {
    FILE* file;
    const char* path;
    long size;
    // Overwritten by each Next and emptied at the end of the file, so RefusePart can quote the
    // last line or tell that there was none.
    char line[kDataLineBytes];

    bool Next() { return ReadDataLine(line, sizeof line, file, nullptr); }
    // No count can be larger than the lines the rest of the file can hold, each at least its shortest
    // form ("0 0 0\n" for a point).
    int64_t LinesLeft(int64_t shortestLine) const {
        // Measured from just after the current line. With 600 bytes left and a shortest line of 6,
        // a count above 100 is refused before anything is allocated for it; a failed ftell leaves
        // room for no line.
        const long at = std::ftell(file);
        return at < 0 || at > size ? 0 : (size - at) / shortestLine;
    }
};

// The grid file's name as the game opened it, quoted printably.
std::string FileName(const Reader& r) {
    return PrintableText(r.path);
}

bool IsName(const char* word) {
    return std::strcmp(word, kNoName) != 0;
}

// A coordinate of the file in cells, as world units inside the world square.
bool WorldPoint(float xCells, float zCells, float* x, float* z) {
    *x = xCells * kCellSize;
    *z = zCells * kCellSize;
    // x and z are written even when the point lies outside, so a caller must drop them on false.
    return IsWorldPoint(*x, *z) != 0;
}

// Degrees to the 16-bit angle; false for a number that is not one or would not fit an int.
bool Heading(float degrees, int16_t* angle) {
    const float units = degrees * kDegreesToAngle;
    if (!std::isfinite(units) || std::fabs(units) >= 2.0e9f) return false;
    *angle = static_cast<int16_t>(static_cast<int32_t>(units) & kAngleMask);
    return true;
}

bool CountInRange(int32_t count, int64_t limit) {
    return count >= 0 && count <= limit;
}

Player* SideAt(int32_t index) {
    return index >= 0 && index < kSideCount ? gPlayerTable[index] : nullptr;
}

// The side a start slot holds, or -1.
int32_t SideOfSlot(int32_t slot) {
    if (slot < 0 || slot >= kStartSlotCount) return kNoSide;
    const int32_t side = gStartSlotSide[slot];
    // A slot may name a side number with no player behind it; that counts as empty, so callers may
    // index gPlayerTable with the result.
    return SideAt(side) ? side : kNoSide;
}

bool IsHumanSide(int32_t side) {
    return side >= 0 && side < kHumanSlotCount;
}

// Human slots take nothing from the grid file while the mission switch says so.
bool SlotHoldingsRefused(int32_t side) {
    // Asked for citadels and for objects other than props; the start Wraith is given regardless.
    return IsHumanSide(side) && gMissionSwitches[kSwitchNoGridHoldings] != 0;
}

// A human side's Wraith at a start slot.
void GiveWraith(int32_t sideIndex, const float* position, int16_t heading, bool oneSlot) {
    auto* side = dynamic_cast<HumanPlayer*>(SideAt(sideIndex));
    if (!side) return;
    const int32_t model = side->GetStat(kKindWraith, kStatModel, 0);
    // The model is checked before it is narrowed, since ObjectBank::Take gets it as 16 bits.
    BasicObject* wraith = model >= INT16_MIN && model <= INT16_MAX
                              ? ObjectBank::Take(kKindWraith, static_cast<int16_t>(model))
                              : nullptr;
    if (!wraith) {
        DebugPrint("No Wraith for side %d at its start slot\n", sideIndex);
        return;
    }
    side->m_wraith = side->m_vehicle = wraith;
    SetViewObject(side, wraith);
    if (oneSlot) SetWraithStartFields(wraith, 0, 1);
    wraith->Place(side->NewObjectId(), position, heading, 0, 0);
}

// A start location line: x, z and a heading; false when it does not read or lies outside the world.
bool ReadStartLocation(Reader& r, float* position, int16_t* heading, MissionFileResult* fatal) {
    float x = 0, z = 0, degrees = 0;
    const bool read = r.Next();
    if (!read || std::sscanf(r.line, "%f %f %f", &x, &z, &degrees) != 3 ||
        !WorldPoint(x, z, &position[0], &position[2]) || !Heading(degrees, heading)) {
        DebugPrint("Bad slk file %s: line \"%s\" where a start loc was expected\n", FileName(r).c_str(),
                   read ? PrintableText(LineText(r.line)).c_str() : "");
        *fatal = MissionFileResult::Fatal(kExitBadMissionFile);
        return false;
    }
    position[1] = 0.0f;
    return true;
}

// Reads the start section: the count includes the Imperium, so "slots 3" means its line and then
// two human ones. A missing "slots" line just returns 0, while too many slots or a bad location
// also sets the fatal result, which makes LoadSlkFile exit.
int32_t GetSlkStartLocs(Reader& r, MissionFileResult* fatal) {
    int32_t slots = 0;
    if (!r.Next() || std::sscanf(r.line, "slots %d", &slots) != 1) return 0;
    if (slots > kMaxSlots) {
        DebugPrint("File needs 1 slot for imperium and 1-4 slots for human - this has %d\n", slots);
        *fatal = MissionFileResult::Fatal(kExitBadMissionFile);
        return 0;
    }
    // The Imperium's heading must read correctly but is not kept.
    int16_t ignored = 0;
    if (!ReadStartLocation(r, gImperiumStart, &ignored, fatal)) return 0;
    for (int i = 0; i < 3; ++i) gImperiumStartPoint[i] = gImperiumStart[i];
    // With no human line, the first human slot shares the Imperium's point, facing 0, and its
    // Wraith goes to side 0 without a look at gStartSlotSide.
    if (slots < 2) {
        for (int i = 0; i < 3; ++i) gStartSlotPositions[0][i] = gImperiumStart[i];
        gStartSlotHeadings[0] = 0;
        GiveWraith(0, gStartSlotPositions[0], 0, true);
        return 1;
    }
    for (int32_t i = 0; i < slots - 1; ++i) {
        // Positions are stored for empty slots too; only a slot with a side gets a Wraith.
        if (!ReadStartLocation(r, gStartSlotPositions[i], &gStartSlotHeadings[i], fatal)) return 0;
        if (gStartSlotSide[i] != kNoSide)
            GiveWraith(gStartSlotSide[i], gStartSlotPositions[i], gStartSlotHeadings[i], false);
    }
    return 1;
}

// A rectangle line in whole cells, stored as world units with its corners ordered.
bool ReadRect(Reader& r, AreaRect* rect) {
    int32_t v[4];
    if (!r.Next() || std::sscanf(r.line, "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
    // A corner on the far edge, equal to kTerrainSize, is still allowed.
    for (int32_t c : v)
        if (c < 0 || c > kTerrainSize) return false;
    // The file may give any two opposite corners: "5 2 1 9" covers cells 1 to 5 in x and 2 to 9 in
    // z.
    rect->minX = static_cast<float>(std::min(v[0], v[2]) * kCellUnits);
    rect->minZ = static_cast<float>(std::min(v[1], v[3]) * kCellUnits);
    rect->maxX = static_cast<float>(std::max(v[0], v[2]) * kCellUnits);
    rect->maxZ = static_cast<float>(std::max(v[1], v[3]) * kCellUnits);
    return true;
}

void FreeLayout(CitadelLayout& layout) {
    delete[] layout.areas;
    delete[] layout.positions;
    delete[] layout.headings;
    layout = CitadelLayout{};
}

// One citadel's lines into its layout; false when a line does not read.
bool ReadCitadel(Reader& r, CitadelLayout& layout, std::vector<int32_t>& types) {
    // Block order: the citadel line, its area rectangles, "claim" and a rectangle, the base line,
    // "upgrades" and one line per hard point. Whatever was allocated before a failure is already
    // in layout, and the caller frees it.
    int32_t slot = 0, areas = 0, hardPoints = 0, lode = -1;
    if (!r.Next()) return false;
    const int32_t read = std::sscanf(r.line, "citadel %d %d %d %d", &slot, &areas, &hardPoints, &lode);
    if (read < 3) return false;
    if (read == 3) lode = -1;
    if (!CountInRange(areas, r.LinesLeft(kShortestRect)) || !CountInRange(hardPoints, kMaxHardPoints))
        return false;
    layout.owningSlot = slot;
    // -1 or no fourth number means the default of 5000; an explicit 0 stays 0.
    layout.lode = lode == -1 ? 5000 : lode;
    layout.areas = new AreaRect[static_cast<size_t>(areas)];
    layout.areaCount = areas;
    for (int32_t i = 0; i < areas; ++i)
        if (!ReadRect(r, &layout.areas[i])) return false;
    if (!r.Next() || std::strncmp(r.line, "claim", 5) != 0 || !ReadRect(r, &layout.claim)) return false;
    // Entry 0 is the base and the hard points follow: two hard points make 3 entries and 9
    // position floats.
    const int32_t entries = hardPoints + 1;
    layout.positions = new float[static_cast<size_t>(entries) * 3];
    layout.headings = new int16_t[static_cast<size_t>(entries)];
    layout.hardPoints = hardPoints;
    // The vector is shared by all citadels, so old types must be wiped; types[0], the base's,
    // stays 0.
    types.assign(static_cast<size_t>(entries), 0);
    float x = 0, z = 0, degrees = 0;
    if (!r.Next() || std::strncmp(r.line, "base", 4) != 0 ||
        std::sscanf(r.line, "base %f %f %f", &x, &z, &degrees) != 3)
        return false;
    for (int32_t k = 0; k < entries; ++k) {
        if (k > 0) {
            if (k == 1 && (!r.Next() || std::strncmp(r.line, "upgrades", 8) != 0)) return false;
            if (!r.Next() || std::sscanf(r.line, "%f %f %f %d", &x, &z, &degrees, &types[k]) != 4)
                return false;
        }
        float* p = &layout.positions[k * 3];
        if (!WorldPoint(x, z, &p[0], &p[2]) || !Heading(degrees, &layout.headings[k])) return false;
        // Heights come from the terrain, which must therefore be loaded already.
        p[1] = GetTerrainHeight(p[0], p[2]);
    }
    // With no hard points the loop never reaches k == 1, but the heading must still be in the file
    // and has to be consumed.
    if (hardPoints == 0 && (!r.Next() || std::strncmp(r.line, "upgrades", 8) != 0)) return false;
    return true;
}

int32_t GetSlkCitadels(Reader& r) {
    int32_t count = 0;
    if (!r.Next() || std::sscanf(r.line, "num_citadels %d", &count) != 1) return 0;
    if (!CountInRange(count, std::min<int64_t>(kMaxCitadels, r.LinesLeft(kShortestCitadel)))) return 0;
    gCitadelTable = new Citadel*[static_cast<size_t>(count) + 1]();
    gCitadelLayouts = new CitadelLayout[static_cast<size_t>(count) + 1]();
    std::vector<int32_t> types;
    for (int32_t c = 0; c < count; ++c) {
        CitadelLayout& layout = gCitadelLayouts[c];
        if (!ReadCitadel(r, layout, types)) {
            // This layout is not counted yet, so FreeGridCitadels would not reach its arrays.
            FreeLayout(layout);
            return 0;
        }
        gCitadelTable[c] = MakeCitadel(c, layout);
        gCitadelCount = static_cast<int16_t>(c + 1);
        SetMissionCitadels(gCitadelTable, gCitadelCount);
        const int32_t sideIndex = layout.owningSlot == kNoSide ? kNoSide : SideOfSlot(layout.owningSlot);
        if (sideIndex == kNoSide || SlotHoldingsRefused(sideIndex) || gSaveFileBeingLoaded) continue;
        Player* side = gPlayerTable[sideIndex];
        CaptureCitadel(gCitadelTable[c], side);
        // Done after the capture, and types are read from 1 because entry 0 is the base. A type
        // outside 1 to 10, or one whose kind the side does not own, installs nothing.
        for (int32_t k = 1; k <= layout.hardPoints; ++k) {
            const int32_t t = types[k];
            if (t >= 1 && t <= 10 && side->GetLevel(kUpgradeTypeKinds[t]) != kLevelNotOwned)
                InstallCitadelUpgrade(gCitadelTable[c], t, k);
        }
    }
    return 1;
}

struct ObjectLine {
    char name[kGridNameBytes];
    char leader[kGridNameBytes];
    BasicObject* unit = nullptr;
};

// Leaves an object out: no unit, and its leader name no longer names anyone.
int32_t SkipObject(ObjectLine& o) {
    o.unit = nullptr;
    CopyTextInto(o.leader, kNoName);
    return 1;
}

// An object of a side in play that is not made: its name is still the level's, entered with no
// object, so that the script's name list does not depend on what the bank could make. A saved
// game's rebuild enters every such name the same way, and the two lists must agree.
int32_t LeaveOutNamed(ObjectLine& o) {
    if (IsName(o.name)) RegisterGridName(o.name, nullptr);
    // Already entered, so the name is blanked here: a leader search will not find this line.
    CopyTextInto(o.name, kNoName);
    return SkipObject(o);
}

// The last human side in the level, or -1.
int32_t LastActiveSide(int32_t below) {
    // below sets the range: kHumanSlotCount looks among the human sides for a prop's owner,
    // kSideCount among all sides for a teleporter's.
    for (int32_t i = below - 1; i >= 0; --i)
        if (gPlayerTable[i] && gPlayerTable[i]->m_active) return i;
    return kNoSide;
}

// 0 when the line does not read; 1 otherwise, with the object placed or left out.
int32_t GetSlkObject(Reader& r, ObjectLine& o) {
    int32_t kind = 0, slot = 0, unused1 = 0, unused2 = 0, mask = 0;
    float x = 0, z = 0, y = 0, degrees = 0;
    // The words are read whole, as long as the line lets them be, and only then measured against the
    // fields: a name cut at the field would leave its rest to be read as the next word.
    char name[kWordBytes], second[kWordBytes], leader[kWordBytes];
    if (!r.Next()) return 0;
    // The coordinates come as x, z, y. The second word and the two numbers after the leader only
    // hold their places; the mask at the end is optional, so 11 fields are enough.
    const int32_t read = std::sscanf(r.line, "%d %d %f %f %f %f %511s %511s %511s %d %d %d", &kind, &slot, &x,
                                     &z, &y, &degrees, name, second, leader, &unused1, &unused2, &mask);
    if (read < 11) return 0;
    if (read < 12) mask = 0;
    if (std::strlen(name) >= kGridNameBytes || std::strlen(leader) >= kGridNameBytes) {
        DebugPrint("Grid object with a name longer than %d characters left out: %s\n", kGridNameBytes - 1,
                   PrintableText(LineText(r.line)).c_str());
        CopyTextInto(o.name, kNoName);
        return SkipObject(o);
    }
    CopyTextInto(o.name, name);
    CopyTextInto(o.leader, leader);
    int16_t heading = 0;
    // Left out before its name is registered, unlike the cases further down that use
    // LeaveOutNamed.
    if (!Heading(degrees, &heading)) return SkipObject(o);
    if (slot == kNativesSlotInFile) slot = kSideNatives;
    if (kind < 0 || kind > 255) return SkipObject(o);
    int32_t model = 0;
    // Scenery kinds fold their model into the kind: kKindSceneryProp + 3 becomes kind
    // kKindSceneryProp with model 3.
    if (kind >= kKindSceneryProp && kind <= kLastSceneryPropModelKind) {
        model = kind - kKindSceneryProp;
        kind = kKindSceneryProp;
    } else if (kind >= kKindSceneryBuilding && kind <= kLastSceneryBuildingModelKind) {
        model = kind - kKindSceneryBuilding;
        kind = kKindSceneryBuilding;
    }
    // A prop ignores the slot in its line and goes to the last active human side; the mission
    // switch does not hold it back.
    const int32_t sideIndex = kind == kKindSceneryProp ? LastActiveSide(kHumanSlotCount) : SideOfSlot(slot);
    if (sideIndex == kNoSide || (kind != kKindSceneryProp && SlotHoldingsRefused(sideIndex)))
        return SkipObject(o);
    Player* side = gPlayerTable[sideIndex];
    // Asked only after the side checks, so that names of sides not in play stay out on a rebuild
    // as they do in a normal load.
    if (gSaveFileBeingLoaded) return LeaveOutNamed(o);
    if (kind != kKindSceneryProp && kind != kKindSceneryBuilding) model = side->GetStat(kind, kStatModel, 0);
    float position[3];
    if (!WorldPoint(x, z, &position[0], &position[2]) || !std::isfinite(y * kCellSize) || model < 0 ||
        model > INT16_MAX) {
        DebugPrint("Grid object of kind %d outside the world or without a model left out\n", kind);
        return LeaveOutNamed(o);
    }
    position[1] = y * kCellSize;
    const auto kind8 = static_cast<uint8_t>(kind);
    const auto model16 = static_cast<int16_t>(model);
    BasicObject* object = ObjectBank::Take(kind8, model16);
    if (!object) {
        DebugPrint("Grid object of kind %d: the object bank has none; left out\n", kind);
        return LeaveOutNamed(o);
    }
    if ((object->m_flags & kFlagUnitBuilding) && mask >= 1) SetUnitBuildingCitadels(object, mask);
    o.unit = (object->m_flags & kFlagUnit) ? object : nullptr;
    // On the ground an object stands on its base: its collision centre is its own height above it.
    if (kind != kKindBomber && kind != kKindAav && kind != kKindSceneryProp)
        position[1] = GetTerrainHeight(position[0], position[2]) + object->m_halfExtents[1];
    if (kind == kKindGroundMine) {
        // Only sides numbered up to kSideImperium can own a mine. The object is already out of the
        // bank, so both ways of giving up return it.
        if (sideIndex > kSideImperium) {
            ObjectBank::Return(object);
            return LeaveOutNamed(o);
        }
        if (!LayGroundMine(object, side->NewObjectId(), position, heading, sideIndex)) {
            ObjectBank::Return(object);
            return LeaveOutNamed(o);
        }
    } else {
        const int32_t id = side->NewObjectId();
        EndIfUnitOnBlockedCell(object, id, position);
        object->Place(id, position, heading, 0, 0);
    }
    side->AddObject(object);
    if (IsName(o.name)) RegisterGridName(o.name, object);
    return 1;
}

int32_t GetSlkAIObjects(Reader& r) {
    int32_t count = 0;
    if (!r.Next() || std::sscanf(r.line, "objects %d", &count) != 1) return 0;
    if (!CountInRange(count, r.LinesLeft(kShortestObject))) return 0;
    // All lines are read before any leader is looked up, since a leader may stand later in the
    // file than its followers.
    std::vector<ObjectLine> objects(static_cast<size_t>(count));
    for (ObjectLine& o : objects)
        if (!GetSlkObject(r, o)) return 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!IsName(objects[i].leader)) continue;
        for (size_t j = 0; j < objects.size(); ++j) {
            // The first entry of that name decides: if it has no unit, later ones are not tried.
            // Lines left out by name carry "NULL" by now and cannot match, because a leader of
            // "NULL" was passed over above.
            if (std::strcmp(objects[j].name, objects[i].leader) != 0) continue;
            // Only two units are linked, and never a unit to itself.
            if (i != j && objects[i].unit && objects[j].unit) LinkLeader(objects[i].unit, objects[j].unit);
            break;
        }
    }
    return 1;
}

bool IsGateName(const char* name) {
    // Only the first four letters count, in either case, so "Gate7" and "GATEWAY" both pass.
    return strncasecmp(name, "gate", 4) == 0;
}

int32_t GetSlkMovementPaths(Reader& r) {
    int32_t count = 0;
    if (!r.Next() || std::sscanf(r.line, "movement_paths %d", &count) != 1) return 0;
    if (!CountInRange(count, r.LinesLeft(kShortestPoint))) return 0;
    std::vector<MovementPath*> paths;
    std::vector<GateLine*> gates;
    // Moves what has been read so far into the globals. It runs on every way out after this point,
    // failures included, so that FreeMovementPaths can find and free the paths of a half-read
    // section.
    auto keep = [&] {
        gMovementPathCount = static_cast<int32_t>(paths.size());
        gGateCount = static_cast<int32_t>(gates.size());
        gMovementPaths = paths.empty() ? nullptr : new MovementPath*[paths.size()];
        gGates = gates.empty() ? nullptr : new GateLine*[gates.size()];
        std::copy(paths.begin(), paths.end(), gMovementPaths);
        std::copy(gates.begin(), gates.end(), gGates);
    };
    for (int32_t p = 0; p < count; ++p) {
        char name[kWordBytes];
        int32_t points = 0, value = 0;
        // The keyword may stand before each path's name or be left out: "movement_paths patrol 4
        // 0" and "patrol 4 0" read alike.
        const bool header =
            r.Next() && (std::sscanf(r.line, "movement_paths %511s %d %d", name, &points, &value) == 3 ||
                         std::sscanf(r.line, "%511s %d %d", name, &points, &value) == 3);
        if (!header || std::strlen(name) >= kGridNameBytes || points < 1 ||
            !CountInRange(points, r.LinesLeft(kShortestPoint))) {
            keep();
            return 0;
        }
        auto* xyz = new float[static_cast<size_t>(points) * 3];
        for (int32_t i = 0; i < points; ++i) {
            float* q = &xyz[i * 3];
            float x = 0, z = 0, y = 0;
            if (!r.Next() || std::sscanf(r.line, "%f %f %f", &x, &z, &y) != 3 ||
                !WorldPoint(x, z, &q[0], &q[2]) || !std::isfinite(y * kCellSize)) {
                // Not owned by any path yet, so keep would miss it.
                delete[] xyz;
                keep();
                return 0;
            }
            q[1] = y * kCellSize;
        }
        // Without the script switch a gate's line becomes an ordinary path. A gate is not given
        // the line's value.
        if (IsGateName(name) && gMissionSwitches[kSwitchScript]) {
            gates.push_back(MakeGate(name, xyz, points));
            continue;
        }
        // The value is kept as the file gives it: a unit told to follow a path of a type it does not know
        // keeps the orders it has (AI::FollowPath).
        auto* path = new MovementPath{xyz, points, value, new char[std::strlen(name) + 1]};
        std::memcpy(path->name, name, std::strlen(name) + 1);
        paths.push_back(path);
    }
    keep();
    return 1;
}

int32_t GetSlkTeleporters(Reader& r) {
    int32_t count = 0;
    // The section is optional: a file ending here, or another line, still loads.
    if (!r.Next() || std::sscanf(r.line, "teleporters %d", &count) != 1) return 1;
    if (!CountInRange(count, r.LinesLeft(kShortestTeleporter))) return 0;
    const int32_t ownerIndex = LastActiveSide(kSideCount);
    for (int32_t t = 0; t < count; ++t) {
        char name[kWordBytes];
        float degrees = 0, s[3], d[3];
        // Both points come as x, z, y, hence the index order 0, 2, 1.
        if (!r.Next() || std::sscanf(r.line, "%511s %f %f %f %f %f %f %f", name, &degrees, &s[0], &s[2],
                                     &s[1], &d[0], &d[2], &d[1]) != 8)
            return 0;
        // Here a name too long only costs the teleporter its name, not its place in the level.
        if (std::strlen(name) >= kGridNameBytes) CopyTextInto(name, sizeof name, kNoName);
        // A saved game brings the teleporters back; their names are entered, every one of them,
        // so the script's name list has the entries the save holds.
        if (gSaveFileBeingLoaded) {
            if (IsName(name)) RegisterGridName(name, nullptr);
            continue;
        }
        int16_t heading = 0;
        float source[3], destination[3];
        if (ownerIndex == kNoSide || !Heading(degrees, &heading) ||
            !WorldPoint(s[0], s[2], &source[0], &source[2]) ||
            !WorldPoint(d[0], d[2], &destination[0], &destination[2]) || !std::isfinite(s[1]) ||
            !std::isfinite(d[1])) {
            DebugPrint("Teleporter outside the world or without an owner left out: %s\n",
                       PrintableText(LineText(r.line)).c_str());
            continue;
        }
        // Taken as world units: unlike an object's or a path's height, it is not multiplied by
        // kCellSize.
        source[1] = s[1];
        destination[1] = d[1];
        Player* owner = gPlayerTable[ownerIndex];
        BasicObject* pad = ObjectBank::Take(kKindTeleporterPad, 0);
        BasicObject* teleporter = ObjectBank::Take(kKindTeleporter, 0);
        // The two work as a pair, so if either is missing the other goes back.
        if (!pad || !teleporter) {
            ObjectBank::Return(pad);
            ObjectBank::Return(teleporter);
            DebugPrint("Teleporter left out: the object bank has none\n");
            continue;
        }
        pad->Place(owner->NewObjectId(), source, heading, 0, 0);
        SetUpTeleporter(teleporter, owner->NewObjectId(), source, destination, pad);
        owner->AddObject(pad);
        owner->AddObject(teleporter);
        if (IsName(name)) RegisterGridName(name, teleporter);
    }
    return 1;
}

long FileSize(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file);
    return size < 0 ? 0 : size;
}

bool SeekTo(Reader& r, int32_t offset) {
    return offset >= 0 && offset <= r.size && std::fseek(r.file, offset, SEEK_SET) == 0;
}

// A part of the grid file that does not read ends the load: the text names the file, the part and the
// line the reading stopped at, so whoever edits the file finds it.
int32_t RefusePart(const Reader& r, const char* part) {
    // Empty at the end of the file, and also for the header, which is read into a buffer of its
    // own.
    const std::string line = LineText(r.line);
    if (line.empty())
        DebugPrint("Bad slk file %s: its %s do not read\n", FileName(r).c_str(), part);
    else
        DebugPrint("Bad slk file %s: its %s do not read (the last line read: \"%s\")\n", FileName(r).c_str(),
                   part, PrintableText(line).c_str());
    return 0;
}

} // namespace

// The header is three data lines: the mark with its version, then the byte offsets of the terrain
// and of the start slots. "slots 9000" here is an offset, while the "slots 3" found there is a
// count. On failure some outputs may already be written.
int32_t ReadSlkHeader(FILE* file, float* version, int32_t* terrainOffset, int32_t* slotsOffset) {
    if (!file || std::fseek(file, 0, SEEK_SET) != 0) return 0;
    char line[kDataLineBytes];
    return ReadDataLine(line, sizeof line, file, nullptr) && std::sscanf(line, "RORIR %f", version) == 1 &&
           ReadDataLine(line, sizeof line, file, nullptr) &&
           std::sscanf(line, "terrain %d", terrainOffset) == 1 &&
           ReadDataLine(line, sizeof line, file, nullptr) && std::sscanf(line, "slots %d", slotsOffset) == 1;
}

void FreeMovementPaths() {
    for (int32_t i = 0; i < gMovementPathCount; ++i) {
        delete[] gMovementPaths[i]->points;
        delete[] gMovementPaths[i]->name;
        delete gMovementPaths[i];
    }
    for (int32_t i = 0; i < gGateCount; ++i) FreeGate(gGates[i]);
    delete[] gMovementPaths;
    delete[] gGates;
    gMovementPaths = nullptr;
    gGates = nullptr;
    // Zeroed along with the pointers, so a second call, or one before any level is loaded, does
    // nothing.
    gMovementPathCount = gGateCount = 0;
}

void FreeGridCitadels() {
    for (int32_t c = 0; c < gCitadelCount; ++c) {
        FreeCitadel(gCitadelTable[c]);
        FreeLayout(gCitadelLayouts[c]);
    }
    delete[] gCitadelTable;
    delete[] gCitadelLayouts;
    gCitadelTable = nullptr;
    gCitadelLayouts = nullptr;
    gCitadelCount = 0;
    // The mission was given this table during the load and must not keep the freed pointer.
    SetMissionCitadels(nullptr, 0);
}

void FreeGridTables() {
    FreeGridCitadels();
    FreeMovementPaths();
}

namespace {

// The earlier build also names the loader step that failed in its log.
constexpr bool kNamesFailedStep = PYXEN_BUILD;

int32_t RefuseStep(const Reader& r, const char* part, const char* step) {
    if (kNamesFailedStep) DebugPrint("%s", step);
    return RefusePart(r, part);
}

} // namespace

int32_t ReadSlkFile(FILE* file, const char* path, MissionFileResult* fatal) {
    *fatal = MissionFileResult::Ok();
    FreeGridTables();
    if (!file) return 0;
    Reader r{file, path, FileSize(file), {}};
    float version = 0;
    int32_t terrainOffset = 0, slotsOffset = 0;
    if (!ReadSlkHeader(file, &version, &terrainOffset, &slotsOffset)) return RefusePart(r, "header lines");
    if (!SeekTo(r, terrainOffset) || !LoadMissionTerrain(file))
        return RefuseStep(r, "terrain tiles", "TerrainInit failed\n");
    DebugLog("generating depth info...");
    LoadDepthGrid();
    DebugLog("depth info generated!!!");
    // The last seek: from here on each reader starts where the one before it stopped.
    if (!SeekTo(r, slotsOffset) || !GetSlkStartLocs(r, fatal))
        return RefuseStep(r, "start slots", "GetSlkStartLocs failed\n");
    if (!GetSlkCitadels(r)) return RefuseStep(r, "citadels", "GetSlkCitadels failed\n");
    DebugLog("generating A* terrain info");
    BuildGridPathMaps();
    DebugLog("A* terrain info generated!!!");
    if (!GetSlkAIObjects(r)) return RefuseStep(r, "objects", "GetSlkAIObjects failed\n");
    if (!GetSlkMovementPaths(r)) return RefuseStep(r, "movement paths", "GetSlkMovementPaths failed\n");
    if (!GetSlkTeleporters(r)) return RefuseStep(r, "teleporters", "GetSlkTeleporters failed\n");
    return 1;
}

int32_t LoadSlkFile() {
    const std::string path = SubFolderNamePath("grids\\", gGridFileName);
    FILE* file = OpenGameFile(path.c_str(), "rb");
    if (!file) {
        DebugPrint("Could not open grid file grids\\%s\n", gGridFileName);
        return 0;
    }
    MissionFileResult fatal;
    const int32_t loaded = ReadSlkFile(file, path.c_str(), &fatal);
    std::fclose(file);
    // Checked after the file is closed; only a bad start section is fatal here, other failures
    // return 0.
    if (fatal.fatal) FatalExit(fatal.exitCode);
    return loaded;
}

// Returns the number of human slots without loading anything: "slots 4" gives 3, and "slots 1" or
// less gives 1, for the start shared with the Imperium. Unlike ReadSlkFile, it makes a missing
// file and an unreadable header fatal.
int32_t CountSlkSlotsIn(FILE* file, const char* path, MissionFileResult* fatal) {
    *fatal = MissionFileResult::Ok();
    float version = 0;
    int32_t terrainOffset = 0, slotsOffset = 0, slots = 0;
    if (!file) {
        *fatal = MissionFileResult::Fatal(kExitBadMissionFile);
        return 0;
    }
    Reader r{file, path, FileSize(file), {}};
    if (!ReadSlkHeader(file, &version, &terrainOffset, &slotsOffset)) {
        *fatal = MissionFileResult::Fatal(kExitBadMissionFile);
        return RefuseStep(r, "header lines", "Could not parse slk file header.\n");
    }
    if (!SeekTo(r, slotsOffset) || !r.Next() || std::sscanf(r.line, "slots %d", &slots) != 1) {
        *fatal = MissionFileResult::Fatal(kExitBadMissionFile);
        return RefuseStep(r, "start slots", "Could not parse slk file header.\n");
    }
    if (slots < 2) return 1;
    if (slots <= kMaxSlots) return slots - 1;
    DebugPrint("File needs 1 slot for imperium and 1-4 slots for human - this has %d\n", slots);
    *fatal = MissionFileResult::Fatal(kExitBadMissionFile);
    return 0;
}

int32_t CountSlkSlots(const char* gridName) {
    const std::string path = SubFolderNamePath("grids\\", gridName);
    FILE* file = OpenGameFile(path.c_str(), "rb");
    if (!file) DebugPrint("Could not open grid file grids\\%s\n", gridName ? gridName : "");
    MissionFileResult fatal;
    const int32_t slots = CountSlkSlotsIn(file, path.c_str(), &fatal);
    if (file) std::fclose(file);
    if (fatal.fatal) FatalExit(fatal.exitCode);
    return slots;
}

// Gives the place where the lode is kept, for reading or writing: the live citadel's m_baseValue
// once it exists, otherwise the layout's number. Null for an index out of range. The pointer lasts
// no longer than the next FreeGridCitadels.
int32_t* CitadelLode(int32_t citadel) {
    if (citadel < 0 || citadel >= gCitadelCount || !gCitadelLayouts) return nullptr;
    if (gCitadelTable && gCitadelTable[citadel]) return &gCitadelTable[citadel]->m_baseValue;
    return &gCitadelLayouts[citadel].lode;
}
