#pragma once
#include <cstdint>
#include <vector>

struct BitmapInfo;

// The buttons of the in-mission screens drawn over the 3D frame (weapon panel, call-in menu,
// overhead map): a screen rectangle with an optional label, pair of images and tooltip, a pressed
// state and two callbacks. Rectangles are in screen pixels, y downward; every edge is inside.
using HotSpotCallback = void (*)(int32_t parameter);

constexpr int32_t kHotSpotTextSize = 64; // labels and tooltips: 63 characters
constexpr uint32_t kTooltipDelayMs = 100;

// The rectangle's pixels x0..x1, y0..y1 inside the clip rectangle: a screen that shows its buttons
// in a window (a column sliding out from under the HUD) clips them there.
void FillRectInClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);

enum HotSpotKind : int32_t { kPushHotSpot = 0, kToggleHotSpot = 1, kSlidingHotSpot = 2 };

class HotSpot {
public:
    // Images are taken only as a pair; each is copied upright and packed, and recoloured.
    HotSpot(int32_t left, int32_t bottom, int32_t right, int32_t top, HotSpotCallback onPress,
            HotSpotCallback onRelease, const char* label = nullptr, const BitmapInfo* normal = nullptr,
            const BitmapInfo* pressed = nullptr);
    virtual ~HotSpot() = default;
    HotSpot(const HotSpot&) = delete;
    HotSpot& operator=(const HotSpot&) = delete;

    // 1 only in the call in which the pointer comes inside.
    virtual int32_t HoverTest(int32_t x, int32_t y);
    virtual int32_t Kind() const = 0;
    virtual void Draw();
    virtual int32_t Press(int32_t x, int32_t y) = 0;
    virtual int32_t Release(int32_t x, int32_t y) = 0;

    bool Inside(int32_t x, int32_t y) const;
    void SetEnabled(int32_t enabled) { m_enabled = enabled; }
    void SetVisible(int32_t visible) { m_visible = visible; }
    void SetOwnColours(int32_t own) { m_ownColours = own; }
    void SetLabel(const char* label); // the measured width stays as it was
    const char* Label() const { return m_label; }
    void SetRect(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void GetRect(int32_t* left, int32_t* bottom, int32_t* right, int32_t* top) const;
    void MoveBy(int32_t dx, int32_t dy);
    void SetPressParameter(int32_t value) { m_pressParameter = value; }
    int32_t PressParameter() const { return m_pressParameter; }
    void SetReleaseParameter(int32_t value) { m_releaseParameter = value; }
    int32_t ReleaseParameter() const { return m_releaseParameter; }
    void SetPressed(int32_t pressed) { m_pressed = pressed; }
    int32_t Pressed() const { return m_pressed; }
    void ClearPressed() { m_pressed = 0; }
    void SetTooltip(const char* tooltip);
    const char* Tooltip() const { return m_tooltip; }
    void SetTooltipPosition(int32_t x, int32_t y) { m_tooltipX = x, m_tooltipY = y; }
    bool IsHovered() const { return m_hoverStart != 0; }
    // 1: from the 320 x 200 layout to 640 x 480; 0: back.
    void Rescale(int32_t up);
    // Whether the tooltip would be drawn now.
    bool TooltipDue() const;

protected:
    // The press and release of a push button, which the sliding kind shares.
    int32_t PushPress(int32_t x, int32_t y);
    int32_t PushRelease(int32_t x, int32_t y);

    int32_t m_pressed = 0;
    int32_t m_enabled = 1;
    int32_t m_visible = 1;
    int32_t m_ownColours = 1;
    uint32_t m_hoverStart = 0; // ms when the pointer came inside; 0 while outside
    char m_label[kHotSpotTextSize] = {};
    int32_t m_labelWidth = 0;
    char m_tooltip[kHotSpotTextSize] = {};
    int32_t m_tooltipWidth = 0;
    int32_t m_tooltipX = -1, m_tooltipY = -1; // -1, -1: centred on the button
    int32_t m_left, m_bottom, m_right, m_top;
    HotSpotCallback m_onPress;
    HotSpotCallback m_onRelease;
    int32_t m_pressParameter = 0;
    int32_t m_releaseParameter = 0;

    struct Image {
        int32_t width = 0, height = 0;
        std::vector<uint8_t> pixels; // rows top first, exactly width long
    };
    enum : int32_t {
        kImageNormal,
        kImagePressed,
        kImageRecolouredNormal,
        kImageRecolouredPressed,
        kImageCount
    };
    Image m_images[kImageCount];
    bool m_hasImages = false;

public:
    // The copy of an image as drawn (0 normal, 1 pressed, 2 and 3 recoloured): rows top first.
    const std::vector<uint8_t>& ImagePixels(int32_t which) const { return m_images[which].pixels; }
};

class PushHotSpot : public HotSpot {
public:
    using HotSpot::HotSpot;
    int32_t Kind() const override { return kPushHotSpot; }
    int32_t Press(int32_t x, int32_t y) override { return PushPress(x, y); }
    int32_t Release(int32_t x, int32_t y) override { return PushRelease(x, y); }
};

class ToggleHotSpot : public HotSpot {
public:
    ToggleHotSpot(int32_t left, int32_t bottom, int32_t right, int32_t top, HotSpotCallback onPress,
                  HotSpotCallback onRelease, const char* label, const BitmapInfo* normal,
                  const BitmapInfo* pressed, int32_t initiallyPressed);
    int32_t Kind() const override { return kToggleHotSpot; }
    int32_t Press(int32_t x, int32_t y) override;
    int32_t Release(int32_t x, int32_t y) override;
};

// A push button that glides to a new place over several frames: a quarter of the way left each
// frame while 8 or more pixels remain, then a pixel a frame.
class SlidingHotSpot : public HotSpot {
public:
    using HotSpot::HotSpot;
    int32_t HoverTest(int32_t x, int32_t y) override;
    int32_t Kind() const override { return kSlidingHotSpot; }
    void Draw() override;
    int32_t Press(int32_t x, int32_t y) override { return PushPress(x, y); }
    int32_t Release(int32_t x, int32_t y) override { return PushRelease(x, y); }
    void AddMove(int32_t dx, int32_t dy) { m_pendingX += dx, m_pendingY += dy; }
    void FinishMove();
    bool Moving() const { return m_pendingX != 0 || m_pendingY != 0; }

private:
    int32_t m_pendingX = 0, m_pendingY = 0;
};
