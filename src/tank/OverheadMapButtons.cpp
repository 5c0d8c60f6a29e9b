// The overhead map's pictures and buttons, built at mission set-up: the flag, the tank icon, the main
// button list and the upgrade strips of both picture sets.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/GameHeap.h"
#include "objects/Citadel.h"
#include "render/Sprite3D.h"
#include "sides/HumanPlayer.h"
#include "tank/Hud.h"
#include "tank/OverheadMap.h"
#include "tank/OverheadMapParts.h"

namespace {

// Corners run left, top, right, bottom, while the hot spot constructors take bottom before top, so
// the makers below swap the two.
constexpr HudRect kSwitch = {378, 365, 395, 395}, kNavigation = {381, 51, 403, 68};
// The hard-point list's rows: row k from 123 + 6k to 129 + 6k.
constexpr int32_t kSlotRowLeft = 497, kSlotRowRight = 624, kSlotRowTop = 123, kSlotRowStep = 6;
constexpr int32_t kTooltipX = 110, kTooltipY = 455;
// The strip's button i before any scrolling: left 120 + 30i, top 406, right 149 + 30i, bottom 437.
constexpr int32_t kUpgradeLeft = 120, kUpgradeTop = 406, kUpgradeWidth = 29, kUpgradeBottom = 437;
// The press and release parameters the buttons are made with.
constexpr int32_t kScrollLeftRelease = 1, kScrollRightRelease = 2;
constexpr int32_t kReturnPress = 4, kReturnRelease = 1;
constexpr int32_t kLabelReleases[3] = {16, 32, 64};
// The tank icon: its width in pixels.
constexpr float kTankIconSize = 10.0f;

// The type goes to BuyUpgrade as the press parameter, levelKind is what the side's GetLevel is
// asked with, and up and down are bare file names that LoadPicture completes.
struct UpgradeButtonRecord {
    int32_t type;
    const char* up;
    const char* down;
    int32_t levelKind;
    const char* tooltip;
};
// Row order is strip order from left to right. Rows that share a levelKind, such as types 1 and 6
// with 64, are offered or withheld together.
constexpr UpgradeButtonRecord kUpgradeButtons[] = {
    {10, "buttebu", "buttebd", 136, "power building ($ %d)"},
    {1, "buttsldu", "buttsldd", 64, "infantry building ($ %d)"},
    {2, "butttnku", "butttnkd", 33, "tank building ($ %d)"},
    {3, "buttaavu", "buttaavd", 39, "aav building ($ %d)"},
    {4, "buttbmbu", "buttbmbd", 38, "bomber building ($ %d)"},
    {6, "buttibu", "buttibd", 64, "infantry bst bldg ($ %d)"},
    {7, "butttbu", "butttbd", 33, "tank boost bldg ($ %d)"},
    {8, "buttabu", "buttabd", 39, "aav boost bldg ($ %d)"},
    {9, "buttbbu", "buttbbd", 38, "bomber boost bldg ($ %d)"},
    {5, "buttsatu", "buttsatd", 137, "ksat building ($ %d)"},
};

// Any level but -1 lets the kind onto the strip. Without a side nothing qualifies, and
// BuildUpgradeStrips counts the empty strips as success.
bool Buildable(HumanPlayer* side, const UpgradeButtonRecord& record) {
    return side && side->GetLevel(record.levelKind) != -1;
}

// A picture from the overhead folder of a set, or false with the debug text of a button picture.
bool LoadPicture(BitmapInfo* info, const char* set, const char* name, const char* level) {
    char path[96];
    // Set "hi" and name "buttebu" give data\overhead\hi\buttebu.bmp. On success the caller has to
    // release the pixels with GameFree.
    std::snprintf(path, sizeof path, "data\\overhead\\%s\\%s.bmp", set, name);
    if (LoadBitmapInfo(info, path)) return true;
    DebugPrint("Error couldn't load button bitmap for overhead map level %s\n", level);
    return false;
}

bool LoadFlag(FlagPicture* flag) {
    BitmapInfo info{};
    if (!LoadBitmapInfo(&info, "data\\overhead\\flag.bmp")) {
        DebugPrint("Error loading flag data\\overhead\\flag.bmp\n");
        return false;
    }
    flag->width = info.m_width;
    flag->height = info.m_height;
    // Kept rows are packed at m_width bytes, though the source rows lie m_pitch apart. With a
    // height of 4, row 0 comes from source row 3 and row 3 from source row 0.
    flag->pixels.assign(static_cast<size_t>(info.m_width) * info.m_height, 0);
    // The file's rows go bottom first; the flag is kept top first.
    for (int32_t r = 0; r < info.m_height; ++r)
        std::memcpy(&flag->pixels[static_cast<size_t>(r) * info.m_width],
                    info.m_pixels + static_cast<size_t>(info.m_height - 1 - r) * info.m_pitch,
                    static_cast<size_t>(info.m_width));
    flag->copy = flag->pixels;
    GameFree(info.m_pixels);
    return true;
}

// Returns null when the sprite cannot be made or its picture fails to load; in the second case the
// sprite is freed here, as nothing else holds it. On success it lives until FreeMapParts.
Sprite3D* MakeTankIcon() {
    Sprite3D* icon = NewSprite3D();
    if (icon && !LoadNewSprite3DData(icon, kTankIconSize, "data\\overhead\\tankicon.bmp")) {
        GameFree(icon);
        return nullptr;
    }
    return icon;
}

HotSpot* AddToggle(HotSpotList& list, const HudRect& r, HotSpotCallback press, const char* set,
                   const char* up, const char* down) {
    BitmapInfo normal{}, pressed{};
    char path[96];
    std::snprintf(path, sizeof path, "data\\overhead\\%s\\%s.bmp", set, up);
    if (!LoadBitmapInfo(&normal, path)) {
        DebugPrint("Error loading data\\overhead\\%s\\%s.bmp\n", set, up);
        return nullptr;
    }
    std::snprintf(path, sizeof path, "data\\overhead\\%s\\%s.bmp", set, down);
    if (!LoadBitmapInfo(&pressed, path)) {
        DebugPrint("Error loading data\\overhead\\%s\\%s.bmp\n", set, down);
        // The first picture is already loaded, so this exit has to release it.
        GameFree(normal.m_pixels);
        return nullptr;
    }
    auto button = std::make_unique<ToggleHotSpot>(r.left, r.bottom, r.right, r.top, press, nullptr, nullptr,
                                                  &normal, &pressed, 0);
    // Both pixel buffers go as soon as the constructor returns, so neither exit below has to
    // release them.
    GameFree(normal.m_pixels);
    GameFree(pressed.m_pixels);
    // Taken before the move, which leaves button empty.
    HotSpot* made = button.get();
    if (!list.Add(std::move(button))) {
        DebugPrint("Error couldn't allocate switch button\n");
        return nullptr;
    }
    return made;
}

// A hidden push button of the main list.
bool AddPush(const HudRect& r, HotSpotCallback press, HotSpotCallback release, int32_t pressParameter,
             int32_t releaseParameter, const char* label, const char* tooltip, const char* level,
             HotSpot** made = nullptr) {
    // Label, tooltip and either callback may be null: the slot rows carry no text, the return
    // button acts only on release and the others only on press.
    auto button = std::make_unique<PushHotSpot>(r.left, r.bottom, r.right, r.top, press, release, label);
    if (made) *made = button.get();
    button->SetVisible(0);
    button->SetPressParameter(pressParameter);
    button->SetReleaseParameter(releaseParameter);
    if (tooltip) button->SetTooltip(tooltip);
    if (!gMapParts.buttons.Add(std::move(button))) {
        DebugPrint("Error couldn't allocate a button for overhead map level %s\n", level);
        return false;
    }
    return true;
}

// The strip's button i of one picture set; null (with the debug text) when it cannot be made.
HotSpot* AddUpgradeButton(HotSpotList& list, const char* set, const UpgradeButtonRecord& record, int32_t i,
                          const char* level) {
    BitmapInfo normal{}, pressed{};
    if (!LoadPicture(&normal, set, record.up, level)) return nullptr;
    if (!LoadPicture(&pressed, set, record.down, level)) {
        GameFree(normal.m_pixels);
        return nullptr;
    }
    // Button 2 spans 120 + 30 * 2 = 180 to 209. Button 5 starts at 270, outside the five that
    // EnableVisibleUpgrades enables until the strip is scrolled.
    const int32_t left = kUpgradeLeft + kUpgradeButtonStep * i;
    auto button = std::make_unique<SlidingHotSpot>(left, kUpgradeBottom, left + kUpgradeWidth, kUpgradeTop,
                                                   BuyUpgrade, nullptr, nullptr, &normal, &pressed);
    GameFree(normal.m_pixels);
    GameFree(pressed.m_pixels);
    button->SetPressParameter(record.type);
    HotSpot* made = button.get();
    if (!list.Add(std::move(button))) {
        DebugPrint("Error couldn't allocate a button for overhead map level %s\n", level);
        return nullptr;
    }
    return made;
}

// The main list in the order of the screen's table; false at the first that cannot be made.
bool BuildMainButtons(const char* level) {
    OverheadMapParts& parts = gMapParts;
    bool ok = AddPush(kMapScrollButtons[0], ScrollUpgradesLeft, nullptr, 0, kScrollLeftRelease, "<",
                      "scroll left", level, &parts.scrollButtons[0]) &&
              AddPush(kMapScrollButtons[1], ScrollUpgradesRight, nullptr, 0, kScrollRightRelease, ">",
                      "scroll right", level, &parts.scrollButtons[1]);
    // The row's k doubles as the slot number for SelectSlot; row 2 runs from 123 + 12 = 135 to
    // 141.
    for (int32_t k = 0; ok && k < kCitadelSlots; ++k) {
        const HudRect row = {kSlotRowLeft, kSlotRowTop + kSlotRowStep * k, kSlotRowRight,
                             kSlotRowTop + kSlotRowStep * (k + 1)};
        ok = AddPush(row, SelectSlot, nullptr, k, 0, nullptr, nullptr, level);
    }
    // The chain stops at the first failure, and buttons already added stay in the list. Each
    // toggle's address is stored and tested in one step, so the navigation pointers need their own
    // null tests below.
    ok = ok &&
         AddPush(kMapView3D, nullptr, ReturnToTank, kReturnPress, kReturnRelease, nullptr, "return to tank",
                 level) &&
         AddPush(kMapLabelButtons[0], SellUpgrade, nullptr, 0, kLabelReleases[0], "sell",
                 "resell your upgrades", level, &parts.labelButtons[0]) &&
         AddPush(kMapLabelButtons[1], FixUpgrade, nullptr, 0, kLabelReleases[1], "fix", "fix your upgrades",
                 level, &parts.labelButtons[1]) &&
         AddPush(kMapLabelButtons[2], FixAllUpgrades, nullptr, 0, kLabelReleases[2], "fix all",
                 "fix all upgrades", level, &parts.labelButtons[2]) &&
         (parts.switchButton =
              AddToggle(parts.buttons, kSwitch, ToggleSwitch, "hi", "switchup", "switchdn")) &&
         (parts.navigationButton =
              AddToggle(parts.buttons, kNavigation, ToggleNavigationMode, "hi", "navup", "navdown")) &&
         (parts.navigationButtonLow =
              AddToggle(parts.buttons, kNavigation, ToggleNavigationMode, "lo", "navup", "navdown"));
    if (parts.navigationButton) parts.navigationButton->SetTooltip("navigation point placement");
    // The low-set twin covers the same rectangle in the same list as the high-set button, so it
    // starts disabled and hidden to leave the place to the other.
    if (parts.navigationButtonLow) {
        parts.navigationButtonLow->SetEnabled(0);
        parts.navigationButtonLow->SetVisible(0);
    }
    if (ok) parts.buttons.SetTooltipPosition(kTooltipX, kTooltipY);
    return ok;
}

// Both strips, a button for each kind the local side may build, in the table's order; false at the
// first that cannot be made.
bool BuildUpgradeStrips(const char* level) {
    OverheadMapParts& parts = gMapParts;
    HumanPlayer* side = MapSide();
    bool ok = true;
    for (const UpgradeButtonRecord& record : kUpgradeButtons) {
        if (!Buildable(side, record)) continue;
        // Counts buttons made, not table rows, so skipped kinds leave no gap: with type 10 at 0
        // and type 1 ruled out, type 2 takes position 1 at left 150.
        const int32_t i = gOverheadMap.upgradeButtonCount;
        HotSpot* made = AddUpgradeButton(parts.upgradeButtons, "hi", record, i, level);
        ok = made && AddUpgradeButton(parts.upgradeButtonsLow, "lo", record, i, level);
        if (!ok) break;
        // Only the high-set button goes into upgradeStrip, which EnableVisibleUpgrades walks.
        // Strip, upgradeTypes and the count advance together, so one index fits all three;
        // upgradeTypes has 16 places for the table's ten rows.
        parts.upgradeStrip.push_back(made);
        gOverheadMap.upgradeTypes[i] = record.type;
        ++gOverheadMap.upgradeButtonCount;
    }
    parts.upgradeButtons.SetTooltipPosition(kTooltipX, kTooltipY);
    parts.upgradeButtonsLow.SetTooltipPosition(kTooltipX, kTooltipY);
    return ok;
}

} // namespace

