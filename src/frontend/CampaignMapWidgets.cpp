/*
 * Builds and frees the campaign map's three widgets, which live in globals. Creating starts by
 * destroying, so a repeated create replaces the old set; destroying nulls each pointer, so a
 * repeated destroy does nothing.
 */
#include "frontend/CampaignMapWidgets.h"

#include "frontend/GalaxyMap.h"
#include "frontend/MissionPanel.h"
#include "frontend/SystemView.h"

void CreateCampaignMapWidgets() {
    DestroyCampaignMapWidgets();
    gGalaxyMap = new GalaxyMap;
    gGalaxyMap->Show();
    gGalaxyMap->Activate();
    gSystemView = new SystemView(kSystemViewWidth, kSystemViewHeight);
    gSystemView->MoveTo(kSystemViewX, kSystemViewY, kSystemViewDepth);
    gSystemView->Show();
    gMissionPanel = new MissionPanel;
    ResetSystemViewClock();
}

void DestroyCampaignMapWidgets() {
    delete gMissionPanel;
    gMissionPanel = nullptr;
    delete gSystemView;
    gSystemView = nullptr;
    delete gGalaxyMap;
    gGalaxyMap = nullptr;
}
