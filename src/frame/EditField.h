/*
 * Declares a text entry control that keeps its text in a fixed buffer, owns the label that shows
 * it, and receives keys and blink ticks once TakeFocus has registered it.
 */
#pragma once
#include <cstdint>

#include "frame/Control.h"

class TextLabel;
class EditField;

using EditCallback = int32_t (*)(EditField* field, int32_t event, int32_t param);

constexpr int32_t kEditTextSize = 128;
// Typing stops here, which leaves room in the 128-byte buffer for the caret and the terminator.
constexpr int32_t kEditLongest = 123;
constexpr int32_t kEditKeyActions = 10;
constexpr int32_t kEditKeyActionsUsed = 9;
constexpr int32_t kEditKeyMessage = 1006;
constexpr uint32_t kExtendedKeyBit = 1u << 24;

// The one-line text entry of the menus: upper-case text, a blinking caret, and keys that may be
// bound to actions instead of text.
class EditField : public Control {
public:
    EditField(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t fontIndex,
              const char* text);
    ~EditField() override;

    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint32_t keys, int32_t param) override;

    int32_t AddKeyAction(int8_t character, EditCallback callback);
    // Does not shorten text already held, and a value above kEditLongest allows no more typing
    // than kEditLongest.
    void SetMaxLength(int32_t n) { m_maxLength = n; }
    // The argument is ignored: any call turns scrolling on, even one with 0.
    void EnableLengthLimit(int32_t) { m_lengthLimit = 1; }
    void SetText(const char* text);
    void GetText(char* buffer);
    const char* Text() const { return m_text; }
    void TakeFocus();
    void Refresh();
    int32_t OnKey(int32_t code, int32_t flags, int32_t param);
    int32_t BlinkCaret(int32_t param);

    int32_t m_red = 0, m_green = 255, m_blue = 0;
    // While 0, OnKey refuses keys whose flags carry kExtendedKeyBit.
    int32_t m_acceptExtended = 0;
    uint32_t m_caretTime = 0;
    int32_t m_caretShown = 0;
    EditCallback m_changed = nullptr;
    TextLabel* m_label = nullptr;
    char m_text[kEditTextSize] = {};
    int32_t m_fontIndex = 0;
    // The callback is used if set; otherwise the message goes to the receiver, unless that is -1.
    struct KeyAction {
        int8_t character;
        EditCallback callback;
        int32_t receiver, message, param;
    };
    KeyAction m_actions[kEditKeyActions] = {};
    int32_t m_actionCount = 0;
    int32_t m_maxLength = kEditLongest;
    bool m_caretDue = false;
    int32_t m_lengthLimit = 0;
};
