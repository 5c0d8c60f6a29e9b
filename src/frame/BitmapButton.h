#pragma once
#include <cstdint>

#include "frame/Control.h"

class Picture;
class BitmapButton;

using ButtonCallback = int32_t (*)(BitmapButton* button, int32_t event, int32_t param);

constexpr int32_t kNoMessage = -1;
constexpr int32_t kNoReceiver = -1;
constexpr int32_t kButtonSchemes = 8;
constexpr int32_t kCaptionSize = 644;
// Where a disabled button waits: far enough left that the mouse cannot reach it.
constexpr int32_t kDisabledShift = 1000;

// A control that shows one of up to four pictures by its state, and reports its press and release
// by a message to a receiver or by a plain function.
class BitmapButton : public Control {
public:
    explicit BitmapButton(int32_t id);
    BitmapButton(int32_t id, Picture* normal, Picture* rollover, Picture* pressed, Picture* disabled,
                 ButtonCallback up, int32_t upParam, ButtonCallback down, int32_t downParam,
                 ButtonCallback tick);
    BitmapButton(int32_t id, Picture* normal, Picture* rollover, Picture* pressed, Picture* disabled,
                 int32_t receiver, int32_t upMessage, int32_t upParam, int32_t downMessage,
                 int32_t downParam);
    BitmapButton(int32_t id, const char* normal, const char* rollover, const char* pressed,
                 const char* disabled, ButtonCallback up, int32_t upParam, ButtonCallback down,
                 int32_t downParam, ButtonCallback tick);
    BitmapButton(int32_t id, const char* normal, const char* rollover, const char* pressed,
                 const char* disabled, int32_t receiver, int32_t upMessage, int32_t upParam,
                 int32_t downMessage, int32_t downParam);
    BitmapButton(int32_t id, int32_t font, const char* caption, int32_t scheme, int32_t width, int32_t height,
                 int32_t textX, int32_t textY, int32_t receiver, int32_t upMessage, int32_t upParam,
                 int32_t downMessage, int32_t downParam);
    BitmapButton(int32_t id, int32_t font, const char* caption, int32_t scheme, int32_t width, int32_t height,
                 int32_t textX, int32_t textY, ButtonCallback up, int32_t upParam, ButtonCallback down,
                 int32_t downParam, ButtonCallback tick);
    ~BitmapButton() override;

    int32_t MoveBy(int32_t dx, int32_t dy, int32_t ddepth) override;
    int32_t MoveTo(int32_t x, int32_t y, int32_t depth) override;
    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t Enable(int32_t ignored) override;
    int32_t Disable(int32_t ignored) override;
    int32_t Activate() override;

    void SetPictures(Picture* normal, Picture* rollover, Picture* pressed, Picture* disabled);
    void LoadPictures(const char* normal, const char* rollover, const char* pressed, const char* disabled);
    void BuildTextPictures(int32_t font, const char* caption, int32_t scheme, int32_t width, int32_t height,
                           int32_t textX, int32_t textY);
    void SetCallbacks(ButtonCallback up, int32_t upParam, ButtonCallback down, int32_t downParam,
                      ButtonCallback tick);
    void SetMessages(int32_t receiver, int32_t upMessage, int32_t upParam, int32_t downMessage,
                     int32_t downParam);
    void SetTransparency(int32_t mode);
    int32_t OnTick(int32_t param);

    Picture* m_normal = nullptr;
    Picture* m_rollover = nullptr;
    Picture* m_pressed = nullptr;
    int32_t m_upParam = 0;
    int32_t m_sharedPictures = 0;
    ButtonCallback m_upCallback = nullptr;
    ButtonCallback m_downCallback = nullptr;
    ButtonCallback m_tickCallback = nullptr;
    int32_t m_receiver = kNoReceiver;
    int32_t m_upMessage = kNoMessage;
    int32_t m_downMessage = kNoMessage;
    int32_t m_downParam = 0;
    Picture* m_disabled = nullptr;
    Picture* m_base = nullptr;

protected:
    // The release's report: the up message, or the up callback with event 514.
    int32_t ReportRelease();
    int32_t ReportPress();

private:
    int32_t Report(int32_t message, ButtonCallback callback, int32_t event, int32_t param);
    void DeletePictures();
    void SizeByNormal();
    void FollowPictures();
};

