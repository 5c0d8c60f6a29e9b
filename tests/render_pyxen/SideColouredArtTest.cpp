// The objects that colour a drawable outside their placing give it the shading of the same record: a
// teleporter's pad its owner's tables (the neutral ones without an owner), a mole torpedo's hump side
// 0's.
#include <gtest/gtest.h>

#include <utility>

#include "frame/Palettes.h"
#include "objects/Teleporter.h"
#include "objects/TeleporterPad.h"
#include "render/OtfModelArt.h"
#include "render/SideShading.h"
#include "units/MoleMine.h"
#include "world/WorldTestBase.h"

namespace {

class SideColouredArt : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CreateTranslucencyTable();
        uint8_t colours[kShadingSides][4];
        for (int32_t s = 0; s < kShadingSides; ++s)
            for (int32_t i = 0; i < 4; ++i) colours[s][i] = static_cast<uint8_t>(100 + 10 * s + i);
        BuildSideShading(colours, kShadingSides);
    }
    // The side colour entries of the table the art shades through at light level 0.
    static std::pair<int32_t, int32_t> SideEntries(Art& art) {
        art.SetLight(0);
        return {art.ShadeTable()[kSideColourIndexA], art.ShadeTable()[kSideColourIndexB]};
    }
};

TEST_F(SideColouredArt, ATeleportersPadShadesThroughItsOwnersTablesOrTheNeutralOnes) {
    const float extents[3] = {300.0f, 20.0f, 300.0f};
    TeleporterPad pad(extents, 300.0f, nullptr, 0, new scenario::TestArt());
    Teleporter teleporter;
    teleporter.m_pad = &pad;
    teleporter.SetOwner(gPlayerTable[3]);
    EXPECT_EQ(SideEntries(*pad.m_art), std::make_pair(132, 133));
    teleporter.SetOwner(nullptr);
    EXPECT_EQ(SideEntries(*pad.m_art), std::make_pair(10, 15));
    teleporter.SetOwner(gPlayerTable[1]);
    EXPECT_EQ(SideEntries(*pad.m_art), std::make_pair(112, 113));
    teleporter.m_pad = nullptr;
}

TEST_F(SideColouredArt, AMoleTorpedosHumpShadesThroughSideZerosTables) {
    const float extents[3] = {30.0f, 30.0f, 60.0f};
    MoleTorpedo prototype(extents, 60.0f, nullptr, 0, new scenario::TestArt());
    MoleTorpedo mine(&prototype);
    ASSERT_NE(mine.m_hump, nullptr);
    EXPECT_EQ(SideEntries(*mine.m_hump), std::make_pair(102, 103));
}

} // namespace
