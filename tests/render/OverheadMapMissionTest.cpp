// The sample mission with the overhead map open: the map screen replaces the frame, and the tank
// icon stands at the Wraith's map point.
#include <gtest/gtest.h>

#include "frame/TextCopy.h"
#include "mission/HeadlessGame.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"
#include "sides/HumanPlayer.h"
#include "tank/ExploredMap.h"
#include "tank/GameMode.h"

namespace {

constexpr uint16_t kWhite565 = 0xFFFF;

// White pixels of the shown frame within `reach` of a point.
int32_t WhiteAround(int32_t x, int32_t y, int32_t reach) {
    int32_t count = 0;
    for (int32_t py = y - reach; py <= y + reach; ++py)
        for (int32_t px = x - reach; px <= x + reach; ++px)
            count += GameCard().PixelAt(plat::FrameBuffer::Front, px, py) == kWhite565;
    return count;
}

class OverheadMapMissionTest : public HeadlessGameTest {};

} // namespace

TEST_F(OverheadMapMissionTest, TheTankIconStandsAtTheWraithsMapPoint) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
    CopyTextInto(gLevelName, "sahara.lfl");
    h->m_idleStepMs = 32;
    int32_t mode = 0, x = -1, y = -1, atIcon = 0, awayFromIcon = 0;
    h->At(1000, [] { static_cast<HumanPlayer*>(gLocalPlayer)->OpenOverheadMap(); });
    h->At(2000, [&] {
        mode = gGameMode;
        const BasicObject* wraith = static_cast<HumanPlayer*>(gLocalPlayer)->m_wraith;
        if (!wraith || !WorldToMapPixel(wraith->m_position[0], wraith->m_position[2], &x, &y)) return;
        atIcon = WhiteAround(x, y, 6);
        awayFromIcon = WhiteAround(x < 190 ? x + 60 : x - 60, y, 6);
    });
    h->At(2100, [] { PostLeaveLoop(); });
    StartMission();
    EXPECT_EQ(mode, kModeOverheadMap);
    ASSERT_GE(x, 0) << "no Wraith on the map";
    EXPECT_GE(atIcon, 6);
    EXPECT_EQ(awayFromIcon, 0);
}
