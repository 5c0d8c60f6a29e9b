/*
 * Turns the running campaign into bytes and back, and moves those bytes between the named saves
 * and the working copy. EncodeCampaign walks systems and planets through a Writer;
 * ReadCampaignBytes walks the same order through a Reader into a DecodedCampaign, and
 * DecodeCampaign then hands the result to the globals. Writer and reader must change together, as
 * the layout carries no field tags. Loading a named save checks its bytes, copies them over the
 * working copy and sends the shell to the mission or to the map, which reads the working copy on
 * entry.
 */
#include "frontend/CampaignFiles.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/GameFile.h"
#include "frame/LittleEndian.h"
#include "frame/TextCopy.h"
#include "frontend/Campaign.h"
#include "frontend/CampaignConfig.h"
#include "frontend/CampaignForms.h"
#include "frontend/PauseFileScreens.h"
#include "frontend/PauseScreens.h"
#include "frontend/Shell.h"
#include "frontend/ShellStates.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "net/NetSetup.h"
#include "platform/fs/GameFs.h"
#include "render/ModelBitmapCache.h"

int32_t gCampaignFileScreen = 0;
int32_t gCampaignReload = 0;

namespace {

const char* const kTempPath = "saves\\temp";
constexpr int32_t kSetupRecordBytes = kSetupRecordInts * 4;
constexpr int32_t kCampaignTextLimit = kLevelDescriptionBytes - 1; // the longest text a campaign holds

// Appends values byte by byte through Put32 and Put16, so the file does not depend on the
// machine's byte order.
class Writer {
public:
    void Int(int32_t v) {
        uint8_t b[4];
        Put32(b, static_cast<uint32_t>(v));
        bytes.insert(bytes.end(), b, b + 4);
    }
    void Short(int16_t v) {
        uint8_t b[2];
        Put16(b, static_cast<uint16_t>(v));
        bytes.insert(bytes.end(), b, b + 2);
    }
    void Float(float v) { Int(static_cast<int32_t>(std::bit_cast<uint32_t>(v))); }
    // A null text is written as length 0, just like an empty one. The terminator is not stored:
    // "ALPHA" takes 4 + 5 = 9 bytes.
    void Text(const char* text) {
        const size_t length = text ? std::strlen(text) : 0;
        Int(static_cast<int32_t>(length));
        bytes.insert(bytes.end(), text, text + length);
    }
    void Raw(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    std::vector<uint8_t> bytes;
};

// Reads in step over the file's bytes; a value that is not there, or out of its range, fails the
// reader, and every later read then fails too.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool ok() const { return m_ok; }
    size_t at() const { return m_at; }
    void Fail() { m_ok = false; }
    // The room left is tested as m_size - m_at, which cannot wrap because m_at moves only after
    // such a test; a sum of m_at and size could. A failed read leaves m_at in place, so at() still
    // tells where reading stopped.
    bool Take(void* out, size_t size) {
        if (!m_ok || m_size - m_at < size) return m_ok = false;
        std::memcpy(out, m_data + m_at, size);
        m_at += size;
        return true;
    }
    // Gives 0 once the reader has failed, because the buffer starts zeroed and Take leaves it
    // alone. Callers can therefore read several values in a row and test ok() afterwards.
    int32_t Int() {
        uint8_t b[4] = {};
        Take(b, 4);
        return static_cast<int32_t>(Le32(b));
    }
    // Returns the lower bound after a failure, so a count or index stays in range even before the
    // caller looks at ok(). With IntIn(1, 7), a stored 9 fails the reader and gives 1.
    int32_t IntIn(int32_t least, int32_t most) {
        const int32_t v = Int();
        if (v < least || v > most) m_ok = false;
        return m_ok ? v : least;
    }
    int16_t Short() {
        uint8_t b[2] = {};
        Take(b, 2);
        return static_cast<int16_t>(Le16(b));
    }
    // NaN and infinity fail the reader too, so a planet is built from finite positions, scales and
    // periods.
    float Float() {
        const float v = std::bit_cast<float>(static_cast<uint32_t>(Int()));
        if (!std::isfinite(v)) m_ok = false;
        return m_ok ? v : 0.0f;
    }
    std::string Text(int32_t limit) {
        // A negative length fails here, before the casts to size_t below could turn it into a huge
        // one.
        const int32_t length = IntIn(0, limit);
        std::string text;
        if (!m_ok || m_size - m_at < static_cast<size_t>(length)) {
            m_ok = false;
            return text;
        }
        text.assign(reinterpret_cast<const char*>(m_data + m_at), static_cast<size_t>(length));
        m_at += static_cast<size_t>(length);
        // A text with a terminator inside would read differently from what was written.
        if (text.find('\0') != std::string::npos) m_ok = false;
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

// The order of these writes is the file layout and has to match ReadPlanet step for step. A planet
// without a level ends at its has-level int, and the reader stops at the same place.
void WritePlanet(Writer& w, const Planet& p) {
    w.Text(p.name);
    for (float v : p.position) w.Float(v);
    w.Float(p.radialOffset);
    w.Short(p.angle);
    w.Float(p.orbitRadius);
    w.Int(p.textureSlot);
    w.Float(p.scale);
    w.Float(p.spinPeriod);
    w.Int(p.hasLevel);
    if (!p.hasLevel) return;
    w.Text(p.levelFile);
    w.Text(p.description.c_str());
    w.Int(p.won);
    w.Int(p.reward);
    // The block is laid out by hand: 1024 bytes of text, then sent, available, level and cost at
    // offsets 1024, 1028, 1032 and 1036, which makes the 1040 bytes ReadSpy takes.
    uint8_t spy[sizeof(SpyReport)];
    std::memcpy(spy, p.spy.text, sizeof p.spy.text);
    Put32(spy + kSpyTextBytes, static_cast<uint32_t>(p.spy.sent));
    Put32(spy + kSpyTextBytes + 4, static_cast<uint32_t>(p.spy.available));
    Put32(spy + kSpyTextBytes + 8, static_cast<uint32_t>(p.spy.level));
    Put32(spy + kSpyTextBytes + 12, static_cast<uint32_t>(p.spy.cost));
    w.Raw(spy, sizeof spy);
    if (MapTextsHoldProbeReports()) {
        // The second block carries the probe's report: its text, the numbers left 0.
        uint8_t probe[sizeof(SpyReport)] = {};
        CopyTextInto(reinterpret_cast<char*>(probe), kSpyTextBytes, p.probeReport.c_str());
        w.Raw(probe, sizeof probe);
    } else {
        w.Raw(spy, sizeof spy); // the block is written twice; the second copy is the one read last
    }
    w.Int(p.probeAvailable);
    w.Int(p.probeActive);
    w.Int(p.probeCost);
}

void ReadSpy(Reader& r, SpyReport* spy) {
    uint8_t block[sizeof(SpyReport)];
    // On a failed read the report keeps what the caller had in it.
    if (!r.Take(block, sizeof block)) return;
    std::memcpy(spy->text, block, sizeof spy->text);
    // The stored text may fill all 1024 bytes, so the last one is forced to a terminator before
    // the text is used as a string.
    spy->text[kSpyTextBytes - 1] = 0;
    spy->sent = static_cast<int32_t>(Le32(block + kSpyTextBytes));
    spy->available = static_cast<int32_t>(Le32(block + kSpyTextBytes + 4));
    spy->level = static_cast<int32_t>(Le32(block + kSpyTextBytes + 8));
    spy->cost = static_cast<int32_t>(Le32(block + kSpyTextBytes + 12));
}

std::unique_ptr<Planet> ReadPlanet(Reader& r) {
    const std::string name = r.Text(kPlanetTextBytes - 1);
    float position[3];
    for (float& v : position) v = r.Float();
    const float offset = r.Float();
    const int16_t angle = r.Short();
    const float orbit = r.Float();
    // Held to 0 to 49, the capacity of the campaign's tables, since the slot is later used as an
    // index.
    const int32_t slot = r.IntIn(0, kCampaignTableCapacity - 1);
    const float scale = r.Float();
    const float period = r.Float();
    const int32_t hasLevel = r.Int();
    if (!r.ok()) return nullptr;
    auto planet = std::make_unique<Planet>(name.c_str(), position, offset, angle, orbit, slot, scale, period);
    if (!hasLevel) return planet;
    planet->hasLevel = 1;
    const std::string levelFile = r.Text(kPlanetTextBytes - 1);
    // The planet's mission is a file of the levels' folder; a name that reaches elsewhere refuses
    // the file. (An empty name names no file: such a planet's launch finds nothing and stays.)
    if (!levelFile.empty() && !IsBareFileName(levelFile.c_str())) r.Fail();
    CopyTextInto(planet->levelFile, levelFile.c_str());
    planet->description = r.Text(kCampaignTextLimit);
    // Any non-zero value is stored as 1, as with hasLevel above.
    planet->won = r.Int() ? 1 : 0;
    planet->reward = r.Int();
    ReadSpy(r, &planet->spy);
    if (MapTextsHoldProbeReports()) {
        SpyReport probe{};
        ReadSpy(r, &probe);
        planet->probeReport = probe.text;
    } else {
        ReadSpy(r, &planet->spy);
    }
    planet->probeAvailable = r.Int();
    planet->probeActive = r.Int();
    planet->probeCost = r.Int();
    // A failure anywhere in the level part drops the whole planet; ReadCampaignBytes takes the
    // null as a failed file.
    return r.ok() ? std::move(planet) : nullptr;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
    std::FILE* file = plat::Fs().Open(path, "rb");
    if (!file) return false;
    bytes->clear();
    uint8_t chunk[8192];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes->insert(bytes->end(), chunk, chunk + got);
    // fread gives 0 both at the end and on an error. ferror tells them apart, so a file read
    // halfway counts as not read.
    const bool whole = !std::ferror(file);
    std::fclose(file);
    return whole;
}

// Writes beside the target and moves the whole file into its place.
bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes) {
    const std::string scratch = std::string(path) + ".tmp";
    std::FILE* file = plat::Fs().Open(scratch, "wb");
    if (!file && plat::Fs().MakeDir("saves") == 0) file = plat::Fs().Open(scratch, "wb"); // a first save
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may reach the disk, and fail, only here.
    ok = std::fclose(file) == 0 && ok;
    if (ok && plat::Fs().Rename(scratch, path)) return true;
    plat::Fs().Delete(scratch);
    return false;
}

// Named saves get their path here and nowhere else in these functions, so the name check comes
// before any file access. snprintf returns the length it wanted, so 256 or more means the path was
// cut; a name of 64 characters gives 6 + 64 + 4 = 74.
bool NamedSavePath(char (&path)[kCampaignPathBytes], const char* name) {
    if (!IsSafeSaveName(name)) return false;
    const int written = std::snprintf(path, sizeof path, "saves\\%s.sav", name);
    return written > 0 && written < kCampaignPathBytes;
}

void PlaySound(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

} // namespace

bool IsSafeSaveName(const char* name) {
    if (!name || !*name || std::strlen(name) > static_cast<size_t>(kSaveNameLimit)) return false;
    for (const char* c = name; *c; ++c) {
        // The cast keeps bytes from 0x80 up from being negative where char is signed, which would
        // refuse them as control characters. The dot is in the list too, so neither ".." nor an
        // extension can come from the name.
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F || std::strchr(".\\/*?\"<>|:", *c))
            return false;
    }
    return true;
}

std::vector<uint8_t> EncodeCampaign() {
    Writer w;
    Campaign* c = gCampaign;
    if (!c) return {};
    // Encoding changes the campaign itself: the current selection becomes the saved one. After a
    // mission TakeMissionResult marks the planet at these two indices, so they must be the ones
    // the player launched.
    c->savedSystem = c->currentSystem;
    c->savedPlanet = c->currentPlanet;
    // A header of 0 sends a loaded save to the campaign map; LoadCampaignGame takes any other
    // value as a mission to continue.
    w.Int(0);
    w.Text(c->name.c_str());
    w.Int(static_cast<int32_t>(c->systems.size()));
    w.Int(c->fogOffset);
    w.Int(gCampaignCredits);
    for (const auto& system : c->systems) {
        w.Text(system->name.c_str());
        w.Int(static_cast<int32_t>(system->planets.size()));
        for (const auto& planet : system->planets) WritePlanet(w, *planet);
        w.Int(system->unlocked);
        w.Int(system->picture);
    }
    w.Int(c->savedSystem);
    w.Int(c->savedPlanet);
    for (const SetupRecord& record : gLocalSetupRecords)
        for (int32_t v : record) w.Int(v);
    return std::move(w.bytes);
}

namespace {

// What a campaign file holds, read whole but not yet taken into the running game.
struct DecodedCampaign {
    std::unique_ptr<Campaign> campaign;
    int32_t credits = 0;
    // Kept as the file's raw bytes; DecodeCampaign feeds them to ReadSetupRecords.
    uint8_t records[kSetupRecordCount * kSetupRecordBytes] = {};
};

// Reads a campaign file's bytes without touching the running game: false for a file that does not
// read whole.
bool ReadCampaignBytes(const uint8_t* bytes, size_t size, DecodedCampaign* out) {
    if (!bytes) return false;
    Reader r(bytes, size);
    r.Int(); // the header: a mission's offset or 0, which the campaign part does not need
    auto campaign = std::make_unique<Campaign>();
    campaign->name = r.Text(kPlanetTextBytes - 1);
    const int32_t systems = r.IntIn(1, kCampaignMaxSystems);
    campaign->systemCount = systems;
    campaign->fogOffset = r.Int();
    const int32_t credits = r.Int();
    // Testing ok() here and in the planet loop stops at the first bad value instead of filling the
    // remaining entries with defaults.
    for (int32_t s = 0; s < systems && r.ok(); ++s) {
        auto system = std::make_unique<StarSystem>();
        system->name = r.Text(kPlanetTextBytes - 1);
        const int32_t entries = r.IntIn(1, kCampaignMaxSystemEntries);
        system->planetCount = entries;
        for (int32_t j = 0; j < entries && r.ok(); ++j) {
            std::unique_ptr<Planet> planet = ReadPlanet(r);
            if (!planet)
                r.Fail();
            else
                system->planets.push_back(std::move(planet));
        }
        system->unlocked = r.Int() ? 1 : 0;
        system->picture = r.IntIn(1, kSystemPictureCount);
        campaign->systems.push_back(std::move(system));
    }
    const int32_t savedSystem = r.IntIn(-1, systems - 1);
    // After a failure the list may hold fewer systems than were counted, so it is indexed only
    // while ok() holds. A saved system of -1 gives 0 planets here, and the next read then accepts
    // only -1; a system of 3 entries allows planets -1 to 2.
    const int32_t planetsThere =
        r.ok() && savedSystem >= 0 ? campaign->systems[static_cast<size_t>(savedSystem)]->planetCount : 0;
    const int32_t savedPlanet = r.IntIn(-1, planetsThere - 1);
    r.Take(out->records, sizeof out->records);
    if (!r.ok()) {
        DebugPrint("Campaign file refused near byte %zu of %zu\n", r.at(), size);
        return false;
    }
    campaign->savedSystem = campaign->currentSystem = savedSystem;
    campaign->savedPlanet = campaign->currentPlanet = savedPlanet;
    // Run once all systems and planets are in their lists, just before the campaign is handed out.
    campaign->LinkPlanets();
    out->campaign = std::move(campaign);
    out->credits = credits;
    return true;
}

// The first planet made loads the planets' shared model, whose bitmaps go through the model
// bitmap cache: its names are freed again once the file is read, as for a new campaign.
bool ReadPlanetsBracketed(const uint8_t* bytes, size_t size, DecodedCampaign* out) {
    ResetModelBitmapCache();
    const bool read = ReadCampaignBytes(bytes, size, out);
    FreeModelBitmapCache();
    return read;
}

} // namespace

int32_t DecodeCampaign(const uint8_t* bytes, size_t size) {
    DecodedCampaign decoded;
    if (!ReadPlanetsBracketed(bytes, size, &decoded)) return 0;
    // The records go through the one reader that holds their levels in range.
    std::FILE* recordStream = fmemopen(decoded.records, sizeof decoded.records, "rb");
    // The records are parsed before the credits and the campaign are replaced, so a refusal here
    // leaves both as they were.
    const int32_t recordsRead = recordStream ? ReadSetupRecords(recordStream) : 0;
    if (recordStream) std::fclose(recordStream);
    if (!recordsRead) return 0;
    gCampaignCredits = decoded.credits;
    // release() gives up ownership; otherwise the campaign would be deleted with decoded at the
    // end of this function.
    ReplaceCampaign(decoded.campaign.release());
    return 1;
}

bool CampaignFileReads(const uint8_t* bytes, size_t size) {
    DecodedCampaign decoded;
    return ReadPlanetsBracketed(bytes, size, &decoded);
}

// With toTemp set the name is not looked at, so the campaign map passes null.
int32_t SaveCampaign(const char* name, int32_t toTemp) {
    char path[kCampaignPathBytes];
    if (toTemp)
        CopyTextInto(path, kTempPath);
    else if (!NamedSavePath(path, name))
        return 0;
    const std::vector<uint8_t> bytes = EncodeCampaign();
    // Empty means that no campaign is running; returning here keeps the file already on disk.
    if (bytes.empty()) return 0;
    return WriteWholeFile(path, bytes) ? 1 : 0;
}

int32_t LoadCampaign() {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(kTempPath, &bytes)) return 0;
    return DecodeCampaign(bytes.data(), bytes.size());
}

