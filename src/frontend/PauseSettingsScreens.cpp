/*
 * Carries three pages of the pause menu, graphics settings, volume and CD music, each driven by a
 * step number through one routine. Building fills a file-level struct with widgets, and the later
 * steps work on those same pointers until destroy frees them and clears the struct. The graphics
 * page edits the settings record in place: its strip items point at the record's fields, and a
 * change callback passes the new value on to the running game. The volume and CD pages hand their
 * controls to shared audio callbacks. The CD page also borrows the shared track label pointer,
 * registers a tick function and starts a thread, so its destroy step must run to undo all three.
 */
#include "frontend/PauseSettingsScreens.h"

#include <algorithm>
#include <cstdio>

#include "audio/CdAudio.h"
#include "audio/SoundList.h"
#include "audio/SystemVolumes.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/Picture.h"
#include "frame/Settings.h"
#include "frame/Slider.h"
#include "frame/TechButton.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/OptionPanels.h"
#include "frontend/PauseForms.h"
#include "frontend/PauseScreenParts.h"
#include "frontend/PauseScreens.h"
#include "frontend/SharedControls.h"
#include "render/SkyLayer.h"
#include "tank/HudMode.h"
#include "world/MissionLink.h"

namespace {

// The arrows, OK and reset all carry this one id, so an id lookup cannot tell them apart; what
// each does comes from its callback or, for the arrows, from the strip's id.
constexpr int32_t kArrowId = 5000, kOkId = 5000;
constexpr int32_t kStripId = 530;
constexpr int32_t kCdModeGroup = 40, kFirstCdModeId = 240;
// Settings beyond the tenth still get an item in the strip, but no picture from here.
constexpr int32_t kPictureSlots = 10;
// A float, so that the division in KnobPosition keeps its fraction.
constexpr float kFullVolume = 65535.0f;
constexpr uint8_t kSmallDownArrowKey = 254;
constexpr int32_t kTrackLabelInk[3] = {148, 156, 82};
// The order matters: these values index the picture names, callbacks, positions and buttons in
// BuildCdScreen, and kCdModes is their count.
enum CdMode { kInOrder, kRandom, kRepeat, kCdModes };

const char* Folder(const char* kind) {
    static char folder[64];
    std::snprintf(folder, sizeof folder, "media\\dibs\\pause\\%s\\%s\\", kind,
                  PauseLowLayout() ? "bmp320" : "bmp640");
    return folder;
}

// The graphics screen.
struct GraphicsScreen {
    // Doubles as the built flag: build returns early when it is set, and destroy when it is null.
    Picture* background = nullptr;
    TextListBox* strip = nullptr;
    BitmapButton* left = nullptr;
    BitmapButton* right = nullptr;
    BitmapButton* ok = nullptr;
    // Stays null when PauseGraphicsHasReset says no, even on a built screen.
    BitmapButton* reset = nullptr;
};
GraphicsScreen gGraphics;
// The setting pictures: each item shows its picture both normally and under the pointer.
Picture* gSettingPictures[kPictureSlots] = {};
// How many leading slots are filled. A slot's index is its setting's index in the
// PauseGraphicsSettings table.
int32_t gSettingPictureCount = 0;

struct VolumeScreen {
    Picture* background = nullptr;
    Slider* effects = nullptr;
    Slider* cd = nullptr;
    BitmapButton* back = nullptr;
};
VolumeScreen gVolume;

struct CdScreen {
    Picture* background = nullptr;
    RadioButton* modes[kCdModes] = {};
    BitmapButton* back = nullptr;
    BitmapButton* up = nullptr;
    BitmapButton* down = nullptr;
    TextLabel* track = nullptr;
    TextLabel* keptTrackLabel = nullptr; // the shell's own, if it had one, given back on destroy
};
CdScreen gCd;

// The settings record's field of a game option.
int32_t* SettingOf(int32_t option) {
    // Null comes back both when there is no settings record and for an option without a field, so
    // callers test the pointer before using it.
    if (!gSettings) return nullptr;
    Settings& s = *gSettings;
    switch (option) {
    case kOptionScreenLayout:
        return &s.m_screenLayout;
    case kOptionScreenSize:
        return &s.m_screenSize;
    case kOptionTerrainDetail:
        return &s.m_terrainDetail;
    case kOptionFieldOfView:
        return &s.m_fieldOfView;
    case kOptionViewDistance:
        return &s.m_viewDistance;
    case kOptionDynamicLights:
        return &s.m_dynamicLights;
    case kOptionSkyLayer:
        return &s.m_skyLayer;
    case kOptionSpotLights:
        return &s.m_spotLights;
    case kOptionShadows:
        return &s.m_shadows;
    case kOptionSmokePuffs:
        return &s.m_smokePuffs;
    case kOptionDebris:
        return &s.m_debris;
    case kOptionSprites:
        return &s.m_sprites;
    case kPauseHudTypeSetting:
        return &s.m_hudType;
    default:
        return nullptr;
    }
}

// Must run before the strip is filled, since the items take their pictures from these slots. Slots
// are filled for every table entry up to the limit, including those a network game hides, which
// keeps slot and table indexes equal.
void LoadPauseGraphicsPictures() {
    LoadSharedUiBitmaps();
    // Frees what an earlier load may have left, so loading twice does not leak.
    for (Picture*& p : gSettingPictures) {
        delete p;
        p = nullptr;
    }
    gSettingPictureCount = 0;
    int32_t count = 0;
    const PauseGraphicsSetting* settings = PauseGraphicsSettings(&count);
    for (int32_t i = 0; i < count && i < kPictureSlots; ++i) {
        char path[128];
        std::snprintf(path, sizeof path, "media\\dibs\\pause\\graphics\\%s", settings[i].picture);
        gSettingPictures[gSettingPictureCount++] = new Picture(path);
    }
}

// The strip's items only borrow these pictures, so the strip has to be deleted before this runs.
void FreePauseGraphicsPictures() {
    FreeSharedUiBitmaps();
    for (Picture*& p : gSettingPictures) {
        delete p;
        p = nullptr;
    }
    gSettingPictureCount = 0;
}

// Makes an arrow with no callback of its own: it is given the strip's id, a horizontal page action
// and a direction, 1 for the left arrow and -1 for the right. The pressed picture serves two of
// the button's states.
BitmapButton* StripArrow(const char* normal, const char* pressed, int32_t direction) {
    char off[128], on[128];
    std::snprintf(off, sizeof off, "%s%s", Folder("graphics"), normal);
    std::snprintf(on, sizeof on, "%s%s", Folder("graphics"), pressed);
    auto* arrow =
        new BitmapButton(kArrowId, off, on, on, nullptr, kStripId, kPageHorizontal, direction, kNoMessage, 0);
    arrow->SetTransparency(kPictureKeyed);
    return arrow;
}

// There is nothing to apply here, because each change took effect when it was made; OK just leaves
// the page.
int32_t OnGraphicsOk(BitmapButton*, int32_t, int32_t) {
    ReturnToPauseOptions(ShowPauseGraphicsScreen);
    return 1;
}

// Visits the controls but not the background. Any of them can be null, so the visitor must check.
template <class Visit> void ForGraphicsControls(Visit visit) {
    visit(static_cast<Control*>(gGraphics.ok));
    visit(gGraphics.strip);
    visit(gGraphics.left);
    visit(gGraphics.right);
    visit(gGraphics.reset);
}

int32_t OnVolumeBack(BitmapButton*, int32_t, int32_t) {
    ReturnToPauseOptions(ShowPauseVolumeScreen);
    return 1;
}

int32_t OnCdBack(BitmapButton*, int32_t, int32_t) {
    ReturnToPauseOptions(ShowPauseCdScreen);
    return 1;
}

// Maps a volume to a slider position from 0 to 1: 32768 gives about 0.5, while 70000 is held at 1
// and a negative value at 0.
float KnobPosition(int32_t volume) {
    return std::clamp(static_cast<float>(volume) / kFullVolume, 0.0f, 1.0f);
}

// The grab and release callbacks may be null, as they are for the CD slider.
Slider* VolumeSlider(int32_t volume, SliderCallback move, SliderCallback grab, SliderCallback release) {
    const bool low = PauseLowLayout();
    char knob[128];
    std::snprintf(knob, sizeof knob, "%sknob.bmp", Folder("volume"));
    return new Slider(kNoId, knob, low ? 102 : 150, low ? 20 : 25, move, kHorizontalVolumeSlider,
                      kSliderHorizontal, KnobPosition(volume), grab, release);
}

// Visits the three mode buttons, back and both arrows once each. DestroyCdScreen deletes through
// it, so listing a control twice would free it twice; the track label and background are handled
// apart.
template <class Visit> void ForCdControls(Visit visit) {
    for (RadioButton* mode : gCd.modes) visit(static_cast<Control*>(mode));
    visit(gCd.back);
    visit(gCd.up);
    visit(gCd.down);
}

// Expects the screen not to be built; ShowPauseCdScreen checks that first, as a second run would
// lose the first set of widgets.
void BuildCdScreen() {
    const bool low = PauseLowLayout();
    const char* folder = Folder("cd");
    char path[128];
    std::snprintf(path, sizeof path, "%s%s", folder, low ? "cdmodepause320.bmp" : "cdmodepause640.bmp");
    int32_t left = 0, top = 0;
    gCd.background = CentrePauseBackground(path, 0, &left, &top);
    // These tables run in CdMode order. For i = 1 the button gets id 241, the "random" pictures,
    // OnCdPlayRandom, and y 43 in the low layout or 77 in the high one.
    const char* bases[kCdModes] = {"cd", "random", "track"};
    const ButtonCallback actions[kCdModes] = {OnCdPlayInOrder, OnCdPlayRandom, OnCdRepeatTrack};
    const int32_t lowY[kCdModes] = {20, 43, 66}, highY[kCdModes] = {40, 77, 114};
    for (int32_t i = 0; i < kCdModes; ++i) {
        char off[128], roll[128], on[128];
        std::snprintf(off, sizeof off, "%s%soff.bmp", folder, bases[i]);
        std::snprintf(roll, sizeof roll, "%s%sroll.bmp", folder, bases[i]);
        std::snprintf(on, sizeof on, "%s%son.bmp", folder, bases[i]);
        gCd.modes[i] =
            new RadioButton(kFirstCdModeId + i, kCdModeGroup, off, roll, on, actions[i], nullptr, nullptr);
        PlacePauseElement(gCd.modes[i], left, top, PausePlace{{21, lowY[i]}, {35, highY[i]}}, 0);
    }
    gCd.back =
        MakePauseButton(kNoId, folder, "back", left, top, PausePlace{{21, 114}, {35, 184}}, OnCdBack, 0);
    gCd.track = new TextLabel("--", kTrackLabelInk[0], kTrackLabelInk[1], kTrackLabelInk[2], low ? 0 : 1,
                              low ? 24 : 31, low ? 16 : 20, 0, 0, 0);
    // The shared pointer is redirected to this page's label before the first label update below,
    // and the previous one is kept for DestroyCdScreen.
    gCd.keptTrackLabel = Shared().trackLabel;
    Shared().trackLabel = gCd.track;
    gCd.track->SetText("--", 0);
    PlacePauseElement(gCd.track, left, top, PausePlace{{100, 93}, {171, 152}}, 0);
    char up[128], down[128];
    std::snprintf(up, sizeof up, "%suparrow.bmp", folder);
    std::snprintf(down, sizeof down, "%sdownarrow.bmp", folder);
    // The small layout's arrows have only their normal picture.
    gCd.up = new BitmapButton(kNoId, up, low ? nullptr : up, low ? nullptr : up, nullptr, OnCdTrackArrow, 1,
                              nullptr, 0, nullptr);
    // Both arrows share one callback; the number after it, 1 for up and -1 for down, tells it
    // which was pressed.
    gCd.down = new BitmapButton(kNoId, down, low ? nullptr : down, low ? nullptr : down, nullptr,
                                OnCdTrackArrow, -1, nullptr, 0, nullptr);
    // This one picture needs its own key index, set before keyed transparency is switched on for
    // both arrows.
    if (low && gCd.down->m_normal) gCd.down->m_normal->m_keyIndex = kSmallDownArrowKey;
    for (BitmapButton* arrow : {gCd.up, gCd.down}) arrow->SetTransparency(kPictureKeyed);
    PlacePauseElement(gCd.up, left, top, PausePlace{{84, 93}, {143, 146}}, 0);
    PlacePauseElement(gCd.down, left, top, PausePlace{{84, 103}, {143, 165}}, 0);
    StartCdShuffleThread();
    ForCdControls([](Control* c) { c->SetSounds(kNoControlSound, kSoundAccept); });
    // Random is tested first, so it wins if both flags are set. With neither flag, or no CD audio
    // at all, the repeat button is the one shown pressed.
    CdMode mode = kRepeat;
    if (gCdAudio && gCdAudio->m_random)
        mode = kRandom;
    else if (gCdAudio && gCdAudio->m_continuous)
        mode = kInOrder;
    gCd.modes[mode]->SetState(kStatePressed);
    if (gDispatcher) gDispatcher->AddTickFunction(UpdateCdTrackLabel, -1);
    ResetCdTrackLabelClock();
    // Updates the label straight away instead of leaving it until the first tick.
    UpdateCdTrackLabel(nullptr, 0, -1);
}

// The tick function and the thread are stopped before any widget is freed, so neither can run
// against a deleted label. An unbuilt screen returns at once.
void DestroyCdScreen() {
    if (!gCd.background) return;
    if (gDispatcher) gDispatcher->RemoveTickFunction(UpdateCdTrackLabel);
    StopCdShuffleThread();
    delete gCd.background;
    ForCdControls([](Control* c) { delete c; });
    // Gives the old label back only if the shared pointer is still ours; if something else has
    // replaced it meanwhile, that choice stands.
    if (Shared().trackLabel == gCd.track) Shared().trackLabel = gCd.keptTrackLabel;
    delete gCd.track;
    gCd = CdScreen{};
}

} // namespace

