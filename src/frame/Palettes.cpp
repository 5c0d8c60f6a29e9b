/*
 * Holds the 256-colour display palette and derives shade, fog and flash tables from it. A palette
 * starts as a default set of colours, is overlaid with a bitmap's colour table, and is then
 * installed on the surfaces in place of the old one. The table builders copy the palette's entries
 * at the time of the call, so they must be called again after another palette is installed.
 * Flashes and fades are started once and then stepped repeatedly; the steps compare the clock with
 * the start and rewrite the palette's entries.
 */
#include "frame/Palettes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "frame/Display.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "frame/LittleEndian.h"
#include "frame/ResourcePack.h"
#include "platform/clock/Clock.h"
#include "platform/gdi/Canvas8.h"

plat::Palette8* gDisplayPalette = nullptr;
alignas(64) uint8_t gTranslucencyBlock[kTranslucencyRows][256];
// Two views of one block: rows 0 to 15 hold shades and rows 16 to 47 ramp shifts, so
// kTranslucencyRows must be at least 48.
uint8_t (&gShadeTable)[16][256] = *reinterpret_cast<uint8_t (*)[16][256]>(gTranslucencyBlock[0]);
uint8_t (&gRampShiftTable)[32][256] = *reinterpret_cast<uint8_t (*)[32][256]>(gTranslucencyBlock[16]);
uint8_t gTransparentColorTable[256];
uint8_t* gFogTable = nullptr;
uint8_t* gFogDepthLookup[256];
int32_t gFogStart = 0;

namespace {

PaletteEntry* gFlashPalettes[2][4] = {}; // red set, white set
int32_t gFlashSteps = 0;
int32_t gFlashSet = 0;
int32_t gFlashLastTick = 0;

uint32_t SteadyMs() {
    return plat::NowMs();
}
uint32_t (*gClock)() = SteadyMs;
int32_t DefaultTick() {
    // A tick is 32 ms, and it follows whatever clock SetPaletteClock installs.
    return static_cast<int32_t>(gClock() >> 5);
}
int32_t (*gTickSource)() = DefaultTick;

struct FadeState {
    plat::Palette8* palette = nullptr;
    int32_t duration = 0;
    uint32_t start = 0;
    int32_t direction = 0;
    PaletteEntry saved[256];
} gFade;

// Colour count of an information header: colours used, else 1 << bit count; never past the table.
uint32_t ColourCount(const uint8_t* info) {
    uint32_t used = Le32(info + 32);
    uint16_t bits = Le16(info + 14);
    uint32_t count = used ? used : (bits < 9 ? 1u << bits : 256u);
    return count > 256 ? 256 : count;
}

// The base palette as the pack entry gives it; false when it is not there or too short.
bool PaletteFromPack(const char* name, PaletteEntry* out) {
    uint32_t size = 0;
    uint8_t* data = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    if (!data) return false;
    // 1078 is 14 + 40 bytes of headers and 256 colours of 4 bytes. Refusing a shorter entry before
    // the copy leaves out untouched, so the caller's default colours remain.
    if (size < 1078) {
        GameFree(data);
        return false;
    }
    std::memcpy(out, data + 54, 1024);
    const uint8_t* info = data + 14;
    if (Le32(info) == 40 && Le16(info + 14) < 9) {
        uint32_t count = ColourCount(info);
        // The bitmap stores blue first, PaletteEntry red first.
        for (uint32_t i = 0; i < count; ++i) std::swap(out[i].red, out[i].blue);
    }
    GameFree(data);
    return true;
}

// Either way the caller owns the result and frees it through ReleasePalette.
plat::Palette8* NewPalette(plat::Display2D* directDraw, const PaletteEntry* entries) {
    if (directDraw) return directDraw->CreatePalette(entries).release();
    plat::Palette8* palette = new plat::Palette8();
    palette->Set(0, 256, entries);
    return palette;
}

const PaletteEntry* CurrentEntries() {
    return gDisplayPalette ? gDisplayPalette->Entries() : nullptr;
}

// The sizes of a palette bitmap's headers: the colour table follows them.
constexpr uint32_t kBmpFileHeaderBytes = 14;
constexpr uint32_t kBmpInfoHeaderBytes = 40;
constexpr uint32_t kColourTableBytes = 1024;
constexpr uint16_t kMostIndexedBits = 8;

} // namespace

