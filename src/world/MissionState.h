#pragma once
// What the world keeps for one mission besides its objects and its random table (which the set-up
// fills afresh): the mission's clock and the network's view of it. Put back to a fresh process's
// values before each mission, so a second mission in one run plays as the first.
void ResetWorldMissionState();
