/*
 * Draws and runs a number that the player steps up and down with two arrows, and can charge each
 * step to a money counter. A step message reaches Step, which works out the next value, pays
 * through PayForStep, then writes the value and its text and asks for a redraw. FormatValue makes
 * the text that Draw paints, so a value written from elsewhere needs FormatValue called again
 * before it shows. Draw builds the face on a surface of the button's own and copies the visible
 * part to the target.
 */
#include "frame/TechButton.h"

#include <cstdio>
#include <cstring>

#include "frame/AppWindow.h"
#include "frame/ArrowButton.h"
#include "frame/BitmapButton.h"
#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/ScreenFont.h"
#include "frame/TechScreenLink.h"
#include "platform/display2d/Surface8.h"
#include "platform/gdi/TextDraw.h"

// The sides install it when they build their stat tables; until then every level costs the
// button's fixed cost.
LevelCostReader gLevelCostReader = nullptr;
Picture* gValueButtonBackground = nullptr;
Picture* gValueArrowUp[3] = {};
Picture* gValueArrowDown[3] = {};
Picture* gTechLabPictures[3] = {};

namespace {
Picture* LoadArrow(const char* name) {
    auto* picture = new Picture(name);
    picture->SetTransparency(kPictureKeyed);
    return picture;
}
} // namespace

void LoadSharedUiBitmaps() {
    // Freeing first lets a screen load twice without leaking the earlier set, so no button built
    // on that set may still be alive.
    FreeSharedUiBitmaps();
    gValueArrowUp[0] = LoadArrow("media\\dibs\\misc\\up_n.bmp");
    gValueArrowUp[1] = LoadArrow("media\\dibs\\misc\\up_a.bmp");
    gValueArrowDown[0] = LoadArrow("media\\dibs\\misc\\dn_n.bmp");
    gValueArrowDown[1] = LoadArrow("media\\dibs\\misc\\dn_a.bmp");
    gValueButtonBackground = new Picture("media\\dibs\\misc\\c_modbkg.bmp");
    gTechLabPictures[0] = new Picture("media\\dibs\\misc\\techlaboff.bmp");
    gTechLabPictures[1] = new Picture("media\\dibs\\misc\\techlabroll.bmp");
    gTechLabPictures[2] = new Picture("media\\dibs\\misc\\techlabon.bmp");
}

void FreeSharedUiBitmaps() {
    for (Picture** slot : {&gValueButtonBackground, &gValueArrowUp[0], &gValueArrowUp[1], &gValueArrowUp[2],
                           &gValueArrowDown[0], &gValueArrowDown[1], &gValueArrowDown[2],
                           &gTechLabPictures[0], &gTechLabPictures[1], &gTechLabPictures[2]}) {
        delete *slot;
        *slot = nullptr;
    }
}

namespace {
constexpr int32_t kLabelFont = 1, kValueFont = 2;
constexpr int32_t kBackgroundDepth = 10;
constexpr int32_t kArrowMargin = 6;
// Over the 3D view the value is written in the built-in font, once the clip shows the whole face.
constexpr uint8_t kCardValueColour = 246;
constexpr int32_t kCardTextX = 5, kCardTextY = 3, kCardClipSlack = 2;
constexpr int32_t kOpaqueText = 0, kTransparentText = 1;
} // namespace

