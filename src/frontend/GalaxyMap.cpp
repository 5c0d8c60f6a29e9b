/*
 * Shows the campaign's star systems as buttons under a fog picture that is clipped from the left.
 * The constructor makes the buttons and the fog and compares the campaign's fog offset with the
 * target for the last unlocked system; if it falls short, the map goes into its drawing-back
 * state. Nothing moves until Activate registers Tick, which then widens the offset step by step,
 * clips the fog again and returns the map to idle at the target. The offset lives in gCampaign
 * rather than in the map, so a map closed halfway goes on from there when it is next built.
 */
#include "frontend/GalaxyMap.h"

#include "frame/BitmapButton.h"
#include "frame/EventDispatcher.h"
#include "frame/Picture.h"
#include "frontend/Campaign.h"
#include "frontend/SystemView.h"
#include "platform/clock/Clock.h"
#include "platform/display2d/Surface8.h"
#include "platform/gdi/TextDraw.h"

GalaxyMap* gGalaxyMap = nullptr;

namespace {

constexpr int32_t kFogDepth = 55, kButtonDepth = 51;
constexpr int32_t kColumnWidth = 224, kHalfColumn = 112, kButtonX = 27;
constexpr int32_t kRowY[3] = {65, 20, 113};
constexpr int32_t kPictureTop = 2, kNameGap = 2;
constexpr int32_t kNameFont = 2, kNameGreen = 255;
constexpr uint8_t kClear = 254;
const char* const kFogPicture = "media\\dibs\\campaign\\fog.bmp";

// Zero stands for no step taken yet and lets the next tick step at once.
uint32_t gLastFogStep = 0;

// A system picture centred at the top of a button face, clear (in Halvoren) round it, the system's name
// under it.
Picture* SystemFace(const char* file, const char* name) {
    auto* face = new Picture(kSystemButtonWidth, kSystemButtonHeight, 1);
    if (!face->m_surface) return face;
    face->m_surface->Fill(nullptr, SystemButtonGround());
    int32_t pictureHeight = 0;
    Picture source(file);
    if (source.m_surface) {
        pictureHeight = source.GetHeight();
        const int32_t x = (kSystemButtonWidth - source.GetWidth()) / 2;
        face->m_surface->BlitFast(x, kPictureTop, *source.m_surface, nullptr, false);
    }
    // The picture starts at row 2 and the name at its height plus 2, so a picture 60 high fills
    // rows 2 to 61 and the name starts at 62. If the picture did not load, the height stays 0 and
    // the name moves to the top.
    face->DrawText(name, 0, kNameGreen, 0, kNameFont, 0, pictureHeight + kNameGap, plat::kTextCenter);
    face->m_keyIndex = kClear;
    face->SetTransparency(kPictureKeyed);
    return face;
}

int32_t ChooseSystem(BitmapButton* button, int32_t, int32_t) {
    // Button ids count up from 380, so id 383 selects system 3.
    if (gSystemView) gSystemView->SelectSystem(button->m_id - kSystemButtonFirstId);
    return 1;
}

// A system's button. The current system's keeps its pressed picture when the pointer leaves it: a
// plain button lets go there as if dragged off, and the pointer leaves the button it has just
// clicked on its way to the planets, which would take the mark off the system the view shows.
class SystemButton : public BitmapButton {
public:
    using BitmapButton::BitmapButton;
    int32_t OnMouseLeave(int32_t x, int32_t y, uint32_t keys, int32_t param) override {
        const bool current = gCampaign && m_id - kSystemButtonFirstId == gCampaign->currentSystem;
        if (!current || m_state == kStateDisabled) return BitmapButton::OnMouseLeave(x, y, keys, param);
        return SetState(kStatePressed);
    }
};

} // namespace

// Three systems share a column of 224 pixels, the second and third set half a column to the right.
// System 4 is column 1, row 1: 224 + 112 + 112 = 448. The fog's edge then stands at 22 + 448 =
// 470, clear of that button, which ends at 363 + 78 = 441.
int32_t FogTargetFor(int32_t c) {
    const int32_t column = c / 3, row = c % 3;
    return column * kColumnWidth + (row == 1 || row == 2 ? kHalfColumn : 0) + kHalfColumn;
}

// System 5 is column 1, row 2: x = 27 + 224 + 112 = 363 and y = 245 + 113 = 358. The half-column
// shift has to agree with FogTargetFor, or the fog would stop in the wrong place for the button.
void SystemButtonPlace(int32_t i, int32_t* x, int32_t* y) {
    *x = kButtonX + (i / 3) * kColumnWidth + (i % 3 != 0 ? kHalfColumn : 0);
    *y = kGalaxyY + kRowY[i % 3];
}

