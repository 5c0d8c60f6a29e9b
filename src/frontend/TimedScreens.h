#pragma once
#include <cstdint>

class ScreenObject;
class Picture;

// The front-end screens that move on by themselves, on the platform's millisecond clock.
constexpr uint32_t kLogoShowMs = 5000;
constexpr uint32_t kCreditsStepMs = 42;
constexpr uint32_t kSlideShowMs = 4000;
constexpr int32_t kSlideCount = 5;

extern int32_t gLogoNextState;
extern uint32_t gLogoShownTime;
extern uint32_t gCreditsLastStep;
extern uint32_t gSlideLastTime;
extern int32_t gSlideIndex;
// The credits' scrolling text while the credits are shown.
extern Picture* gCreditsText;

// Sends the shell to gLogoNextState once the logo or title has been shown for five seconds.
int32_t LogoTimeoutTick(ScreenObject* owner, int32_t message, int32_t param);
// Every 42 ms the credits move a pixel up; once they are gone the main menu comes.
int32_t CreditsScrollTick(ScreenObject* owner, int32_t message, int32_t param);
// Every 4 seconds the next slide; after the fifth the program quits.
int32_t SlideShowTick(ScreenObject* owner, int32_t message, int32_t param);

// The logo and title screens' timer, started now for `next`.
void StartLogoTimer(int32_t next);

// The closing slide show, state 28.
void EnterSlideShow();
void LeaveSlideShow();
