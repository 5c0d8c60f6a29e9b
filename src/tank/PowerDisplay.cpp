/*
 * Draws and edits the split of power between weapons, speed and shields. The marker moves inside a
 * triangle and ComputePowerShares turns its place into gPowerShares, while SharePoint and
 * PlacePowerMarker go from the shares back to a point. The coloured areas are drawn from the
 * shares, so they change only once the shares are computed, whereas a small cross follows
 * gPowerMarker itself. BeginPowerAnimation starts a two-phase opening that AnimatePowerTriangle
 * steps by gCurrentTick and ends by switching to kModePowerScreen.
 */
#include "tank/PowerDisplay.h"

#include <array>
#include <cmath>

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideServices.h"
#include "render/PolygonRecord.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/HudDraw.h"
#include "tank/HudSetUp.h"
#include "tank/HudTarget.h"
#include "world/BasicObject.h"
#include "world/TickLoop.h"

PowerPoint gPowerMarker = kPowerCentre;

namespace {

// 0.005 x (280 - 130) = 0.75, so 4 input units move the marker 3 pixels.
constexpr float kMarkerStep = 0.005f * (kPowerLeft.y - kPowerTop.y); // pixels per input unit
constexpr float kPolygonDepth = 0.25f;
constexpr int32_t kOutlineColour = 15;
constexpr int32_t kShareColour = 169;
constexpr int32_t kCrossColour = 153;
constexpr int32_t kTextColour = 246;
constexpr int32_t kBarColour = 247;
constexpr int32_t kBarLeft = 16, kBarRight = 96, kBarLength = 80, kBarHeight = 6;
constexpr int32_t kBarTops[3] = {120, 150, 180}; // weapons, speed, shields
constexpr int32_t kAnimationTicks = 10;
// Ten ticks of 0.1 make 1, so a phase arrives just as kAnimationTicks runs out; the two constants
// have to change together.
constexpr float kAnimationStart = 0.1f; // of the slide (phase 0) or the growth's root (phase 1) a tick
constexpr PowerPoint kAnimationFrom = {600, 64};
constexpr float kStartSize = 32.0f, kFinalSize = 100.0f;

// Sub-triangle colours: shields, weapons, speed.
constexpr ShareColours kBigColours[3] = {{14, 19}, {16, 21}, {18, 23}};
constexpr ShareColours kMiniColours[3] = {{194, 201}, {197, 204}, {200, 207}};
// The vorsk cheat's colours of the small triangle: its share points pulse darker while the brel
// cheat is on too.
constexpr ShareColours kCheatColours[3] = {{144, 159}, {160, 175}, {64, 79}};
constexpr int32_t kLevelBarFirst = 176, kLevelBarBlink = 144;

int32_t gPhase = 0;
int32_t gPhaseStart = 0;

// The sign tells on which side of the line a-b the point p lies, and zero means on it. The size is
// twice the area of the triangle a, b, p.
float Cross(PowerPoint a, PowerPoint b, PowerPoint p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Pulls the marker onto edge a-b when it lies on the far side from corner c.
void ClampToEdge(PowerPoint a, PowerPoint b, PowerPoint c) {
    PowerPoint& p = gPowerMarker;
    const float side = Cross(a, b, p), inner = Cross(a, b, c);
    // Past this test the marker is outside, and side - inner can't be zero. For a marker at (530,
    // 330) and the bottom edge, side is -8600 and inner is 25800, so t is 0.25 and y comes back
    // from 330 to 280.
    if (side == 0.0f || (side > 0.0f) == (inner > 0.0f)) return;
    // p + t (c - p) on the line a-b: the cross product with the edge vanishes.
    const float t = side / (side - inner);
    p.x += t * (c.x - p.x);
    p.y += t * (c.y - p.y);
}

PowerPoint SharePoint(PowerPoint t, PowerPoint l, PowerPoint r) {
    const float weapons = gPowerShares[kShareWeapons], shields = gPowerShares[kShareShields];
    return {l.x + (r.x - l.x) * shields + (t.x - l.x) * weapons, l.y + (t.y - l.y) * weapons};
}

void DrawShares(PowerPoint t, PowerPoint l, PowerPoint r, const ShareColours* colours, uint32_t flags) {
    const PowerPoint m = SharePoint(t, l, r);
    ScreenVertex v[4] = {{t.x, t.y, kPolygonDepth, 0},
                         {l.x, l.y, kPolygonDepth, 0},
                         {r.x, r.y, kPolygonDepth, 0},
                         {m.x, m.y, kPolygonDepth, 0}};
    constexpr int16_t kT = 0, kL = 1, kR = 2, kM = 3;
    // Shields: T, M, L; weapons: L, M, R; speed: R, M, T.
    const int16_t corners[3][2] = {{kT, kL}, {kL, kR}, {kR, kT}};
    // Entry i of corners, shares and colours must describe the same sub-triangle. Its area is the
    // share of the one big corner it doesn't touch.
    const int32_t shares[3] = {kShareShields, kShareWeapons, kShareSpeed};
    // The polygons and their vertices live on the stack, so the linked list is valid only until
    // this function returns.
    Polygon2D polygons[3];
    Polygon2D* head = nullptr;
    Polygon2D** link = &head;
    for (int32_t i = 0; i < 3; ++i) {
        // A share of zero has no area; its polygon is left out and link joins the ones around it.
        if (!(gPowerShares[shares[i]] > 0.0f)) continue;
        Polygon2D& p = polygons[i];
        p = Polygon2D{};
        p.count = 3;
        p.corners[0] = corners[i][0];
        p.corners[1] = kM;
        p.corners[2] = corners[i][1];
        p.vertices = v;
        // The share point is corner 1 of each polygon, so the middle colour goes to colours[1]
        // alone.
        p.colours[0] = p.colours[2] = colours[i].corner;
        p.colours[1] = colours[i].middle;
        p.flags = flags;
        *link = &p;
        link = &p.next;
    }
    if (head) GlideDrawPolyList(head);
}

void Line(float x0, float y0, float x1, float y1, int32_t colour) {
    GlideDrawLine2D(x0, y0, x1, y1, colour);
}

} // namespace

std::array<ShareColours, 3> MiniTriangleColours(int32_t cheatLevel, int32_t armourCheat, int32_t tick) {
    if (cheatLevel == 0) return {kMiniColours[0], kMiniColours[1], kMiniColours[2]};
    // Only the share point darkens: a blink level of 10 takes off 5, so the middle colour of
    // shields falls from 159 to 154 while its corner stays 144.
    const auto darker = static_cast<uint8_t>(armourCheat ? BlinkLevel16(tick) / 2 : 0);
    std::array<ShareColours, 3> colours{};
    for (int32_t i = 0; i < 3; ++i)
        colours[i] =
            ShareColours{kCheatColours[i].corner, static_cast<uint8_t>(kCheatColours[i].middle - darker)};
    return colours;
}

int32_t RoundShare(float v) {
    return static_cast<int32_t>(std::lround(v));
}

void CentrePowerMarker() {
    gPowerMarker = kPowerCentre;
}

// Uses the weighting of SharePoint on the big triangle, so shares in whole percents come back
// unchanged from ComputePowerShares.
void PlacePowerMarker() {
    const float weapons = gPowerShares[kShareWeapons], shields = gPowerShares[kShareShields];
    gPowerMarker.y = kPowerLeft.y + (kPowerTop.y - kPowerLeft.y) * weapons;
    gPowerMarker.x =
        kPowerLeft.x + (kPowerRight.x - kPowerLeft.x) * shields + (kPowerTop.x - kPowerLeft.x) * weapons;
}

void MovePowerMarkerX(int32_t d) {
    gPowerMarker.x += static_cast<float>(d) * kMarkerStep;
    ClampPowerMarker();
}

void MovePowerMarkerY(int32_t d) {
    gPowerMarker.y += static_cast<float>(d) * kMarkerStep;
    ClampPowerMarker();
}

// The corner each call pulls towards lies on both other edges, so the pull can't carry the marker
// across them and one pass is enough.
void ClampPowerMarker() {
    ClampToEdge(kPowerTop, kPowerRight, kPowerLeft);
    ClampToEdge(kPowerLeft, kPowerTop, kPowerRight);
    ClampToEdge(kPowerRight, kPowerLeft, kPowerTop);
}

// A share is the area of the sub-triangle opposite its corner, as a whole percent of the big one.
// At kPowerCentre both cross products are 8600 and k is 100 / 25800, so weapons and speed round to
// 0.33 and shields take the remaining 0.34. The absolute values hide which side of an edge the
// marker is on, so it must be clamped first: at (530, 330) weapons would read 0.33 as well.
void ComputePowerShares() {
    const PowerPoint t = kPowerTop, l = kPowerLeft, r = kPowerRight, p = gPowerMarker;
    const float k = 100.0f / ((r.x - l.x) * (l.y - t.y));
    const float weapons =
        0.01f *
        static_cast<float>(RoundShare(k * std::fabs((l.x - p.x) * (r.y - p.y) - (l.y - p.y) * (r.x - p.x))));
    const float speed =
        0.01f *
        static_cast<float>(RoundShare(k * std::fabs((r.x - p.x) * (t.y - p.y) - (r.y - p.y) * (t.x - p.x))));
    gPowerShares[kShareWeapons] = weapons;
    gPowerShares[kShareSpeed] = speed;
    gPowerShares[kShareShields] = 1.0f - weapons - speed;
}

// The phase stays at 1 after the growth is done, so each new opening has to start here.
void BeginPowerAnimation() {
    gPhase = 0;
    gPhaseStart = gCurrentTick;
}

int32_t PowerAnimationPhase() {
    return gPhase;
}

void AnimatePowerTriangle() {
    if (gPhase != 0 && gPhase != 1) {
        DrawPowerTriangle(0, 0, 0, 0, 0, 0);
        return;
    }
    const int32_t t = gCurrentTick - gPhaseStart;
    float cx, cy, size;
    if (gPhase == 0) {
        float l = kAnimationStart * static_cast<float>(t);
        if (t >= kAnimationTicks) {
            // The pass that ends the slide still draws the triangle at its goal, and the growth
            // counts its ticks from this one.
            gPhase = 1;
            gPhaseStart = gCurrentTick;
            l = 1.0f;
        }
        cx = kAnimationFrom.x + l * (kPowerCentre.x - kAnimationFrom.x);
        cy = kAnimationFrom.y + l * (kPowerCentre.y - kAnimationFrom.y);
        size = kStartSize;
    } else {
        float l = kAnimationStart * static_cast<float>(t);
        // Squaring makes the growth start slowly: tick 5 gives 0.25 and a size of 32 + 0.25 x 68 =
        // 49.
        l *= l;
        if (t >= kAnimationTicks) {
            SetGameMode(kModePowerScreen);
            l = 1.0f;
        }
        cx = kPowerCentre.x;
        cy = kPowerCentre.y;
        size = kStartSize + l * (kFinalSize - kStartSize);
    }
    const int32_t x = static_cast<int32_t>(cx), y = static_cast<int32_t>(cy), s = static_cast<int32_t>(size);
    // The size is the distance from the centre to the top corner; 0.866 and one half of it place
    // the bottom corners of an equilateral triangle. Size 32 at (600, 64) gives the corners of the
    // HUD's small triangle, and size 100 at kPowerCentre gives those of the big one, so neither
    // end of the animation jumps.
    const int32_t half = static_cast<int32_t>(0.866f * size), drop = static_cast<int32_t>(size / 2);
    DrawPowerTriangle(static_cast<float>(x), static_cast<float>(y - s), static_cast<float>(x - half),
                      static_cast<float>(y + drop), static_cast<float>(x + half),
                      static_cast<float>(y + drop));
}

void DrawPowerTriangle(float topX, float topY, float leftX, float leftY, float rightX, float rightY) {
    const PowerPoint t = {topX, topY}, l = {leftX, leftY}, r = {rightX, rightY};
    DrawShares(t, l, r, kBigColours, kPoly2DTranslucent);
    Line(t.x - 1, t.y, l.x - 1, l.y, kOutlineColour);
    Line(l.x - 1, l.y, r.x, r.y, kOutlineColour);
    Line(r.x, r.y, t.x - 1, t.y, kOutlineColour);
}

void DrawPowerMarker() {
    const PowerPoint m = SharePoint(kPowerTop, kPowerLeft, kPowerRight);
    Line(m.x - 1, m.y, m.x, m.y - 1, kShareColour);
    Line(m.x, m.y + 1, m.x + 1, m.y, kShareColour);
    Line(m.x - 2, m.y - 2, m.x + 2, m.y + 2, kCrossColour);
    Line(m.x + 2, m.y - 2, m.x - 2, m.y + 2, kCrossColour);
}

void DrawPowerDistribution() {
    // The text window is shared state: its four edges are kept here and put back at the end.
    const int32_t savedText[4] = {gTextWindowLeft, gTextWindowTop, gTextWindowRight, gTextWindowBottom};
    SetTextWindow(0, 0, gScreenWidth, gScreenHeight);
    DrawPowerTriangle(kPowerTop.x, kPowerTop.y, kPowerLeft.x, kPowerLeft.y, kPowerRight.x, kPowerRight.y);
    DrawPowerMarker();
    // This small cross is the marker as it moves; the one from DrawPowerMarker stays at the shares
    // last computed.
    const PowerPoint p = gPowerMarker;
    Line(p.x - 1, p.y - 1, p.x + 1, p.y + 1, kCrossColour);
    Line(p.x + 1, p.y - 1, p.x - 1, p.y + 1, kCrossColour);

    // Runs in the order of kBarTops and formats, which is not the order used by DrawShares.
    const int32_t order[3] = {kShareWeapons, kShareSpeed, kShareShields};
    const char* const formats[3] = {"weapons: (%3d%%)", "speed:   (%3d%%)", "shields: (%3d%%)"};
    SetTextColor(static_cast<uint8_t>(kTextColour));
    for (int32_t i = 0; i < 3; ++i) {
        const float share = gPowerShares[order[i]];
        const int32_t top = kBarTops[i];
        if (gCheatLevel != 0) {
            DrawLevelBar(kBarLeft, top, kBarRight, top + kBarHeight, kLevelBarFirst, kLevelBarBlink, share);
        } else {
            GlideFillRect2D(kBarLeft, top, kBarRight, top + kBarHeight, kBarColour);
            // A share of 0.5 fills 40 of the 80 pixels, from 16 to 56, over the background bar
            // just drawn.
            GlideFillRect2D(kBarLeft, top, kBarLeft + static_cast<int32_t>(kBarLength * share),
                            top + kBarHeight, kTextColour);
        }
        // Rounding keeps a product that falls just under 33 from being printed as 32.
        PrintTextAt(kBarLeft, top - 6, formats[i], RoundShare(share * 100.0f));
    }
    const int32_t tx = static_cast<int32_t>(kPowerTop.x), ty = static_cast<int32_t>(kPowerTop.y);
    const int32_t lx = static_cast<int32_t>(kPowerLeft.x), ly = static_cast<int32_t>(kPowerLeft.y);
    const int32_t rx = static_cast<int32_t>(kPowerRight.x);
    PrintTextAt(tx - MeasureText("weapons") / 2, ty - 6, "weapons");
    PrintTextAt(lx - 2, ly + 2, "speed");
    PrintTextAt(rx - MeasureText("shields") + 2, ly + 2, "shields");
    SetTextWindow(savedText[0], savedText[1], savedText[2], savedText[3]);
}

void DrawPowerMiniTriangle(float topX, float topY, float leftX, float leftY, float rightX, float rightY) {
    const PowerPoint t = {topX, topY}, l = {leftX, leftY}, r = {rightX, rightY};
    PushFullScreenClip();
    DrawShares(t, l, r, MiniTriangleColours(gCheatLevel, gArmourCheat, gCurrentTick).data(), kPolyGouraud);
    const char* name = nullptr;
    // The exact comparison works for shares from ComputePowerShares: 0.01f x 100 rounds to 1.0f,
    // and full shields are 1 less two zeros.
    if (gPowerShares[kShareShields] == 1.0f)
        name = "\fshield";
    else if (gPowerShares[kShareWeapons] == 1.0f)
        name = "\fweapon";
    else if (gPowerShares[kShareSpeed] == 1.0f)
        name = "\fspeed";
    if (name) {
        const int32_t savedClipping = gTextClipping;
        SetTextClipping(0);
        const int32_t lx = static_cast<int32_t>(l.x), rx = static_cast<int32_t>(r.x);
        // Centred under the base: with corners at 573 and 627 the middle of the name falls at 600.
        PrintTextAt((lx + rx - MeasureText("%s", name)) / 2, static_cast<int32_t>(l.y) + 1, "%s", name);
        SetTextClipping(savedClipping);
    }
    PopClipRect();
}
