/*
 * Builds the graphics options list and holds the callbacks behind the sound panel's knobs, track
 * arrows and play mode buttons. The list's buttons hold pointers into the settings record, so a
 * click changes it directly; the horizon alone goes through a scaled copy kept here.
 * ApplyDisplayOptionsFromSettings ends that edit: it writes the copy back, then hands the values
 * to the game. The volume callbacks turn a slider fraction into a 16-bit level, set it at once
 * and, outside the earlier build, store it in the settings. The track label runs from a tick and
 * limits its own rate.
 */
#include "frontend/OptionPanels.h"

#include <cstdio>
#include <iterator>
#include <span>

#include "audio/CdAudio.h"
#include "audio/SoundManager.h"
#include "audio/SystemVolumes.h"
#include "frame/Display.h"
#include "frame/ListBox.h"
#include "frame/Settings.h"
#include "frame/TechButton.h"
#include "frame/TextLabel.h"
#include "frontend/CustomizeItems.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "platform/clock/Clock.h"

namespace {

constexpr int32_t kLoopFlag = 1;
constexpr uint32_t kTrackLabelPeriodMs = 1000;
constexpr float kFullVolume = 65535.0f;
constexpr uint32_t kRenderNow = 1;

int32_t gTestSoundChannel = 0;
uint32_t gLastTrackLabelUpdate = 0;
bool gTrackLabelEverUpdated = false;

// The horizon as the list edits it, in hundreds. It lives beside the settings record rather than in
// it, so that a record written while the panel is open (the program told to quit) still holds world
// units.
int32_t gHorizonHundreds = 0;
// True from the first fill until the options are applied. While it is set, a refill keeps the
// edited horizon instead of reading the settings again.
bool gHorizonInList = false;

enum class Item { Spinner, OnOff };
// One row of the list. Its position in the table also gives the button its id and its picture, so
// moving a row changes both.
struct GraphicsItem {
    const char* caption;
    Item kind;
    int32_t Settings::*value; // null: the horizon, edited in hundreds
    int32_t step, minimum, maximum;
};

// The earlier build lists twelve options, its switches among them; it builds its in-order and repeat
// orders as the track numbers from 1, and keeps no slider volume in the settings.
constexpr bool kEarlierBuild = PYXEN_BUILD;

const GraphicsItem kLaterGraphicsItems[] = {
    {"FIELD OF VIEW", Item::Spinner, &Settings::m_fieldOfView, 1, 20, 89},
    {"HORIZON DISTANCE", Item::Spinner, nullptr, 5, 70, 200},
    {"BACKGROUND BITMAP", Item::OnOff, &Settings::m_skyLayer, 1, 0, 1},
    {"SHADOWS", Item::OnOff, &Settings::m_shadows, 1, 0, 1},
    {"SMOKE LEVEL", Item::Spinner, &Settings::m_smokePuffs, 1, 0, 2},
    {"DEBRIS ON", Item::OnOff, &Settings::m_debris, 1, 0, 1},
    {"SCREEN SIZE", Item::Spinner, &Settings::m_screenSize, 10, 40, 100},
};

const GraphicsItem kEarlierGraphicsItems[] = {
    {"HIGH RESOLUTION", Item::OnOff, &Settings::m_screenLayout, 1, 0, 1},
    {"HIGH RES TEXTURE MAP", Item::OnOff, &Settings::m_terrainDetail, 1, 0, 1},
    {"FIELD OF VIEW", Item::Spinner, &Settings::m_fieldOfView, 1, 20, 89},
    {"HORIZON DISTANCE", Item::Spinner, nullptr, 5, 70, 200},
    {"DYNAMIC LIGHTS", Item::OnOff, &Settings::m_dynamicLights, 1, 0, 1},
    {"BACKGROUND BITMAP", Item::OnOff, &Settings::m_skyLayer, 1, 0, 1},
    {"LASER GLOW", Item::OnOff, &Settings::m_spotLights, 1, 0, 1},
    {"SHADOWS", Item::OnOff, &Settings::m_shadows, 1, 0, 1},
    {"SMOKE LEVEL", Item::Spinner, &Settings::m_smokePuffs, 1, 0, 2},
    {"DEBRIS ON", Item::OnOff, &Settings::m_debris, 1, 0, 1},
    {"SPHERE EXPLOSIONS", Item::OnOff, &Settings::m_sprites, 1, 0, 1},
    {"SCREEN SIZE", Item::Spinner, &Settings::m_screenSize, 10, 40, 100},
};

constexpr std::span<const GraphicsItem> kGraphicsItems =
    kEarlierBuild ? std::span<const GraphicsItem>(kEarlierGraphicsItems) : kLaterGraphicsItems;

// Sets the device volume and, outside the earlier build, records it for the CD or the wave sounds.
// A null fraction counts as 0, which is silence on a horizontal slider and full volume on a
// vertical one.
void StoreVolume(int32_t kind, const float* fraction, bool cd) {
    const uint16_t volume = VolumeFromKnob(kind, fraction ? *fraction : 0.0f);
    if (cd)
        SetAuxVolume(volume);
    else
        SetWaveVolume(volume);
    if (gSettings && !kEarlierBuild) (cd ? gSettings->m_cdVolume : gSettings->m_waveVolume) = volume;
}

} // namespace

