#pragma once
#include <cstdint>

// The HUD ticker: short status texts that roll into a small window of the HUD one at a time, stay a
// moment (scrolling sideways when too wide for the window) and roll out again. Start-up only
// allocates the record; Reset lays it out and empties it.
constexpr int32_t kTickerKinds = 3;
constexpr int32_t kTickerRing = 3; // a ring holds at most two texts: one slot always stays free
constexpr int32_t kTickerTextSize = 128;

struct HudMessages {
    char m_slots[kTickerKinds][kTickerRing][kTickerTextSize];
    char m_current[kTickerTextSize]; // the text on show
    int32_t m_readIndex[kTickerKinds];
    int32_t m_writeIndex[kTickerKinds];
    int32_t m_lastStep; // frame tick of the last move
    int32_t m_width;    // the current text's pixel width; 0 takes the next text
    int32_t m_xOffset;  // the text's left edge lies at window right - x offset
    int32_t m_y;        // the text line's top
    int32_t m_deadline; // frame tick at which the text rolls out
    int32_t m_scrolling;
    int32_t m_rolling;
    int32_t m_left, m_top, m_right, m_bottom; // the window on the screen

    // Lays the window out for the current game mode and empties every ring.
    void Reset();
    // Queues a text of kind 0, 1 or 2. Empty texts, a repeat of the text on show and a post into a
    // full ring are dropped. On the overhead map the text is shown next, in the map's colour.
    void Post(const char* text, int32_t kind);
    // Copies the next queued text (kind 0 first) into `destination`, or the empty text.
    void TakeNext(char* destination);
    // The frame's step: roll in, scroll, roll out, take the next text; then the drawing.
    void DrawTicker();
    // The screen font's text window on the ticker, so other HUD text can be clipped to it.
    void ClipTextToTicker() const;
    // How many texts of a kind wait, and the newest of them ("" when none).
    int32_t Queued(int32_t kind) const;
    const char* Newest(int32_t kind) const;

private:
    void ClearMotion();
};

// The text window back to the whole screen.
void SetFullScreenTextWindow();

// Allocated by the start-up, null outside the run.
extern HudMessages* gHudMessages;
