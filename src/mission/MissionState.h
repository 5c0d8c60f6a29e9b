#pragma once
// The state that lives for one mission, outside the objects and what the set-up builds: each folder
// keeps its own (in a record, or with the owners its reset names) and one routine of its own puts it
// back to a fresh process's values. ResetMissionState calls them, from the engine up, as each mission
// is built, so a mission plays and looks the same whatever ran before it in this process.
void ResetMissionState();