// 0 is also the header of a save without a mission, so the result alone does not show that the
// file was read. LoadCampaignGame calls CopySaveToTemp first for that reason.
int32_t ReadCampaignSaveHeader(const char* name) {
    char path[kCampaignPathBytes];
    if (!NamedSavePath(path, name)) return 0;
    std::FILE* file = plat::Fs().Open(path, "rb");
    if (!file) return 0;
    uint8_t header[4];
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    return read ? static_cast<int32_t>(Le32(header)) : 0;
}

int32_t CopySaveToTemp(const char* name) {
    char path[kCampaignPathBytes];
    std::vector<uint8_t> bytes;
    if (!NamedSavePath(path, name) || !ReadWholeFile(path, &bytes) || bytes.empty()) return 0;
    // The save is read through first: one that does not read would leave the map nothing but a
    // new campaign, and the running one must not be lost for it.
    if (!CampaignFileReads(bytes.data(), bytes.size())) return 0;
    // The bytes go over as they stand, header and any mission part included; the campaign reader
    // skips the header and stops after the set-up records.
    return WriteWholeFile(kTempPath, bytes) ? 1 : 0;
}

int32_t LoadCampaignGame(const char* name) {
    char path[kCampaignPathBytes];
    // The path length is tested before the copy, so a path too long for gPendingSavePath leaves
    // the working copy alone. A shortened path would name a different file.
    if (!NamedSavePath(path, name) || static_cast<size_t>(std::strlen(path)) >= sizeof gPendingSavePath ||
        !CopySaveToTemp(name)) {
        PlaySound(kSoundShellCancel);
        return 0;
    }
    // The load screen goes first: its own dispatcher would otherwise take the shell's message.
    ShowPauseLoadScreen(4);
    gPauseScreen = 0;
    if (ReadCampaignSaveHeader(name) != 0) {
        // The mission continues from the named save itself, while the working copy just written
        // serves the map afterwards.
        CopyTextInto(gPendingSavePath, path);
        gCampaignMission = 1;
        SendShellState(kShellSingleMission);
        return 1;
    }
    // The technology screen is entered with the campaign, its tables, the bitmaps and the local
    // net set-up still held. They are released here, and the reload flag makes EnterCampaignMap
    // rebuild them although it comes from that screen.
    if (GetShellState() == TechnologyScreenState()) {
        gCampaignReload = 1;
        FreeCampaign();
        FreeCampaignConfig();
        FreeAllBitmaps();
        NetTeardownLocal();
    }
    SendShellState(kShellCampaignMap);
    return 1;
}

int32_t SaveCampaignGame(const char* name) {
    // When writing fails the save screen stays open, so the player can try another name.
    if (!SaveCampaign(name, 0)) return 0;
    ShowPauseSaveScreen(4);
    gPauseScreen = 0;
    return 1;
}