// Null means no fault was found; otherwise the text completes a sentence that starts with the
// file's name. The size is tested first because the later tests read header and table bytes.
const char* PaletteBitmapFault(const char* name) {
    if (!FindPackEntry(name)) return "is missing";
    uint32_t size = 0;
    uint8_t* data = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    if (!data) return "does not read";
    const char* fault = nullptr;
    const uint8_t* info = data + kBmpFileHeaderBytes;
    if (size < kBmpFileHeaderBytes + kBmpInfoHeaderBytes + kColourTableBytes) {
        fault = "is too short to hold a colour table";
    } else if (data[0] != 'B' || data[1] != 'M' || Le32(info) != kBmpInfoHeaderBytes) {
        fault = "does not start with a bitmap's headers";
    } else if (Le16(info + 14) > kMostIndexedBits) {
        fault = "has no colour table: it is no bitmap of 256 colours or fewer";
    } else {
        // A table of nothing but black draws every picture black.
        const uint8_t* table = info + kBmpInfoHeaderBytes;
        bool black = true;
        for (uint32_t i = 0; i < ColourCount(info) && black; ++i)
            black = !table[i * 4] && !table[i * 4 + 1] && !table[i * 4 + 2];
        if (black) fault = "holds no colour but black";
    }
    GameFree(data);
    return fault;
}

// Three bits of red, three of green and two of blue, each stretched to 0 to 255: index 109 (011
// 011 01) gives 109, 109, 85.
void MakeDefaultPalette(PaletteEntry* out) {
    for (int i = 0; i < 256; ++i) {
        out[i].red = static_cast<uint8_t>((i >> 5) * 255 / 7);
        out[i].green = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
        out[i].blue = static_cast<uint8_t>((i & 3) * 255 / 3);
        out[i].flags = 0;
    }
}

// A null name or an entry that does not read is no failure here: the default colours stay.
plat::Palette8* MakePaletteFromBitmap(plat::Display2D* directDraw, const char* name) {
    PaletteEntry entries[256];
    MakeDefaultPalette(entries);
    if (name) PaletteFromPack(name, entries);
    return NewPalette(directDraw, entries);
}

plat::Palette8* MakePaletteWithOverrides(plat::Display2D* directDraw, const char* base,
                                         const char* overrideName) {
    PaletteEntry entries[256];
    MakeDefaultPalette(entries);
    if (base) PaletteFromPack(base, entries);
    FILE* f = OpenGameFile(overrideName, "rb");
    if (f) {
        uint8_t header[54];
        uint8_t table[1024];
        // Both reads must be complete before an entry changes, so a short file leaves the base
        // palette whole.
        if (std::fread(header, 1, 54, f) == 54 && std::fread(table, 1, 1024, f) == 1024) {
            auto take = [&](int from, int to) {
                for (int i = from; i <= to; ++i)
                    entries[i] = PaletteEntry{table[i * 4 + 2], table[i * 4 + 1], table[i * 4], 0};
            };
            // Three ramp rows of 16 come from the override; the other 208 colours stay the base's.
            take(64, 79);
            take(208, 223);
            take(224, 239);
        }
        std::fclose(f);
    }
    return NewPalette(directDraw, entries);
}

void ReleasePalette(plat::Palette8* palette) {
    delete palette;
}

int32_t SetPrimaryPalette(plat::Palette8* palette) {
    if (!palette) return 0;
    if (gPrimarySurface) gPrimarySurface->SetPalette(palette);
    if (gBackSurface) gBackSurface->SetPalette(palette);
    return 1;
}

