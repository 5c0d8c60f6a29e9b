#include "platform/gdi/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <strings.h>
#include <vector>

namespace plat {

namespace {

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

std::string Lower(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// family (lower case) -> files added for the run, in the order they were added
std::map<std::string, std::vector<std::string>>& AddedFonts() {
    static std::map<std::string, std::vector<std::string>> fonts;
    return fonts;
}

const char* const kFontFolders[] = {"/usr/share/fonts/truetype/liberation2/",
                                    "/usr/share/fonts/truetype/liberation/",
                                    "/usr/share/fonts/truetype/dejavu/"};

std::string Installed(const char* file) {
    for (const char* folder : kFontFolders) {
        std::string path = std::string(folder) + file;
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return "";
}

// Windows code page 1252 for the bytes 0x80..0x9F; the rest is Latin-1.
uint32_t CodePoint(uint8_t ch) {
    static const uint16_t high[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                      0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
    return ch >= 0x80 && ch < 0xA0 ? high[ch - 0x80] : ch;
}

} // namespace

struct Font::Impl {
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

bool AddFontFile(const char* hostPath) {
    FT_Library lib = Library();
    if (!lib || !hostPath) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, hostPath, 0, &face) != 0) return false;
    std::string family = Lower(face->family_name);
    FT_Done_Face(face);
    AddedFonts()[family].push_back(hostPath);
    return true;
}

bool RemoveFontFile(const char* hostPath) {
    bool removed = false;
    for (auto& [family, files] : AddedFonts()) {
        auto it = std::find(files.begin(), files.end(), hostPath ? hostPath : "");
        if (it != files.end()) {
            files.erase(it);
            removed = true;
        }
    }
    return removed;
}

std::string FindFontFile(const char* face, bool bold, bool* isBoldFace, bool* isStandIn) {
    std::string name = Lower(face);
    *isBoldFace = false;
    *isStandIn = false;
    auto added = AddedFonts().find(name);
    if (added != AddedFonts().end() && !added->second.empty()) return added->second.back();
    // Substitutes among Debian's free fonts: a metric twin for the system face, and plain sans
    // faces for the game's two display faces.
    struct Substitute {
        const char* face;
        const char* regular;
        const char* bold;
        bool twin; // made to the face's own measures
    };
    static const Substitute table[] = {
        {"arial", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", true},
        {"neuropol", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", false},
        {"quirn linear", "DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf", false},
    };
    const Substitute* pick = nullptr;
    for (const Substitute& s : table)
        if (name == s.face) pick = &s;
    struct Try {
        const char* file;
        bool bold, twin;
    };
    std::vector<Try> tries;
    if (pick) {
        if (bold) tries.push_back({pick->bold, true, pick->twin});
        tries.push_back({pick->regular, false, pick->twin});
    }
    if (bold) tries.push_back({"DejaVuSans-Bold.ttf", true, false});
    tries.push_back({"DejaVuSans.ttf", false, false});
    tries.push_back({"LiberationSans-Regular.ttf", false, false});
    for (const Try& t : tries) {
        std::string path = Installed(t.file);
        if (!path.empty()) {
            *isBoldFace = t.bold;
            *isStandIn = !t.twin;
            return path;
        }
    }
    return "";
}

std::unique_ptr<Font> Font::Create(const char* face, int32_t height, int32_t weight) {
    FT_Library lib = Library();
    if (!lib || height <= 0) return nullptr;
    const bool bold = weight >= 600;
    bool boldFace = false, standIn = false;
    std::string path = FindFontFile(face, bold, &boldFace, &standIn);
    if (path.empty()) return nullptr;
    std::unique_ptr<Font> font(new Font());
    font->m_impl = std::make_unique<Impl>();
    if (FT_New_Face(lib, path.c_str(), 0, &font->m_impl->face) != 0) return nullptr;
    FT_Face f = font->m_impl->face;
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(height)) != 0) return nullptr;
    font->m_path = path;
    font->m_emboldened = bold && !boldFace;
    font->m_ascent = static_cast<int32_t>((f->size->metrics.ascender + 63) >> 6);
    font->m_descent = static_cast<int32_t>((-f->size->metrics.descender + 63) >> 6);
    if (standIn && !font->FitStandIn(height)) return nullptr;
    // The average width the way Windows measures it: from the lower-case letters and the blank.
    const char* sample = "abcdefghijklmnopqrstuvwxyz ";
    int32_t total = 0;
    for (const char* c = sample; *c; ++c) total += font->Advance(static_cast<uint8_t>(*c));
    font->m_averageWidth = std::max<int32_t>(1, (total + 13) / 27);
    return font;
}

Font::~Font() = default;

// The game's own faces hold their letters, descenders and all, within the character height under
// the line's top, as its 12-pixel rows of 12-pixel text show; the free faces that stand in for them
// reach higher and lower for the accents they carry. Such a face is set at the largest size whose
// printable characters fit the height, its baseline where the deepest of them ends at the bottom;
// the lines stay as far apart as the face spaces them at that size, the spare rows below the text.
bool Font::FitStandIn(int32_t height) {
    FT_Face f = m_impl->face;
    int32_t top = 0, bottom = 0;
    for (int32_t size = height; size >= 1; --size) {
        if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size)) != 0) return false;
        top = bottom = 0;
        for (uint8_t ch = kFirstPrintable; ch <= kLastPrintable; ++ch) {
            if (FT_Load_Char(f, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) continue;
            top = std::max<int32_t>(top, f->glyph->bitmap_top);
            bottom =
                std::max<int32_t>(bottom, static_cast<int32_t>(f->glyph->bitmap.rows) - f->glyph->bitmap_top);
        }
        if (top + bottom <= height) break;
    }
    const int32_t spacing = static_cast<int32_t>((f->size->metrics.ascender + 63) >> 6) +
                            static_cast<int32_t>((-f->size->metrics.descender + 63) >> 6);
    m_ascent = height - bottom;
    m_descent = std::max(spacing, height) - m_ascent;
    return true;
}

const Font::Glyph& Font::GetGlyph(uint8_t ch) {
    Glyph& g = m_glyphs[ch];
    if (g.ready) return g;
    g.ready = true;
    FT_Face f = m_impl->face;
    if (FT_Load_Char(f, CodePoint(ch), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return g;
    FT_Bitmap& b = f->glyph->bitmap;
    g.advance = static_cast<int32_t>((f->glyph->advance.x + 32) >> 6);
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    g.rows = static_cast<int32_t>(b.rows);
    int32_t extra = m_emboldened ? 1 : 0; // a one-pixel overstrike stands in for a missing bold face
    g.width = static_cast<int32_t>(b.width) + extra;
    g.pitch = (g.width + 7) / 8;
    g.advance += extra;
    g.bits = std::make_unique<uint8_t[]>(static_cast<size_t>(g.pitch) * std::max(g.rows, 1));
    std::memset(g.bits.get(), 0, static_cast<size_t>(g.pitch) * std::max(g.rows, 1));
    for (int32_t y = 0; y < g.rows; ++y) {
        const uint8_t* src = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
        uint8_t* dst = g.bits.get() + static_cast<size_t>(y) * g.pitch;
        for (int32_t x = 0; x < static_cast<int32_t>(b.width); ++x) {
            bool on;
            if (b.pixel_mode == FT_PIXEL_MODE_MONO)
                on = src[x >> 3] & (0x80 >> (x & 7));
            else
                on = src[x] >= 128;
            if (!on) continue;
            dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            if (extra) dst[(x + 1) >> 3] |= static_cast<uint8_t>(0x80 >> ((x + 1) & 7));
        }
    }
    return g;
}

int32_t Font::Advance(uint8_t ch) {
    return GetGlyph(ch).advance;
}

} // namespace plat
