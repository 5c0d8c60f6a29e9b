#pragma once
#include <cstddef>
#include <cstdint>

class BitmapButton;
class TextLabel;

// The campaign map (shell state 18), the screen between campaign missions: it builds or reloads
// the campaign on entry, shows the credits, launches the selected planet's mission and opens the
// campaign options (load, save, return, exit). The universe survives a visit to the technology
// screen; any other exit frees it, after saving it to "saves\\temp" on the way to the briefing.

// Entry 31 of a player's set-up record: -1 until the final system is won, then 0 (every planet may
// then be launched again).
constexpr int32_t kCampaignWonEntry = 31;

// The final system holds a star and one planet.
constexpr int32_t kFinalSystemPlanets = 2;

void EnterCampaignMap(int32_t previousState);
void LeaveCampaignMap(int32_t nextState);

// Winning the final system's planet: the side's set-up record says so, the campaign is kept, and
// the shell goes to the campaign's closing video on the next frame.
void FinishCampaign(int32_t side);

// "1000", "1,001", "1,234,567".
void FormatCredits(int32_t credits, char* out, size_t size);
void UpdateCreditsLabel();
// 0 build, 1 show and activate, 2 deactivate, 4 destroy (the kept dispatcher comes back).
void CampaignOptions(int32_t step);

int32_t LaunchCampaignPlanet(BitmapButton* button, int32_t, int32_t);
// The credit label the map and the technology screen share, null while neither is shown.
extern TextLabel* gCreditsLabel;
TextLabel* CreditsLabel();
// True from the map's enter to its leave.
bool CampaignMapShown();
// The options overlay's buttons, null while it is not built: load, save, return, exit.
BitmapButton* CampaignOptionsButton(int32_t index);