// Rebuilds the strip from the settings table, clearing it first so that it can be called again
// after a reset. The last two parameters are ignored.
int32_t FillPauseGraphicsList(TextListBox* strip, int32_t, int32_t) {
    if (!strip || !gSettings) return 1;
    strip->Clear();
    int32_t count = 0;
    const PauseGraphicsSetting* settings = PauseGraphicsSettings(&count);
    for (int32_t i = 0; i < count; ++i) {
        const PauseGraphicsSetting& setting = settings[i];
        // Skipping leaves i counting, so pictures stay matched: if entry 2 is hidden, entry 3
        // still takes picture 3.
        if (gNetworkGame && !setting.inNetworkGame) continue;
        // The strip shows what the game does now, whatever the record holds.
        if (setting.option == kOptionSkyLayer) gSettings->m_skyLayer = gSkyLayerEnabled;
        // The item knows only types 0 and 1, so a HUD mode of 2 is recorded as 1.
        if (setting.option == kPauseHudTypeSetting) gSettings->m_hudType = std::min(gHudMode, 1);
        // The item works on the record's own field, and OnPauseGraphicsChanged later recognises
        // the setting by this address.
        int32_t* value = SettingOf(setting.option);
        TechButton* item;
        if (setting.kind == PauseSettingKind::OnOff)
            item = new OnOffButton(setting.id, value, setting.caption, setting.step, setting.minimum,
                                   setting.maximum, 0);
        else
            item = new TechButton(setting.id, value, setting.caption, setting.step, setting.minimum,
                                  setting.maximum, 0);
        if (i < gSettingPictureCount) item->m_normalElement = item->m_hoverElement = gSettingPictures[i];
        item->Activate();
        item->m_list = strip;
        item->m_allowDefault = 0;
        item->m_changed = OnPauseGraphicsChanged;
        strip->AddItemBeside(item, item->m_rect.right - item->m_rect.left);
    }
    return 1;
}

