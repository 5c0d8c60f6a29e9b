/*
 * Decides whether a hidden picture with scrolling text may be shown, reads that picture from a
 * small pack file and runs the display loop. StartHiddenScreen stores the gate's answer in
 * gHiddenScreenAllowed; RunHiddenScreen does not look at that flag, so the check belongs to its
 * caller. RunHiddenScreen loads the pack, pulls the palette and picture out through
 * ReadHiddenEntry, decodes both as bitmaps, draws the unscrambled lines on a tall surface and
 * scrolls a slice of it over the picture. The palettes on display are changed once the data has
 * passed its checks, and the game's own are put back before returning.
 */
#include "frame/HiddenScreen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/DriverClient.h"
#include "frame/LittleEndian.h"
#include "frame/ResourcePack.h"
#include "platform/clock/Clock.h"
#include "platform/fs/GameFs.h"
#include "platform/gdi/Canvas8.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/TextDraw.h"
#include "platform/registry/Registry.h"
#include "platform/window/Window.h"

// Stays 0, which means shut, until StartHiddenScreen has run, so a check made too early reads as a
// refusal.
int32_t gHiddenScreenAllowed = 0;

namespace {
std::string gHiddenPackOverride;
} // namespace

// The pointer refers to the stored string itself, so it holds good until the next
// SetHiddenScreenPack.
const char* HiddenScreenPack() {
    return gHiddenPackOverride.empty() ? nullptr : gHiddenPackOverride.c_str();
}

// Null and an empty path both clear the override, after which HiddenScreenPack gives null again.
void SetHiddenScreenPack(const char* path) {
    gHiddenPackOverride = path ? path : "";
}