// The text of a button built from a caption; null otherwise.
const char* GetButtonText(const BitmapButton* button);

// A caption button keeps its caption.
class CaptionButton : public BitmapButton {
public:
    CaptionButton(int32_t id, int32_t font, const char* caption, int32_t scheme, int32_t width,
                  int32_t height, int32_t textX, int32_t textY, int32_t receiver, int32_t upMessage,
                  int32_t upParam, int32_t downMessage, int32_t downParam);
    CaptionButton(int32_t id, int32_t font, const char* caption, int32_t scheme, int32_t width,
                  int32_t height, int32_t textX, int32_t textY, ButtonCallback up, int32_t upParam,
                  ButtonCallback down, int32_t downParam, ButtonCallback tick);

    int32_t m_font = 0;
    char m_caption[kCaptionSize] = {};

private:
    struct CaptionLayout {
        int32_t scheme, width, height, textX, textY;
    };
    CaptionButton(int32_t id, int32_t font, const char* caption, const CaptionLayout& layout);
};

// A check box: a click latches it down, the next one lets it up. Both report as a release.
class ToggleButton : public BitmapButton {
public:
    ToggleButton(int32_t id, const char* normal, const char* rollover, const char* pressed, int32_t receiver,
                 int32_t upMessage, int32_t upParam, int32_t downMessage, int32_t downParam);
    ToggleButton(int32_t id, const char* normal, const char* rollover, const char* pressed, ButtonCallback up,
                 int32_t upParam, ButtonCallback down, int32_t downParam, ButtonCallback tick);
    ToggleButton(int32_t id, Picture* normal, Picture* rollover, Picture* pressed, ButtonCallback up,
                 int32_t upParam, ButtonCallback down, int32_t downParam, ButtonCallback tick);
    ToggleButton(int32_t id, int32_t font, const char* caption, int32_t scheme, int32_t width, int32_t height,
                 int32_t textX, int32_t textY, ButtonCallback up, int32_t upParam, ButtonCallback down,
                 int32_t downParam, ButtonCallback tick);

    int32_t OnMouseEnter(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    // What a click does, for a screen that presses the button itself: it latches or lets go, its click
    // sounds and its action runs.
    virtual int32_t Press();

    void SetDown();
    void SetUp();

    int32_t m_down = 0;

private:
    // From state `from` to `to` with the down flag; any other state stays.
    void Latch(int32_t from, int32_t to, int32_t down);
};

// The message every radio button answers: "group n lets go".
constexpr int32_t kRadioGroupMessage = 1002;

// A toggle in a numbered group: pressing one lets every other active one of its group up.
class RadioButton : public ToggleButton {
public:
    RadioButton(int32_t id, int32_t group, const char* normal, const char* rollover, const char* pressed,
                int32_t receiver, int32_t upMessage, int32_t upParam, int32_t downMessage, int32_t downParam);
    // Both parameters are -1.
    RadioButton(int32_t id, int32_t group, const char* normal, const char* rollover, const char* pressed,
                ButtonCallback up, ButtonCallback down, ButtonCallback tick);
    RadioButton(int32_t id, int32_t group, Picture* normal, Picture* rollover, Picture* pressed,
                ButtonCallback up, int32_t upParam, ButtonCallback down, int32_t downParam,
                ButtonCallback tick);
    RadioButton(int32_t id, int32_t group, int32_t font, const char* caption, int32_t scheme, int32_t width,
                int32_t height, int32_t textX, int32_t textY, ButtonCallback up, int32_t upParam,
                ButtonCallback down, int32_t downParam, ButtonCallback tick);

    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    // A radio button already down stays down.
    int32_t Press() override;
    int32_t SetState(int32_t state) override;
    int32_t Activate() override;
    int32_t OnGroupMessage(int32_t group);

    int32_t m_group = 0;
};