// By now the new value is already in the settings record. The item's value pointer is compared
// with the record's fields to find which option it belongs to, and the value is then passed to the
// game.
int32_t OnPauseGraphicsChanged(TechButton* item, int32_t, const void*) {
    if (!item || !item->m_value || !gSettings) return 1;
    const int32_t value = *item->m_value;
    // The HUD type goes through SetHudMode, not the game options, so it is dealt with before the
    // search.
    if (item->m_value == &gSettings->m_hudType) {
        SetHudMode(value);
        return 1;
    }
    // Relies on the option numbers running without a break from screen layout to sprites. A number
    // without a field yields null, which cannot match since the item's pointer was checked above.
    for (int32_t option = kOptionScreenLayout; option <= kOptionSprites; ++option) {
        if (SettingOf(option) != item->m_value) continue;
        SetGameOption(option, value);
        // The sky layer has a switch of its own besides the game option, and both must agree.
        if (option == kOptionSkyLayer) SetSkyLayerEnabled(value);
        return 1;
    }
    return 1;
}

// Resets the game's options, then copies each one back into the settings record and applies it
// again. It goes through the whole table, including settings hidden in a network game, but leaves
// the HUD type alone.
int32_t OnPauseGraphicsReset(BitmapButton*, int32_t, int32_t) {
    if (!gSettings) return 1;
    ResetGameOptions();
    int32_t count = 0;
    const PauseGraphicsSetting* settings = PauseGraphicsSettings(&count);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t option = settings[i].option;
        int32_t* value = SettingOf(option);
        if (!value || option == kPauseHudTypeSetting) continue;
        *value = GetGameOption(option);
        SetGameOption(option, *value); // the screen size applies the HUD's inset again
        if (option == kOptionSkyLayer) SetSkyLayerEnabled(*value);
    }
    // The items are made anew from the refreshed record, with the strip inactive while they are
    // replaced.
    if (gGraphics.strip) {
        gGraphics.strip->Deactivate();
        FillPauseGraphicsList(gGraphics.strip, -1, 0);
        gGraphics.strip->Activate();
    }
    return 1;
}