namespace {

// Everything stored is kept scrambled in the program: each byte combined with a key.
constexpr uint8_t kNameKey = 0x5D;
// The list has a key of its own, so Plain must be handed the same key its table was built with;
// the wrong one gives garbage, not an error.
constexpr uint8_t kLineKey = 0xA7;

// XOR with the same key undoes itself: 'A' is 0x41, stored as 0x41 ^ 0x5D = 0x1C, and 0x1C ^ 0x5D
// is 0x41 again.
std::string Unscramble(const uint8_t* bytes, size_t size, uint8_t key) {
    std::string s;
    for (size_t i = 0; i < size; ++i) s.push_back(static_cast<char>(bytes[i] ^ key));
    return s;
}

// Built from a literal at compile time when declared constexpr, so the table holds the already
// combined bytes. N is deduced from the literal and counts its closing zero.
template <size_t N> struct Scrambled {
    std::array<uint8_t, N> bytes{};
    constexpr Scrambled(const char (&text)[N], uint8_t key) {
        for (size_t i = 0; i < N; ++i) bytes[i] = static_cast<uint8_t>(text[i] ^ key);
    }
    // N - 1 leaves out the closing zero, which was scrambled along with the text and would
    // otherwise end up inside the string.
    std::string Plain(uint8_t key) const { return Unscramble(bytes.data(), N - 1, key); }
};

constexpr Scrambled kPackFile("halvoren.hsc", kNameKey);
constexpr Scrambled kFontFace("Arial", kNameKey);
constexpr Scrambled kPaletteName("media\\hidden\\palette.bmp", kNameKey);
constexpr Scrambled kPictureName("media\\hidden\\picture.bmp", kNameKey);
constexpr Scrambled kMatchA("crackteam", kNameKey);
constexpr Scrambled kMatchB("pirate copy", kNameKey);

// A registry text, scrambled like the names; the places' texts are of many lengths, so each is kept
// in room for the longest.
struct ScrambledPlaceText {
    static constexpr size_t kRoom = 64;
    std::array<uint8_t, kRoom> bytes{};
    size_t size = 0;
    constexpr ScrambledPlaceText(const char* text) {
        // Stops at the closing zero or at 64 characters, whichever comes first, so a longer text
        // would be cut. The zero is not stored; size tells Plain where the text ends.
        while (text[size] && size < kRoom) {
            bytes[size] = static_cast<uint8_t>(text[size] ^ kNameKey);
            ++size;
        }
    }
    std::string Plain() const { return Unscramble(bytes.data(), size, kNameKey); }
};

struct Place {
    ScrambledPlaceText key;
    ScrambledPlaceText value;
};
// The gate's places; a place that cannot be opened is skipped.
constexpr Place kSearchedValues[15] = {
    {"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "RegisteredOwner"},
    {"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "RegisteredOrganization"},
    {"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion", "RegisteredOwner"},
    {"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion", "RegisteredOrganization"},
    {"HKCU\\Software\\Microsoft\\MS Setup (ACME)\\User Info", "DefName"},
    {"HKCU\\Software\\Microsoft\\MS Setup (ACME)\\User Info", "DefCompany"},
    {"HKLM\\System\\CurrentControlSet\\Control", "Current User"},
    {"HKLM\\Network\\Logon", "username"},
    {"HKCU\\Network\\Persistent", "UserName"},
    {"HKLM\\Software\\Halvoren", "Owner"},
    {"HKLM\\Software\\Halvoren", "Company"},
    {"HKCU\\Software\\Halvoren", "Player"},
    {"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "ProductId"},
    {"HKCU\\Control Panel\\Desktop", "Wallpaper"},
    {"HKCU\\Control Panel\\Desktop", "ScreenSaveActive"},
};
// For these two the data does not matter: a value that can be read at all closes the gate.
constexpr Place kPresentValues[2] = {
    {"HKLM\\Software\\Halvoren\\Review", "Copy"},
    {"HKCU\\Software\\Halvoren\\Review", "Copy"},
};
// The names of the keys found below these two are searched, not their values.
constexpr ScrambledPlaceText kSearchedKeys[2] = {"HKLM\\Software", "HKCU\\Software"};
// Here the data of each value is searched, and its name is ignored.
constexpr ScrambledPlaceText kSearchedDataKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The list, one line per row: the first text, a '|', the second text.
constexpr Scrambled
    kLines("HALVOREN|\n|a game of tanks and terrain\n|of citadels, towers and the sky above them\n"
           "|\nPROGRAMMING|\n|the frame, the heap and the screens\n|the world and its objects\n"
           "|the units and their paths\n|the sides and the strategist\n"
           "|the Wraith, its cameras and its panel\n|the network session\n"
           "|the missions, their files and scripts\n|the renderer and the card\n"
           "|the ground and the sky\n|the sound, the music and the videos\n|\nART|\n"
           "|terrain and its tiles\n|vehicles and buildings\n|soldiers and their sprites\n"
           "|the menus and their pictures\n|the panel and the overhead map\n"
           "|explosions, smoke and debris\n|\nSOUND AND MUSIC|\n|effects\n|speech\n"
           "|the music of the menus\n|the music of the missions\n|\nMISSIONS|\n"
           "|the training grounds\n|the campaign's worlds\n|the network arenas\n"
           "|the scripts that run them\n|\nTESTING|\n|every level, played again and again\n"
           "|every file, read whole and read broken\n|every machine of a network game, in step\n"
           "|every frame, looked at\n|\nTOOLS|\n|the data generator\n|the model converter\n"
           "|the level builder\n|the sound packer\n|\nWITH THANKS|\n|to the families who waited\n"
           "|to the friends who played the first builds\n|to everyone who played\n|\n",
           kLineKey);

// A row is stored when its newline is met, so text after the last newline would be dropped; the
// list must end with one.
std::vector<std::string> SplitLines() {
    std::vector<std::string> rows;
    std::string all = kLines.Plain(kLineKey), row;
    for (char c : all) {
        if (c == '\n') {
            rows.push_back(row);
            row.clear();
        } else {
            row.push_back(c);
        }
    }
    return rows;
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A substring search that ignores case, so "The CrackTeam 7" matches. Only the text is lowered, so
// both stored patterns must be written in lower case.
bool MatchesEither(const std::string& text) {
    const std::string lower = Lower(text);
    return lower.find(kMatchA.Plain(kNameKey)) != std::string::npos ||
           lower.find(kMatchB.Plain(kNameKey)) != std::string::npos;
}

// Largest entry the hidden pack may hold: a full-screen picture and its header, with room to spare.
constexpr uint32_t kLargestEntry = 4u << 20;
// Bytes that stand before an entry's data at its offset; they are stepped over, not read.
constexpr uint32_t kEntryHeader = 12;
constexpr uint32_t kRecordSizes = 12; // unpacked size, packed size, offset

} // namespace

std::string HiddenPackName() {
    return kPackFile.Plain(kNameKey);
}
std::string HiddenPaletteEntry() {
    return kPaletteName.Plain(kNameKey);
}
std::string HiddenPictureEntry() {
    return kPictureName.Plain(kNameKey);
}

// The list is unscrambled and split again on each call, here and in HiddenLine; nothing is kept
// between calls.
size_t HiddenLineCount() {
    return SplitLines().size();
}

// "ART|" gives "ART" with the flag true; "|speech" gives "speech" with the flag false; a bare "|"
// gives an empty line with the flag false. An index past the end returns an empty string and
// leaves the flag as it was.
std::string HiddenLine(size_t index, bool* isFirstText) {
    const std::vector<std::string> rows = SplitLines();
    if (index >= rows.size()) return {};
    const std::string& row = rows[index];
    const size_t bar = row.find('|');
    // Without a bar, find gives npos, and substr then takes the whole row as the first text.
    const std::string first = row.substr(0, bar),
                      second = bar == std::string::npos ? "" : row.substr(bar + 1);
    if (isFirstText) *isFirstText = !first.empty();
    return first.empty() ? second : first;
}

// The pack starts with a little-endian count, followed by one record per entry: name length, name
// without a closing zero, unpacked size, packed size and offset. The records are walked in order,
// because the name lengths differ and a record's place is known only from those before it. The
// first record with the wanted name decides the result.
bool ReadHiddenEntry(const uint8_t* pack, size_t size, const char* name, std::vector<uint8_t>& out) {
    out.clear();
    if (!pack || !name || size < 4) return false;
    const size_t nameLength = std::strlen(name);
    const uint32_t count = Le32(pack);
    // A count beyond the records the file can hold is a lie.
    if (count > (size - 4) / kPackRecordFixedBytes) return false;
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        // at never passes size, so the unsigned subtraction cannot wrap; each check below keeps
        // that true for the next round.
        if (size - at < 4) return false;
        const uint32_t length = Le32(pack + at);
        // The test that follows compares the length with the bytes left instead of adding it to
        // at, so a huge length cannot wrap round. With size 100, at 60 and length 30, 40 - 12 = 28
        // is less than 30 and the pack is refused.
        at += 4;
        // Any name that fits the file is read past; only the one asked for is compared.
        if (size - at < kRecordSizes || size - at - kRecordSizes < length) return false;
        const uint8_t* entryName = pack + at;
        at += length;
        const uint32_t unpacked = Le32(pack + at), packed = Le32(pack + at + 4), offset = Le32(pack + at + 8);
        at += kRecordSizes;
        // The match is exact, including case and backslashes. Lengths are compared first so that
        // memcmp stays inside both names.
        if (length != nameLength || std::memcmp(entryName, name, length) != 0) continue;
        // A packed size of 0 marks an entry stored as it is, which then takes up its unpacked size
        // in the file.
        const uint64_t stored = packed ? packed : unpacked;
        if (unpacked == 0 || unpacked > kLargestEntry || offset == 0) return false;
        // Summed in 64 bits, since an offset near the 32-bit limit plus the sizes would wrap to a
        // small number and pass.
        if (uint64_t{offset} + kEntryHeader + stored > size) return false;
        const uint8_t* data = pack + offset + kEntryHeader;
        if (!packed) {
            out.assign(data, data + unpacked);
            return true;
        }
        // Expanded as the pack's own reader expands an entry; pairs that stop short would leave the
        // picture's end undefined.
        out.resize(unpacked);
        if (ExpandPackPairs(data, packed, out.data(), unpacked) != unpacked) {
            out.clear();
            return false;
        }
        return true;
    }
    return false;
}

bool ReadHiddenPalette(const std::vector<uint8_t>& bitmap, plat::PaletteEntry (&palette)[256]) {
    // A 14-byte file header and a 40-byte info header put the colour table at 54; 256 colours of 4
    // bytes take 1024, so it ends at 1078. The table is taken to be there without reading the info
    // header's size.
    constexpr size_t kTable = 54, kPixelsAt = 1078;
    if (bitmap.size() < kPixelsAt || bitmap[0] != 'B' || bitmap[1] != 'M') return false;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = bitmap.data() + kTable + 4 * i;
        // Bitmap colours are stored blue, green, red and a spare byte, so the first and third
        // change places.
        palette[i] = {e[2], e[1], e[0], 0};
    }
    return true;
}

// Width and height are written only on success, while pixels is emptied at once. The rows come out
// without padding, so row y starts at y * width.
bool ReadHiddenPicture(const std::vector<uint8_t>& bitmap, int32_t* width, int32_t* height,
                       std::vector<uint8_t>& pixels) {
    pixels.clear();
    if (bitmap.size() < 54 || bitmap[0] != 'B' || bitmap[1] != 'M') return false;
    // Standard bitmap header fields: pixel offset at 10, width at 18, height at 22, bits per pixel
    // at 28 and compression at 30. The 54-byte minimum covers them all.
    const uint32_t offset = Le32(bitmap.data() + 10);
    const int32_t w = static_cast<int32_t>(Le32(bitmap.data() + 18));
    const int32_t h = static_cast<int32_t>(Le32(bitmap.data() + 22));
    const uint16_t bits = static_cast<uint16_t>(bitmap[28] | (bitmap[29] << 8));
    const uint32_t compression = Le32(bitmap.data() + 30);
    // INT32_MIN is turned away because its negation on the next line does not fit in an int32_t.
    if (bits != 8 || compression != 0 || w <= 0 || w > 4096 || h == 0 || h == INT32_MIN) return false;
    const int32_t rows = h < 0 ? -h : h;
    if (rows > 4096) return false;
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 637 gives (637 + 3) & ~3 = 640.
    const uint64_t stride = (static_cast<uint64_t>(w) + 3) & ~uint64_t{3};
    // The 64-bit sum keeps a large offset from wrapping. Once it passes, each row copied below
    // lies within the bitmap.
    if (uint64_t{offset} + stride * rows > bitmap.size()) return false;
    pixels.resize(static_cast<size_t>(w) * rows);
    for (int32_t y = 0; y < rows; ++y) {
        const int32_t sourceRow = h > 0 ? rows - 1 - y : y; // bottom-up rows turned upright
        std::memcpy(pixels.data() + static_cast<size_t>(y) * w, bitmap.data() + offset + stride * sourceRow,
                    static_cast<size_t>(w));
    }
    *width = w;
    *height = rows;
    return true;
}

// tm_mon counts from 0 and tm_year from 1900, hence the additions. All three fields must be within
// their limits for a date to count: for the file, 10 June 1996 does (10, 6, 1996), while 25 June
// 1996 does not, as 25 is over 22. Either date alone is enough to answer true.
bool HiddenDateTooEarly(const std::tm& fileTime, const std::tm& today) {
    // Field by field, each on or before its own limit: 22 August 1996 and 14 September 1996.
    const bool fileEarly =
        fileTime.tm_mday <= 22 && fileTime.tm_mon + 1 <= 8 && fileTime.tm_year + 1900 <= 1996;
    const bool todayEarly = today.tm_mday <= 14 && today.tm_mon + 1 <= 9 && today.tm_year + 1900 <= 1996;
    return fileEarly || todayEarly;
}

int32_t HiddenScreenTest() {
    struct stat st {};
    // If the program file cannot be found or read, fileTime keeps its zeros. That reads as day 0,
    // month 1, year 1900, which counts as too early, so the gate stays shut.
    std::tm fileTime{}, today{};
    char path[PATH_MAX];
    // readlink adds no closing zero, so one byte is held back for the one written below.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) {
        path[n] = 0;
        if (stat(path, &st) == 0) {
            const std::time_t t = st.st_ctime;
            localtime_r(&t, &fileTime);
        }
    }
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &today);
    if (HiddenDateTooEarly(fileTime, today)) return 1;

