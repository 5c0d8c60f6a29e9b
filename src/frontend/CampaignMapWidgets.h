#pragma once

// The working area of the campaign map: the galaxy map, the system view and the mission panel, made
// on the map's entry and gone on its leave (gGalaxyMap, gSystemView and gMissionPanel meanwhile).
void CreateCampaignMapWidgets();
void DestroyCampaignMapWidgets();
