/*
 * Draws the in-mission HUD over the finished 3D view. DrawHud runs the frame: it swaps in the
 * overlay's palette, draws the tank or the tower parts, then the radar, credits, production boxes,
 * lives and status line, and puts the game's palette back. What the gauge, health ring and
 * production boxes show is worked out in functions of their own, apart from the code that draws
 * it. Blinking follows gCurrentTick, and the speed needle's angle is kept between frames in
 * gSpeedGaugeAngle. Text colour is a shared setting, so a function that prints without setting it
 * depends on its caller.
 */
#include "tank/HudDraw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "frame/SineTable.h"
#include "objects/Citadel.h"
#include "objects/LocalRandom.h"
#include "objects/Upgrade.h"
#include "objects/WeaponMount.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideBlits.h"
#include "render/GlideOverlays.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/RectFills.h"
#include "render/TexturePalette.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "tank/GameMode.h"
#include "tank/HudBitmaps.h"
#include "tank/HudLayout.h"
#include "tank/HudMessages.h"
#include "tank/HudMode.h"
#include "tank/HudTarget.h"
#include "tank/KeyMap.h"
#include "tank/PowerDisplay.h"
#include "tank/Radar.h"
#include "tank/Wraith.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kTextColour = 246;
constexpr int32_t kTowerTextColour = 110;
constexpr int32_t kBackground = 97;
constexpr int32_t kHealthBlinkBase = 144;
// The first colour of the health ramp; a full ring or bar ends 15 above it, at 191.
constexpr int32_t kRampFirst = 176;
constexpr int32_t kEmptyBarColour = 247;
constexpr float kImageDepth = 1.0f;

// The ring: radii, where it starts, the gap at the bottom and its 16 segments.
constexpr int32_t kRingInner = 18, kRingOuter = 32;
// Angles count 2048 to the turn. The ring starts at 512 + 71 = 583 and covers 2048 - 142 = 1906
// units, which leaves a gap centred on angle 512.
constexpr int32_t kRingBase = 512, kRingGap = 142;
constexpr int32_t kRingSpan = 2048 - kRingGap;
constexpr int32_t kRingStart = kRingBase + kRingGap / 2;
constexpr int32_t kRingSegments = 16;
// 15 / 16, so that the 16 segments together climb the 15 steps of the ramp.
constexpr float kRingColourStep = 0.9375f;

// The five production boxes: the kinds, their labels, and the field limits (0 for none).
constexpr int32_t kBoxKinds[5] = {kKindSoldier, kKindAITank, kKindAav, kKindBomber, kKindKsatStrike};
constexpr const char* kBoxLabels[5] = {"sldr", "tank", "aav", "bomb", "k-sat"};
constexpr int32_t kBoxLimits[5] = {16, 8, 7, 0, 0};
constexpr int32_t kBoxEmpty = 104, kBoxRampLast = 111, kBoxWaiting = 148, kBoxAtLimit = 112;

// The speed gauge of the cheat display, top right.
constexpr int32_t kGaugeX = 540, kGaugeY = 60, kGaugeRadius = 24;
constexpr int32_t kGaugeRimColour = 255, kGaugeNeedleColour = 153;
constexpr float kGaugeStep = 163.84f;   // the most the needle moves in a frame
constexpr float kGaugeBase = 204.8f;    // the needle's angle at the value 0
constexpr float kGaugeFlutter = 102.4f; // the needle's range near the stop when over speed
constexpr float kNeedleLength = 0.9f;   // of the radius
constexpr int32_t kGaugeTicks[2][2] = {{716, 204}, {307, 1843}}; // each: the angles of x and y

// A missing object or one without a maximum counts as 0, and the result stays within 0 to 1, so
// callers may pass null and use it directly for widths and colours.
float Fraction(BasicObject* object) {
    if (!object) return 0.0f;
    const int32_t maximum = object->GetMaxHitPoints();
    if (maximum <= 0) return 0.0f;
    const float f = static_cast<float>(object->m_hitPoints) / static_cast<float>(maximum);
    return f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
}