GalaxyMap::GalaxyMap() : ScreenObject(-1) {
    for (int32_t i = 0; i < kGalaxySystems; ++i) {
        const StarSystem* system = gCampaign ? gCampaign->GetSystem(i) : nullptr;
        // A system the campaign lacks leaves its slot null, which is why the loops over m_buttons
        // test each entry.
        if (!system) continue;
        char names[3][64];
        SystemButtonPictureNames(system->picture, names);
        Picture* faces[3];
        for (int32_t k = 0; k < 3; ++k) faces[k] = SystemFace(names[k], system->name.c_str());
        auto* button = new SystemButton(kSystemButtonFirstId + i, faces[0], faces[1], faces[2], nullptr,
                                        ChooseSystem, i, nullptr, 0, nullptr);
        button->m_sharedPictures = 0; // the faces are the button's alone: they go with it
        int32_t x = 0, y = 0;
        SystemButtonPlace(i, &x, &y);
        button->MoveTo(x, y, kButtonDepth);
        m_buttons[i] = button;
    }
    PressCurrentSystem();
    m_fog = new Picture(kFogPicture);
    m_fog->MoveTo(kGalaxyX, kGalaxyY, kFogDepth);
    m_fog->m_keyIndex = kClear;
    m_fog->SetTransparency(kPictureKeyed);
    // Drawing the fog back uncovers the buttons beneath it.
    m_fog->m_repaintBelow = 1;
    // The clip is worked out from the fog's rectangle, so it has to come after MoveTo.
    ClipFog();
    UpdateFogTarget();
}

GalaxyMap::~GalaxyMap() {
    if (m_state == kGalaxyDrawingBack) {
        ActivateUnlockedButtons();
        m_state = kGalaxyIdle;
    }
    if (m_shown) {
        m_fog->Hide();
        for (BitmapButton* button : m_buttons)
            if (button) button->Hide();
    }
    // The tick goes before the fog it clips and the buttons it activates are deleted.
    if (gDispatcher) gDispatcher->RemoveOwner(this, 0);
    for (BitmapButton*& button : m_buttons) {
        if (button) button->Deactivate();
        delete button;
        button = nullptr;
    }
    delete m_fog;
}

// The fog picture itself stays put; only the left edge of its visible part moves. At offset 112 it
// shows from x = 22 + 112 = 134.
void GalaxyMap::ClipFog() {
    const int32_t offset = gCampaign ? gCampaign->fogOffset : 0;
    m_fog->SetVisibleRect(m_fog->m_rect.left + offset, m_fog->m_rect.top, m_fog->m_rect.right,
                          m_fog->m_rect.bottom);
    m_fog->Invalidate();
}

void GalaxyMap::UpdateFogTarget() {
    if (!gCampaign) return;
    m_fogTarget = FogTargetFor(gCampaign->LastUnlockedSystem());
    // A fog already at or past the target is left alone; it is never drawn forward again.
    if (gCampaign->fogOffset < m_fogTarget) {
        m_state = kGalaxyDrawingBack;
        gLastFogStep = 0;
    }
}

void GalaxyMap::PressCurrentSystem() {
    // Without a campaign -1 matches no button, so any pressed one is let go.
    const int32_t current = gCampaign ? gCampaign->currentSystem : -1;
    for (int32_t i = 0; i < kGalaxySystems; ++i) {
        BitmapButton* button = m_buttons[i];
        if (!button) continue;
        if (i == current)
            button->SetState(kStatePressed);
        else if (button->m_state == kStatePressed)
            button->SetState(kStateNormal);
    }
}

void GalaxyMap::Show() {
    if (m_shown) return;
    m_shown = 1;
    m_fog->Show();
    for (BitmapButton* button : m_buttons)
        if (button) button->Show();
}

void GalaxyMap::Activate() {
    if (m_ticking) return;
    if (gDispatcher) gDispatcher->AddTickMethod(this, static_cast<TickMethod>(&GalaxyMap::Tick), 0);
    m_ticking = 1;
    ActivateUnlockedButtons();
}

void GalaxyMap::ActivateUnlockedButtons() {
    for (int32_t i = 0; i < kGalaxySystems; ++i) {
        const StarSystem* system = gCampaign ? gCampaign->GetSystem(i) : nullptr;
        // The m_active test lets this run both from Activate and again when the fog arrives,
        // without activating a button twice.
        if (m_buttons[i] && system && system->unlocked && !m_buttons[i]->m_active) m_buttons[i]->Activate();
    }
}

int32_t GalaxyMap::Tick(int32_t) {
    if (m_state != kGalaxyDrawingBack || !gCampaign) return 1;
    const uint32_t now = plat::NowMs();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms,
    // which is enough for a step.
    if (gLastFogStep != 0 && now - gLastFogStep < static_cast<uint32_t>(kFogStepMs)) return 1;
    gLastFogStep = now;
    // The last step is cut to land on the target: from 447 with a target of 448 it goes to 448,
    // not 449. A stretch of 112 pixels takes 56 steps, about 1.4 seconds at the fastest.
    gCampaign->fogOffset =
        gCampaign->fogOffset + kFogStep < m_fogTarget ? gCampaign->fogOffset + kFogStep : m_fogTarget;
    ClipFog();
    if (gCampaign->fogOffset < m_fogTarget) return 1;
    ActivateUnlockedButtons();
    m_state = kGalaxyIdle;
    return 1;
}