int32_t FillGraphicsOptionsList(ListBox* list, int32_t, int32_t) {
    if (!list || !gSettings) return 1;
    list->Clear();
    // The division drops any remainder: a view distance of 12050 is edited as 120 and comes back
    // as 12000 even if the row is untouched.
    if (!gHorizonInList) {
        gHorizonHundreds = gSettings->m_viewDistance / kHorizonListScale;
        gHorizonInList = true;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(kGraphicsItems.size()); ++i) {
        const GraphicsItem& row = kGraphicsItems[i];
        // The button gets the address of the live value, so the settings record has to outlive the
        // list's items.
        int32_t* value = row.value ? &(gSettings->*row.value) : &gHorizonHundreds;
        TechButton* item;
        if (row.kind == Item::OnOff)
            item =
                new OnOffButton(kFirstItemId + i, value, row.caption, row.step, row.minimum, row.maximum, 0);
        else
            item =
                new TechButton(kFirstItemId + i, value, row.caption, row.step, row.minimum, row.maximum, 0);
        // Both states share one picture, so hovering does not change the item's look. Rows without
        // a picture keep what the constructor gave them.
        if (const PictureTriple* pictures = CustomizePicture(kGraphicsOptionPictures, i))
            item->m_normalElement = item->m_hoverElement = pictures->first;
        item->Activate();
        item->m_list = list;
        item->m_allowDefault = 0;
        list->AddItemBeside(item, item->m_rect.right - item->m_rect.left);
    }
    return 1;
}

void ApplyDisplayOptionsFromSettings() {
    if (!gSettings) return;
    Settings& s = *gSettings;
    // This has to come before the view distance is sent below, or the game would get the old
    // horizon. Clearing the flag makes the next fill read the settings afresh; if no list was
    // filled, the stored distance stays as it is.
    if (gHorizonInList) {
        s.m_viewDistance = gHorizonHundreds * kHorizonListScale;
        gHorizonInList = false;
    }
    SetGameOption(kOptionScreenLayout, s.m_screenLayout);
    SetGameOption(kOptionTerrainDetail, s.m_terrainDetail);
    SetGameOption(kOptionFieldOfView, s.m_fieldOfView);
    SetGameOption(kOptionViewDistance, s.m_viewDistance);
    // The order must match the option numbers from kOptionDynamicLights to kOptionSprites, because
    // the loop uses the distance from the first as the index. A new option in that range needs its
    // value here at the same place.
    const int32_t later[] = {s.m_dynamicLights, s.m_skyLayer, s.m_spotLights, s.m_shadows,
                             s.m_smokePuffs,    s.m_debris,   s.m_sprites};
    for (int32_t k = kOptionDynamicLights; k <= kOptionSprites; ++k)
        SetGameOption(k, later[k - kOptionDynamicLights]);
    SetGameOption(kOptionScreenSize, s.m_screenSize);
}

