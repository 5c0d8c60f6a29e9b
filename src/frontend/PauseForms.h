#pragma once
#include <cstddef>
#include <cstdint>

// What the two programs' pause menus differ in: the help text, the rows' texts and check boxes, and
// the settings the graphics screen offers.

// The graphics screen's settings, in the order the strip shows them.
enum class PauseSettingKind { Spinner, OnOff };
// The setting that is not a game option: the HUD type field, applied as the HUD mode.
constexpr int32_t kPauseHudTypeSetting = -1;
struct PauseGraphicsSetting {
    int32_t id;
    const char* caption;
    PauseSettingKind kind;
    int32_t option; // the game option it sets, or kPauseHudTypeSetting
    int32_t step, minimum, maximum;
    const char* picture;
    bool inNetworkGame; // shown in a network game too
};
// The table and its length.
const PauseGraphicsSetting* PauseGraphicsSettings(int32_t* count);
// The graphics screen's reset button, which puts the display options back to their defaults.
bool PauseGraphicsHasReset();

// The help text's first line, and whether the level's name follows it.
const char* PauseHelpHeading();
bool PauseHelpNamesLevel();
// Whether the overview follows the objectives in the large layout too (it always does in the small).
bool PauseHelpOverviewInBothLayouts();

// A row's name when its slot has nobody.
const char* PauseEmptyRowName();
// The rows' check box pictures, up and down, for the screen's picture folder.
void PauseCheckPictures(const char* folder, char* up, char* down, size_t size);
