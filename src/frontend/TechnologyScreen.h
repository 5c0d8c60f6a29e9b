#pragma once
#include <cstdint>

class BitmapButton;
class TextLabel;
class ToggleButton;

// The campaign's technology screen (shell state 32), reached from the campaign map: the campaign's
// credits buy the levels of the Wraith's equipment, of the support units and buildings, and units
// for the next mission. The items are the shared item list's technology items in three tabs; the
// switch shows the current level or the next one with its price, and the buy button raises the
// item by one level. The campaign stays in memory while the screen is shown.

void EnterTechnologyScreen();
void LeaveTechnologyScreen(int32_t nextState);

// The cost window, the item's texts, its price and its model, for the selected item and the switch.
void RefreshTechScreen();
void ShowTechInfo();
void ShowTechCost();

// 1 while the switch shows the next level, 0 for the current one.
extern int32_t gTechShowsNext;
// The last price worked out, in credits.
extern int32_t gTechCost;

int32_t BuyTechnology(BitmapButton* button, int32_t event, int32_t param);

// The screen's parts, null while it is not shown.
struct TechScreenParts {
    ToggleButton* toggle;
    BitmapButton* buy;
    TextLabel* title;
    TextLabel* level;
    TextLabel* description;
    TextLabel* cost;
    bool costShown;
    bool lightShown; // either arrow light
    BitmapButton* leftArrow;
    BitmapButton* rightArrow;
};
TechScreenParts TechScreenView();
// The model file the screen's view shows, or null for none.
const char* TechShownModel();

// Every technology item pays from the campaign's credits and, pressed, shows itself on this screen.
void InstallTechnologyScreenLink();
