#pragma once
#include <cstdint>

class BitmapButton;

// The earlier build's load, save and main-menu buttons, which stand on the campaign map and the
// technology screen in place of the options button: load and save open the pause menu's dialogs
// over the campaign's files, main menu leaves the campaign.
struct CampaignFileButtons {
    BitmapButton* load = nullptr;
    BitmapButton* save = nullptr;
    BitmapButton* mainMenu = nullptr;
};

// The load button's place: the map's left edge, or right of the technology screen's campaign button
// (at 38 to 158). Save and main menu stand at 434 and 520 on both screens.
constexpr int32_t kMapFileLoadX = 20, kTechnologyFileLoadX = 180;

// The three buttons from a folder's "loadoff.bmp", "saveoff.bmp", "mainmenuoff.bmp" (and their
// "roll" and "on" pictures), shown and active.
CampaignFileButtons MakeCampaignFileButtons(const char* folder, int32_t loadX);
void DeleteCampaignFileButtons(CampaignFileButtons* buttons);
