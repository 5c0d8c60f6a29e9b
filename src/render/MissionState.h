#pragma once
// What the drawing keeps for one mission: the depth-shape cache (freed at the mission's end) and the
// clouds' drift. Put back before each mission, so a second mission in one run looks as the first.
void ResetRenderMissionState();
