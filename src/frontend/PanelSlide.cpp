/*
 * Moves a panel one step per call, with the shared gear deciding when the slide ends. The first
 * call only sets the gear's direction and starts a looping sound; later calls move the panel,
 * until the one that finds the gear stopped ends the sound and leaves 1 in the counter.
 */
#include "frontend/PanelSlide.h"

#include "audio/SoundManager.h"
#include "frame/AnimatedPicture.h"
#include "frame/AppWindow.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"

int32_t gPanelSliding = 0;

namespace {

constexpr int32_t kFirstStep = 100;
constexpr int32_t kGoOn = 2, kStop = 1;
constexpr int32_t kLoop = 1;

int32_t gPanelSoundChannel = 0;

void StartPanelSound() {
    gSoundManager.Play(kSoundPanel, 0.0f, 1.0f, 0.0f, kLoop, 0);
    gPanelSoundChannel = gSoundManager.m_lastChannel;
}

void StopPanelSound() {
    gSoundManager.Stop(kSoundPanel, gPanelSoundChannel);
}

} // namespace

void ArmPanelAnimations() {
    if (!gShell) return;
    gShell->SetEnterAnimationFlag();
    gShell->m_enterCounter = kFirstStep;
    gShell->SetLeaveAnimationFlag();
    gShell->m_leaveCounter = kFirstStep;
}

void StepPanelSlide(const PanelSlide& slide, int32_t kind, int32_t& counter) {
    AnimatedPicture* gear = SharedGear();
    const bool entering = kind == kChangeEnterStep;
    if (counter == kFirstStep) {
        if (gear) gear->SetStep(entering ? 1 : -1);
        if (!entering && slide.deactivate) slide.deactivate();
        gPanelSliding = 1;
        StartPanelSound();
        return;
    }
    // Without a gear the second call already counts as stopped, so the sound and gPanelSliding are
    // still released.
    const bool stopped = !gear || gear->NextFrame() == -1;
    if (stopped) {
        StopPanelSound();
        if (entering && slide.activate) slide.activate();
        gPanelSliding = 0;
        gFullRedraw = 1;
        counter = kStop;
    } else {
        counter = kGoOn;
    }
    // On the stopping step an entering panel still moves; a leaving one moves only with ownRedraw.
    if (entering || !stopped || slide.ownRedraw) {
        if (slide.move) slide.move(entering ? -kPanelStepPixels : kPanelStepPixels);
        if (!slide.ownRedraw) gFullRedraw = 1;
    }
}
