#include "frontend/MissionPanel.h"

#include <cstdio>
#include <string>

#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/ListBox.h"
#include "frame/TextLabel.h"
#include "frontend/Campaign.h"
#include "frontend/ProbeSpy.h"

MissionPanel* gMissionPanel = nullptr;

namespace {

constexpr int32_t kPanelX = 26, kNameY = 32, kListY = 49, kDepth = 51, kShownDepth = 60;
constexpr int32_t kFistX = 25, kFistY = 47;
constexpr int32_t kOffScreenX = -1000;
constexpr int32_t kNameWidth = 206, kNameHeight = 20, kNameFont = 4;
constexpr int32_t kListWidth = 222, kListHeight = 124;
constexpr int32_t kTextWidth = 206, kTextFont = 1, kTextMargin = 4;
constexpr int32_t kGreen = 255;
constexpr int32_t kThousand = 1000;
constexpr size_t kMissionTextBytes = 2048;
const char* const kScrollHandle = "media\\dibs\\misc\\scrollhandle.bmp";
const char* const kFistPicture = "media\\dibs\\campaign\\joinfist.bmp";

} // namespace

void BuildMissionText(const Planet& planet, char* text, size_t size) {
    if (!text || size == 0) return;
    if (planet.won) {
        std::snprintf(text, size, "  MISSION COMPLETED\n");
        return;
    }
    std::string out = "MISSION DESCRIPTION:\n";
    out += planet.description.empty() ? std::string("Not available\n") : planet.description;
    out += "\nREWARD:\n";
    char reward[48];
    if (planet.reward >= kThousand)
        std::snprintf(reward, sizeof reward, "%d,%03d credits\n", planet.reward / kThousand,
                      planet.reward % kThousand);
    else if (planet.reward > 0)
        std::snprintf(reward, sizeof reward, "%d credits\n", planet.reward);
    else
        std::snprintf(reward, sizeof reward, "0000.");
    out += reward;
    out += "\n";
    if (planet.probeActive) out += "TECH-PROBE ACTIVE:\n";
    if (planet.spy.sent) out += "SPY SENT:\n";
    out += PanelReports(planet); // the earlier build also lists what the probe and the spy found
    std::snprintf(text, size, "%s", out.c_str());
}

MissionPanel::MissionPanel() {
    m_nameLabel = new TextLabel("", 0, kGreen, 0, kNameFont, kNameWidth, kNameHeight, 0, 0, 0);
    m_nameLabel->SetTransparency(kPictureKeyed);
    m_nameLabel->MoveTo(kPanelX, kNameY, kDepth);
    m_nameLabel->Show();
    m_list = new ListBox(-1, kListScrollBar, nullptr, kScrollHandle);
    m_list->SetWidth(kListWidth);
    m_list->SetHeight(kListHeight);
    m_list->MoveTo(kPanelX, kListY, kDepth);
    m_list->Show();
    m_list->Activate();
    m_fist = new Picture(kFistPicture);
    m_fist->MoveTo(kOffScreenX, kListY, kShownDepth);
    m_fist->Show();
    Refresh();
}

MissionPanel::~MissionPanel() {
    delete m_nameLabel;
    if (m_textItem) m_list->RemoveItem(m_textItem);
    delete m_textItem;
    delete m_list;
    delete m_fist;
}

void MissionPanel::PutOffScreen(ScreenElement* part) {
    part->MoveTo(kOffScreenX, kListY, kShownDepth);
    // Off the screen the part has nothing to show, and the whole redraw that the refresh asks for
    // repaints where it was. The window's whole redraw passes over an element off the screen and
    // leaves it to repaint its old place later (for the list, where it was made, at the map's top
    // left corner), which would paint the map over the name and the fist drawn after it.
    part->Validate();
}

void MissionPanel::Refresh() {
    const Planet* planet =
        gCampaign ? gCampaign->GetPlanet(gCampaign->currentSystem, gCampaign->currentPlanet) : nullptr;
    m_nameLabel->SetText(planet ? planet->name : "", 0);
    if (planet && planet->won) {
        m_fist->MoveTo(kFistX, kFistY, kShownDepth);
        PutOffScreen(m_list);
    } else {
        PutOffScreen(m_fist);
        m_list->MoveTo(kPanelX, kListY, kShownDepth);
        if (m_textItem) {
            m_list->RemoveItem(m_textItem);
            delete m_textItem;
            m_textItem = nullptr;
        }
        if (planet) {
            static char text[kMissionTextBytes];
            BuildMissionText(*planet, text, sizeof text);
            const int32_t height = MeasureTextHeight(text, kTextWidth, kTextFont, 0) + kTextMargin;
            auto* label = new TextLabel(text, 0, kGreen, 0, kTextFont, kTextWidth, height, 0, 0, 0);
            m_textItem =
                new BitmapButton(-1, label, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr);
            m_textItem->m_sharedPictures = 0; // the text goes with its item
            m_list->AddItem(m_textItem);
        }
        m_list->Invalidate();
    }
    gFullRedraw = 1;
}