void ReleaseDisplayPalette() {
    if (!gDisplayPalette) return;
    // No surface may keep pointing at the palette that goes.
    for (plat::Surface8* s : {gPrimarySurface, gBackSurface, gScreenSurfaces[0], gScreenSurfaces[1],
                              gSmallSurface, gExtraSurface})
        if (s && s->GetPalette() == gDisplayPalette) s->SetPalette(nullptr);
    // A running fade would otherwise write into the deleted palette; with none set,
    // StepPaletteFade returns 0.
    if (gFade.palette == gDisplayPalette) gFade.palette = nullptr;
    ReleasePalette(gDisplayPalette);
    gDisplayPalette = nullptr;
}

// Takes ownership of the palette. Pass a new one, since the palette shown so far is deleted first;
// null leaves none installed and returns 0.
int32_t InstallDisplayPalette(plat::Palette8* palette) {
    ReleaseDisplayPalette();
    gDisplayPalette = palette;
    if (!palette) return 0;
    SetPrimaryPalette(palette);
    return 1;
}

// The entry is looked up first because MakePaletteFromBitmap would quietly give default colours
// for a missing one. On 0 from that lookup the current palette stays.
int32_t LoadPalette(const char* name) {
    if (!FindPackEntry(name)) return 0;
    return InstallDisplayPalette(MakePaletteFromBitmap(gDirectDraw, name));
}

// The override is opened here only to learn that it exists: MakePaletteWithOverrides opens it
// again and would pass over a missing one.
int32_t LoadPalette(const char* base, const char* overrideName) {
    FILE* f = OpenGameFile(overrideName, "rb");
    if (!f) return 0;
    std::fclose(f);
    if (!FindPackEntry(base)) return 0;
    return InstallDisplayPalette(MakePaletteWithOverrides(gDirectDraw, base, overrideName));
}

// Gives the index PaletteMatch picks for rgb, or the first pixel's own value when rgb is -1. The
// match is written to that pixel and read back, and the old value is restored before unlocking, so
// the picture is unchanged. A result of -1 means no surface or no lock.
int32_t MatchSurfaceColor(plat::Surface8* surface, int32_t rgb) {
    if (!surface) return -1;
    plat::Surface8::Locked locked;
    if (!surface->Lock(&locked)) return -1;
    uint8_t remembered = locked.px[0];
    if (rgb != -1) {
        PaletteEntry fallback[256];
        MakeDefaultPalette(fallback);
        // The surface's own palette comes before the display's; the default colours serve when
        // there is neither.
        const plat::Palette8* palette = surface->GetPalette() ? surface->GetPalette() : gDisplayPalette;
        locked.px[0] =
            plat::PaletteMatch(palette ? palette->Entries() : fallback, static_cast<uint32_t>(rgb));
    }
    int32_t value = locked.px[0];
    locked.px[0] = remembered;
    surface->Unlock();
    return value;
}

// With rgb -1 the picture's first pixel names the key colour. Low and high ends of the key are the
// same, so it covers one index.
int32_t SetSurfaceColorKey(plat::Surface8* surface, int32_t rgb) {
    int32_t value = MatchSurfaceColor(surface, rgb);
    if (value < 0) return -1;
    surface->SetColorKey(static_cast<uint8_t>(value), static_cast<uint8_t>(value));
    return 0;
}

// Nine rows of 16 from 0 to 143 and three from 192 to 239. Indices outside them are left
// unshifted.
static bool InRamp(int32_t index) {
    return index < 144 || (index >= 192 && index < 240);
}

