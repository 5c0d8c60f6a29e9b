// The earlier build's load, save and main-menu buttons of the campaign map and the technology
// screen: the sample data's pictures, in a row at the foot of each screen.
#include <string>
#include <vector>

#include "frame/BitmapButton.h"
#include "frame/Picture.h"
#include "frontend/CampaignFileButtons.h"
#include "frontend/FrontEndFixture.h"

namespace {

struct Placed {
    std::string picture;
    int32_t left, top, right, bottom;
    bool operator==(const Placed&) const = default;
};

std::vector<Placed> Row(const char* folder, int32_t loadX) {
    CampaignFileButtons buttons = MakeCampaignFileButtons(folder, loadX);
    std::vector<Placed> row;
    for (const BitmapButton* b : {buttons.load, buttons.save, buttons.mainMenu})
        row.push_back({b->m_normal ? b->m_normal->m_name : "(none)", b->m_rect.left, b->m_rect.top,
                       b->m_rect.right, b->m_rect.bottom});
    DeleteCampaignFileButtons(&buttons);
    return row;
}

TEST_F(FrontEnd, PyxenCampaignFileButtonsHaveTheirPicturesInARow) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    std::vector<Placed> map, technology;
    h->At(200, [&] {
        map = Row("media\\dibs\\campaign\\", kMapFileLoadX);
        technology = Row("media\\dibs\\technology\\", kTechnologyFileLoadX);
    });
    EXPECT_EQ(RunFor({"-dontshowintro"}, 300), 0);
    EXPECT_EQ(map, (std::vector<Placed>{{"media\\dibs\\campaign\\loadoff.bmp", 20, 454, 104, 478},
                                        {"media\\dibs\\campaign\\saveoff.bmp", 434, 454, 518, 478},
                                        {"media\\dibs\\campaign\\mainmenuoff.bmp", 520, 454, 604, 478}}));
    // On the technology screen the load button stands right of the campaign button (38 to 158).
    EXPECT_EQ(technology,
              (std::vector<Placed>{{"media\\dibs\\technology\\loadoff.bmp", 180, 454, 264, 478},
                                   {"media\\dibs\\technology\\saveoff.bmp", 434, 454, 518, 478},
                                   {"media\\dibs\\technology\\mainmenuoff.bmp", 520, 454, 604, 478}}));
}

} // namespace
