#include "tank/OverheadMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "frame/ScreenFont.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "platform/clock/Clock.h"
#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideBlits.h"
#include "render/GlideFrame.h"
#include "render/GlideOverlays.h"
#include "render/GlideServices.h"
#include "render/SkyLayer.h"
#include "render/Sprite3D.h"
#include "render/TextureManager.h"
#include "sides/HumanPlayer.h"
#include "tank/CameraSet.h"
#include "tank/CenterMessage.h"
#include "tank/ExploredMap.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/HudLayout.h"
#include "tank/HudMessages.h"
#include "tank/HudSetUp.h"
#include "tank/HudTarget.h"
#include "tank/MessageLines.h"
#include "tank/NavPoints.h"
#include "tank/OtherCameras.h"
#include "tank/PointerPosition.h"
#include "tank/PowerDisplay.h"
#include "tank/ScreenPointers.h"
#include "tank/Wraith.h"
#include "units/AI.h"
#include "units/CameraMount.h"
#include "world/BasicObject.h"
#include "world/Geometry.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

OverheadMapState gOverheadMap;
HotSpotList gMapButtons;
HotSpotList gMapUpgradeButtons;
HotSpotList gMapUpgradeButtonsLow;

namespace {

// Screen places at 640 x 480 (left, top, right, bottom).
constexpr HudRect kStrip = {119, 405, 271, 438};
constexpr HudRect kStripClip = {120, 406, 270, 437};
constexpr HudRect kView3D = {403, 317, 628, 459};
constexpr HudRect kCloseUp = {386, 98, 478, 190};
constexpr HudRect kSlotList = {496, 122, 625, 189};
constexpr int32_t kTooltipX = 110, kTooltipY = 455;
constexpr int32_t kUpgradeLeft = 120, kUpgradeTop = 406, kUpgradeBottom = 437;

constexpr int32_t kPanelColour = 110, kBlack = 0, kTextColour = 246, kDimColour = 105, kWhite = 255;
constexpr int32_t kMapPointerColour = 169, kNavPointerColour = 153;
constexpr int32_t kCitadelHitRadiusSquared = 256;
// The tank icon: its width in pixels, and the turn that makes its picture, which points up, point the
// way the view object heads on the map.
constexpr float kTankIconSize = 10.0f;
constexpr int32_t kTankIconTurn = 1024;
Sprite3D* gTankIcon = nullptr;
// The target camera's pause behind a standing Wraith before it starts to circle, as the map opens.
constexpr int32_t kMapCameraHoldFrames = 16;
constexpr int32_t kNavPairs[kNavPointCount][2] = {{246, 250}, {40, 120}, {156, 148}, {176, 162}, {94, 84}};

struct UpgradeButtonRecord {
    int32_t type;
    const char* up;
    const char* down;
    int32_t levelKind;
    const char* tooltip;
};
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
constexpr int32_t kUpgradeButtonKinds = static_cast<int32_t>(std::size(kUpgradeButtons));

// The flag with its rows turned upright, and the copy coloured for one owner at a time.
struct FlagPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels, copy;
};
FlagPicture gFlag;
// The buttons the screen changes itself: the upgrade strip in order, the switch and the navigation
// toggle (null until built).
std::vector<HotSpot*> gUpgradeButtonList;
HotSpot* gSwitchButton = nullptr;
HotSpot* gNavigationButton = nullptr;
HotSpot* gNavigationButtonLow = nullptr; // the 320 x 200 screen's; disabled and hidden at 640 x 480
HotSpot* gLabelButtons[3] = {};          // sell, fix, fix all
HotSpot* gScrollButtons[2] = {};         // left, right

// The palette's four owner-colour keys a flag picture is painted in.
constexpr uint8_t kFlagColourKeys[4] = {240, 241, 242, 243};

HumanPlayer* Local() {
    return LocalHumanSide();
}

Citadel* CitadelOf(int32_t number) {
    return number < 0 ? nullptr : CitadelByNumber(number);
}

Citadel* Selected() {
    return CitadelOf(gOverheadMap.selectedCitadel);
}

bool OwnedByLocal(const Citadel* citadel) {
    HumanPlayer* side = Local();
    return citadel && side && citadel->m_owner == side;
}

void Refuse(const char* text) {
    PlayInputSound(kSoundRefuse);
    PostInputText(text);
}

void Queue(uint8_t code, int32_t a, int32_t b) {
    if (HumanPlayer* side = Local())
        side->QueueCommandTwoBytes(code, static_cast<uint8_t>(a), static_cast<uint8_t>(b));
}

BasicObject* ViewObject() {
    HumanPlayer* side = Local();
    if (!side) return nullptr;
    return side->m_viewed ? side->m_viewed : side->m_wraith;
}

// A picture from the overhead folder of a set, or false with the debug text of a button picture.
bool LoadPicture(BitmapInfo* info, const char* set, const char* name, const char* level) {
    char path[96];
    std::snprintf(path, sizeof path, "data\\overhead\\%s\\%s.bmp", set, name);
    if (LoadBitmapInfo(info, path)) return true;
    DebugPrint("Error couldn't load button bitmap for overhead map level %s\n", level);
    return false;
}

