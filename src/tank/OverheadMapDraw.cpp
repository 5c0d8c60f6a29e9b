// One overhead map frame, in two halves round the world's drawing: the selection, the hovered
// buttons, the power and the 3D view's projection before it, and after it the map with its flags and
// tank icon, the panels, the buttons, the texts and the pointer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/Display.h"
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
#include "render/Sprite3D.h"
#include "render/TextureManager.h"
#include "sides/HumanPlayer.h"
#include "tank/CameraSet.h"
#include "tank/CenterMessage.h"
#include "tank/HudMessages.h"
#include "tank/HudSetUp.h"
#include "tank/HudTarget.h"
#include "tank/MessageLines.h"
#include "tank/NavPoints.h"
#include "tank/OtherCameras.h"
#include "tank/OverheadMap.h"
#include "tank/OverheadMapParts.h"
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

namespace {

// Screen places at 640 x 480 (left, top, right, bottom) the frame alone uses.
constexpr HudRect kStripClip = {120, 406, 270, 437};
constexpr HudRect kSlotList = {496, 122, 625, 189};

constexpr int32_t kPanelColour = 110, kBlack = 0, kTextColour = 246, kDimColour = 105, kWhite = 255;
constexpr int32_t kMapPointerColour = 169, kNavPointerColour = 153;
constexpr int32_t kFirstPulseColour = 176;
// The explored map lies behind everything drawn on it (the flags and the tank icon at 0.5).
constexpr float kMapDepth = 0.25f;
// The turn that makes the tank icon's picture, which points up, point the way the view object heads
// on the map.
constexpr int32_t kTankIconTurn = 1024;
constexpr int32_t kNavPairs[kNavPointCount][2] = {{246, 250}, {40, 120}, {156, 148}, {176, 162}, {94, 84}};
// The palette's four owner-colour keys a flag picture is painted in.
constexpr uint8_t kFlagColourKeys[4] = {240, 241, 242, 243};
// Map flag bit 2: on the next frame, select the citadel whose call-in square holds the view object.
constexpr int32_t kSelectUnderView = 2;

void SelectCitadelUnderView() {
    const BasicObject* view = MapViewObject();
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
    HotSpot* entered = gMapParts.upgradeButtons.Hover(gPointerX, gPointerY);
    if (entered) {
        const char* format = UpgradeTooltip(entered->PressParameter());
        HumanPlayer* side = MapSide();
        char text[kHotSpotTextSize];
        if (format) {
            std::snprintf(text, sizeof text, format,
                          side ? side->GetUpgradePrice(entered->PressParameter()) : 0);
            entered->SetTooltip(text);
        }
        return;
    }
    gMapParts.buttons.Hover(gPointerX, gPointerY);
}

// The chosen power shares: all to the shields while the Wraith stands still.
void HoldPowerWhileStill() {
    HumanPlayer* side = MapSide();
    const auto* wraith = side ? dynamic_cast<const Wraith*>(side->m_wraith) : nullptr;
    if (wraith && std::fabs(wraith->m_velocity[0]) <= 1.0f && std::fabs(wraith->m_velocity[2]) <= 1.0f &&
        wraith->m_yawRate == 0) {
        gPowerShares[kShareWeapons] = 0.0f;
        gPowerShares[kShareSpeed] = 0.0f;
        gPowerShares[kShareShields] = 1.0f;
    } else {
        RestorePowerShares();
    }
}

// The flag copy in the owner's colours, drawn one to one centred on a map point. Without a flag
// picture there is nothing to draw (and an empty picture would divide the blit's tile size by zero).
void DrawFlagAt(int32_t x, int32_t y, const uint8_t* colours) {
    FlagPicture& flag = gMapParts.flag;
    if (flag.pixels.empty()) return;
    for (size_t i = 0; i < flag.pixels.size(); ++i) {
        const uint8_t p = flag.pixels[i];
        for (int32_t k = 0; k < 4; ++k)
            if (p == kFlagColourKeys[k]) flag.copy[i] = colours[k];
    }
    const int32_t left = x - flag.width / 2, top = y - flag.height / 2;
    GlideBlitImage(left, top, left + flag.width, top + flag.height, 0, flag.width, flag.height, 0, 0,
                   flag.copy.data());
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
    const BasicObject* view = MapViewObject();
    int32_t x = 0, y = 0;
    if (!gMapParts.tankIcon || !gCurrentCamera || !view ||
        !WorldToMapPixel(view->m_position[0], view->m_position[2], &x, &y))
        return;
    const int16_t kept = gCurrentCamera->m_yaw;
    gCurrentCamera->m_yaw = static_cast<int16_t>((kTankIconTurn - ViewHeading(view)) & 0x7ff);
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    DrawGroundSprite3D(gMapParts.tankIcon, point);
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
    const Citadel* selected = SelectedMapCitadel();
    if (selected && gOverheadMap.selectedCitadel < static_cast<int32_t>(gCitadelPoints.size())) {
        const CitadelPoint& p = gCitadelPoints[static_cast<size_t>(gOverheadMap.selectedCitadel)];
        GlideDrawFrame2D(p.x - 16, p.y - 16, p.x + 16, p.y + 16, gOverheadMap.pulseColour);
        GlideDrawFrame2D(kMapCloseUp.left, kMapCloseUp.top, kMapCloseUp.right + 2, kMapCloseUp.bottom + 2,
                         gOverheadMap.pulseColour);
        if (OwnedByMapSide(selected)) {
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
    static constexpr const char* kWords[3][2] = {{"sell", ""}, {"fix", ""}, {"fix", "all"}};
    constexpr int32_t kWordGap = 2;
    for (int32_t b = 0; b < 3; ++b) {
        const HudRect& r = kMapLabelButtons[b];
        GlideFillRect2D(r.left, r.top - 1, r.right + 2, r.bottom + 1, kPanelColour);
        const char* first = kWords[b][0];
        const char* second = kWords[b][1];
        const int32_t firstWidth = MeasureText("%s", first);
        const int32_t width = second[0] ? firstWidth + kWordGap + MeasureText("%s", second) : firstWidth;
        const int32_t x = r.left + (r.right - width - r.left) / 2, y = r.top + (r.bottom - r.top - 5) / 2;
        SetTextColor(static_cast<uint8_t>(Pressed(gMapParts.labelButtons[b]) ? kTextColour : kDimColour));
        PrintTextAt(x, y, "%s", first);
        if (second[0]) PrintTextAt(x + firstWidth + kWordGap, y, "%s", second);
    }
    // Each scroll triangle points out of the strip from the middle of its button's outer edge.
    const auto colour = [](const HotSpot* button) { return Pressed(button) ? kTextColour : kPanelColour; };
    const HudRect& l = kMapScrollButtons[0];
    const HudRect& r = kMapScrollButtons[1];
    GlideFillTriangle2D(l.left, (l.top + l.bottom) / 2, l.right + 1, l.top + 1, l.right + 1, l.bottom,
                        colour(gMapParts.scrollButtons[0]));
    GlideFillTriangle2D(r.right + 1, (r.top + r.bottom) / 2, r.left, r.bottom, r.left, r.top + 1,
                        colour(gMapParts.scrollButtons[1]));
}

void DrawHardPoints() {
    const Citadel* citadel = SelectedMapCitadel();
    if (!citadel) return;
    const bool own = OwnedByMapSide(citadel);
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
        // A hard point without hit points would divide by zero, and one hit beyond them or below
        // nothing would read a colour past the tables' four.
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
    // While the switch is on the lit lamp runs up and down with the tick; its phases past either end
    // (-1 and 3) draw no lamp at all. With it off every lamp rests.
    constexpr int32_t kNoneLit = -1;
    int32_t lit = kNoneLit;
    if (gOverheadMap.switchState) {
        lit = (tick & 16) ? (tick & 12) / 4 : 2 - (tick & 12) / 4;
        if (lit < 0 || lit > 2) return;
    }
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t* c = k == lit ? kLamps[k].lit : kLamps[k].rest;
        const Lamp& l = kLamps[k];
        GlideFillRect2D(l.outer.left, l.outer.top, l.outer.right, l.outer.bottom, c[0]);
        GlideFillRect2D(l.inner.left, l.inner.top, l.inner.right, l.inner.bottom, c[1]);
    }
}

void DrawCloseUp() {
    const Citadel* citadel = SelectedMapCitadel();
    const OverlayMapTexture& map = gGohScreenTexture;
    if (!citadel || !map.texBits) return;
    const int32_t w = map.width, h = map.height;
    const float* tower = citadel->m_slotPositions[0];
    const int32_t cx = w - (static_cast<int32_t>(static_cast<float>(w) * tower[0]) >> 17) - 1;
    const int32_t cy = h - (static_cast<int32_t>(static_cast<float>(h) * tower[2]) >> 17) - 1;
    const int32_t half = (kMapCloseUp.right - kMapCloseUp.left) / 2;
    const BlitRect source = {std::max(0, cx - half), std::max(0, cy - half), std::min(w - 1, cx + half + 1),
                             std::min(h - 1, cy + half + 1)};
    if (source.right <= source.left || source.bottom <= source.top) return;
    const BlitRect target = {kMapCloseUp.left, kMapCloseUp.top, kMapCloseUp.left + source.right - source.left,
                             kMapCloseUp.top + source.bottom - source.top};
    GlideBlitImageRect(source, target, BlitImage{map.width, map.height, map.texBits}, 1.0f);
}

// The upgrade buttons in their own colours while the selected citadel is the side's with a slot free
// and the side has the type's prerequisite, else in their recoloured pictures.
void ColourUpgradeButtons() {
    const Citadel* selected = SelectedMapCitadel();
    const bool buyable = OwnedByMapSide(selected) && selected->m_installed != selected->m_slotCount;
    HumanPlayer* side = MapSide();
    const std::vector<HotSpot*>& strip = gMapParts.upgradeStrip;
    for (size_t i = 0; i < strip.size(); ++i)
        strip[i]->SetOwnColours(buyable && side && side->HasPrerequisite(gOverheadMap.upgradeTypes[i]) ? 1
                                                                                                       : 0);
}

// The explored map in its window, then the panels' fills.
void DrawMapAndPanels() {
    const MapWindowRect& w = gMapWindow;
    if (gGohScreenTexture.texBits) {
        const OverlayMapTexture& map = gGohScreenTexture;
        GlideBlitImageRect(BlitRect{0, 0, map.width, map.height}, BlitRect{w.left, w.top, w.right, w.bottom},
                           BlitImage{map.width, map.height, map.texBits}, kMapDepth);
    } else {
        // No overview picture: the map stays unexplored black, at the picture's depth, so that the
        // flags, the tank icon and the rest still show on it.
        GlideFillRectDepth(w.left, w.top, w.right - 1, w.bottom - 1, kBlack, kMapDepth);
    }
    GlideFillRect2D(119, 404, 270, 437, kBlack);       // the upgrade strip
    GlideFillRect2D(107, 454, 281, 463, kPanelColour); // the tooltip line
    GlideFillRect2D(416, 52, 597, 92, kPanelColour);   // the labelled buttons and the ticker
    GlideFillRect2D(489, 97, 631, 192, kPanelColour);  // the hard-point list
    GlideFillRect2D(576, 212, 628, 223, kPanelColour); // the credits
    GlideFillRect2D(467, 212, 519, 223, kPanelColour); // the citadel's energy
    GlideFillRect2D(kMapCloseUp.left - 1, kMapCloseUp.top - 1, kMapCloseUp.right + 1, kMapCloseUp.bottom + 1,
                    kBlack);
    GlideFillRect2D(180, 22, 195, 28, kDimColour); // the grid reference
}

// The camera target's health bar along the 3D view's top.
void DrawTargetHealth() {
    const Mover* view = gTargetView ? gTargetView->m_object : nullptr;
    if (!view) return;
    const int32_t centre = (kMapView3D.left + kMapView3D.right) / 2,
                  quarter = (kMapView3D.right - kMapView3D.left) / 4;
    auto* target = const_cast<Mover*>(view);
    const float most = static_cast<float>(std::max(1, target->GetMaxHitPoints()));
    DrawLevelBar(centre - quarter, kMapView3D.top + 1, centre + quarter, kMapView3D.top + 2, 176, 144,
                 static_cast<float>(target->m_hitPoints) / most);
}

// The navigation pointer while placing navigation points inside the map window, else the map's own.
void DrawMapPointer() {
    const MapWindowRect& w = gMapWindow;
    const bool navigating = gOverheadMap.navigationMode && gPointerX >= w.left && gPointerX < w.right &&
                            gPointerY >= w.top && gPointerY < w.bottom;
    if (navigating)
        DrawNavigationPointer(gPointerX, gPointerY, kNavPointerColour);
    else
        DrawPointer(gPointerX, gPointerY, kMapPointerColour);
}

} // namespace

bool CitadelBlinks(int32_t number, int32_t tick) {
    const Citadel* citadel = CitadelByNumber(number);
    if (!OwnedByMapSide(citadel)) return false;
    const Upgrade* tower = citadel->m_slots[0];
    const auto* turret = tower ? dynamic_cast<const AI*>(tower->GetStructure()) : nullptr;
    const bool underFire = !tower || (turret && turret->m_ticksSinceHit < kUnderFireTicks);
    return underFire && (std::abs(tick) & 15) >= 12;
}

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
    gOverheadMap.frameRate.BeginFrame(plat::NowMs());
    if (gOverheadMap.flags & kSelectUnderView) {
        SelectCitadelUnderView();
        gOverheadMap.flags &= ~kSelectUnderView;
    }
    HoverButtons();
    HoldPowerWhileStill();
    const float cx = (kMapView3D.left + kMapView3D.right) * 0.5f,
                cy = (kMapView3D.top + kMapView3D.bottom) * 0.5f;
    const float hw = (kMapView3D.right - kMapView3D.left) * 0.5f,
                hh = (kMapView3D.bottom - kMapView3D.top) * 0.5f;
    SetViewProjection(&gViewWindow, cx, cy, hw * 2.0f, hh * 2.0f, cy - hh, cy + hh, cx - hw, cx + hw);
}