void ShowPauseGraphicsScreen(int32_t step) {
    switch (step) {
    case kPauseBuild: {
        if (gGraphics.background) return;
        const bool low = PauseLowLayout();
        // Comes first because filling the strip below takes pictures from the slots.
        LoadPauseGraphicsPictures();
        char path[128];
        std::snprintf(path, sizeof path, "%sopts.bmp", Folder("graphics"));
        int32_t left = 0, top = 0;
        gGraphics.background = CentrePauseBackground(path, 0, &left, &top);
        gGraphics.strip = new TextListBox(kStripId, 0, nullptr);
        gGraphics.strip->SetWidth(low ? 70 : 140);
        gGraphics.strip->SetHeight(70);
        PlacePauseElement(gGraphics.strip, left, top, PausePlace{{38, 17}, {51, 33}}, 0);
        FillPauseGraphicsList(gGraphics.strip, -1, low ? 320 : 640);
        gGraphics.left = StripArrow("leftoff.bmp", "lefton.bmp", 1);
        PlacePauseElement(gGraphics.left, left, top, PausePlace{{22, 17}, {34, 33}}, 1);
        gGraphics.right = StripArrow("rightoff.bmp", "righton.bmp", -1);
        PlacePauseElement(gGraphics.right, left, top, PausePlace{{110, 17}, {195, 33}}, 1);
        gGraphics.ok = MakePauseButton(kOkId, Folder("graphics"), "ok", left, top,
                                       PausePlace{{21, 91}, {36, 137}}, OnGraphicsOk, 1);
        if (PauseGraphicsHasReset())
            gGraphics.reset = MakePauseButton(kOkId, Folder("graphics"), "reset", left, top,
                                              PausePlace{{75, 91}, {123, 137}}, OnPauseGraphicsReset, 1);
        break;
    }
    case kPauseActivate:
        // The null check covers a missing reset button as well as a step sent while the page is
        // not built.
        ForGraphicsControls([](Control* c) {
            if (c) c->Activate();
        });
        break;
    case kPauseDeactivate:
        ForGraphicsControls([](Control* c) {
            if (c) c->Deactivate();
        });
        break;
    case kPauseDraw:
        // The background goes first, since what is drawn later lands on top of it.
        DrawPauseElement(gGraphics.background);
        DrawPauseElement(gGraphics.strip);
        DrawPauseElement(gGraphics.right);
        DrawPauseElement(gGraphics.left);
        DrawPauseElement(gGraphics.ok);
        DrawPauseElement(gGraphics.reset);
        break;
    case kPauseDestroy:
        if (!gGraphics.background) return;
        delete gGraphics.background;
        delete gGraphics.ok;
        delete gGraphics.reset;
        delete gGraphics.strip; // its items go with it
        delete gGraphics.left;
        delete gGraphics.right;
        gGraphics = GraphicsScreen{};
        // Last, once the items that point at the pictures are gone.
        FreePauseGraphicsPictures();
        break;
    default:
        break;
    }
}