bool LoadFlag() {
    BitmapInfo info{};
    if (!LoadBitmapInfo(&info, "data\\overhead\\flag.bmp")) {
        DebugPrint("Error loading flag data\\overhead\\flag.bmp\n");
        return false;
    }
    gFlag.width = info.m_width;
    gFlag.height = info.m_height;
    gFlag.pixels.assign(static_cast<size_t>(info.m_width) * info.m_height, 0);
    // The file's rows go bottom first; the flag is kept top first.
    for (int32_t r = 0; r < info.m_height; ++r)
        std::memcpy(&gFlag.pixels[static_cast<size_t>(r) * info.m_width],
                    info.m_pixels + static_cast<size_t>(info.m_height - 1 - r) * info.m_pitch,
                    static_cast<size_t>(info.m_width));
    gFlag.copy = gFlag.pixels;
    GameFree(info.m_pixels);
    return true;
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
        GameFree(normal.m_pixels);
        return nullptr;
    }
    auto button = std::make_unique<ToggleHotSpot>(r.left, r.bottom, r.right, r.top, press, nullptr, nullptr,
                                                  &normal, &pressed, 0);
    GameFree(normal.m_pixels);
    GameFree(pressed.m_pixels);
    HotSpot* made = button.get();
    if (!list.Add(std::move(button))) {
        DebugPrint("Error couldn't allocate switch button\n");
        return nullptr;
    }
    return made;
}

bool AddPush(const HudRect& r, HotSpotCallback press, HotSpotCallback release, int32_t pressParameter,
             int32_t releaseParameter, const char* label, const char* tooltip, const char* level,
             HotSpot** made = nullptr) {
    auto button = std::make_unique<PushHotSpot>(r.left, r.bottom, r.right, r.top, press, release, label);
    if (made) *made = button.get();
    button->SetVisible(0);
    button->SetPressParameter(pressParameter);
    button->SetReleaseParameter(releaseParameter);
    if (tooltip) button->SetTooltip(tooltip);
    if (!gMapButtons.Add(std::move(button))) {
        DebugPrint("Error couldn't allocate a button for overhead map level %s\n", level);
        return false;
    }
    return true;
}