// A rectangle copied back from a 640 x 480 picture at the picture's depth.
void RestoreFromPicture(const uint8_t* pixels, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!pixels) return;
    // One rectangle serves as source and destination, so the pixels must be a whole picture of
    // overlay size, laid out as the screen is.
    const BlitImage image{kOverlayWidth, kOverlayHeight, pixels};
    GlideBlitImageRect(BlitRect{left, top, right, bottom}, BlitRect{left, top, right, bottom}, image,
                       kImageDepth);
}

// Text of width w centred in a box as the grid boxes place it.
void PrintCentred(const HudRect& box, const char* text) {
    const int32_t w = MeasureText("%s", text);
    // Edges 10 and 30 with text 8 wide give 10 + 12 / 2 + 1 = 17. The vertical sum takes the text
    // as 5 pixels high.
    PrintTextAt(box.left + (box.right - w - box.left) / 2 + 1, box.top + (box.bottom - box.top - 5) / 2, "%s",
                text);
}

// The upgrade type whose building makes a kind of unit, or -1.
int32_t ProducingType(int32_t kind) {
    switch (kind) {
    case kKindSoldier:
        return 1;
    case kKindAITank:
        return 2;
    case kKindAav:
        return 3;
    case kKindBomber:
        return 4;
    case kKindKsatStrike:
        return 5;
    // The five kinds in kBoxKinds each have a case above, so the production panel does not search
    // for type -1.
    default:
        return -1;
    }
}

// The tower HUD's bar: a ramp up to the fraction and the rest blinking, or all colour 247 at 0.
void DrawTowerBar(int32_t left, int32_t right, float f, const char* label) {
    constexpr int32_t kTop = 445, kBottom = 451;
    if (f <= 0.0f) {
        GlideFillRect2D(left, kTop, right, kBottom, kEmptyBarColour);
    } else {
        // With edges 182 and 280 and f = 0.5, the ramp ends at 182 + 49 = 231 in colour 176 + 7 =
        // 183, and the blinking rest begins at 232.
        const int32_t x1 = left + static_cast<int32_t>(static_cast<float>(right - left) * f);
        GlideFillGradientRect(left, kTop, x1, kBottom, kRampFirst,
                              kRampFirst + static_cast<int32_t>(15.0f * f));
        // At full health x1 equals right, and without this test the rest would be a rectangle with
        // its edges reversed.
        if (x1 + 1 <= right)
            GlideFillRect2D(x1 + 1, kTop, right, kBottom, kHealthBlinkBase + BlinkLevel16(gCurrentTick));
    }
    const int32_t w = MeasureText("%s", label);
    PrintTextAt((left + right - w + 1) / 2, (kTop + kBottom - 4) / 2, "%s", label);
}

// Moves gSpeedGaugeAngle one step per call, so it belongs once in a frame. Without a wraith the
// needle stays at its last angle.
void DrawSpeedGauge(const Wraith* wraith) {
    if (wraith)
        gSpeedGaugeAngle = StepSpeedGauge(
            gSpeedGaugeAngle, SpeedGaugeValue(wraith->m_velocity[0], wraith->m_velocity[2], wraith->m_speed));
    const float r = kGaugeRadius;
    GlideDrawCircle2D(kGaugeX, kGaugeY, kGaugeRadius, kGaugeRimColour);
    GlideDrawCircle2D(kGaugeX, kGaugeY, 1, kGaugeNeedleColour);
    const auto a = static_cast<int32_t>(gSpeedGaugeAngle + kGaugeBase);
    const float needle = r * kNeedleLength;
    GlideDrawLine2D(kGaugeX, kGaugeY, static_cast<float>(kGaugeX + static_cast<int32_t>(needle * SinOf(a))),
                    static_cast<float>(kGaugeY + static_cast<int32_t>(needle * CosOf(a))),
                    kGaugeNeedleColour);
    // A tick runs from the needle's reach, 24 * 0.9 = 21.6 pixels from the centre, out to the rim
    // at 24. Both components go through SinOf, so the x angle already contains the quarter turn:
    // 716 is 204 + 512.
    for (const auto& tick : kGaugeTicks) {
        const float dx = SinOf(tick[0]), dy = SinOf(tick[1]);
        GlideDrawLine2D(kGaugeX + needle * dx, kGaugeY + needle * dy, kGaugeX + r * dx, kGaugeY + r * dy,
                        kGaugeRimColour);
    }
}

