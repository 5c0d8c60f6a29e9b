#pragma once
#include <cstdint>

class BitmapButton;
class ListBox;
class ScreenObject;
class Slider;

constexpr int32_t kGraphicsListId = 530;
// How the graphics list keeps the horizon distance while it is shown: in hundreds of world units.
constexpr int32_t kHorizonListScale = 100;

// The graphics panel's list: seven option spinners editing the settings record in place. The
// horizon distance is divided by 100 here and multiplied back when the panel is left.
int32_t FillGraphicsOptionsList(ListBox* list, int32_t message, int32_t param);
// The settings' display options applied to the game, the horizon back in world units.
void ApplyDisplayOptionsFromSettings();

// The CD music controls of the sound panel and the pause screens.
int32_t OnCdPlayInOrder(BitmapButton* button, int32_t event, int32_t param);
int32_t OnCdPlayRandom(BitmapButton* button, int32_t event, int32_t param);
int32_t OnCdRepeatTrack(BitmapButton* button, int32_t event, int32_t param);
int32_t OnCdTrackArrow(BitmapButton* button, int32_t event, int32_t direction);
// At most once a second: the track label shows the current track, "--" with no disc ready.
int32_t UpdateCdTrackLabel(ScreenObject* owner, int32_t message, int32_t param);
// The next call updates the label whatever the time.
void ResetCdTrackLabelClock();

// The slider kinds: 5 the sound panel's vertical knobs (top is loud), 6 the pause screen's
// horizontal ones (right is loud).
constexpr int32_t kVerticalVolumeSlider = 5;
constexpr int32_t kHorizontalVolumeSlider = 6;
// The volume a slider's fraction stands for, 0 to 65535.
uint16_t VolumeFromKnob(int32_t kind, float fraction);
int32_t OnCdVolumeKnob(Slider* slider, int32_t kind, float* fraction);
int32_t OnEffectsVolumeKnob(Slider* slider, int32_t kind, float* fraction);
int32_t StartVolumeTestSound(Slider* slider, int32_t kind, float* fraction);
int32_t StopVolumeTestSound(Slider* slider, int32_t kind, float* fraction);
int32_t OnSoundOptionsOk(BitmapButton* button, int32_t event, int32_t param);
