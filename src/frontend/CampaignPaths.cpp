/*
 * Picks the campaign's file paths at compile time. With PYXEN_BUILD set there is no pack model, so
 * callers must accept a null PlanetPackModelPath.
 */
#include "frontend/CampaignPaths.h"

#if PYXEN_BUILD
const char* CampaignConfigPath() {
    return "media\\campaign.cfg";
}
const char* PlanetPackModelPath() {
    return nullptr;
}
const char* PlanetTextModelPath() {
    return "media\\models\\alien.sdf";
}
#else
const char* CampaignConfigPath() {
    return "fonts\\campaign.cfg";
}
const char* PlanetPackModelPath() {
    return "models\\alien.bdm";
}
const char* PlanetTextModelPath() {
    return "fonts\\alien.sdf";
}
#endif