void ReturnByButton(int32_t mode) {
    ReturnToTank(mode);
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
    auto button = std::make_unique<SlidingHotSpot>(kUpgradeLeft + kUpgradeButtonStep * i, kUpgradeBottom,
                                                   kUpgradeLeft + 29 + kUpgradeButtonStep * i, kUpgradeTop,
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

void FreeTankIcon() {
    GameFree(gTankIcon);
    gTankIcon = nullptr;
}

void BuildButtons(const char* level) {
    gMapButtons.Clear();
    gMapUpgradeButtons.Clear();
    gMapUpgradeButtonsLow.Clear();
    gUpgradeButtonList.clear();
    gSwitchButton = gNavigationButton = gNavigationButtonLow = nullptr;
    for (HotSpot*& b : gLabelButtons) b = nullptr;
    for (HotSpot*& b : gScrollButtons) b = nullptr;
    gOverheadMap.upgradeButtonCount = 0;
    constexpr HudRect kScrollLeft = {101, 405, 117, 437}, kScrollRight = {272, 405, 288, 437};
    constexpr HudRect kSell = {439, 55, 477, 66}, kFix = {488, 55, 523, 66}, kFixAll = {534, 55, 573, 66};
    constexpr HudRect kSwitch = {378, 365, 395, 395}, kNavigation = {381, 51, 403, 68};
    bool ok = AddPush(kScrollLeft, ScrollUpgradesLeft, nullptr, 0, 1, "<", "scroll left", level,
                      &gScrollButtons[0]) &&
              AddPush(kScrollRight, ScrollUpgradesRight, nullptr, 0, 2, ">", "scroll right", level,
                      &gScrollButtons[1]);
    for (int32_t k = 0; ok && k < kCitadelSlots; ++k)
        ok = AddPush(HudRect{497, 123 + 6 * k, 624, 129 + 6 * k}, SelectSlot, nullptr, k, 0, nullptr, nullptr,
                     level);
    ok = ok && AddPush(kView3D, nullptr, ReturnByButton, 4, 1, nullptr, "return to tank", level) &&
         AddPush(kSell, SellUpgrade, nullptr, 0, 16, "sell", "resell your upgrades", level,
                 &gLabelButtons[0]) &&
         AddPush(kFix, FixUpgrade, nullptr, 0, 32, "fix", "fix your upgrades", level, &gLabelButtons[1]) &&
         AddPush(kFixAll, FixAllUpgrades, nullptr, 0, 64, "fix all", "fix all upgrades", level,
                 &gLabelButtons[2]) &&
         (gSwitchButton = AddToggle(gMapButtons, kSwitch, ToggleSwitch, "hi", "switchup", "switchdn")) &&
         (gNavigationButton =
              AddToggle(gMapButtons, kNavigation, ToggleNavigationMode, "hi", "navup", "navdown")) &&
         (gNavigationButtonLow =
              AddToggle(gMapButtons, kNavigation, ToggleNavigationMode, "lo", "navup", "navdown"));
    if (gNavigationButton) gNavigationButton->SetTooltip("navigation point placement");
    if (gNavigationButtonLow) {
        gNavigationButtonLow->SetEnabled(0);
        gNavigationButtonLow->SetVisible(0);
    }
    if (ok) gMapButtons.SetTooltipPosition(kTooltipX, kTooltipY);
    HumanPlayer* side = Local();
    for (int32_t b = 0; ok && b < kUpgradeButtonKinds; ++b) {
        const UpgradeButtonRecord& record = kUpgradeButtons[b];
        if (!side || side->GetLevel(record.levelKind) == -1) continue;
        const int32_t i = gOverheadMap.upgradeButtonCount;
        HotSpot* made = AddUpgradeButton(gMapUpgradeButtons, "hi", record, i, level);
        if (!made || !AddUpgradeButton(gMapUpgradeButtonsLow, "lo", record, i, level)) break;
        gUpgradeButtonList.push_back(made);
        gOverheadMap.upgradeTypes[i] = record.type;
        ++gOverheadMap.upgradeButtonCount;
    }
    gMapUpgradeButtons.SetTooltipPosition(kTooltipX, kTooltipY);
    gMapUpgradeButtonsLow.SetTooltipPosition(kTooltipX, kTooltipY);
}

HotSpot* UpgradeButton(int32_t i) {
    return gUpgradeButtonList[static_cast<size_t>(i)];
}

int32_t BuyableKinds() {
    HumanPlayer* side = Local();
    int32_t count = 0;
    for (const UpgradeButtonRecord& record : kUpgradeButtons)
        count += side && side->GetLevel(record.levelKind) != -1 ? 1 : 0;
    return count;
}

const char* UpgradeTooltip(int32_t type) {
    for (const UpgradeButtonRecord& record : kUpgradeButtons)
        if (record.type == type) return record.tooltip;
    return nullptr;
}

} // namespace

int32_t InitOverheadMap(const char* levelName, int32_t fogOfWar) {
    DebugLog("Initializing Overhead Map...\n");
    const char* level = levelName ? levelName : "";
    ClearNavPoints();
    gFogOfWar = fogOfWar ? 1 : 0;
    gOverheadMap = OverheadMapState{};
    const bool flag = LoadFlag();
    FreeTankIcon();
    gTankIcon = NewSprite3D();
    if (gTankIcon && !LoadNewSprite3DData(gTankIcon, kTankIconSize, "data\\overhead\\tankicon.bmp"))
        FreeTankIcon();
    // The level's overview picture: the level file's name with "tga" for its last three characters.
    const size_t length = std::strlen(level);
    const std::string stem(level, length >= 3 ? length - 3 : 0);
    const std::string picture = SubFolderNamePath("grids\\gohs\\", stem.c_str(), "tga");
    if (flag) BuildButtons(level);
    gOverheadMap.selectedCitadel = 0;
    gOverheadMap.selectedSlot = -1;
    ResetCitadelPoints(CitadelCount());
    LayoutOverheadMap(1);
    const int32_t window[4] = {gMapWindow.left, gMapWindow.top, gMapWindow.right, gMapWindow.bottom};
    AllocGlideOverlayTextures(picture.c_str(), window, gFogOfWar);
    PlaceCitadelPoints();
    gPointerX = 320;
    gPointerY = 240;
    gOverheadMap.built =
        flag && gTankIcon && gNavigationButtonLow && gOverheadMap.upgradeButtonCount == BuyableKinds() ? 1
                                                                                                       : 0;
    if (gOverheadMap.built) DebugLog("Overhead Map Initialized!!!\n");
    return gOverheadMap.built;
}

void FreeOverheadMap() {
    gMapButtons.Clear();
    gMapUpgradeButtons.Clear();
    gMapUpgradeButtonsLow.Clear();
    gUpgradeButtonList.clear();
    gSwitchButton = gNavigationButton = gNavigationButtonLow = nullptr;
    FreeTankIcon();
    for (HotSpot*& b : gLabelButtons) b = nullptr;
    for (HotSpot*& b : gScrollButtons) b = nullptr;
    gCitadelPoints.clear();
    gFlag = FlagPicture{};
    FreeGlideMapBitmaps();
    gOverheadMap = OverheadMapState{};
}

void LayoutOverheadMap(int32_t highResolution) {
    if (!highResolution) return;
    gMapWindow = MapWindowRect{26, 33, 360, 367};
    gOverheadMapArea = {gMapWindow.left, gMapWindow.top, gMapWindow.right, gMapWindow.bottom};
    gOverheadMapSmallView = kCloseUp;
    EnableVisibleUpgrades();
    PlaceCitadelPoints();
}

void EnableVisibleUpgrades() {
    const int32_t first = gOverheadMap.firstVisibleUpgrade;
    for (int32_t i = 0; i < static_cast<int32_t>(gUpgradeButtonList.size()); ++i)
        UpgradeButton(i)->SetEnabled(i >= first && i < first + kUpgradeButtonsShown ? 1 : 0);
}

void OpenOverheadMap() {
    gSoundManager.Play(kSoundMapOpen, 0.0f, 1.0f, 1.0f, 0, 0);
    if (!gSoundManager.IsPlaying(kSoundTankEngine, 0))
        gSoundManager.Play(kSoundTankEngine, 0.0f, 0.88f, 1.0f, kSoundPlayLoop, 0);
    gOverheadMap.gridShown = 0;
    gOverheadMap.selectedSlot = -1;
    if (CitadelCount() > 0) {
        gOverheadMap.selectedCitadel = NearestOwnedCitadel(0);
        if (OwnedByLocal(Selected())) gOverheadMap.selectedSlot = 0;
    }
    SetGameMode(kModeOverheadMap);
    SetSkyLayerEnabled(0);
    LayoutOverheadMap(1);
    if (gTargetView) {
        // The camera swings in behind the Wraith and holds there before it starts to circle.
        gTargetView->m_orbit = 0;
        gTargetView->m_holdCount = kMapCameraHoldFrames;
        SetCurrentCamera(gTargetView);
    }
    gOverheadMap.flags = 0;
}

void CloseOverheadMap() {
    gOverheadMap.selectedCitadel = -1;
    gOverheadMap.selectedSlot = -1;
    EnableVisibleUpgrades();
    SetTextColor(static_cast<uint8_t>(kTextColour));
    SetSkyLayerEnabled(gSkyLayerOption);
    if (gHudMessages) gHudMessages->ClipTextToTicker();
    gMapUpgradeButtons.FinishSlides();
}

void ScrollUpgradesLeft(int32_t) {
    if (gOverheadMap.firstVisibleUpgrade <= 0) return;
    PlayInputSound(kSoundSwoosh);
    --gOverheadMap.firstVisibleUpgrade;
    EnableVisibleUpgrades();
    gMapUpgradeButtons.Slide(kUpgradeButtonStep, 0);
}

void ScrollUpgradesRight(int32_t) {
    if (gOverheadMap.firstVisibleUpgrade >= gOverheadMap.upgradeButtonCount - kUpgradeButtonsShown) return;
    PlayInputSound(kSoundSwoosh);
    ++gOverheadMap.firstVisibleUpgrade;
    EnableVisibleUpgrades();
    gMapUpgradeButtons.Slide(-kUpgradeButtonStep, 0);
}

void SelectSlot(int32_t slot) {
    Citadel* citadel = Selected();
    if (!citadel || slot < 0 || slot >= citadel->m_slotCount) return;
    if (!citadel->m_slots[slot]) {
        PostInputText("that upgrade isn't valid");
        gOverheadMap.selectedSlot = -1;
    } else if (OwnedByLocal(citadel)) {
        gOverheadMap.selectedSlot = slot;
    } else {
        PostInputText("this is not your citadel");
        gOverheadMap.selectedSlot = -1;
    }
}

void SellUpgrade(int32_t) {
    Citadel* citadel = Selected();
    const int32_t slot = gOverheadMap.selectedSlot;
    if (!citadel) return Refuse("no citadel selected");
    if (!OwnedByLocal(citadel)) return Refuse("you do not own this citadel");
    if (slot == 0) return Refuse("you can't sell your citadel");
    if (slot == -1) return Refuse("no upgrade highlighted");
    PlayInputSound(kSoundAccept);
    Queue(kCommandSellUpgrade, gOverheadMap.selectedCitadel, slot);
    gOverheadMap.selectedSlot = -1;
}

void FixUpgrade(int32_t) {
    Citadel* citadel = Selected();
    if (!citadel) return Refuse("no citadel selected");
    if (!OwnedByLocal(citadel)) return Refuse("you do not own this citadel");
    if (Local()->m_credits == 0) return Refuse("you have no energy");
    if (gOverheadMap.selectedSlot == -1) return Refuse("no upgrade building selected");
    PlayInputSound(kSoundAccept);
    Queue(kCommandRepairUpgrade, gOverheadMap.selectedCitadel, gOverheadMap.selectedSlot);
}

void FixAllUpgrades(int32_t) {
    Citadel* citadel = Selected();
    if (!citadel) return Refuse("no citadel selected");
    if (!OwnedByLocal(citadel)) return Refuse("you do not own this citadel");
    if (Local()->m_credits == 0) return Refuse("you have no energy");
    PlayInputSound(kSoundAccept);
    for (int32_t k = 0; k < citadel->m_slotCount; ++k)
        if (citadel->m_slots[k]) Queue(kCommandRepairUpgrade, gOverheadMap.selectedCitadel, k);
}

void BuyUpgrade(int32_t type) {
    if (type == 0) return;
    Citadel* citadel = Selected();
    if (!citadel) return Refuse("no citadel selected");
    if (!OwnedByLocal(citadel)) return Refuse("selected citadel is not owned by you");
    if (citadel->m_installed == citadel->m_slotCount) return Refuse("citadel is full");
    int32_t slot = -1;
    const int32_t status = citadel->CanInstall(type, &slot);
    if (status == kInstallDone) {
        Queue(kCommandInstallUpgrade, type, gOverheadMap.selectedCitadel);
        PlayInputSound(kSoundAccept);
    } else {
        PlayInputSound(kSoundRefuse);
    }
    ShowUpgradeResult(status, type);
}

void ToggleSwitch(int32_t) {
    PlayInputSound(kSoundSplash);
    gOverheadMap.switchState = !gOverheadMap.switchState;
}

void ToggleNavigationMode(int32_t) {
    PlayInputSound(kSoundAccept);
    gOverheadMap.navigationMode = !gOverheadMap.navigationMode;
}

bool CitadelBlinks(int32_t number, int32_t tick) {
    const Citadel* citadel = CitadelOf(number);
    if (!OwnedByLocal(citadel)) return false;
    const Upgrade* tower = citadel->m_slots[0];
    const auto* turret = tower ? dynamic_cast<const AI*>(tower->GetStructure()) : nullptr;
    const bool underFire = !tower || (turret && turret->m_ticksSinceHit < kUnderFireTicks);
    return underFire && (std::abs(tick) & 15) >= 12;
}

// The map's keys and pointer.

void SetMapGridShown(int32_t shown) {
    gOverheadMap.gridShown = shown ? 1 : 0;
}

int32_t MapPress(int32_t x, int32_t y) {
    if (gMapButtons.Press(x, y)) return 1;
    return gMapUpgradeButtons.Press(x, y) ? 1 : 0;
}

int32_t MapRelease(int32_t x, int32_t y) {
    if (gMapButtons.Release(x, y)) return 1;
    return gMapUpgradeButtons.Release(x, y) ? 1 : 0;
}

void SetMapFlags(int32_t flags) {
    gOverheadMap.flags |= flags;
}

int32_t SelectCitadelAt(int32_t x, int32_t y) {
    int32_t hit = -1, best = kCitadelHitRadiusSquared;
    for (size_t k = 0; k < gCitadelPoints.size(); ++k) {
        const CitadelPoint& p = gCitadelPoints[k];
        if (!p.revealed) continue;
        const int32_t d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
        if (d < best) best = d, hit = static_cast<int32_t>(k);
    }
    if (hit < 0) {
        gOverheadMap.selectedSlot = -1;
        gOverheadMap.lastClickTick = -1;
        gOverheadMap.selectedCitadel = -1;
        return 0;
    }
    Citadel* citadel = CitadelOf(hit);
    const bool own = OwnedByLocal(citadel);
    if (hit == gOverheadMap.selectedCitadel && own && gOverheadMap.lastClickTick != -1 &&
        gCurrentTick - gOverheadMap.lastClickTick <= kDoubleClickTicks) {
        gOverheadMap.lastClickTick = -1;
        Queue(kCommandOverheadMapChoice, 2, hit);
        return 1;
    }
    gOverheadMap.selectedCitadel = hit;
    gOverheadMap.lastClickTick = gCurrentTick;
    if (!citadel || !citadel->m_owner) {
        PostInputText("command bunker is unowned");
    } else if (!own) {
        PostInputText("citadel already owned");
    } else {
        gOverheadMap.selectedSlot = 0;
        const Upgrade* tower = citadel->m_slots[0];
        BasicObject* building = tower ? tower->GetStructure() : nullptr;
        if (building) {
            Queue(kCommandViewCitadel, hit, 0);
            HumanPlayer* side = Local();
            if (side && SideOfId(building->m_id) == side) {
                int32_t column = 0, row = 0;
                WorldToOverheadCell(building, &column, &row);
                gSoundManager.StopSpeech();
                if (gSoundManager.StartSpeech(kSoundSpeechCitadel, column, row)) {
                    side->m_lastSpeech = kSoundSpeechCitadel;
                    side->m_lastSpeechTick = gCurrentTick;
                }
            }
        }
        PostInputText("citadel is yours");
    }
    return 1;
}

int32_t InsideMapWindow(int32_t x, int32_t y) {
    const MapWindowRect& w = gMapWindow;
    return x >= w.left && x <= w.right && y >= w.top && y <= w.bottom ? 1 : 0;
}

int32_t MapNavigationMode() {
    return gOverheadMap.navigationMode;
}

void EndMapNavigationMode() {
    gOverheadMap.navigationMode = 0;
    if (gNavigationButton) gNavigationButton->ClearPressed();
}

void ToggleNavPointAtPixel(int32_t x, int32_t y) {
    float u = 0.0f, v = 0.0f;
    if (MapPixelToMapPoint(x, y, &u, &v)) ToggleNavPoint(u, v);
}

void ReturnToTank(int32_t mode) {
    const int32_t number = gOverheadMap.selectedCitadel >= 0 ? gOverheadMap.selectedCitadel : mode;
    Queue(kCommandOverheadMapChoice, mode, number);
    const int32_t switchPressed = gSwitchButton ? gSwitchButton->Pressed() : 0;
    gMapButtons.ClearButtonStates();
    gMapUpgradeButtons.ClearButtonStates();
    gMapUpgradeButtonsLow.ClearButtonStates();
    if (gSwitchButton) gSwitchButton->SetPressed(switchPressed);
}

namespace {

void SelectCitadelUnderView() {
    const BasicObject* view = ViewObject();
    if (!view) return;
    for (int32_t n = 0; n < CitadelCount(); ++n) {
        float square[4];
        Citadel* citadel = CitadelByNumber(n);
        if (!citadel || !CallInSquare(citadel, square)) continue;
        const float x = view->m_position[0], z = view->m_position[2];
        if (square[0] <= x && x <= square[2] && square[1] <= z && z <= square[3]) {
            gOverheadMap.selectedCitadel = n;
            gOverheadMap.selectedSlot = 0;
            return;
        }
    }
}

void HoverButtons() {
    HotSpot* entered = gMapUpgradeButtons.Hover(gPointerX, gPointerY);
    if (entered) {
        const char* format = UpgradeTooltip(entered->PressParameter());
        HumanPlayer* side = Local();
        char text[kHotSpotTextSize];
        if (format) {
            std::snprintf(text, sizeof text, format,
                          side ? side->GetUpgradePrice(entered->PressParameter()) : 0);
            entered->SetTooltip(text);
        }
        return;
    }
    gMapButtons.Hover(gPointerX, gPointerY);
}

void DrawFlagAt(int32_t x, int32_t y, const uint8_t* colours) {
    if (gFlag.pixels.empty()) {
        GlideFillRect2D(x - 3, y - 3, x + 3, y + 3, colours[0]);
        return;
    }
    for (size_t i = 0; i < gFlag.pixels.size(); ++i) {
        const uint8_t p = gFlag.pixels[i];
        for (int32_t k = 0; k < 4; ++k)
            if (p == kFlagColourKeys[k]) gFlag.copy[i] = colours[k];
    }
    GlideBlitImage(x - gFlag.width / 2, y - gFlag.height / 2, x - gFlag.width / 2 + gFlag.width - 1,
                   y - gFlag.height / 2 + gFlag.height - 1, 0, gFlag.width, gFlag.height, 0, 0,
                   gFlag.copy.data());
}

// The view object's heading in 2048ths of a turn: its hull's, plus its turret's for the Wraith and a
// citadel turret.
int32_t ViewHeading(const BasicObject* view) {
    int32_t heading = view->m_yaw;
    if (const auto* wraith = dynamic_cast<const Wraith*>(view)) heading += wraith->m_turretYaw;
    const auto* mount = dynamic_cast<const CameraMount*>(view);
    if (mount && view->m_kind == kKindCitadelTurret) heading += mount->HeadHeading();
    return heading;
}

// The tank icon at the view object's map point, turned to its heading. The flat sprite turns with the
// current camera's heading, so that heading is lent to the icon for the call.
void DrawTankIcon() {
    const BasicObject* view = ViewObject();
    int32_t x = 0, y = 0;
    if (!gTankIcon || !gCurrentCamera || !view ||
        !WorldToMapPixel(view->m_position[0], view->m_position[2], &x, &y))
        return;
    const int16_t kept = gCurrentCamera->m_yaw;
    gCurrentCamera->m_yaw = static_cast<int16_t>((kTankIconTurn - ViewHeading(view)) & 0x7ff);
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    DrawGroundSprite3D(gTankIcon, point);
    gCurrentCamera->m_yaw = kept;
}

void DrawMapCitadels(int32_t tick) {
    for (size_t k = 0; k < gCitadelPoints.size(); ++k) {
        const CitadelPoint& p = gCitadelPoints[k];
        const Citadel* citadel = CitadelByNumber(static_cast<int32_t>(k));
        if (!p.revealed || !citadel || !citadel->m_owner) continue;
        if (CitadelBlinks(static_cast<int32_t>(k), tick)) continue;
        DrawFlagAt(p.x, p.y, citadel->m_owner->m_colours);
    }
    const Citadel* selected = Selected();
    if (selected && gOverheadMap.selectedCitadel < static_cast<int32_t>(gCitadelPoints.size())) {
        const CitadelPoint& p = gCitadelPoints[static_cast<size_t>(gOverheadMap.selectedCitadel)];
        GlideDrawFrame2D(p.x - 16, p.y - 16, p.x + 16, p.y + 16, gOverheadMap.pulseColour);
        GlideDrawFrame2D(kCloseUp.left, kCloseUp.top, kCloseUp.right + 2, kCloseUp.bottom + 2,
                         gOverheadMap.pulseColour);
        if (OwnedByLocal(selected)) {
            SetTextColor(static_cast<uint8_t>(kTextColour));
            PrintTextAt(469, 214, "%d", selected->m_baseValue);
        }
    }
    DrawTankIcon();
    SetTextCursor(0, 20);
}

bool Pressed(const HotSpot* button) {
    return button && button->Pressed();
}

// The labels of the three hidden buttons on their boxes ("fix all" as two words 2 pixels apart,
// centred as one), and the scroll buttons as flat triangles.
void DrawSellFixButtons() {
    static constexpr HudRect kButtons[3] = {{439, 55, 477, 66}, {488, 55, 523, 66}, {534, 55, 573, 66}};
    static constexpr const char* kWords[3][2] = {{"sell", ""}, {"fix", ""}, {"fix", "all"}};
    constexpr int32_t kWordGap = 2;
    for (int32_t b = 0; b < 3; ++b) {
        const HudRect& r = kButtons[b];
        GlideFillRect2D(r.left, r.top - 1, r.right + 2, r.bottom + 1, kPanelColour);
        const char* first = kWords[b][0];
        const char* second = kWords[b][1];
        const int32_t firstWidth = MeasureText("%s", first);
        const int32_t width = second[0] ? firstWidth + kWordGap + MeasureText("%s", second) : firstWidth;
        const int32_t x = r.left + (r.right - width - r.left) / 2, y = r.top + (r.bottom - r.top - 5) / 2;
        SetTextColor(static_cast<uint8_t>(Pressed(gLabelButtons[b]) ? kTextColour : kDimColour));
        PrintTextAt(x, y, "%s", first);
        if (second[0]) PrintTextAt(x + firstWidth + kWordGap, y, "%s", second);
    }
    const auto colour = [](const HotSpot* button) { return Pressed(button) ? kTextColour : kPanelColour; };
    GlideFillTriangle2D(101, 421, 118, 406, 118, 437, colour(gScrollButtons[0]));
    GlideFillTriangle2D(289, 421, 272, 437, 272, 406, colour(gScrollButtons[1]));
}

void DrawHardPoints() {
    const Citadel* citadel = Selected();
    if (!citadel) return;
    const bool own = OwnedByLocal(citadel);
    SetTextWindow(kSlotList.left + 1, kSlotList.top + 1, kSlotList.right, kSlotList.bottom);
    static constexpr int32_t kStrong[4] = {148, 165, 105, 105}, kSoft[4] = {153, 169, 246, 246};
    for (int32_t k = 0; k < citadel->m_slotCount; ++k) {
        const int32_t y = 124 + 6 * k;
        const Upgrade* item = citadel->m_slots[k];
        if (!item) {
            SetTextColor(static_cast<uint8_t>(kDimColour));
            PrintTextAt(498, y, "NA");
            PrintTextAt(607, y, "---%%");
            continue;
        }
        const int32_t most = std::max(1, item->GetMaxHitPoints());
        const int32_t percent = item->GetHitPoints() * 100 / most;
        const int32_t c = std::clamp(static_cast<int32_t>(static_cast<float>(percent) * 0.03f), 0, 3);
        const bool selectedRow = k == gOverheadMap.selectedSlot;
        if (selectedRow && own) GlideFillRect2D(496, y, 625, y + 4, kTextColour);
        SetTextColor(static_cast<uint8_t>((selectedRow && own) || !own ? kStrong[c] : kSoft[c]));
        PrintTextAt(498, y, "%.*s", 8, item->GetName());
        PrintTextAt(607, y, "%3d%%", percent);
    }
    SetFullScreenTextWindow();
}

void DrawGridAndReference() {
    const MapWindowRect& w = gMapWindow;
    const int32_t mw = w.right - w.left, mh = w.bottom - w.top;
    for (int32_t i = 0; i <= 10; ++i) {
        const int32_t x = w.left + static_cast<int32_t>(std::lround(i * (mw - 1) * 0.1));
        const int32_t y = w.top + static_cast<int32_t>(std::lround(i * (mh - 1) * 0.1));
        if (gOverheadMap.gridShown) {
            GlideDrawLine2D(static_cast<float>(x), static_cast<float>(w.top), static_cast<float>(x),
                            static_cast<float>(w.bottom - 1), kTextColour);
            GlideDrawLine2D(static_cast<float>(w.left), static_cast<float>(y),
                            static_cast<float>(w.right - 1), static_cast<float>(y), kTextColour);
        }
        if (i == 10) {
            GlideDrawLine2D(static_cast<float>(w.left - 7), static_cast<float>(y),
                            static_cast<float>(w.left - 6), static_cast<float>(y), kPanelColour);
            GlideDrawLine2D(static_cast<float>(x), static_cast<float>(w.bottom + 6), static_cast<float>(x),
                            static_cast<float>(w.bottom + 5), kPanelColour);
        }
    }
    char letter = 0;
    int32_t number = 0;
    if (MapGridReference(gPointerX, gPointerY, &letter, &number)) {
        SetTextColor(static_cast<uint8_t>(kWhite));
        PrintTextAt(182, 23, "\a%c", letter);
        PrintTextAt(188, 23, "\a%2d", number);
    }
}

void DrawNavPoints(int32_t tick) {
    for (int32_t k = 0; k < kNavPointCount; ++k) {
        int32_t x = 0, y = 0;
        if (NavPointEmpty(k) || !MapPointToPixel(gNavPoints[k][0], gNavPoints[k][1], &x, &y)) continue;
        const int32_t colour = kNavPairs[k][(tick >> 3) & 1];
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        GlideDrawLine2D(fx - 2, fy - 2, fx + 2, fy + 2, colour);
        GlideDrawLine2D(fx + 2, fy - 2, fx - 2, fy + 2, colour);
    }
}

void DrawLamps(int32_t tick) {
    struct Lamp {
        HudRect outer, inner;
        int32_t rest[2], lit[2];
    };
    static constexpr Lamp kLamps[3] = {
        {{381, 424, 391, 434}, {381, 425, 389, 434}, {247, 246}, {249, 250}},
        {{381, 411, 391, 421}, {381, 412, 389, 421}, {164, 168}, {184, 188}},
        {{381, 400, 391, 409}, {381, 401, 389, 409}, {148, 152}, {152, 155}},
    };
    int32_t phase = -1;
    if (gOverheadMap.switchState) phase = (tick & 16) ? (tick & 12) / 4 : 2 - (tick & 12) / 4;
    if (phase > 2) return;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t* c = k == phase ? kLamps[k].lit : kLamps[k].rest;
        const Lamp& l = kLamps[k];
        GlideFillRect2D(l.outer.left, l.outer.top, l.outer.right, l.outer.bottom, c[0]);
        GlideFillRect2D(l.inner.left, l.inner.top, l.inner.right, l.inner.bottom, c[1]);
    }
}

void DrawCloseUp() {
    const Citadel* citadel = Selected();
    const OverlayMapTexture& map = gGohScreenTexture;
    if (!citadel || !map.texBits) return;
    const int32_t w = map.width, h = map.height;
    const float* tower = citadel->m_slotPositions[0];
    const int32_t cx = w - (static_cast<int32_t>(static_cast<float>(w) * tower[0]) >> 17) - 1;
    const int32_t cy = h - (static_cast<int32_t>(static_cast<float>(h) * tower[2]) >> 17) - 1;
    const int32_t half = (kCloseUp.right - kCloseUp.left) / 2;
    const BlitRect source = {std::max(0, cx - half), std::max(0, cy - half), std::min(w - 1, cx + half + 1),
                             std::min(h - 1, cy + half + 1)};
    if (source.right <= source.left || source.bottom <= source.top) return;
    const BlitRect target = {kCloseUp.left, kCloseUp.top, kCloseUp.left + source.right - source.left,
                             kCloseUp.top + source.bottom - source.top};
    GlideBlitImageRect(source, target, BlitImage{map.width, map.height, map.texBits}, 1.0f);
}

} // namespace

