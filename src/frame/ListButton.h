#pragma once
#include <cstdint>

#include "frame/BitmapButton.h"
#include "frame/ListBox.h"

class ScreenRegion;
class EventDispatcher;

// The message that closes an open drop-down. Its parameter names the chosen item by its position in
// the list plus one (a message parameter is 32 bits, too small for an address); 0 chooses nothing.
constexpr int32_t kListButtonClose = 1009;

// A button that drops a list down as a modal choice and shows the chosen item on its face.
class ListButton : public BitmapButton {
public:
    ListButton(int32_t id, const char* normal, const char* rollover, const char* pressed,
               const char* disabled, int32_t faceX, int32_t faceY, int32_t ignored, const char* handleBitmap,
               const char* frameBitmap, int32_t width, int32_t height, ListCallback callback);
    ~ListButton() override;

    int32_t MoveTo(int32_t x, int32_t y, int32_t depth) override;
    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    // The release over the button opens the list.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    // The list drops open and takes every click (a dispatcher of its own stands in for the screen's)
    // until an item or a click off it closes it; 0 when it is open already.
    int32_t Open();
    int32_t Close(int32_t itemNumber);
    int32_t OnOpenTick(int32_t param);
    bool IsOpen() const { return m_saved != nullptr; }

    ListBox* m_list = nullptr;
    Control* m_chosen = nullptr;
    ScreenRegion* m_catcher = nullptr;
    EventDispatcher* m_saved = nullptr;
    int32_t m_faceX = 0, m_faceY = 0;
    int32_t m_listOffsetX = 0, m_listOffsetY = 24;
    int32_t m_frameOffsetX = -4, m_frameOffsetY = 22;
    Picture* m_frame = nullptr;
};
