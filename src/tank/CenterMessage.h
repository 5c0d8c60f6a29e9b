#pragma once
#include <cstdint>

// The centred message box: one boxed text of one or more lines in the upper middle of the screen
// that grows in, stays for its time and shrinks away. Texts are shown as they stand, never read as
// a format: callers build what they need first.
constexpr int32_t kCenterTextSize = 256;
constexpr int32_t kCenterUntilCleared = -1; // seconds: the box stays until it is hidden

struct CenterBox {
    int32_t left, top, right, bottom;
};

struct CenterMessage {
    char text[kCenterTextSize];
    int32_t start; // tick of posting
    int32_t end;   // tick after which it expires; -1 (compared unsigned) never
    int32_t shown;
    CenterBox target; // the full-size box
    CenterBox drawn;  // the box as last drawn
    int32_t fillLevel;
    int32_t textDrawn; // whether the last frame drew the text (the box stood at full size)
};
extern CenterMessage gCenterMessage;

void ClearCenterMessage();
void ShowCenterMessage(int32_t seconds, const char* text);
// As ShowCenterMessage, but nothing happens while a box with this very text is shown.
void ShowCenterMessageOnce(int32_t seconds, const char* text);
void HideCenterMessage();
// Hides the box when it holds this text; 0 when it did.
int32_t HideCenterMessageIf(const char* text);
// A chat line from another player, shown for 4 seconds. Control characters of the name and the text
// become blanks, so a peer can neither add lines nor switch the font's colours.
void ShowChatMessage(const char* player, const char* text);
// The frame's drawing and expiry of the box.
void DrawCenterMessage();
// A boxed text drawn in a frame of its own and shown at once, for wait screens outside the frame loop.
void DrawBoxedMessageNow(const char* text);