void DrawOverheadMap() {
    const int32_t tick = gCurrentTick;
    HumanPlayer* side = MapSide();
    ColourUpgradeButtons();
    StepTextFade();
    SetTextBackColor(static_cast<uint8_t>(kPanelColour));
    BeginTextureFrame();
    ClearGlideView(1);
    DrawMapAndPanels();
    // The screen's picture back under the pointer's last place, then the world's queued drawing.
    if (gMapOverlayPixels) RestoreOverlayRect(gMapOverlayPixels);
    DrawViewList();
    DrawFrame2DList();
    DrawViewDecals();
    ResetPolyList2D();
    DrawCloseUp();
    SetClipRect(kStripClip.left, kStripClip.top, kStripClip.right, kStripClip.bottom);
    gMapParts.upgradeButtons.Draw();
    SetClipRect(0, 0, gScreenWidth, gScreenHeight);
    SetFullScreenTextWindow();
    DrawLamps(tick);
    SetTextColor(static_cast<uint8_t>(kTextColour));
    PrintTextAt(578, 214, "%6d", side ? side->m_credits : 0);
    DrawGridAndReference();
    gMapParts.buttons.Draw();
    DrawTargetHealth();
    DrawMapCitadels(tick);
    PrintTextAt(0, 0, "\v255%.1f", static_cast<double>(gOverheadMap.frameRate.Rate()));
    DrawSellFixButtons();
    DrawPowerMiniTriangle(599, 320, 583, 346, 614, 346);
    DrawNavPoints(tick);
    DrawHardPoints();
    if (gHudMessages) gHudMessages->DrawTicker();
    SetTextColor(static_cast<uint8_t>(kTextColour));
    DrawCenterMessage();
    SetFullScreenTextWindow();
    DrawMessageLines();
    DrawMapPointer();
    SwapBuffers();
    gOverheadMap.frameRate.EndFrame(plat::NowMs());
    const int32_t v = (tick & 16) ? (tick & 15) : 15 - (tick & 15);
    gOverheadMap.pulseColour = kFirstPulseColour + v;
}