int32_t MapGridReference(int32_t x, int32_t y, char* letter, int32_t* number) {
    const MapWindowRect& w = gMapWindow;
    if (x < w.left || x > w.right || y < w.top || y > w.bottom) return 0;
    const double u = static_cast<double>(x - w.left) * 131072.0 / (w.right - w.left);
    const double v = static_cast<double>(w.bottom - y - 1) * 131072.0 / (w.bottom - w.top);
    *letter = static_cast<char>('a' + (static_cast<int32_t>(10.0 * u) >> 17));
    *number = (static_cast<int32_t>(10.0 * v) >> 17) + 1;
    return 1;
}

void BeginOverheadMapFrame() {
    gOverheadMap.frameStartMs = plat::NowMs();
    if (gOverheadMap.flags & 2) {
        SelectCitadelUnderView();
        gOverheadMap.flags &= ~2;
    }
    HoverButtons();
    HumanPlayer* side = Local();
    const auto* wraith = side ? dynamic_cast<const Wraith*>(side->m_wraith) : nullptr;
    if (wraith && std::fabs(wraith->m_velocity[0]) <= 1.0f && std::fabs(wraith->m_velocity[2]) <= 1.0f &&
        wraith->m_yawRate == 0) {
        gPowerShares[kShareWeapons] = 0.0f;
        gPowerShares[kShareSpeed] = 0.0f;
        gPowerShares[kShareShields] = 1.0f;
    } else {
        RestorePowerShares();
    }
    const float cx = (kView3D.left + kView3D.right) * 0.5f, cy = (kView3D.top + kView3D.bottom) * 0.5f;
    const float hw = (kView3D.right - kView3D.left) * 0.5f, hh = (kView3D.bottom - kView3D.top) * 0.5f;
    SetViewProjection(&gViewWindow, cx, cy, hw * 2.0f, hh * 2.0f, cy - hh, cy + hh, cx - hw, cx + hw);
}

