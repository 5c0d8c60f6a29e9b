/*
 * Edits one line of upper-case text and shows it through a label. TakeFocus registers the key and
 * tick methods with the dispatcher; from then on OnKey changes the text and BlinkCaret toggles the
 * caret, and both end in Refresh, which renders the label anew and invalidates the control. Draw
 * only places the label and clips it. The caret is an underscore, so a trailing underscore in the
 * text is taken for it.
 */
#include "frame/EditField.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/EventDispatcher.h"
#include "frame/TextLabel.h"
#include "platform/clock/Clock.h"
#include "platform/display2d/Surface8.h"

namespace {

constexpr char kCaret = '_';
constexpr int32_t kShiftKey = 16;
constexpr int32_t kBackspace = 8;
constexpr uint32_t kBlinkMs = 500;

void UpperCase(char* text) {
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

bool EndsWithCaret(const char* text) {
    const size_t n = std::strlen(text);
    return n > 0 && text[n - 1] == kCaret;
}

} // namespace

EditField::EditField(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t fontIndex,
                     const char* text)
    : Control(id), m_fontIndex(fontIndex) {
    m_rect = m_repaintRect = {x, y, x + width, y + height};
    // Cut to 127 characters to fit the buffer; the limit set by SetMaxLength applies to typing
    // only.
    std::snprintf(m_text, sizeof m_text, "%s", text ? text : "");
    UpperCase(m_text);
    m_label = new TextLabel("x", m_red, m_green, m_blue, fontIndex, width, height, 0, 0, 0);
    Refresh();
}

EditField::~EditField() {
    delete m_label;
}

// Returns 0 once nine keys are bound. The receiver of -1 means that no message is sent, so with a
// null callback the key is simply swallowed.
int32_t EditField::AddKeyAction(int8_t character, EditCallback callback) {
    if (m_actionCount >= kEditKeyActionsUsed) return 0;
    m_actions[m_actionCount++] = {character, callback, -1, -1, -1};
    return 1;
}

void EditField::SetText(const char* text) {
    std::snprintf(m_text, sizeof m_text, "%s", text ? text : "");
    UpperCase(m_text);
    Refresh();
}

// The caller's buffer must hold kEditTextSize bytes. A trailing underscore is removed from the
// stored text as well as from the copy.
void EditField::GetText(char* buffer) {
    if (EndsWithCaret(m_text)) m_text[std::strlen(m_text) - 1] = 0;
    std::snprintf(buffer, kEditTextSize, "%s", m_text);
}

void EditField::Refresh() {
    if (m_label) {
        m_label->SetTransparency(kPictureOpaque);
        if (m_label->m_surface) m_label->m_surface->Fill(nullptr, 0);
    }
    const size_t n = std::strlen(m_text);
    // The caret is written into the text just for the label, if it and the terminator fit: AB is
    // shown as AB_ and is AB again afterwards.
    const bool caret = m_caretShown && !EndsWithCaret(m_text) && n + 1 < sizeof m_text;
    if (caret) {
        m_text[n] = kCaret;
        m_text[n + 1] = 0;
    }
    if (m_label) m_label->SetText(m_text, 0);
    Invalidate();
    if (caret) m_text[n] = 0; // the stored text never keeps the caret
}

void EditField::TakeFocus() {
    Deactivate();
    Activate();
    if (gDispatcher) {
        gDispatcher->SetKeyboardFocus(this, static_cast<KeyMethod>(&EditField::OnKey), -1);
        gDispatcher->AddTickMethod(this, static_cast<TickMethod>(&EditField::BlinkCaret), 0);
    }
    m_caretTime = 0;
    m_caretDue = true; // the caret changes on the next frame, whatever the clock says
}

int32_t EditField::OnLButtonDown(int32_t, int32_t, uint32_t, int32_t) {
    TakeFocus();
    return 1;
}

int32_t EditField::BlinkCaret(int32_t) {
    const uint32_t now = plat::NowMs();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 is 512
    // ms, so the caret changes.
    if (!m_caretDue && now - m_caretTime < kBlinkMs) return 1;
    m_caretDue = false;
    m_caretTime = now;
    m_caretShown = !m_caretShown;
    Refresh();
    return 1;
}

int32_t EditField::OnKey(int32_t code, int32_t flags, int32_t) {
    // A typed underscore would be mistaken for the caret, and Shift alone is no text. Refused keys
    // return 0, handled ones 1.
    if (code == kShiftKey || code == kCaret) return 0;
    if (!m_acceptExtended && (static_cast<uint32_t>(flags) & kExtendedKeyBit)) return 0;
    // Bindings come before editing, so a bound key never enters the text, and even Backspace can
    // be bound.
    for (int32_t i = 0; i < m_actionCount; ++i) {
        const KeyAction& a = m_actions[i];
        if (a.character != code) continue;
        if (a.callback)
            a.callback(this, kEditKeyMessage, code);
        else if (a.receiver != -1 && gDispatcher)
            gDispatcher->Send(a.receiver, a.message, a.param);
        return 1;
    }
    size_t len = std::strlen(m_text);
    if (code == kBackspace) {
        // With a caret at the end, the letter before it goes: AB_ becomes A_. A lone caret is left
        // alone, as there is no letter to overwrite.
        if (len > 0 && !(len == 1 && m_text[0] == kCaret)) {
            const bool caret = m_text[len - 1] == kCaret;
            m_text[len - 1] = 0;
            if (caret) m_text[len - 2] = kCaret;
        }
    } else {
        // Moving len bytes takes the terminator along. With a maximum of 3, typing D after ABC
        // gives BCD; without the limit flag a full field ignores the letter.
        if (m_lengthLimit && static_cast<int32_t>(len) == m_maxLength && len > 0) {
            std::memmove(m_text, m_text + 1, len); // the text scrolls left
            --len;
        }
        if (static_cast<int32_t>(len) < m_maxLength && len < static_cast<size_t>(kEditLongest)) {
            if (len > 0 && m_text[len - 1] == kCaret) {
                m_text[len - 1] = static_cast<char>(code);
            } else {
                m_text[len] = static_cast<char>(code);
                m_text[len + 1] = 0;
            }
        }
        UpperCase(m_text);
    }
    Refresh();
    // Runs after the text and label are up to date, and also when a full field ignored the key.
    if (m_changed) m_changed(this, 0, 0);
    return 1;
}

int32_t EditField::Draw(plat::Surface8* target, int32_t, int32_t, const ScreenBox* clip) {
    if (!m_label) return 1;
    m_label->MoveTo(m_rect.left, m_rect.top, m_depth);
    const ScreenBox& r = m_label->m_rect;
    const ScreenBox own{r.left > clip->left ? r.left : clip->left, r.top > clip->top ? r.top : clip->top,
                        r.right < clip->right ? r.right : clip->right,
                        r.bottom < clip->bottom ? r.bottom : clip->bottom};
    // The label is drawn only where its box and the clip overlap; an empty overlap draws nothing.
    if (own.left < own.right && own.top < own.bottom) m_label->Draw(target, 0, 0, &own);
    return 1;
}
