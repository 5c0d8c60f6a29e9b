#pragma once
#include <cstdint>

// The sliding panels of the graphics, sound and customize screens: the shared gear is their clock.
// Entering, the gear turns forward while the panel moves in from the right edge, 18 pixels a step;
// its controls take clicks only once the gear has stopped. Leaving, the controls go dead at once and
// the panel moves out while the gear turns back; the state change waits for it.
struct PanelSlide {
    void (*move)(int32_t dx);
    void (*activate)();
    void (*deactivate)();
    // The customize panel draws its own band while it slides (the window is asked for a full
    // redraw only when it stops) and moves on the step the gear stops; the others do neither.
    bool ownRedraw;
};

constexpr int32_t kPanelStartX = 659, kPanelY = 236, kPanelDepth = 11;
constexpr int32_t kPanelStepPixels = 18;

// Arms the shell's enter and leave animations for a panel state just entered.
void ArmPanelAnimations();
// One step of the enter (kind 2) or leave (kind 3) animation. `counter` is the shell's counter of
// that animation: 100 on the first step; the step leaves 2 while the gear runs and 1 when it stops.
void StepPanelSlide(const PanelSlide& slide, int32_t kind, int32_t& counter);
// 1 from the first step of a slide until its gear stops.
extern int32_t gPanelSliding;
