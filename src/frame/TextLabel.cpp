#include "frame/TextLabel.h"

#include <cstring>

#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/ScreenFont.h"
#include "platform/gdi/Canvas8.h"
#include "platform/gdi/TextDraw.h"

namespace {

char* CopyText(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(GameAlloc(static_cast<uint32_t>(length + 1)));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

// Over the 3D view short texts are written in the built-in font: bright green ones straight over the
// view, the others black in a white box.
constexpr size_t kCardTextLimit = 30;
constexpr int32_t kBrightGreen = 255;
constexpr uint8_t kCardTextGreen = 246, kCardTextBlack = 0;
constexpr int32_t kCardTextX = 5, kCardTextY = 3;
constexpr int32_t kOpaqueText = 0, kTransparentText = 1;

// The colours the white box is matched in. While a mission shows its frame through the card the
// display has no palette of its own (the card keeps the mission's), and a label's pixels then mean
// what they mean in the default palette, whose black and white stand at 0 and 255 as in the game's.
const plat::PaletteEntry* BoxColours() {
    if (gDisplayPalette) return gDisplayPalette->Entries();
    static plat::PaletteEntry standard[256];
    static const bool made = (MakeDefaultPalette(standard), true);
    return made ? standard : nullptr;
}

} // namespace

TextLabel::TextLabel(const char* text, int32_t red, int32_t green, int32_t blue, int32_t fontIndex,
                     int32_t width, int32_t height, int32_t textX, int32_t textY, int32_t background)
    : Picture(0), m_background(background), m_fontIndex(fontIndex), m_red(red), m_green(green), m_blue(blue),
      m_textX(textX), m_textY(textY) {
    if (width == -1) {
        plat::TextStyle style;
        style.font = gAppWindow ? gAppWindow->GetFont(fontIndex) : nullptr;
        style.extraSpacing = 1;
        width = height = 0;
        if (style.font && text) {
            plat::Rect rect{0, 0, 0, 0};
            plat::DrawText8(nullptr, nullptr, style, text, -1, &rect,
                            plat::kTextCalcRect | plat::kTextExpandTabs);
            width = rect.right;
            height = rect.bottom;
        }
    }
    m_rect = m_repaintRect = {0, 0, width, height};
    CreateSurface(width, height, static_cast<uint8_t>(background));
    if (background == 0) SetTransparency(kPictureKeyed);
    SetText(text, 0);
}

TextLabel::~TextLabel() {
    GameFree(m_text);
}

int32_t TextLabel::Render(uint32_t flags) {
    if (!m_surface) return 0;
    // An empty text is drawn too, as the background alone: left as it was, the label would go on
    // showing the text it held before.
    m_surface->Fill(nullptr, static_cast<uint8_t>(m_background));
    m_surface->Touch();
    if (!m_text || !m_text[0]) return 0;
    return DrawText(m_text, m_red, m_green, m_blue, m_fontIndex, m_textX, m_textY, flags);
}

int32_t TextLabel::SetText(const char* text, uint32_t flags) {
    char* copy = CopyText(text);
    GameFree(m_text);
    m_text = copy;
    const int32_t height = Render(flags);
    m_repaintBelow = 1;
    Invalidate();
    return height;
}

int32_t TextLabel::Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) {
    if (!m_surface) return 0;
    if (gGlideDrawing && m_text && std::strlen(m_text) < kCardTextLimit) return DrawOnCard(target, clip);
    if (m_surface->IsLost()) {
        m_surface->Restore();
        Render(0);
        m_repaintBelow = 1;
        Invalidate();
    }
    return Picture::Draw(target, unused0, unused1, clip);
}

int32_t TextLabel::DrawOnCard(plat::Surface8* target, const ScreenBox* clip) {
    if (m_green == kBrightGreen) {
        SetTextColor(kCardTextGreen);
        SetTextBackColor(0);
        SetTextMode(kOpaqueText);
    } else {
        SetTextColor(kCardTextBlack);
        const plat::Rect whole{0, 0, m_surface->Width(), m_surface->Height()};
        plat::Canvas8::Rectangle(*m_surface, BoxColours(), whole);
        m_surface->Touch();
        Picture::Draw(target, 0, 0, clip);
    }
    SetTextWindow(clip->left, clip->top, clip->right, clip->bottom);
    DrawTextAt(m_rect.left + kCardTextX, m_rect.top + kCardTextY, m_text);
    SetTextMode(kTransparentText);
    SetTextWindow(0, 0, 639, 479);
    return 1;
}