void DrawTankParts(HumanPlayer* side) {
    // The overlay goes down before the values, which are painted on top of it.
    RestoreOverlayRect(gHudOverlayPixels);
    // The bottom status strip, as wide as the line with every word.
    const int32_t w = MeasureText("%s", "plimtaven tough ass super vorsk");
    // Restoring the width of the longest line also wipes a longer line left from an earlier frame
    // when a word drops out. The measured text has to contain every word DrawStatusLine can print.
    RestoreFromPicture(gHudOverlayPixels, (640 - w) / 2, 474, (640 - w) / 2 + w + 1, 480);
    // The cast gives null for a missing object as well as for one that is not a Wraith;
    // DrawSpeedGauge accepts both.
    if (gCheatLevel != 0) DrawSpeedGauge(dynamic_cast<const Wraith*>(side ? side->m_wraith : nullptr));

    const HudPoint health = gHudLayout.healthCentre;
    const int32_t half = gHealthSquareHalf;
    GlideFillRect2D(health.x - half, health.y - half, health.x + half, health.y + half,
                    kHealthBlinkBase + BlinkLevel16(gCurrentTick));
    // The push and the pop belong together: without the pop, the full-screen clip would stay in
    // force for everything drawn after the ring.
    PushFullScreenClip();
    DrawHealthRing(health.x, health.y, Fraction(side ? side->m_wraith : nullptr));
    PopClipRect();

    DrawHudSprite(Crosshair(0), gHudLayout.crosshair.x, gHudLayout.crosshair.y);
    // The background has to be filled before the picture and labels, or it would cover them.
    GlideFillRect2D(1, 344, 72, 396, kBackground);
    DrawTargetPicture();
    DrawTargetLabels();

    GlideFillRect2D(258, 438, 271, 444, kBackground);
    GlideFillRect2D(373, 438, 386, 444, kBackground);
    if (auto* wraith = dynamic_cast<Wraith*>(side ? side->m_wraith : nullptr)) {
        DrawHudSprite(WeaponIcon(wraith->m_primaryIndex), gHudLayout.primaryIcon.x, gHudLayout.primaryIcon.y);
        DrawHudSprite(WeaponIcon(wraith->m_secondaryIndex), gHudLayout.secondaryIcon.x,
                      gHudLayout.secondaryIcon.y);
        SetTextColor(kTextColour);
        // The icon comes from the weapon index but the ammunition count from the mount, so a slot
        // without a mount shows no number.
        if (wraith->m_primaryMount)
            PrintTextAt(gHudLayout.primaryAmmo.x, gHudLayout.primaryAmmo.y, "%3d",
                        wraith->m_primaryMount->m_ammo);
        if (wraith->m_secondaryMount)
            PrintTextAt(gHudLayout.secondaryAmmo.x, gHudLayout.secondaryAmmo.y, "%3d",
                        wraith->m_secondaryMount->m_ammo);
    }

    GlideFillRect2D(471, 342, 632, 362, kBackground);
    if (gHudMessages) gHudMessages->DrawTicker();
    GlideFillRect2D(588, 405, 599, 419, kBackground);
    GlideFillRect2D(604, 405, 615, 419, kBackground);
    GlideFillRect2D(584, 376, 628, 385, kBackground);
    GlideFillRect2D(177, 23, 463, 39, kBackground);
    // The power screen draws its own triangle while it is up.
    if (gGameMode != kModePowerScreen && gGameMode != kModePowerEntering)
        DrawPowerMiniTriangle(kMiniTop.x, kMiniTop.y, kMiniLeft.x, kMiniLeft.y, kMiniRight.x, kMiniRight.y);

    // The parts above manage without a side; the action icon and the grid position read it
    // directly.
    if (!side) return;
    DrawHudSprite(ActionIcon(side->m_adviceCode), gHudLayout.actionIcon.x, gHudLayout.actionIcon.y);
    // With nothing else in view, the grid position is that of the side's own wraith.
    BasicObject* viewed = side->m_viewed ? side->m_viewed : side->m_wraith;
    if (!viewed) return;
    // Both early returns lie above this line, so clipping is turned on again on every path that
    // turns it off.
    SetTextClipping(0);
    char text[16];
    // 131072 is 2 to the 17th, so multiplying by 10 and shifting by 17 divides that length into
    // ten cells. Letters run against x: x = 100000 gives 310720 >> 17 = 2, the letter 'c'. Numbers
    // run with z from 1: z = 100000 gives 1000000 >> 17 = 7, shown as 8.
    std::snprintf(text, sizeof text, "%c",
                  'a' + (static_cast<int32_t>((131072.0f - viewed->m_position[0]) * 10.0f) >> 17));
    PrintCentred(gHudLayout.gridLetter, text);
    std::snprintf(text, sizeof text, "%d", (static_cast<int32_t>(viewed->m_position[2] * 10.0f) >> 17) + 1);
    PrintCentred(gHudLayout.gridNumber, text);
    SetTextClipping(1);
}

