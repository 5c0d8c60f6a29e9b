#pragma once
#include <cstdint>

#include "frame/BitmapButton.h"
#include "frame/ListBox.h"

// The controls screen's key list: the directions, the fixed controls and one row per configurable
// action with the name of its key. A key pressed while the pointer is over a row binds it to that
// row's action in the live key map; saving or dropping the map is the screen's buttons' business.

constexpr int32_t kKeyListFlags = 5;      // rollover and a scroll bar; a click selects nothing
constexpr int32_t kLowestShownKey = 1;    // key codes a row can show; the others read "NOT ASSIGNED"
constexpr int32_t kHighestShownKey = 220; // 221 (the Apps key) and above are bound but never shown
constexpr int32_t kNoShownKey = 221;      // what a row without a key carries
constexpr int32_t kSpacerEvery = 7;       // a blank line before every seventh row of the table
constexpr int32_t kKeyListWidth = 437;
constexpr int32_t kKeyListHeight = 256;

// A row of the list: a button whose two pictures show the action's name and its key's name.
class KeyBindingRow : public BitmapButton {
public:
    KeyBindingRow(int32_t row, int32_t keyCode);
    int32_t Row() const { return m_row; }
    int32_t KeyCode() const { return m_keyCode; }
    const char* KeyText() const;

private:
    int32_t m_row;
    int32_t m_keyCode;
};

class KeyBindingList : public ListBox {
public:
    KeyBindingList(int32_t id, int32_t flags, ListCallback refill);
    int32_t Activate() override;
    // A key pressed over the list: 1 when it was bound to the current row's action.
    int32_t OnRemapKey(int32_t keyCode);
};

// The list's refill: headings, spacers and one row per configurable action. Always 1.
int32_t BuildControlsScreen(ListBox* list, int32_t message, int32_t param);
KeyBindingRow* MakeBindingRow(int32_t row, int32_t keyCode);
// The text a row shows for a key code.
const char* BindingKeyText(int32_t keyCode);
