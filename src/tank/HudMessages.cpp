#include "tank/HudMessages.h"

#include <cstdio>
#include <cstring>

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "frame/TextCopy.h"
#include "tank/GameMode.h"
#include "world/TickLoop.h"

HudMessages* gHudMessages = nullptr;

namespace {

struct TickerWindow {
    int32_t left, top, right, bottom;
};
constexpr TickerWindow kMapWindow = {418, 79, 593, 90}; // where the overhead map's layout puts it
constexpr TickerWindow kTowerWindow = {103, 11, 216, 17};
constexpr TickerWindow kHudWindow = {480, 348, 618, 356};

constexpr int32_t kShowTicks = 33;      // a text that fits stays this long
constexpr int32_t kScrollEndTicks = 8;  // and a scrolled one this long after its last move
constexpr int32_t kScrollStep = 2;      // pixels a tick
constexpr int32_t kScrollPast = 35;     // how far past the left side the text's end goes
constexpr int32_t kRollOutRise = 5;     // the line rolls out until its top is this far above the window
constexpr uint8_t kMapTextColour = 246; // the overhead map shows the ticker in this colour

int32_t NextSlot(int32_t index) {
    return (index + 1) % kTickerRing;
}

} // namespace

void HudMessages::ClearMotion() {
    m_lastStep = m_width = m_xOffset = m_deadline = m_scrolling = m_rolling = 0;
    m_y = m_bottom;
}

void HudMessages::Reset() {
    const TickerWindow& w = gGameMode == kModeOverheadMap ? kMapWindow
                            : gGameMode == kModeTowerView ? kTowerWindow
                                                          : kHudWindow;
    m_left = w.left, m_top = w.top, m_right = w.right, m_bottom = w.bottom;
    ClearMotion();
    for (auto& ring : m_slots)
        for (auto& slot : ring) slot[0] = 0;
    for (int32_t kind = 0; kind < kTickerKinds; ++kind) m_readIndex[kind] = m_writeIndex[kind] = 0;
}

void HudMessages::Post(const char* text, int32_t kind) {
    if (!text || !text[0] || kind < 0 || kind >= kTickerKinds) return;
    if (gGameMode == kModeOverheadMap) {
        // The map has no room to wait: its text goes straight to the front.
        ClearMotion();
        std::snprintf(m_slots[0][0], kTickerTextSize, "\v%03d%s", kMapTextColour, text);
        m_writeIndex[0] = 1;
        m_readIndex[0] = 0;
        return;
    }
    if (std::strncmp(text, m_current, kTickerTextSize - 1) == 0) return;
    const int32_t w = m_writeIndex[kind];
    if (NextSlot(w) == m_readIndex[kind]) return;
    CopyTextInto(m_slots[kind][w], text);
    m_writeIndex[kind] = NextSlot(w);
}

void HudMessages::TakeNext(char* destination) {
    for (int32_t kind = 0; kind < kTickerKinds; ++kind) {
        const int32_t r = m_readIndex[kind];
        if (r == m_writeIndex[kind]) continue;
        CopyTextInto(destination, kTickerTextSize, m_slots[kind][r]);
        m_readIndex[kind] = NextSlot(r);
        return;
    }
    destination[0] = 0;
}

int32_t HudMessages::Queued(int32_t kind) const {
    return (m_writeIndex[kind] - m_readIndex[kind] + kTickerRing) % kTickerRing;
}

const char* HudMessages::Newest(int32_t kind) const {
    if (Queued(kind) == 0) return "";
    return m_slots[kind][(m_writeIndex[kind] + kTickerRing - 1) % kTickerRing];
}

void HudMessages::DrawTicker() {
    const int32_t now = gFrameTick;
    if (m_rolling) {
        if (m_y > m_top - kRollOutRise && now - m_lastStep >= 1) {
            --m_y;
            m_lastStep = now;
            if (m_y == m_top + 1 || m_y == m_top - kRollOutRise) m_rolling = 0;
        }
    } else if (m_width == 0) {
        TakeNext(m_current);
        m_width = MeasureText("%s", m_current);
        if (m_width == 0) return;
        const int32_t available = m_right - m_left;
        m_scrolling = available < m_width;
        // A text too wide for the window starts at its centre and scrolls; one that fits is centred.
        m_xOffset = m_scrolling ? available / 2 : available / 2 + m_width / 2;
        m_y = m_bottom;
        m_rolling = 1;
        m_deadline = now + kShowTicks;
        return;
    } else if (now >= m_deadline) {
        m_rolling = 1;
        m_width = 0; // the next text comes once this one has rolled out
    } else if (m_scrolling && m_xOffset < m_width + kScrollPast && now - m_lastStep >= 1) {
        m_xOffset += kScrollStep;
        m_lastStep = now;
        m_deadline = now + kScrollEndTicks;
    }
    ClipTextToTicker();
    SetTextCursor(m_right - m_xOffset, m_y);
    DrawText(m_current);
    SetFullScreenTextWindow();
}

void HudMessages::ClipTextToTicker() const {
    SetTextWindow(m_left, m_top, m_right, m_bottom);
}

void SetFullScreenTextWindow() {
    SetTextWindow(0, 0, gScreenWidth, gScreenHeight);
}