void DrawTowerParts(HumanPlayer* side) {
    RestoreOverlayRect(gCitadelOverlayPixels);
    DrawHudSprite(Crosshair(1), gHudLayout.crosshair.x, gHudLayout.crosshair.y);
    SetTextColor(kTowerTextColour);
    // The left bar shows the health of whatever m_viewed points to, and is empty when that is
    // null.
    DrawTowerBar(182, 280, Fraction(side ? side->m_viewed : nullptr), "citadel");
    DrawTowerBar(360, 458, Fraction(side ? side->m_wraith : nullptr), "wraith");
}

void DrawStatusLine() {
    const char* plimtaven = gUnlimitedAmmo ? "plimtaven " : "";
    const char* tough = gArmourCheat ? "tough ass " : "";
    const char* super = gCheatLevel == 2 ? "super " : "";
    const char* vorsk = gCheatLevel != 0 ? "vorsk" : "";
    char line[64];
    // Level 1 prints "vorsk" alone and level 2 "super vorsk". With all the words the line has 31
    // characters, well inside the buffer.
    std::snprintf(line, sizeof line, "%s%s%s%s", plimtaven, tough, super, vorsk);
    if (!line[0]) return;
    const int32_t w = MeasureText("%s", line);
    // The text colour is the one DrawHud set just before the call.
    PrintTextAt((640 - w) / 2, 474, "\f%s", line);
}

} // namespace

// Carried from frame to frame, since StepSpeedGauge needs the previous angle to limit the needle's
// travel.
float gSpeedGaugeAngle = kGaugeRest;

float SpeedGaugeValue(float vx, float vz, float most) {
    float v = kGaugeRest;
    // The value falls with the square of the speed: kGaugeRest when still, three quarters of it at
    // half speed and 0 at full speed. A most of 0 or less skips the division and leaves the needle
    // at rest.
    if (most > 0.0f) v = kGaugeRest * (1.0f - (vx * vx + vz * vz) / (most * most));
    // Over full speed the value is negative, and a new random one near the stop replaces it in
    // each call, which makes the needle flutter.
    if (v < 0.0f) v = static_cast<float>(LocalRandom()) * (kGaugeFlutter / 32768.0f);
    return v;
}

