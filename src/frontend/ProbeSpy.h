#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class BitmapButton;
class Planet;
class TextLabel;

// The window the map's small buttons open for the selected planet: a technology probe (the levels
// of the enemy's and the natives' technology in the planet's mission) or a spy (the planet's spy
// report), bought with the campaign's credits. After a purchase it flashes for three seconds, then
// shows the result, which can be looked at again whenever the window is reopened. While it is open
// it has the dispatcher to itself.

enum BuyMode : int32_t {
    kBuyNone = 5, // no window
    kBuyProbe = 6,
    kBuySpy = 7,
};
extern int32_t gBuyMode;
// 1 from a purchase until its result shows: the return button waits meanwhile.
extern int32_t gBuyBusy;

constexpr uint32_t kBuyResultDelayMs = 3000;
constexpr uint32_t kBuyFlashStepMs = 70;

// 0 build, 1 show and activate, 2 deactivate, 4 destroy (the kept dispatcher comes back).
void BuyWindow(int32_t step);

// The map's small buttons: the window of the current planet, or the cancel sound.
int32_t OpenProbeWindow(BitmapButton* button, int32_t event, int32_t param);
int32_t OpenSpyWindow(BitmapButton* button, int32_t event, int32_t param);
int32_t BuyProbeOrSpy(BitmapButton* button, int32_t event, int32_t param);
int32_t CloseBuyWindow(BitmapButton* button, int32_t event, int32_t param);

// The probe's report on a level file of "grids": a line for each technology level it names, or
// "UNSUCCESSFUL"; one draw in forty says the probe was destroyed instead.
void ProbeReport(const char* levelFile, char* out, size_t size);

// The lines the earlier build's mission panel adds for a planet: its probe's results once the probe
// is bought, its spy's report once the spy is sent; nothing in this build.
std::string PanelReports(const Planet& planet);

// What the window shows, for the tests: null parts while it is closed.
struct BuyWindowParts {
    BitmapButton* action;
    BitmapButton* back;
    const char* text;  // the text picture's, "" when it is hidden
    TextLabel* report; // the probe's result
    bool flashing;     // the flashing picture shows
};
BuyWindowParts BuyWindowView();
