#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// A TrueType face at one character height, rendered as 1-bit glyphs (no smoothing on an 8-bit
// screen). The game's face names map to free fonts; a file added with AddFontFile serves its own
// family name first. A free face standing in for one of the game's own keeps its printable
// characters within the character height below the line's top, as the game's own faces do.
class Font {
public:
    struct Glyph {
        int32_t left = 0, top = 0; // bitmap origin relative to the pen at the baseline
        int32_t width = 0, rows = 0, pitch = 0;
        int32_t advance = 0;
        bool ready = false;
        std::unique_ptr<uint8_t[]> bits; // 1 bit per pixel, msb first
    };

    // Null when no font file can be had at all. Height is the character height in pixels.
    static std::unique_ptr<Font> Create(const char* face, int32_t height, int32_t weight);
    ~Font();

    int32_t LineHeight() const { return m_ascent + m_descent; }
    int32_t Ascent() const { return m_ascent; }
    int32_t AverageWidth() const { return m_averageWidth; }
    int32_t Advance(uint8_t ch);
    const Glyph& GetGlyph(uint8_t ch);
    const std::string& FilePath() const { return m_path; }

private:
    Font() = default;
    bool FitStandIn(int32_t height);
    static constexpr uint8_t kFirstPrintable = 0x21, kLastPrintable = 0x7e;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
    int32_t m_ascent = 0, m_descent = 0, m_averageWidth = 0;
    bool m_emboldened = false;
    Glyph m_glyphs[256];
};

// Adds a font file for the run; its family name becomes a face the game can ask for.
bool AddFontFile(const char* hostPath);
bool RemoveFontFile(const char* hostPath);
// The free font that stands for a face ("" when none is installed). A stand-in is neither the face
// itself (a file added for the run) nor a twin made to its measures.
std::string FindFontFile(const char* face, bool bold, bool* isBoldFace, bool* isStandIn);

} // namespace plat