void ShowPauseVolumeScreen(int32_t step) {
    switch (step) {
    case kPauseBuild: {
        if (gVolume.background) return;
        const bool low = PauseLowLayout();
        char path[128];
        std::snprintf(path, sizeof path, "%s%s", Folder("volume"), low ? "volume320.bmp" : "volume640.bmp");
        int32_t left = 0, top = 0;
        gVolume.background = CentrePauseBackground(path, 0, &left, &top);
        // Starts the knob at the current wave volume; grabbing it starts a test sound and letting
        // go stops it.
        gVolume.effects =
            VolumeSlider(GetWaveVolume(), OnEffectsVolumeKnob, StartVolumeTestSound, StopVolumeTestSound);
        PlacePauseElement(gVolume.effects, left, top, PausePlace{{23, 33}, {46, 57}}, 0);
        gVolume.cd = VolumeSlider(GetAuxVolume(), OnCdVolumeKnob, nullptr, nullptr);
        PlacePauseElement(gVolume.cd, left, top, PausePlace{{23, 81}, {46, 128}}, 0);
        // Back uses the CD page's pictures. Reusing the folder buffer is fine here, as the volume
        // path was already copied out.
        gVolume.back = MakePauseButton(kNoId, Folder("cd"), "back", left, top,
                                       PausePlace{{21, 114}, {35, 184}}, OnVolumeBack, 0);
        break;
    }
    case kPauseActivate:
    case kPauseDeactivate:
        for (Control* c : {static_cast<Control*>(gVolume.cd), static_cast<Control*>(gVolume.effects),
                           static_cast<Control*>(gVolume.back)})
            if (c) step == kPauseActivate ? c->Activate() : c->Deactivate();
        break;
    case kPauseDraw:
        DrawPauseElement(gVolume.background);
        DrawPauseElement(gVolume.cd);
        DrawPauseElement(gVolume.effects);
        DrawPauseElement(gVolume.back);
        break;
    case kPauseDestroy:
        // No built check is needed: deleting null does nothing, and the struct is cleared
        // afterwards, so repeating this step is harmless.
        delete gVolume.background;
        delete gVolume.effects;
        delete gVolume.cd;
        delete gVolume.back;
        gVolume = VolumeScreen{};
        break;
    default:
        break;
    }
}

