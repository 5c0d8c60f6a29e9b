#pragma once
// The campaign's road as a person takes it on the map, from a campaign drawn with a fixed seed: a
// planet clicked in the system view, "slurt" typed on it and on a second one (which opens systems 1
// and 2), the third probed, a missile level bought on the technology screen, and the third launched.
// The headless test plays it as the window's messages, the windowed one as a timeline of the
// window's own events; the mission's keys come from the recorded timeline beside this file.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "RecordedTimeline.h"

namespace campaignroad {

// The seed the universe is drawn with, on either road into the campaign.
constexpr uint32_t kSeed = 5;
// The keys that win the third planet's mission, counted from its start.
constexpr const char* kWinTimeline = "campaign-win.timeline";
constexpr uint32_t kKeyEveryMs = 64; // between two typed letters

struct Point {
    int32_t x, y;
};
// Where the seed's planets of the first system stand on the map, and the points clicked on the
// map's controls and those of the screens it opens (each a little inside its control).
constexpr Point kPlanets[4] = {{0, 0}, {459, 86}, {498, 102}, {398, 140}};
constexpr Point kProbeButton{27 + 20, 177 + 10}, kBuyAction{149 + 20, 348 + 10},
    kBuyReturn{321 + 20, 348 + 10};
constexpr Point kTechButton{223 + 20, 454 + 10}, kMissileItem{298 + 35, 144 + 20},
    kTechSwitch{162 + 20, 198 + 10};
constexpr Point kTechBuy{563 + 20, 258 + 10}, kBackToMap{38 + 20, 454 + 10};
constexpr Point kLaunch{260 + 20, 123 + 10}, kPastBriefing{320, 240};
// The heat-seeking missile's entry in the player's set-up: the level the screen sells (its second
// for 8,000 credits) and the mission reads.
constexpr int32_t kMissileEntry = 19;

struct Step {
    enum Kind { Click, Type } kind;
    uint32_t ms; // after the map stands still
    Point at;
    const char* text;
};

// When each part of the road falls, counted from the moment the map stands still (its fog drawn back).
constexpr uint32_t kSecondPlanetAt = 0, kFirstSlurtAt = 400, kFirstPlanetAt = 1000, kSecondSlurtAt = 1400;
// The probe's window has the map's clicks and ticks to itself: it opens once the fog stands still.
constexpr uint32_t kThirdPlanetAt = 2000, kFogStillAt = 4400, kProbeAt = kFogStillAt,
                   kProbeBoughtAt = kProbeAt + 500;
constexpr uint32_t kProbeReportSeenAt = kProbeBoughtAt + 3400, kProbeClosedAt = kProbeBoughtAt + 3500;
constexpr uint32_t kTechAt = kProbeClosedAt + 500, kMissileAt = kTechAt + 1100, kSwitchAt = kMissileAt + 400;
constexpr uint32_t kTechBuyAt = kSwitchAt + 400, kBackToMapAt = kTechBuyAt + 500,
                   kLaunchAt = kBackToMapAt + 1100;
constexpr uint32_t kPastBriefingAt = kLaunchAt + 1000, kMissionKeysFrom = kPastBriefingAt + 100;

inline std::vector<Step> MapRoad() {
    return {
        {Step::Click, kSecondPlanetAt, kPlanets[2], nullptr},
        {Step::Type, kFirstSlurtAt, {}, "slurt"},
        {Step::Click, kFirstPlanetAt, kPlanets[1], nullptr},
        {Step::Type, kSecondSlurtAt, {}, "slurt"},
        {Step::Click, kThirdPlanetAt, kPlanets[3], nullptr},
        {Step::Click, kProbeAt, kProbeButton, nullptr},
        {Step::Click, kProbeBoughtAt, kBuyAction, nullptr},
        {Step::Click, kProbeClosedAt, kBuyReturn, nullptr},
        {Step::Click, kTechAt, kTechButton, nullptr},
        {Step::Click, kMissileAt, kMissileItem, nullptr},
        {Step::Click, kSwitchAt, kTechSwitch, nullptr},
        {Step::Click, kTechBuyAt, kTechBuy, nullptr},
        {Step::Click, kBackToMapAt, kBackToMap, nullptr},
        {Step::Click, kLaunchAt, kLaunch, nullptr},
        {Step::Click, kPastBriefingAt, kPastBriefing, nullptr},
    };
}

inline std::string Entry(const char* what, uint64_t ms) {
    return std::string(what) + "@" + std::to_string(ms) + ",";
}

// A click as the window's timeline makes it: the pointer to the corner first, so that it lands where
// it is meant whatever came before, then to the point, pressed and let go.
inline std::string ClickEntries(uint64_t ms, Point at) {
    return Entry("mouse-move:-2000:-2000", ms) +
           Entry(("mouse-move:" + std::to_string(at.x) + ":" + std::to_string(at.y)).c_str(), ms) +
           Entry("mouse-down:0", ms + 40) + Entry("mouse-up:0", ms + 80);
}

// The road as the window's timeline, from `mapStillMs` after the timeline's start.
inline std::string RoadEntries(uint32_t mapStillMs) {
    std::string out;
    for (const Step& s : MapRoad()) {
        const uint64_t ms = uint64_t{mapStillMs} + s.ms;
        if (s.kind == Step::Click) {
            out += ClickEntries(ms, s.at);
            continue;
        }
        uint64_t t = ms;
        for (const char* c = s.text; *c; ++c, t += kKeyEveryMs) {
            const std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(*c))));
            out +=
                Entry(("key-down:" + key).c_str(), t) + Entry(("key-up:" + key).c_str(), t + kKeyEveryMs / 2);
        }
    }
    return out;
}

// The recorded win held until the file `waitFile` is there (made when the mission has started), then
// played from there; empty, with `why`, when it is not to be had.
inline std::string MissionEntries(const char* sourceFile, uint32_t mapStillMs, const std::string& waitFile,
                                  std::string* why) {
    const std::string win = RecordedTimeline(sourceFile, kWinTimeline, why);
    std::string shifted;
    const uint32_t waitAt = mapStillMs + kMissionKeysFrom;
    if (win.empty() || !ShiftTimeline(win, waitAt, &shifted)) {
        if (why->empty()) *why = "the recorded win does not shift";
        return "";
    }
    return Entry(("wait-file:" + waitFile).c_str(), waitAt) + shifted;
}

} // namespace campaignroad