TechButton::TechButton(int32_t id, int32_t* value, const char* label, int32_t step, int32_t minimum,
                       int32_t maximum, int32_t displayOffset)
    : Control(id), m_minimum(minimum), m_maximum(maximum), m_step(step), m_displayOffset(displayOffset),
      m_value(value) {
    // The label is copied, so the caller's string may go. A failed allocation leaves it null and
    // Draw skips it.
    if (label) {
        const size_t n = std::strlen(label);
        m_label = static_cast<char*>(GameAlloc(static_cast<uint32_t>(n + 1)));
        if (m_label) std::memcpy(m_label, label, n + 1);
    }
    // The arrows take the shared pictures as they stand now, so LoadSharedUiBitmaps has to run
    // before a button is built.
    m_up = new ArrowButton(this, gValueArrowUp[0], gValueArrowUp[1], gValueArrowUp[2], 1);
    m_down = new ArrowButton(this, gValueArrowDown[0], gValueArrowDown[1], gValueArrowDown[2], -1);
    const int32_t width = gValueButtonBackground ? gValueButtonBackground->GetWidth() : 96;
    const int32_t height = gValueButtonBackground ? gValueButtonBackground->GetHeight() : 64;
    m_background = new Picture(width, height, 0);
    if (m_background) m_background->m_stretch = 1;
    const int32_t arrowWidth = gValueArrowUp[0] ? gValueArrowUp[0]->GetWidth() : 0;
    // Without shared pictures the face is 96 wide and the arrow 0, which gives 96 - 0 - 6 = 90.
    m_arrowX = width - arrowWidth - kArrowMargin;
    m_rect = m_repaintRect = {0, 0, width, height};
    FormatValue();
}

// Frees what the constructor made. The value, the money counter, the cost tables, the list and the
// two element pictures are not owned here.
TechButton::~TechButton() {
    delete m_background;
    delete m_up;
    delete m_down;
    GameFree(m_label);
}

int32_t TechButton::Activate() {
    if (m_active) return 1;
    m_active = 1;
    if (m_up) m_up->Activate();
    if (m_down) m_down->Activate();
    if (gDispatcher)
        gDispatcher->AddHandler(this, kStepMessage, static_cast<MessageMethod>(&TechButton::Step));
    // The hover regions need both callbacks at this moment: set later, they wait until the button
    // is deactivated and activated again.
    if (m_enter && m_leave) {
        AddRegion(kEventPointerEnters, &Control::OnMouseEnter);
        AddRegion(kEventPointerLeaves, &Control::OnMouseLeave);
    }
    return 1;
}

int32_t TechButton::Deactivate() {
    // Put out of action by its owner, the button stays so however it is scrolled later.
    m_clipped = 0;
    if (!m_active) return 1;
    if (m_up) m_up->Deactivate();
    if (m_down) m_down->Deactivate();
    return Control::Deactivate();
}

int32_t TechButton::MoveBy(int32_t dx, int32_t dy, int32_t ddepth) {
    ScreenElement::MoveBy(dx, dy, ddepth);
    // The move comes first because ClipToList compares the button's new rectangle with the list's.
    ClipToList();
    return 1;
}

int32_t TechButton::MoveTo(int32_t x, int32_t y, int32_t depth) {
    ScreenElement::MoveTo(x, y, depth);
    ClipToList();
    return 1;
}

void TechButton::ClipToList() {
    if (!m_list) return;
    if (m_rect.left < m_list->m_rect.left || m_rect.right > m_list->m_rect.right) {
        // The flag is taken before Deactivate clears it and put back after. An active button
        // leaving the list gives 1; on further moves outside, m_active is 0 and the flag keeps its
        // 1. A button that was inactive when it left gives 0 and stays inactive on its return.
        const int32_t clipped = m_clipped ? m_clipped : m_active;
        Deactivate();
        m_clipped = clipped;
    } else if (m_clipped) {
        // Back inside, the flag has done its work: kept, it would bring the button back to life
        // after its owner deactivates it, on the next scroll out and in.
        m_clipped = 0;
        if (!m_active) Activate();
    }
}

int32_t TechButton::Hover(int32_t on, TechCallback callback) {
    m_hover = on;
    Invalidate();
    if (m_list) m_list->Invalidate();
    CallWithCostTable(callback, this);
    return 1;
}

int32_t TechButton::OnMouseEnter(int32_t, int32_t, uint32_t, int32_t) {
    return Hover(1, m_enter);
}

int32_t TechButton::OnMouseLeave(int32_t, int32_t, uint32_t, int32_t) {
    return Hover(0, m_leave);
}