float StepSpeedGauge(float angle, float value) {
    // The min and max stop the needle at the value instead of passing it: from 500 towards 100 it
    // goes to 336.16, 172.32 and then 100.
    return angle > value ? std::max(angle - kGaugeStep, value) : std::min(angle + kGaugeStep, value);
}

// Splits the filled part of the ring into whole segments and one shorter piece for the remainder.
// The caller's array needs room for 16: either 16 whole segments, or at most 15 and the remainder.
int32_t HealthRingPieces(float fraction, RingPiece* pieces) {
    if (fraction <= 0.0f) return 0;
    if (fraction > 1.0f) fraction = 1.0f;
    const float segment = static_cast<float>(kRingSpan) / kRingSegments;
    // A segment is 1906 / 16 = 119.125 units. For 0.55 this gives 8 whole segments, up to angle
    // 583 + 953 = 1536; the last piece then runs to 583 + 1048 = 1631, in colours 183 to 184.
    const int32_t whole = static_cast<int32_t>(kRingSegments * fraction);
    int32_t count = 0;
    float colour = kRampFirst;
    float angle = kRingStart;
    for (int32_t i = 0; i < whole; ++i) {
        pieces[count++] = RingPiece{angle, angle + segment, static_cast<int32_t>(colour),
                                    static_cast<int32_t>(colour + kRingColourStep)};
        angle += segment;
        colour += kRingColourStep;
    }
    const float end = static_cast<float>(kRingStart + static_cast<int32_t>(kRingSpan * fraction));
    // The end is cut to a whole unit and can fall short of the segments already added: for 1/16 it
    // is 702 against 702.125. Such a piece would run backwards, so it is left out.
    if (fraction < 1.0f && end > angle)
        pieces[count++] = RingPiece{angle, end, static_cast<int32_t>(colour),
                                    kRampFirst + static_cast<int32_t>(15.0f * fraction)};
    return count;
}

void DrawHealthRing(int32_t centreX, int32_t centreY, float fraction) {
    RingPiece pieces[kRingPieceMax];
    const int32_t count = HealthRingPieces(fraction, pieces);
    const float cx = static_cast<float>(centreX), cy = static_cast<float>(centreY);
    const auto corner = [cx, cy](float radius, int32_t angle) {
        return ScreenVertex{cx + radius * CosOf(angle), cy - radius * SinOf(angle), 0.5f, 0.0f};
    };
    for (int32_t i = 0; i < count; ++i) {
        // A piece ends at the same float value at which the next begins, so both are cut to the
        // same integer and neighbours meet without a gap.
        const auto a0 = static_cast<int32_t>(pieces[i].from), a1 = static_cast<int32_t>(pieces[i].to);
        // The corners go round the piece: inner and outer at the start angle, then outer and inner
        // at the end angle. Colours 0 and 1 therefore belong to the start and 2 and 3 to the end.
        const ScreenVertex v[4] = {corner(kRingInner, a0), corner(kRingOuter, a0), corner(kRingOuter, a1),
                                   corner(kRingInner, a1)};
        Polygon2D polygon{};
        polygon.count = 4;
        for (int16_t k = 0; k < 4; ++k) polygon.corners[k] = k;
        polygon.vertices = v;
        polygon.colours[0] = polygon.colours[1] = static_cast<uint8_t>(pieces[i].fromColour);
        polygon.colours[2] = polygon.colours[3] = static_cast<uint8_t>(pieces[i].toColour);
        polygon.flags = kPoly2DDepthWrite;
        GlideDrawPolyList(&polygon);
    }
}