    const plat::RegistryView& registry = plat::Registry();
    // The dates were tested first, so the registry is not read when they already refuse. From here
    // on the first match ends the test.
    for (const Place& p : kSearchedValues) {
        auto data = registry.Query(p.key.Plain(), p.value.Plain());
        if (data && MatchesEither(*data)) return 1;
    }
    for (const Place& p : kPresentValues)
        if (registry.Query(p.key.Plain(), p.value.Plain())) return 1;
    for (const ScrambledPlaceText& key : kSearchedKeys)
        for (const std::string& sub : registry.EnumKeys(key.Plain()))
            if (MatchesEither(sub)) return 1;
    for (const auto& [name, data] : registry.EnumValues(kSearchedDataKey.Plain()))
        if (MatchesEither(data)) return 1;
    return 0;
}

void StartHiddenScreen() {
    // The test's answer is turned round: its 0 for allowed becomes 1 in the flag.
    gHiddenScreenAllowed = HiddenScreenTest() == 0 ? 1 : 0;
    // The front end's credits screen shows the screen on the main thread when the gate allowed it.
    static const int kOwnPages = 0;
    BrastelRAMRegionLock(&kOwnPages);
}

// The screen itself

namespace {

// One row of the list takes 15 pixels, so the 1740-pixel surface has room for 116 rows.
constexpr int32_t kTextWidth = 400, kTextHeight = 1740, kLineStep = 15;
// The text starts at screen row 394 and its top edge climbs until it has passed row 148.
constexpr int32_t kTextLeft = 116, kWindowStart = 394, kWindowEnd = 148;
constexpr uint32_t kStepMs = 30, kHeldStepMs = 48;
constexpr size_t kLargestPack = 16u << 20;
constexpr int32_t kSecondTextIndent = 60;

// The bytes are meaningful only when this returns true; a file over the limit may leave part of
// itself behind.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = plat::Fs().Open(path, "rb");
    if (!f) return false;
    bytes.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // Tested before the block is added, so the buffer does not hold more than 16 MiB however
        // large the file is.
        if (bytes.size() + n > kLargestPack) {
            std::fclose(f);
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    std::fclose(f);
    return true;
}

} // namespace

