/*
 * Chooses the pause menus' build-dependent data at compile time: PYXEN_BUILD selects one of two
 * settings tables and sets of constants, and the functions hand out the chosen values. Callers
 * therefore need no conditional of their own. The table and strings are static, so pointers to
 * them stay valid for the whole run.
 */
#include "frontend/PauseForms.h"

#include <cstdio>
#include <iterator>

#include "frame/Display.h"

namespace {

using Kind = PauseSettingKind;

#if PYXEN_BUILD
// The earlier build also sets the resolution, the dynamic lights and the laser glow here, and its
// HUD type runs to 3 (the HUD takes 2 and 3 as 1).
const PauseGraphicsSetting kSettings[] = {
    {420, "SCREEN SIZE", Kind::Spinner, kOptionScreenSize, 10, 40, 100, "screenoff.bmp", true},
    {421, "HIGH RES", Kind::OnOff, kOptionScreenLayout, 1, 0, 1, "highresoff.bmp", true},
    {422, "SKY", Kind::OnOff, kOptionSkyLayer, 1, 0, 1, "skyoff.bmp", true},
    {423, "DYNAMIC LIGHTS", Kind::OnOff, kOptionDynamicLights, 1, 0, 1, "lightsoff.bmp", true},
    {424, "SHADOWS", Kind::OnOff, kOptionShadows, 1, 0, 1, "shadowoff.bmp", true},
    {425, "LASER GLOW", Kind::OnOff, kOptionSpotLights, 1, 0, 1, "glowoff.bmp", true},
    {426, "HUD TYPE", Kind::Spinner, kPauseHudTypeSetting, 1, 0, 3, "hudoff.bmp", true},
    {427, "SMOKE LEVEL", Kind::Spinner, kOptionSmokePuffs, 1, 0, 2, "smokeoff.bmp", false},
    {428, "DEBRIS ON", Kind::OnOff, kOptionDebris, 1, 0, 1, "debrisoff.bmp", false},
};
// Both branches have to define the same names, or the functions below fail to compile in one of
// the builds.
constexpr bool kReset = true;
constexpr bool kNamesLevel = false;
constexpr bool kOverviewEverywhere = true;
constexpr char kHeading[] = "MISSION OBJECTIVES:\n";
constexpr char kEmptyRow[] = "Empty";
#else
// Ids count up from 420 in each table, so one id can mean different settings: 422 is the shadows
// here and the sky in the other build.
const PauseGraphicsSetting kSettings[] = {
    {420, "SCREEN SIZE", Kind::Spinner, kOptionScreenSize, 10, 40, 100, "screenoff.bmp", true},
    {421, "SKY", Kind::OnOff, kOptionSkyLayer, 1, 0, 1, "skyoff.bmp", true},
    {422, "SHADOWS", Kind::OnOff, kOptionShadows, 1, 0, 1, "shadowoff.bmp", true},
    {423, "HUD TYPE", Kind::Spinner, kPauseHudTypeSetting, 1, 0, 1, "hudoff.bmp", true},
    {424, "SMOKE LEVEL", Kind::Spinner, kOptionSmokePuffs, 1, 0, 2, "smokeoff.bmp", false},
    {425, "DEBRIS ON", Kind::OnOff, kOptionDebris, 1, 0, 1, "debrisoff.bmp", false},
};
constexpr bool kReset = false;
constexpr bool kNamesLevel = true;
constexpr bool kOverviewEverywhere = false;
constexpr char kHeading[] = "MISSION OBJECTIVES: ";
constexpr char kEmptyRow[] = "EMPTY";
#endif

} // namespace

// A null count is accepted. The length follows the table: 6 rows here, 9 with PYXEN_BUILD.
const PauseGraphicsSetting* PauseGraphicsSettings(int32_t* count) {
    if (count) *count = static_cast<int32_t>(std::size(kSettings));
    return kSettings;
}

bool PauseGraphicsHasReset() {
    return kReset;
}

const char* PauseHelpHeading() {
    return kHeading;
}

bool PauseHelpNamesLevel() {
    return kNamesLevel;
}

bool PauseHelpOverviewInBothLayouts() {
    return kOverviewEverywhere;
}

const char* PauseEmptyRowName() {
    return kEmptyRow;
}

// size is the capacity of each buffer, not of both together; a longer path is cut.
void PauseCheckPictures(const char* folder, char* up, char* down, size_t size) {
#if PYXEN_BUILD
    (void)folder;
    std::snprintf(up, size, "media\\dibs\\c_readya.bmp");
    std::snprintf(down, size, "media\\dibs\\c_readyb.bmp");
#else
    // The folder must already end in a separator.
    std::snprintf(up, size, "%scheckoff.bmp", folder);
    std::snprintf(down, size, "%scheck.bmp", folder);
#endif
}
