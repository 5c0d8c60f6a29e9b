// The card's frame drawer: the software colour tables are never made, and an object's list goes in
// front of the lists filed before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/Palettes.h"
#include "render/FrameDrawer.h"
#include "render/PolygonRecord.h"
#include "render/Rasterizer.h"

namespace {

TEST(CardFrameDrawer, MakesNoSoftwareColourTables) {
    EXPECT_TRUE(MissionDrawsOnCard());
    std::vector<uint8_t> before(&gTranslucencyBlock[0][0],
                                &gTranslucencyBlock[0][0] + sizeof gTranslucencyBlock);
    const uint8_t* fog = gFogTable;
    const uint8_t* block = CurrentRasterTables().translucency;
    InitDrawingTables();
    MakeMissionColourTables("grids\\palettes\\none.bmp", 12);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), &gTranslucencyBlock[0][0]));
    EXPECT_EQ(gFogTable, fog);
    EXPECT_EQ(CurrentRasterTables().translucency, block);
}

TEST(CardFrameDrawer, FilesEachListInFrontOfTheEarlierOnes) {
    PolygonRecord a{}, b{}, c{};
    b.next = &c; // a list of two
    gObjectPolygonList = nullptr;
    FileObjectPolygons(&a, &a, nullptr, 0.0f);
    FileObjectPolygons(&b, &c, nullptr, 0.0f);
    EXPECT_EQ(gObjectPolygonList, &b);
    EXPECT_EQ(b.next, &c);
    EXPECT_EQ(c.next, &a);
    EXPECT_EQ(a.next, nullptr);
    gObjectPolygonList = nullptr;
}

} // namespace
