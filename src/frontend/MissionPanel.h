#pragma once
#include <cstddef>
#include <cstdint>

class BitmapButton;
class ListBox;
class Picture;
class TextLabel;
class Planet;
class ScreenElement;

// The campaign map's panel for the current planet: its name, and below it either the mission's
// description, reward and purchases in a scrolling list, or, for a won planet, the picture of a
// completed mission.
class MissionPanel {
public:
    MissionPanel();
    ~MissionPanel();
    MissionPanel(const MissionPanel&) = delete;
    MissionPanel& operator=(const MissionPanel&) = delete;

    // Shows the current planet of the campaign.
    void Refresh();

    TextLabel* m_nameLabel = nullptr;
    ListBox* m_list = nullptr;
    BitmapButton* m_textItem = nullptr;
    Picture* m_fist = nullptr;

private:
    void PutOffScreen(ScreenElement* part);
};

// The panel's text for a planet: "  MISSION COMPLETED\n" when won, else its description, reward and
// what was bought for it. Cut to the buffer.
void BuildMissionText(const Planet& planet, char* text, size_t size);

// The map's panel while the map is shown, else null.
extern MissionPanel* gMissionPanel;