// Decides label, fill and ramp length from plain values and draws nothing itself. found tells
// whether a building for this unit exists; without one, timeToReady has no effect.
ProductionBoxLook LookOfProductionBox(int32_t box, int32_t found, int32_t timeToReady, int32_t atLimit,
                                      int32_t freeUnits, int32_t width, int32_t tick) {
    ProductionBoxLook look{kBoxLabels[box], kBoxEmpty, 0, 0};
    // Bit 16 of the tick changes every 16 ticks, so the label alternates between its usual text
    // and "max" or the key. "max" is tested first and hides the key.
    const bool blinkOn = (tick & 16) != 0;
    const bool ready = found && timeToReady == 0;
    if (atLimit && blinkOn)
        look.label = "max";
    else if (gShowCallInKeys && (ready || freeUnits > 0) && blinkOn)
        look.showKey = 1;
    if (!found) {
        look.fillColour = kBoxEmpty;
    } else if (!ready) {
        // The ramp is the finished percentage of the width: 40 pixels with 33 still to go give 40
        // * 67 * 0.01 = 26.8, cut to 26.
        look.fillColour = kBoxWaiting;
        look.rampPixels =
            static_cast<int32_t>(static_cast<float>(width) * static_cast<float>(100 - timeToReady) * 0.01f);
    } else {
        look.fillColour = (atLimit ? kBoxAtLimit : kBoxEmpty) + BlinkLevel8(tick);
    }
    return look;
}

void DrawProductionPanel() {
    HumanPlayer* side = LocalHumanSide();
    if (!side) return;
    SetTextColor(kTextColour);
    for (int32_t box = 0; box < 5; ++box) {
        const int32_t kind = kBoxKinds[box];
        const int32_t type = ProducingType(kind);
        // Starting at 100 keeps the smallest time at 100 or below, so the ramp length worked out
        // from it cannot be negative.
        int32_t found = 0, best = 100;
        for (Citadel* citadel : side->OwnedCitadels()) {
            // The search begins at slot 1, and also ends once something is ready, as no better
            // time is needed.
            for (int32_t slot = 1; slot < kCitadelSlots && best > 0; ++slot) {
                const Upgrade* item = citadel->m_slots[slot];
                if (!item || item->m_type != type) continue;
                found = 1;
                const int32_t t = item->GetTimeToReady();
                if (t < best) best = t;
            }
            if (found && best == 0) break;
        }
        // These counts follow the order of kBoxKinds. The last box has no count of free units and
        // so gets no second box below it.
        const int32_t freeCounts[5] = {side->m_freeSoldiers, side->m_freeTanks, side->m_freeAavs,
                                       side->m_freeBombers, 0};
        const int32_t liveCounts[5] = {side->m_liveSoldiers, side->m_liveTanks, side->m_liveAavs, 0, 0};
        // A limit of 0 means none, so the bomber and k-sat boxes cannot show "max".
        const int32_t atLimit = kBoxLimits[box] && liveCounts[box] >= kBoxLimits[box] ? 1 : 0;
        const HudRect r = gHudLayout.productionBoxes[box];
        const int32_t width = r.right - r.left;
        const ProductionBoxLook look =
            LookOfProductionBox(box, found, best, atLimit, freeCounts[box], width, gCurrentTick);
        if (look.rampPixels > 0) {
            // The right edge is drawn too, hence the - 1: 26 pixels from 100 cover 100 to 125, and
            // the plain fill takes over at 126.
            GlideFillGradientRect(r.left, r.top, r.left + look.rampPixels - 1, r.bottom, kBoxEmpty,
                                  kBoxRampLast);
            if (r.left + look.rampPixels <= r.right)
                GlideFillRect2D(r.left + look.rampPixels, r.top, r.right, r.bottom, look.fillColour);
        } else {
            GlideFillRect2D(r.left, r.top, r.right, r.bottom, look.fillColour);
        }
        char label[48];
        // The index test keeps the lookup inside gCallInKeyNames; a box without a key shows its
        // ordinary label.
        if (look.showKey && box < kCallInKeyCount)
            std::snprintf(label, sizeof label, "\v%03d%s", 255, gCallInKeyNames[box]);
        else
            std::snprintf(label, sizeof label, "%s", look.label);
        PrintTextAt(r.left + (width - MeasureText("%s", label)) / 2, r.top + 1, "%s", label);
        if (freeCounts[box] > 0) {
            const int32_t down = r.bottom - r.top + 2;
            GlideFillRect2D(r.left, r.top + down, r.right, r.bottom + down,
                            kBoxEmpty + BlinkLevel8(gCurrentTick));
            std::snprintf(label, sizeof label, "%d free", freeCounts[box]);
            // The 9 is fixed, while the lower box moves with the box height. They agree for a
            // height of 6: the box is 8 further down and its text one row inside, as in the upper
            // box. Change both together.
            PrintTextAt(r.left + (width - MeasureText("%s", label)) / 2, r.top + 9, "%s", label);
        }
    }
}

