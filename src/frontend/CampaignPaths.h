#pragma once

// Where each build keeps the campaign's text files.

// The configuration every campaign is drawn from.
const char* CampaignConfigPath();
// The planet model as a pack entry (null when the build reads only the text model) and as a text
// model.
const char* PlanetPackModelPath();
const char* PlanetTextModelPath();
