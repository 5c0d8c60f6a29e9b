#pragma once
#include <cstdint>

#include "frame/Control.h"

class ArrowButton;
class ListBox;
class Picture;
class TechButton;

using TechCallback = int32_t (*)(TechButton* button, int32_t kind, const void* table);

constexpr int32_t kValueDefault = -69; // shown as "DEF"
constexpr int32_t kValueOff = -1;      // shown as "OFF"
constexpr int32_t kStepMessage = 1008;
constexpr int32_t kValueTextSize = 64;
// The colour a value button writes its label and its value in.
constexpr int32_t kValueInkRed = 148, kValueInkGreen = 156, kValueInkBlue = 82;

// The cost of one level of a cost table: table A holds unit stat records, table B weapon stat
// records; the sides own both kinds, so they install the reader.
using LevelCostReader = int32_t (*)(const void* table, int32_t isWeaponTable, int32_t level);
extern LevelCostReader gLevelCostReader;

// The shared pictures of every value button: the background and the two arrows.
extern Picture* gValueButtonBackground;
extern Picture* gValueArrowUp[3];
extern Picture* gValueArrowDown[3];
extern Picture* gTechLabPictures[3]; // the technology screen's buttons: off, rollover, on

// The pictures every level spinner shares, loaded by the screens that show them and freed after
// their last button is gone. The pressed arrows have none.
void LoadSharedUiBitmaps();
void FreeSharedUiBitmaps();

// A value the player steps with two arrows: a pointer to the value, a step, a range, "DEF" for the
// default and "OFF" for -1, and optionally a money counter that pays for each level.
class TechButton : public Control {
public:
    TechButton(int32_t id, int32_t* value, const char* label, int32_t step, int32_t minimum, int32_t maximum,
               int32_t displayOffset);
    ~TechButton() override;

    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    // Moved out past its list's left or right side, the button goes inactive (its arrows with it) and
    // takes no clicks; moved back inside, it comes back to life if it was active when it left.
    int32_t MoveBy(int32_t dx, int32_t dy, int32_t ddepth) override;
    int32_t MoveTo(int32_t x, int32_t y, int32_t depth) override;
    int32_t Activate() override;
    int32_t Deactivate() override;
    // The pointer over the button: the hover flag, a redraw of the button and its list, and the
    // enter or leave callback with the button's cost table.
    int32_t OnMouseEnter(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t keys, int32_t param) override;
    // 0 when the value cannot move, else 1.
    virtual int32_t Step(int32_t direction);
    virtual void FormatValue();
    // The cost paid (or, negative, refunded); 0 when the counter cannot pay or nothing changes.
    int32_t PayForStep(int32_t newValue);
    int32_t LevelCost(int32_t level) const;
    // The button's enter and leave callbacks; its up arrow describes the next level through the
    // technology screen while the pointer is on it, the down arrow describes nothing.
    void SetListCallbacks(TechCallback enter, TechCallback leave);
    const char* ValueText() const { return m_valueText; }

    ListBox* m_list = nullptr;
    int32_t m_allowDefault = 0;
    int32_t m_minimum = 0, m_maximum = 0;
    int32_t m_step = 1, m_displayOffset = 0;
    int32_t* m_value = nullptr;
    int32_t* m_money = nullptr;
    const void* m_tableA = nullptr;
    const void* m_tableB = nullptr;
    int32_t m_fixedCost = 1, m_costMultiplier = 1;
    char m_valueText[kValueTextSize] = {};
    char* m_label = nullptr;
    ArrowButton* m_up = nullptr;
    ArrowButton* m_down = nullptr;
    Picture* m_background = nullptr;
    int32_t m_labelX = 4, m_labelY = 5, m_valueX = 8, m_valueY = 44;
    int32_t m_arrowX = 0, m_arrowY = 34, m_arrowGap = 15;
    TechCallback m_changed = nullptr, m_enter = nullptr, m_leave = nullptr;
    int32_t m_hover = 0;
    int32_t m_clipped = 0; // it was active when last moved out of its list
    Picture* m_normalElement = nullptr;
    Picture* m_hoverElement = nullptr;

private:
    int32_t Hover(int32_t on, TechCallback callback);
    void ClipToList();
};

// An on/off value: "ON", "OFF", or "DEF".
class OnOffButton : public TechButton {
public:
    OnOffButton(int32_t id, int32_t* value, const char* label, int32_t step, int32_t minimum, int32_t maximum,
                int32_t displayOffset);
    void FormatValue() override;
};