void TechButton::FormatValue() {
    const int32_t v = m_value ? *m_value : 0;
    // The special values are tested before the offset is added: with an offset of 1, a stored 0
    // shows as 1 but a stored -1 as OFF.
    if (v == kValueDefault)
        std::snprintf(m_valueText, sizeof m_valueText, "DEF");
    else if (v == kValueOff)
        std::snprintf(m_valueText, sizeof m_valueText, "OFF");
    else
        std::snprintf(m_valueText, sizeof m_valueText, "%d", v + m_displayOffset);
}

// Table A wins when both tables are set; the 0 or 1 tells the reader which kind of record it gets.
int32_t TechButton::LevelCost(int32_t level) const {
    if (gLevelCostReader && m_tableA) return gLevelCostReader(m_tableA, 0, level);
    if (gLevelCostReader && m_tableB) return gLevelCostReader(m_tableB, 1, level);
    return m_fixedCost;
}

// Going up pays for the level reached and going down refunds the level left, so 2 to 3 pays the
// cost of level 3 and 3 to 2 returns it. DEF takes part as the plain number -69, so going from DEF
// to 0 buys level 0.
int32_t TechButton::PayForStep(int32_t newValue) {
    if (!m_money || !m_value) return 0;
    int32_t cost = 0;
    if (newValue > *m_value)
        cost = LevelCost(newValue);
    else if (newValue < *m_value)
        cost = -LevelCost(*m_value);
    if (cost == 0) return 0;
    // With 5000 in the counter, a cost of 3 and a multiplier of 1000, 2000 is left; with 2500 the
    // result is -500 and the counter stays as it was. A refund that would pass the 32-bit limit is
    // refused too, which is why the sum is done in 64 bits.
    const int64_t left = int64_t{*m_money} - int64_t{cost} * m_costMultiplier;
    if (left < 0 || left > INT32_MAX) return 0;
    *m_money = static_cast<int32_t>(left);
    return cost;
}

int32_t TechButton::Step(int32_t direction) {
    if (!m_value) return 0;
    int32_t next;
    if (*m_value == kValueDefault) {
        // DEF joins the two ends of the range: with 0 to 3 in steps of 1, up from 3 gives DEF and
        // up again gives 0.
        next = direction < 0 ? m_maximum : m_minimum;
    } else {
        next = *m_value + direction * m_step;
        // A step past an end is not shortened to fit: with a range of 0 to 5 and a step of 2, 4
        // leads to 6, which is refused or becomes DEF.
        if (next < m_minimum || next > m_maximum) {
            if (!m_allowDefault) return 0;
            next = kValueDefault;
        }
    }
    // Payment comes before the write because PayForStep compares the new value with the stored
    // one; written first, the two would be equal and nothing would be charged.
    if (m_money && !PayForStep(next)) return 1;
    *m_value = next;
    FormatValue();
    if (m_list) m_list->Invalidate();
    CallWithCostTable(m_enter, this);
    Invalidate();
    // The change callback runs last, when value, text and counter already agree.
    if (m_changed) m_changed(this, -1, nullptr);
    return 1;
}

void TechButton::SetListCallbacks(TechCallback enter, TechCallback leave) {
    m_enter = enter;
    m_leave = leave;
    // The screen's two routines are read at this moment, so InstallTechScreenLink has to come
    // first.
    if (m_up) m_up->SetHoverCallbacks(TechScreen().describeNextLevel, TechScreen().restoreDescription);
    if (m_down) m_down->SetHoverCallbacks(nullptr, nullptr);
}