int32_t CreateTranslucencyTable() {
    PaletteEntry p[256];
    if (CurrentEntries())
        std::memcpy(p, CurrentEntries(), sizeof p);
    else
        MakeDefaultPalette(p);
    // The scaled channels keep their fractions (sixteenths) through the largest-channel test and the
    // distance; only the distance is truncated. Doubles hold every value here exactly.
    for (int level = 0; level < 16; ++level) {
        for (int i = 0; i < 256; ++i) {
            const int ch[3] = {p[i].red, p[i].green, p[i].blue};
            double scaled[3];
            // Level 8 halves a colour: 200, 100, 50 becomes 100, 50, 25. Level 15 is still a
            // sixteenth short of full.
            for (int c = 0; c < 3; ++c) scaled[c] = std::min(255.0, ch[c] * level * 0.0625);
            double w[3] = {1, 1, 1};
            int largest = 0;
            for (int c = 1; c < 3; ++c)
                if (scaled[c] > scaled[largest]) largest = c;
            bool tie = false;
            for (int c = 0; c < 3; ++c)
                if (c != largest && scaled[c] == scaled[largest]) tie = true;
            // A single largest channel is doubled before squaring, so its error counts four times
            // in the distance. Greys and shared maxima weigh all channels alike.
            if (!tie) w[largest] = 2;
            int best = 0;
            int64_t bestDistance = 0x7FFFFFFF;
            for (int k = 0; k < 256; ++k) {
                const double dr = w[0] * std::fabs(scaled[0] - p[k].red);
                const double dg = w[1] * std::fabs(scaled[1] - p[k].green);
                const double db = w[2] * std::fabs(scaled[2] - p[k].blue);
                const auto d = static_cast<int64_t>(dr * dr + dg * dg + db * db);
                // Strictly less, so of equally near entries the lowest index wins.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            gShadeTable[level][i] = static_cast<uint8_t>(best);
        }
    }
    // Shifts run from -16 to 15 and row numbers from 0, so shift 0 is row 16.
    for (int d = -16; d < 16; ++d)
        for (int j = 0; j < 256; ++j) gRampShiftTable[d + 16][j] = RampShift(d, static_cast<uint8_t>(j));
    return 1;
}

// The shift stops at the ends of the index's own row of 16: 0x25 shifted by -8 gives 0x20, by 15
// gives 0x2F.
uint8_t RampShift(int32_t d, uint8_t index) {
    if (!InRamp(index)) return index;
    int base = index & 0xF0;
    int v = index + d;
    if (v < base) v = base;
    if (v > base + 15) v = base + 15;
    return static_cast<uint8_t>(v);
}

// out must hold 8 rows of 256 bytes. Row 0 maps each index to its replacement and is finished
// first, because rows 1 to 7 are computed from it by lowering the replacement by the row number.
// With 0x45 remapped to 0x53, row 2 gives 0x51 and row 5 stops at 0x50. If an old index is listed
// twice, the later replacement holds.
void BuildRemapShadeTable(uint8_t* out, int32_t count, const uint8_t* newIndices, const uint8_t* oldIndices) {
    for (int j = 0; j < 256; ++j) out[j] = static_cast<uint8_t>(j);
    for (int k = 0; k < count; ++k) out[oldIndices[k]] = newIndices[k];
    for (int a = 1; a < 8; ++a) {
        for (int j = 0; j < 256; ++j) {
            uint8_t v = out[j];
            // The original index decides whether to shift at all; the replacement sets the floor.
            if (InRamp(j)) {
                int base = v & 0xF0;
                out[a * 256 + j] = static_cast<uint8_t>(v - a < base ? base : v - a);
            } else {
                out[a * 256 + j] = v;
            }
        }
    }
}

// A mask by colour index: 0 for the transparent one, 255 for the rest.
int32_t CreateTransparentColorTable() {
    std::memset(gTransparentColorTable, 255, sizeof gTransparentColorTable);
    gTransparentColorTable[kTransparentIndex] = 0;
    return 1;
}

// Builds steps 0 to 3 of both sets from the palette as it is now. Step 0 equals that palette,
// which is how a flash ends on the normal colours. Buffers from an earlier call are filled again;
// after a return of 0, those already made stay until FreeBlinkTables.
int32_t InitBlinkTables() {
    PaletteEntry p[256];
    if (CurrentEntries())
        std::memcpy(p, CurrentEntries(), sizeof p);
    else
        MakeDefaultPalette(p);
    for (int step = 0; step < 4; ++step) {
        for (int set = 0; set < 2; ++set) {
            if (!gFlashPalettes[set][step])
                gFlashPalettes[set][step] = static_cast<PaletteEntry*>(GameAlloc(256 * sizeof(PaletteEntry)));
            if (!gFlashPalettes[set][step]) return 0;
        }
        for (int i = 0; i < 256; ++i) {
            PaletteEntry& r = gFlashPalettes[0][step][i];
            PaletteEntry& w = gFlashPalettes[1][step][i];
            // Red climbs by sevenths, green and blue by only 1/32 a step: at step 2 a value of 100
            // becomes 144 in red and 109 in green.
            r.red = static_cast<uint8_t>(p[i].red + static_cast<int>((255 - p[i].red) * step * 0.14285715f));
            r.green =
                static_cast<uint8_t>(p[i].green + static_cast<int>((255 - p[i].green) * step * 0.03125f));
            r.blue = static_cast<uint8_t>(p[i].blue + static_cast<int>((255 - p[i].blue) * step * 0.03125f));
            r.flags = p[i].flags;
            // All channels climb by thirds, so 100 becomes 203 at step 2 and step 3 is full white.
            w.red = static_cast<uint8_t>(p[i].red + static_cast<int>((255 - p[i].red) * step * 0.33333334f));
            w.green =
                static_cast<uint8_t>(p[i].green + static_cast<int>((255 - p[i].green) * step * 0.33333334f));
            w.blue =
                static_cast<uint8_t>(p[i].blue + static_cast<int>((255 - p[i].blue) * step * 0.33333334f));
            w.flags = p[i].flags;
        }
    }
    gFlashSteps = 0;
    gFlashSet = 0;
    gFlashLastTick = 0;
    return 1;
}

void FreeBlinkTables() {
    for (auto& set : gFlashPalettes)
        for (auto& palette : set) {
            GameFree(palette);
            palette = nullptr;
        }
    // Ends a running flash, whose palettes are gone.
    gFlashSteps = 0;
}

void SetPaletteFlashTickSource(int32_t (*tick)()) {
    gTickSource = tick ? tick : DefaultTick;
}

static void StartFlash(int32_t set) {
    gFlashSteps = 3;
    gFlashSet = set;
    gFlashLastTick = gTickSource();
}

void StartPaletteFlash() {
    StartFlash(0);
}
void StartWhitePaletteFlash() {
    StartFlash(1);
}

// Nothing changes until two ticks have passed; then the step drops by the ticks passed less one.
// Started at tick 100 with 3, a call at 102 shows step 2 and one at 104 shows step 1. A late call
// at 110 would reach -4 and is held at 0, the normal palette, which also keeps the array index in
// range.
void StepPaletteFlash() {
    if (gFlashSteps <= 0) return;
    int32_t now = gTickSource();
    if (now <= gFlashLastTick + 1) return;
    gFlashSteps -= now - gFlashLastTick - 1;
    if (gFlashSteps < 0) gFlashSteps = 0;
    gFlashLastTick = now;
    PaletteEntry* shown = gFlashPalettes[gFlashSet][gFlashSteps];
    if (shown && gDisplayPalette) gDisplayPalette->Set(0, 256, shown);
}

// Fills 8 rows of 256 nearest matches, from no fog in row 0 to the fog colour alone in row 7.
// Returns 0 when the heap has no room.
int32_t CreateFogTable(int32_t fogIndex) {
    if (!gFogTable) gFogTable = static_cast<uint8_t*>(GameAlloc(2048));
    if (!gFogTable) return 0;
    PaletteEntry p[256];
    if (CurrentEntries())
        std::memcpy(p, CurrentEntries(), sizeof p);
    else
        MakeDefaultPalette(p);
    const PaletteEntry fog = p[FogColourIndex(fogIndex)];
    for (int level = 0; level < 8; ++level) {
        for (int i = 0; i < 256; ++i) {
            auto mix = [&](int c, int f) {
                float v = static_cast<float>(c) + static_cast<float>(f - c) * level * 0.14285715f;
                // 7 * 0.14285715f is slightly over 1, so a full mix can pass 255.
                return v > 255.0f ? 255.0f : v;
            };
            float r = mix(p[i].red, fog.red), g = mix(p[i].green, fog.green), b = mix(p[i].blue, fog.blue);
            int best = 0;
            // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry
            // tried already replaces it.
            int32_t bestDistance = 0x30000;
            for (int k = 0; k < 256; ++k) {
                float dr = r - p[k].red, dg = g - p[k].green, db = b - p[k].blue;
                int32_t d = static_cast<int32_t>(dr * dr + dg * dg + db * db);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            gFogTable[level * 256 + i] = static_cast<uint8_t>(best);
        }
    }
    // The depth lookup points into this table, so it is filled once the table exists.
    SetFogDistance(gViewDistance);
    return 1;
}

int32_t FogColourIndex(int32_t fogIndex) {
    constexpr int32_t kDefaultFogIndex = 10;
    return fogIndex < 0 || fogIndex > 255 ? kDefaultFogIndex : fogIndex;
}

// Picks a fog row for each of 256 depth steps. A distance of 5596 gives n = 16 and gFogStart =
// 3840: steps 0 to 16 use row 0, step 17 row 1, and step 23 onward row 7. Without a table only
// gFogStart is set.
void SetFogDistance(int32_t distance) {
    int32_t n = (distance - 1500) >> 8;
    gFogStart = (n - 1) * 256;
    if (!gFogTable) return;
    for (int32_t i = 0; i < 256; ++i) {
        int32_t row = i < n ? 0 : (i - n <= 7 ? i - n : 7);
        gFogDepthLookup[i] = gFogTable + row * 256;
    }
}

void FreeFogTable() {
    GameFree(gFogTable);
    gFogTable = nullptr;
    // These pointed into the freed table.
    for (auto& p : gFogDepthLookup) p = nullptr;
}

void SetPaletteClock(uint32_t (*nowMs)()) {
    gClock = nowMs ? nowMs : SteadyMs;
}

// A null target keeps the colours saved by an earlier fade. The palette is not copied, so it must
// outlive the fade.
void StartPaletteFade(plat::Palette8* palette, int32_t durationMs, int32_t direction,
                      const PaletteEntry* target) {
    gFade.palette = palette;
    gFade.duration = durationMs;
    gFade.direction = direction;
    gFade.start = gClock();
    if (target) std::memcpy(gFade.saved, target, sizeof gFade.saved);
}

int32_t StepPaletteFade() {
    // Unsigned subtraction stays right when the millisecond counter wraps.
    uint32_t elapsed = gClock() - gFade.start;
    if (!gFade.palette || gFade.duration <= 0 || elapsed > static_cast<uint32_t>(gFade.duration)) return 0;
    PaletteEntry entries[256];
    gFade.palette->Get(0, 256, entries);
    float t = static_cast<float>(elapsed) / static_cast<float>(gFade.duration);
    // The factor of 2 fits the whole change into half the time. Fading out (-1) over 1000 ms, at
    // 250 ms the amount is 127 and a channel of 200 shows 73; from about 500 ms all is black. The
    // other direction stays black for the first half, then rises.
    int amount = gFade.direction == -1 ? static_cast<int>(t * 255.0f * 2.0f)
                                       : static_cast<int>((1.0f - t) * 255.0f * 2.0f);
    // Entries 0 and 255 keep what the palette holds. The rest are computed from the saved colours,
    // not the shown ones, so the darkening does not pile up from step to step.
    for (int i = 1; i < 255; ++i) {
        auto down = [&](uint8_t c) { return static_cast<uint8_t>(c - amount < 0 ? 0 : c - amount); };
        entries[i].red = down(gFade.saved[i].red);
        entries[i].green = down(gFade.saved[i].green);
        entries[i].blue = down(gFade.saved[i].blue);
        entries[i].flags = gFade.saved[i].flags;
    }
    gFade.palette->Set(0, 256, entries);
    return 1;
}
