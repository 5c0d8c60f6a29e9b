/*
 * Resets the sequence cache and the cloud drift through their own modules.
 */
#include "render/MissionState.h"

#include "render/Sequence.h"
#include "render/SkyLayer.h"

void ResetRenderMissionState() {
    ClearSequenceCache();
    ResetCloudDrift();
}