void DrawOverheadMap() {
    const int32_t tick = gCurrentTick;
    const bool buyable = OwnedByLocal(Selected()) && Selected()->m_installed != Selected()->m_slotCount;
    HumanPlayer* side = Local();
    for (int32_t i = 0; i < static_cast<int32_t>(gUpgradeButtonList.size()); ++i)
        UpgradeButton(i)->SetOwnColours(
            buyable && side && side->HasPrerequisite(gOverheadMap.upgradeTypes[i]) ? 1 : 0);
    StepTextFade();
    SetTextBackColor(static_cast<uint8_t>(kPanelColour));
    BeginTextureFrame();
    ClearGlideView(1);
    const MapWindowRect& w = gMapWindow;
    if (gGohScreenTexture.texBits) {
        const OverlayMapTexture& map = gGohScreenTexture;
        GlideBlitImageRect(BlitRect{0, 0, map.width, map.height}, BlitRect{w.left, w.top, w.right, w.bottom},
                           BlitImage{map.width, map.height, map.texBits}, 0.25f);
    } else {
        // No overview picture: the map stays unexplored black.
        GlideFillRect2D(w.left, w.top, w.right - 1, w.bottom - 1, kBlack);
    }
    GlideFillRect2D(119, 404, 270, 437, kBlack);
    GlideFillRect2D(107, 454, 281, 463, kPanelColour);
    GlideFillRect2D(416, 52, 597, 92, kPanelColour);
    GlideFillRect2D(489, 97, 631, 192, kPanelColour);
    GlideFillRect2D(576, 212, 628, 223, kPanelColour);
    GlideFillRect2D(467, 212, 519, 223, kPanelColour);
    GlideFillRect2D(kCloseUp.left - 1, kCloseUp.top - 1, kCloseUp.right + 1, kCloseUp.bottom + 1, kBlack);
    GlideFillRect2D(180, 22, 195, 28, kDimColour);
    if (gMapOverlayPixels) RestoreOverlayRect(gMapOverlayPixels);
    DrawViewList();
    DrawFrame2DList();
    DrawViewDecals();
    ResetPolyList2D();
    DrawCloseUp();
    SetClipRect(kStripClip.left, kStripClip.top, kStripClip.right, kStripClip.bottom);
    gMapUpgradeButtons.Draw();
    SetClipRect(0, 0, gScreenWidth, gScreenHeight);
    SetFullScreenTextWindow();
    DrawLamps(tick);
    SetTextColor(static_cast<uint8_t>(kTextColour));
    PrintTextAt(578, 214, "%6d", side ? side->m_credits : 0);
    DrawGridAndReference();
    gMapButtons.Draw();
    if (const auto* view = gTargetView ? gTargetView->m_object : nullptr) {
        const int32_t centre = (kView3D.left + kView3D.right) / 2,
                      quarter = (kView3D.right - kView3D.left) / 4;
        auto* target = const_cast<Mover*>(view);
        const float most = static_cast<float>(std::max(1, target->GetMaxHitPoints()));
        DrawLevelBar(centre - quarter, kView3D.top + 1, centre + quarter, kView3D.top + 2, 176, 144,
                     static_cast<float>(target->m_hitPoints) / most);
    }
    DrawMapCitadels(tick);
    PrintTextAt(0, 0, "\v255%.1f", static_cast<double>(gOverheadMap.frameRate));
    DrawSellFixButtons();
    DrawPowerMiniTriangle(599, 320, 583, 346, 614, 346);
    DrawNavPoints(tick);
    DrawHardPoints();
    if (gHudMessages) gHudMessages->DrawTicker();
    SetTextColor(static_cast<uint8_t>(kTextColour));
    DrawCenterMessage();
    SetFullScreenTextWindow();
    DrawMessageLines();
    const bool navigating = gOverheadMap.navigationMode && gPointerX >= w.left && gPointerX < w.right &&
                            gPointerY >= w.top && gPointerY < w.bottom;
    if (navigating)
        DrawNavigationPointer(gPointerX, gPointerY, kNavPointerColour);
    else
        DrawPointer(gPointerX, gPointerY, kMapPointerColour);
    SwapBuffers();
    gOverheadMap.frameSumMs += plat::NowMs() - gOverheadMap.frameStartMs;
    ++gOverheadMap.frameSumCount;
    if (gOverheadMap.frameSumMs >= 1000) {
        gOverheadMap.frameRate = static_cast<float>(gOverheadMap.frameSumCount) /
                                 static_cast<float>(gOverheadMap.frameSumMs) * 1000.0f;
        gOverheadMap.frameSumMs = 0;
        gOverheadMap.frameSumCount = 0;
    }
    const int32_t v = (tick & 16) ? (tick & 15) : 15 - (tick & 15);
    gOverheadMap.pulseColour = 176 + v;
}