int32_t TechButton::Draw(plat::Surface8* target, int32_t, int32_t, const ScreenBox* clip) {
    if (!m_background || !m_background->m_surface) return 1;
    plat::Surface8* surface = m_background->m_surface;
    if (surface->IsLost()) surface->Restore();
    Picture* element = m_hover ? m_hoverElement : m_normalElement;
    if (element && element->m_surface) {
        surface->Blit(nullptr, *element->m_surface, nullptr);
    } else if (gValueButtonBackground && gValueButtonBackground->m_surface) {
        // The display may have taken the shared background's memory: it comes back, picture and all.
        plat::Surface8* shared = gValueButtonBackground->m_surface;
        if (shared->IsLost()) {
            shared->Restore();
            if (gValueButtonBackground->m_name[0])
                ReloadBitmapSurface(shared, gValueButtonBackground->m_name);
        }
        plat::BlitFx fx;
        fx.mirrorLR = fx.mirrorUD = m_hover != 0; // turned round while the pointer is over it
        surface->Blit(nullptr, *gValueButtonBackground->m_surface, nullptr, fx);
    } else {
        surface->Fill(nullptr, 0);
    }
    // An element picture stands for the face with its label and arrows, so neither is painted over
    // it.
    if (!element && m_label)
        m_background->DrawText(m_label, kValueInkRed, kValueInkGreen, kValueInkBlue, kLabelFont, m_labelX,
                               m_labelY, plat::kTextCenter);
    if (!gGlideDrawing)
        m_background->DrawText(m_valueText, kValueInkRed, kValueInkGreen, kValueInkBlue, kValueFont, m_valueX,
                               m_valueY, 0);
    // This gives the background the screen position that the clip is tested against below.
    m_background->MoveTo(m_rect.left, m_rect.top, kBackgroundDepth);
    const ScreenBox& r = m_background->m_rect;
    const ScreenBox own{r.left > clip->left ? r.left : clip->left, r.top > clip->top ? r.top : clip->top,
                        r.right < clip->right ? r.right : clip->right,
                        r.bottom < clip->bottom ? r.bottom : clip->bottom};
    if (own.left < own.right && own.top < own.bottom) {
        if (!element) {
            // The arrows' pictures are painted into the background, where they belong to the face.
            for (auto [arrow, y] : {std::pair{m_up, m_arrowY}, std::pair{m_down, m_arrowY + m_arrowGap}}) {
                if (arrow && arrow->m_normal && arrow->m_normal->m_surface)
                    surface->BlitFast(m_arrowX, y, *arrow->m_normal->m_surface, nullptr, true);
            }
        }
        m_background->Draw(target, 0, 0, &own);
        // A face 96 wide needs a clip at least 94 wide. The text is placed from the clip's corner,
        // by default 8 + 5 = 13 across and 44 + 3 = 47 down.
        if (gGlideDrawing && clip->right - clip->left >= m_rect.right - m_rect.left - kCardClipSlack) {
            SetTextMode(kOpaqueText);
            SetTextColor(kCardValueColour);
            SetTextBackColor(0);
            DrawTextAt(clip->left + m_valueX + kCardTextX, clip->top + m_valueY + kCardTextY, m_valueText);
            SetTextMode(kTransparentText);
        }
    }
    // The arrows' mouse regions lie over the drawn arrows.
    if (m_up) m_up->MoveTo(m_rect.left + m_arrowX, m_rect.top + m_arrowY, kBackgroundDepth);
    if (m_down) m_down->MoveTo(m_rect.left + m_arrowX, m_rect.top + m_arrowY + m_arrowGap, kBackgroundDepth);
    return 1;
}

OnOffButton::OnOffButton(int32_t id, int32_t* value, const char* label, int32_t step, int32_t minimum,
                         int32_t maximum, int32_t displayOffset)
    : TechButton(id, value, label, step, minimum, maximum, displayOffset) {
    // While the base constructor runs, a virtual call reaches TechButton's own FormatValue, so the
    // text is made again here.
    FormatValue();
}

// A value other than 0 and -69 reads as ON, -1 included, and the display offset is not used.
void OnOffButton::FormatValue() {
    const int32_t v = m_value ? *m_value : 0;
    std::snprintf(m_valueText, sizeof m_valueText, "%s", v == kValueDefault ? "DEF" : v != 0 ? "ON" : "OFF");
}