void ShowPauseCdScreen(int32_t step) {
    switch (step) {
    case kPauseBuild:
        if (!gCd.background) BuildCdScreen();
        break;
    case kPauseActivate:
        ForCdControls([](Control* c) {
            if (c) c->Activate();
        });
        break;
    case kPauseDeactivate:
        ForCdControls([](Control* c) {
            if (c) c->Deactivate();
        });
        break;
    case kPauseDraw:
        DrawPauseElement(gCd.background);
        for (RadioButton* mode : gCd.modes) DrawPauseElement(mode);
        DrawPauseElement(gCd.back);
        DrawPauseElement(gCd.track);
        DrawPauseElement(gCd.up);
        DrawPauseElement(gCd.down);
        break;
    case kPauseDestroy:
        DestroyCdScreen();
        break;
    default:
        break;
    }
}

// Null while the graphics page is not built.
TextListBox* PauseGraphicsStrip() {
    return gGraphics.strip;
}

// Order: left, right, OK, reset. Index 3 can give null on a built page that has no reset button.
BitmapButton* PauseGraphicsButton(int32_t index) {
    BitmapButton* const buttons[] = {gGraphics.left, gGraphics.right, gGraphics.ok, gGraphics.reset};
    return index >= 0 && index < 4 ? buttons[index] : nullptr;
}

// 0 is the effects slider, 1 the CD slider; any other index gives null.
Slider* PauseVolumeSlider(int32_t index) {
    return index == 0 ? gVolume.effects : index == 1 ? gVolume.cd : nullptr;
}

BitmapButton* PauseVolumeBack() {
    return gVolume.back;
}

// The index is a CdMode value: 0 in order, 1 random, 2 repeat.
RadioButton* PauseCdMode(int32_t index) {
    return index >= 0 && index < kCdModes ? gCd.modes[index] : nullptr;
}

// Order: back, up, down; null outside 0 to 2 or while the page is not built.
BitmapButton* PauseCdButton(int32_t index) {
    BitmapButton* const buttons[] = {gCd.back, gCd.up, gCd.down};
    return index >= 0 && index < 3 ? buttons[index] : nullptr;
}
