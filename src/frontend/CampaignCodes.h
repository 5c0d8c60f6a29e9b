#pragma once
#include <cstdint>

// The campaign map's two hidden codes, typed anywhere on the map within three seconds: one unlocks
// the next three locked star systems, the other wins the selected planet. The technology screen
// listens too, but there the codes only start the typing afresh. The shape is the dispatcher's
// keyboard function's; the result is always 0.
int32_t CampaignCodeKey(int32_t key, int32_t keyData, int32_t param);