OverheadMapParts gMapParts;

// A missing tank icon does not stop the buttons from being built but still makes the result false.
// InitOverheadMap carries on with its layout either way.
bool BuildMapParts(const char* level) {
    FreeMapParts();
    // FreeMapParts leaves gOverheadMap alone, and BuildUpgradeStrips takes its first position from
    // this count, so it must be zero here.
    gOverheadMap.upgradeButtonCount = 0;
    const bool flag = LoadFlag(&gMapParts.flag);
    gMapParts.tankIcon = MakeTankIcon();
    // The buttons need the flag before them; without it the map still opens, with no buttons.
    const bool buttons = flag && BuildMainButtons(level) && BuildUpgradeStrips(level);
    return flag && gMapParts.tankIcon && buttons;
}

// The icon is a bare pointer, so it is freed before the assignment overwrites it. The fresh value
// replaces the button lists together with the pointers to their buttons, so nothing should keep a
// HotSpot from here past this call.
void FreeMapParts() {
    GameFree(gMapParts.tankIcon);
    gMapParts = OverheadMapParts{};
}

// Searches by type because types do not follow row order: type 10 is row 0. The result is the
// format with its %d still unfilled, or null for a type not in the table.
const char* UpgradeTooltip(int32_t type) {
    for (const UpgradeButtonRecord& record : kUpgradeButtons)
        if (record.type == type) return record.tooltip;
    return nullptr;
}
