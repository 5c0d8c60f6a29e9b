#include "frontend/ControlsScreen.h"

#include <algorithm>

#include "frame/AppWindow.h"
#include "frame/EventDispatcher.h"
#include "frame/Picture.h"
#include "frame/TextLabel.h"
#include "platform/gdi/Font.h"
#include "tank/GameMode.h"
#include "tank/KeyMap.h"

namespace {

constexpr int32_t kFont = 3;
constexpr int32_t kHeadingWidth = 437;
constexpr int32_t kRowWidth = 420;
constexpr int32_t kRowHeight = 12;
constexpr int32_t kKeyTextX = 290;
constexpr int32_t kSpacerWidth = 20;
constexpr int32_t kSpacerHeight = 13;
const char kScrollHandle[] = "media\\dibs\\misc\\scrollhandle.bmp";
const char kNotAssigned[] = "NOT ASSIGNED";

struct Colour {
    int32_t red, green, blue;
};
constexpr Colour kBright{0, 255, 0};
constexpr Colour kDim{43, 83, 28};
constexpr Colour kRowText{148, 156, 82};

struct Heading {
    const char* text;
    Colour colour;
    int32_t height;
};
const Heading kHeadings[] = {
    {"DIRECTIONS:", kBright, 15},
    {"Press a Key to remap the selected control.\nUse the scrollbar for more controls.", kDim, 30},
    {"FIXED CONTROLS:", kBright, 15},
    {"Look Up, Down, Left, Right\tMouse Movement\nFire Weapon 1\t\t\tLeft Button\nFire Weapon 2\t\tRight "
     "Button\nMenu\t\t\t\tEscape\nRevive After Death\t\tSpacebar",
     kDim, 70},
    {"CONFIGUREABLE CONTROLS:", kBright, 15},
};

// The height a text of several lines takes in the list's font: a heading's own height is the least.
// The game's own face fits the fixed controls' five lines into their 70 pixels; a face that stands in
// for it may space its lines wider, and then a text of more lines than its height holds grows to show
// its last line whole instead of cutting it.
int32_t TextHeight(const char* text, int32_t height) {
    const plat::Font* font = gAppWindow ? gAppWindow->GetFont(kFont) : nullptr;
    if (!font) return height;
    int32_t lines = 1;
    for (const char* c = text; *c; ++c) lines += *c == '\n';
    return std::max(height, lines * font->LineHeight());
}

// A text wrapped in a button that only shows it: headings and spacers.
BitmapButton* TextItem(const char* text, Colour colour, int32_t width, int32_t height) {
    height = TextHeight(text, height);
    auto* label = new TextLabel(text, colour.red, colour.green, colour.blue, kFont, width, height, 0, 0, 0);
    auto* item = new BitmapButton(kNoId, label, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr);
    item->m_sharedPictures = 0; // the label is the item's alone: it goes when the list drops the item
    return item;
}

Picture* RowPicture(int32_t row, const char* keyText, Colour colour) {
    auto* picture = new Picture(kRowWidth, kRowHeight, 1);
    picture->DrawText(kControlActions[row].name, colour.red, colour.green, colour.blue, kFont, 0, 0, 0);
    picture->DrawText(keyText, colour.red, colour.green, colour.blue, kFont, kKeyTextX, 0, 0);
    return picture;
}

int32_t IgnoreClick(BitmapButton*, int32_t, int32_t) {
    return 1;
}

// The lowest key that carries the action, kNoShownKey when none of the shown ones does.
int32_t ShownKey(int32_t action) {
    for (int32_t k = 0; k <= kHighestShownKey; ++k)
        if (gKeyMap[k] == action) return k;
    return kNoShownKey;
}

// Swaps a row for a fresh one showing another key; the list keeps the new row where the old stood.
void ShowKeyInRow(ListBox* list, KeyBindingRow* row, int32_t keyCode) {
    Control* old = list->ReplaceItem(row, MakeBindingRow(row->Row(), keyCode));
    delete old;
}

} // namespace

const char* BindingKeyText(int32_t keyCode) {
    if (keyCode < kLowestShownKey || keyCode > kHighestShownKey) return kNotAssigned;
    return KeyName(keyCode);
}

KeyBindingRow::KeyBindingRow(int32_t row, int32_t keyCode)
    : BitmapButton(kNoId, RowPicture(row, BindingKeyText(keyCode), kRowText),
                   RowPicture(row, BindingKeyText(keyCode), kBright), nullptr, nullptr, IgnoreClick, row,
                   nullptr, 0, nullptr),
      m_row(row), m_keyCode(keyCode) {
    m_sharedPictures = 0; // the row drew its pictures and frees them with itself, when swapped or cleared
}

const char* KeyBindingRow::KeyText() const {
    return BindingKeyText(m_keyCode);
}

KeyBindingRow* MakeBindingRow(int32_t row, int32_t keyCode) {
    return new KeyBindingRow(row, keyCode);
}

KeyBindingList::KeyBindingList(int32_t id, int32_t flags, ListCallback refill)
    : ListBox(id, flags, refill, kScrollHandle) {}

int32_t KeyBindingList::Activate() {
    if (m_active) return 1;
    ListBox::Activate();
    if (gDispatcher)
        gDispatcher->AddHandler(this, kRemapKeyMessage,
                                static_cast<MessageMethod>(&KeyBindingList::OnRemapKey));
    return 1;
}

int32_t KeyBindingList::OnRemapKey(int32_t keyCode) {
    auto* current = dynamic_cast<KeyBindingRow*>(m_hot);
    if (!current || keyCode == static_cast<int32_t>(kScanEscape)) return 0;
    // Space revives after death and can never be taken; the keyboard never sends it, nor does this list take
    // it.
    if (keyCode == static_cast<int32_t>(kScanSpace)) return 0;
    if (keyCode < 0 || keyCode >= kKeyCodeCount) return 0;
    const int32_t action = kControlActions[current->Row()].action;

    // The key's old action loses its row's key text (an action off the screen has no row). The key the
    // current row shows already stays on it: that row is replaced below, and replacing it here too
    // would leave the list's current item deleted under it.
    const int32_t previous = gKeyMap[keyCode];
    if (previous != kActionNone) {
        for (Control* c = m_first; c; c = c->m_nextItem) {
            auto* row = dynamic_cast<KeyBindingRow*>(c);
            if (row && kControlActions[row->Row()].action == previous) {
                if (row != current) ShowKeyInRow(this, row, 0);
                break;
            }
        }
    }
    // One key per action.
    for (int32_t k = 0; k < kKeyCodeCount; ++k)
        if (gKeyMap[k] == action) gKeyMap[k] = kActionNone;
    gKeyMap[keyCode] = action;
    ShowKeyInRow(this, current, keyCode);
    RebuildActionKeys();
    RefreshCallInKeyNames();
    return 1;
}

int32_t BuildControlsScreen(ListBox* list, int32_t, int32_t) {
    list->Clear();
    for (const Heading& h : kHeadings) list->AddItem(TextItem(h.text, h.colour, kHeadingWidth, h.height));
    for (int32_t i = 0; i < kActionCount; ++i) {
        if (!kControlActions[i].configurable) continue;
        if (i % kSpacerEvery == 0 && i != 0) list->AddItem(TextItem(" ", kDim, kSpacerWidth, kSpacerHeight));
        list->AddItem(MakeBindingRow(i, ShownKey(kControlActions[i].action)));
    }
    return 1;
}
