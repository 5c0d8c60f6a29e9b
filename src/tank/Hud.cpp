#include "tank/Hud.h"

#include "sides/HumanPlayer.h"

// Stand-in: built with the force-feedback stick. StartStickFireEffect and StopStickFireEffect: no stick
// of this platform has the periodic effect, so nothing shakes.
void StartStickFireEffect(int32_t) {}
void StopStickFireEffect() {}
// Stand-in: built with the overhead map screen.
void DrawOverheadMap() {}
// Stand-in: built with the explored map.
void RevealExploredMap(float, float, float) {}
// Stand-in: built with the overhead map. SetMapGridShown to IsExploredAt: no map window, no buttons,
// no citadel selected on the map, the whole ground counts as explored, and the way back to the tank
// queues its side command with no citadel chosen.
void SetMapGridShown(int32_t) {}
int32_t MapPress(int32_t, int32_t) {
    return 0;
}
int32_t MapRelease(int32_t, int32_t) {
    return 0;
}
void SetMapFlags(int32_t) {}
int32_t SelectCitadelAt(int32_t, int32_t) {
    return 0;
}
int32_t InsideMapWindow(int32_t, int32_t) {
    return 0;
}
int32_t MapNavigationMode() {
    return 0;
}
void EndMapNavigationMode() {}
void ToggleNavPoint(int32_t, int32_t) {}
void ReturnToTank(int32_t mode) {
    if (HumanPlayer* side = LocalHumanSide())
        side->QueueCommandTwoBytes(kCommandOverheadMapChoice, static_cast<uint8_t>(mode),
                                   static_cast<uint8_t>(mode));
}
int32_t IsExploredAt(float, float) {
    return 1;
}