int32_t OnCdPlayInOrder(BitmapButton*, int32_t, int32_t) {
    if (gCdAudio) gCdAudio->ChoosePlayMode(1, 0, kEarlierBuild);
    return 1;
}

int32_t OnCdPlayRandom(BitmapButton*, int32_t, int32_t) {
    if (gCdAudio) gCdAudio->ChoosePlayMode(0, 1, kEarlierBuild);
    return 1;
}

// Repeat is the mode with both flags 0; ShowSoundPanel likewise picks the repeat button when the
// player is neither random nor continuous.
int32_t OnCdRepeatTrack(BitmapButton*, int32_t, int32_t) {
    if (gCdAudio) gCdAudio->ChoosePlayMode(0, 0, kEarlierBuild);
    return 1;
}

int32_t OnCdTrackArrow(BitmapButton*, int32_t, int32_t direction) {
    if (gCdAudio) gCdAudio->StepEntry(direction);
    return 1;
}

int32_t UpdateCdTrackLabel(ScreenObject*, int32_t, int32_t) {
    const uint32_t now = plat::NowMs();
    // The flag lets the first update through even when the clock itself reads under a second. The
    // unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x100 is 512 ms,
    // still too early. At exactly 1000 ms the call is skipped as well.
    if (gTrackLabelEverUpdated && now - gLastTrackLabelUpdate <= kTrackLabelPeriodMs) return 1;
    gTrackLabelEverUpdated = true;
    gLastTrackLabelUpdate = now;
    char text[16] = "--";
    if (gCdAudio && gCdAudio->m_state != kCdNotReady) {
        const int32_t track = gCdAudio->CurrentTrack();
        // A current track of -1 means there is no track number to show, so the player's index is
        // printed instead.
        std::snprintf(text, sizeof text, "%d", track != -1 ? track : gCdAudio->GetIndex());
    }
    if (TextLabel* label = Shared().trackLabel) label->SetText(text, kRenderNow);
    return 1;
}

void ResetCdTrackLabelClock() {
    gTrackLabelEverUpdated = false;
}

// A vertical slider's fraction grows downwards, so it is inverted: 0.25 gives 0.75 * 65535 =
// 49151, while a horizontal slider at 0.25 gives 16383.
uint16_t VolumeFromKnob(int32_t kind, float fraction) {
    const float v = kind == kHorizontalVolumeSlider ? fraction : 1.0f - fraction;
    const float volume = v * kFullVolume;
    // Written as a negated test so that a NaN also ends as 0. Together with the upper check it
    // keeps the cast within the 16-bit range.
    if (!(volume > 0.0f)) return 0;
    if (volume >= kFullVolume) return 65535;
    return static_cast<uint16_t>(volume);
}

int32_t OnCdVolumeKnob(Slider*, int32_t kind, float* fraction) {
    StoreVolume(kind, fraction, true);
    return 1;
}

int32_t OnEffectsVolumeKnob(Slider*, int32_t kind, float* fraction) {
    StoreVolume(kind, fraction, false);
    return 1;
}

int32_t StartVolumeTestSound(Slider*, int32_t, float*) {
    gSoundManager.Play(kSoundSoldierCryFirst, 0.0f, 1.0f, 0.0f, kLoopFlag, 0);
    // Read straight after Play, since StopVolumeTestSound needs the channel of this looping sound
    // to end it.
    gTestSoundChannel = gSoundManager.m_lastChannel;
    return 1;
}

int32_t StopVolumeTestSound(Slider*, int32_t, float*) {
    gSoundManager.Stop(kSoundSoldierCryFirst, gTestSoundChannel);
    return 1;
}

// Nothing is saved here: the knob callbacks have already set the volumes while the sliders moved.
int32_t OnSoundOptionsOk(BitmapButton*, int32_t, int32_t) {
    SendShellState(kShellOptions);
    return 1;
}
