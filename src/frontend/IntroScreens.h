#pragma once
#include <cstdint>
#include <string>

// The states that show one picture or one video and move on by themselves or at a click or key:
// the publisher's logo (25), the maker's logo video (24), the intro (26), the title (20), the
// credits (8), the training videos (27), the campaign videos (29, 30) and the briefing (31).
bool IsIntroState(int32_t state);
void EnterIntroScreen(int32_t state);
void LeaveIntroScreen(int32_t state);

// The game path of a video: `name` as a relative path, else `cdName` (or `name` when empty) under the
// game CD's root; false when neither opens.
bool FindVideo(const std::string& name, std::string* path, const std::string& cdName = "");

constexpr int32_t kBriefingTextSize = 1024;
// The briefing of the next campaign mission, which the campaign map prepares.
extern char gBriefingText[kBriefingTextSize];

constexpr int32_t kClickRegionId = 362;

class SmackerView;
// The video of the screen shown, or null.
SmackerView* CurrentIntroVideo();