int32_t RunHiddenScreen(const char* packPath) {
    plat::Display2D* display = gDirectDraw;
    plat::Surface8* back = gBackSurface;
    plat::Surface8* primary = gPrimarySurface;
    // Returning here leaves the display untouched, as do the failures below up to the palette
    // change.
    if (!display || !back || !primary) return 0;
    std::vector<uint8_t> pack, paletteEntry, pictureEntry, pixels;
    // The pack lies among the game's files, as the resource pack does.
    const std::string path = packPath ? packPath : HiddenPackName();
    if (!ReadWholeFile(path, pack)) return 0;
    plat::PaletteEntry colours[256];
    int32_t width = 0, height = 0;
    // The order matters: each reader works on what the one before it filled in, and || stops at
    // the first failure.
    if (!ReadHiddenEntry(pack.data(), pack.size(), HiddenPaletteEntry().c_str(), paletteEntry) ||
        !ReadHiddenPalette(paletteEntry, colours) ||
        !ReadHiddenEntry(pack.data(), pack.size(), HiddenPictureEntry().c_str(), pictureEntry) ||
        !ReadHiddenPicture(pictureEntry, &width, &height, pixels))
        return 0;

    std::unique_ptr<plat::Palette8> palette = display->CreatePalette(colours);
    std::unique_ptr<plat::Surface8> picture = display->CreateSurface(width, height);
    std::unique_ptr<plat::Surface8> text = display->CreateSurface(kTextWidth, kTextHeight);
    if (!palette || !picture || !text) return 0;
    plat::Surface8::Locked locked{};
    if (!picture->Lock(&locked)) return 0;
    // Copied row by row because a surface's pitch can be wider than its picture, while pixels has
    // no padding.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(locked.px + static_cast<size_t>(y) * locked.pitch,
                    pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width));
    picture->Unlock();

    // Colour 0 is both the ground and the colour key, so the picture shows through wherever no
    // letter was drawn.
    text->Fill(nullptr, 0);
    text->SetColorKey(0, 0);
    std::unique_ptr<plat::Font> font = plat::Font::Create(kFontFace.Plain(kNameKey).c_str(), 14, 700);
    // Without a font the text surface stays blank and the picture is still shown for the full run.
    if (font) {
        plat::TextStyle first, second;
        first.font = second.font = font.get();
        first.extraSpacing = second.extraSpacing = 1;
        // The surfaces hold palette indexes, so the wanted colours are matched against the
        // picture's own palette and not the game's.
        first.colour = plat::PaletteMatch(palette->Entries(), plat::MakeRgb(43, 83, 28));
        second.colour = plat::PaletteMatch(palette->Entries(), plat::MakeRgb(148, 156, 82));
        // The second test stops before a row would start beyond the surface: row 115 starts at
        // 1725, row 116 would start at 1740.
        for (size_t i = 0; i < HiddenLineCount() && static_cast<int32_t>(i) * kLineStep < kTextHeight; ++i) {
            bool isFirst = false;
            const std::string line = HiddenLine(i, &isFirst);
            const int32_t y = static_cast<int32_t>(i) * kLineStep;
            plat::Rect rect{isFirst ? 0 : kSecondTextIndent, y, kTextWidth, kTextHeight};
            plat::DrawText8(text.get(), nullptr, isFirst ? first : second, line.c_str(), -1, &rect,
                            plat::kTextExpandTabs | plat::kTextWordBreak);
        }
    }

    // The new palette belongs to this function and is destroyed on return, so the old ones must be
    // back on both surfaces by then.
    plat::Palette8* oldPrimary = primary->GetPalette();
    plat::Palette8* oldBack = back->GetPalette();
    primary->SetPalette(palette.get());
    back->SetPalette(palette.get());

    plat::GameWindowQueue& window = plat::GameWindow();
    // The slice of text from sourceTop to sourceBottom is drawn at windowTop. At first its bottom
    // grows by 1 while windowTop falls by 1, so its lower edge stays at row 395. When windowTop
    // reaches 147 the slice is 248 rows high; from then on sourceTop advances too, and the text
    // runs through a window of fixed height.
    int32_t sourceTop = 0, sourceBottom = 1, windowTop = kWindowStart, tail = kWindowStart + 1;
    bool revealed = false, held = false, done = false;
    uint32_t last = plat::NowMs();
    const plat::Rect whole{0, 0, 640, 480};
    while (!done) {
        plat::Msg m;
        while (!done && window.Peek(m, true)) {
            // A release counts only after a press seen by this loop, so letting go of a click made
            // before the screen opened does not end it.
            if (m.message == plat::WM_LBUTTONDOWN) held = true;
            if (m.message == plat::WM_LBUTTONUP && held) done = true; // letting go ends the screen
            // The quit is the game's: put back for its own loop, which this one then leaves to.
            if (m.message == plat::WM_QUIT) {
                window.PostQuit(static_cast<int32_t>(m.wParam));
                done = true;
            }
        }
        const uint32_t now = plat::NowMs();
        // A step is taken after 31 ms, or after 48 ms while the button is held, which slows the
        // scrolling. The unsigned difference stays right when the clock wraps.
        if (done || now - last <= (held ? kHeldStepMs - 1 : kStepMs)) continue;
        last = now;
        // A picture larger than 640 x 480 is cut to its top left part.
        const plat::Rect source{0, 0, std::min(width, 640), std::min(height, 480)};
        back->BlitFast(0, 0, *picture, &source, false);
        if (sourceBottom > sourceTop) {
            const plat::Rect rows{0, sourceTop, kTextWidth, std::min(sourceBottom, kTextHeight)};
            // Keeps the slice from running past the bottom of the 480-row screen.
            const int32_t visible = std::min(rows.bottom - rows.top, 480 - windowTop);
            if (visible > 0) {
                const plat::Rect cut{0, rows.top, kTextWidth, rows.top + visible};
                back->BlitFast(kTextLeft, windowTop, *text, &cut, true);
            }
        }
        primary->BlitFast(0, 0, *back, &whole, false);
        display->Present();
        if (sourceBottom <= kTextHeight - 1)
            ++sourceBottom;
        else
            revealed = true;
        // The last decrement is made at 148, so windowTop comes to rest at 147.
        if (windowTop >= kWindowEnd)
            --windowTop;
        else if (sourceTop < kTextHeight)
            ++sourceTop;
        // Once the last row has come in, 248 rows are still showing. tail drops from 395 to 147 in
        // 248 steps, one for each of them, so the loop ends just as the text has gone.
        if (revealed && --tail < kWindowEnd) done = true;
    }
    primary->SetPalette(oldPrimary);
    back->SetPalette(oldBack);
    gFullRedraw = 1; // the game's own screen comes back whole
    return 1;
}