void DrawLivesCounter(int32_t lives) {
    const BlitSprite* picture = LivesPicture();
    HudPoint at = gHudLayout.lives;
    // The tank HUD does not use the layout's position: the counter sits at row 312 with the HUD on
    // and the camera at full view, otherwise at row 440.
    if (!gTowerHud) at = gHudMode != 0 && TankCameraAtFullView() ? HudPoint{10, 312} : HudPoint{10, 440};
    DrawHudSprite(picture, at.x, at.y);
    SetTextColor(kTextColour);
    // LivesPicture returns the address of a static sprite, so its size can be read without a null
    // test.
    PrintTextAt(at.x + picture->width + 1, at.y + (picture->height - 5) / 2, "%d", lives);
}

void RestoreHudStrip() {
    // Without a loaded overlay picture this does nothing, by the null test in RestoreFromPicture.
    RestoreFromPicture(gHudOverlayPixels, 541, 328, 640, 338);
}

void DrawHud() {
    if (gHudMode == 0) return;
    // The HUD is many small pieces between text and image writes, each of which would finish the
    // card's queue: handing a few pixels to the card's workers and waiting for them costs far more
    // than drawing them here, so the whole HUD is drawn at once, after the 3D view is finished.
    const CardDrawnAtOnce atOnce(GameCard());
    // The HUD's art is in the overlay picture's colours while it draws.
    uint32_t gamePalette[256];
    // Decided once and kept, so the restore at the end matches the save. A return added between
    // the two would leave the overlay's palette in place for the rest of the game.
    const bool swap = gHudOverlayPixels != nullptr;
    if (swap) {
        std::memcpy(gamePalette, gTexturePalette, sizeof gamePalette);
        std::memcpy(gTexturePalette, gOverlayPalette, sizeof gamePalette);
    }
    SetTextWindow(0, 0, 640, 480);
    DrawTargetBrackets();
    HumanPlayer* side = LocalHumanSide();
    if (gTowerHud)
        DrawTowerParts(side);
    else
        DrawTankParts(side);
    DrawRadar();

    if (side) {
        int32_t colour = kTextColour;
        // Below a fifth of the wraith's health the credits flicker, in colour 0 for about one
        // frame in three. The wraith is tested first because Fraction gives 0 for null, which
        // would count as low health.
        if (side->m_wraith && Fraction(side->m_wraith) < 0.2f && LocalRandom() % 3 == 0) colour = 0;
        SetTextColor(static_cast<uint8_t>(colour));
        PrintTextAt(gHudLayout.credits.x, gHudLayout.credits.y, "$ %5d", side->m_credits);
    }
    DrawProductionPanel();
    DrawLivesCounter(side ? side->m_lives : 0);
    SetTextColor(kTextColour);
    DrawStatusLine();
    if (swap) std::memcpy(gTexturePalette, gamePalette, sizeof gamePalette);
}
