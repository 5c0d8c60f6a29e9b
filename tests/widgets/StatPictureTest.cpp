#include <memory>
#include <set>

#include "WidgetFixture.h"
#include "frontend/Shell.h"
#include "frontend/StatPicture.h"
#include "platform/gdi/Canvas8.h"
#include "sides/HumanPlayer.h"
#include "world/PlayerBase.h"

namespace {

// A computer side with nothing to think about.
class QuietSide : public Player {
public:
    explicit QuietSide(int32_t side) : Player(side) {}
    int32_t ResetLevels() override { return 0; }
};

constexpr uint8_t kRowInk = 0;
constexpr int32_t kColumnWidth = 50, kNumberTop = 3, kNumberBottom = 22;

} // namespace

// Four sides in play: two humans (one named), the Imperium and the natives, each with a row bitmap
// of its own.
class StatPictureTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        PackWriter pack;
        pack.Add("media\\dibs\\row.bmp", SolidBmp(450, 45, kRowInk));
        UsePack(pack);
        auto* named = new HumanPlayer(0);
        named->SetIdentity(0, "ANNA", "ANNA");
        m_sides[0].reset(named);
        m_sides[1] = std::make_unique<HumanPlayer>(1);
        m_sides[4] = std::make_unique<QuietSide>(kSideImperium);
        m_sides[5] = std::make_unique<QuietSide>(kSideNatives);
        for (int32_t s = 0; s < kSideCount; ++s) gPlayerTable[s] = m_sides[s].get();
        gSidesInPlay = 0x33;
        const plat::PaletteEntry* palette = gDisplayPalette->Entries();
        m_leader = plat::PaletteMatch(palette, plat::MakeRgb(0, 255, 0));
        m_ink = plat::PaletteMatch(palette, plat::MakeRgb(148, 156, 62));
    }
    void TearDown() override {
        for (Player*& p : gPlayerTable) p = nullptr;
        gSidesInPlay = 0;
        delete gShell;
        gShell = nullptr;
        WidgetFixture::TearDown();
    }
    // The rows of the number at column x that hold any pixel of that colour, in the row's surface.
    static std::set<int32_t> RowsOf(const StatPicture& row, int32_t x, uint8_t colour) {
        std::set<int32_t> rows;
        for (int32_t y = kNumberTop; y < kNumberBottom; ++y)
            for (int32_t i = x; i < x + kColumnWidth; ++i)
                if (row.m_surface->At(i, y) == colour) rows.insert(y);
        return rows;
    }
    std::unique_ptr<Player> m_sides[kSideCount];
    uint8_t m_leader = 0, m_ink = 0;
};

// A counter is bright green only in the row of the side that alone holds its largest value above 0;
// the Wraith column never is, and shows a dash for the computer sides.
TEST_F(StatPictureTest, TheLeaderOfACounterAloneIsHighlighted) {
    ASSERT_NE(m_leader, m_ink);
    auto kills = [&](int32_t side, int32_t group, int32_t n) { m_sides[side]->m_stats.m_kills[group] = n; };
    kills(0, kGroupSoldiers, 5); // column 60: side 0 leads
    kills(1, kGroupSoldiers, 3);
    kills(0, kGroupAavs, 4); // column 115: a tie
    kills(4, kGroupAavs, 4);
    kills(0, kGroupWraiths, 9);    // column 5: never highlighted
    kills(5, kGroupStructures, 2); // column 390: the natives lead
    struct Case {
        int32_t side, x;
        bool leads;
    };
    const Case cases[] = {{0, 60, true},   {1, 60, false}, {0, 115, false}, {4, 115, false},
                          {0, 170, false}, {0, 5, false},  {5, 390, true},  {0, 390, false}};
    for (const Case& c : cases) {
        StatPicture row(m_sides[c.side].get());
        ASSERT_EQ(row.SetImage("media\\dibs\\row.bmp"), 1);
        EXPECT_EQ(!RowsOf(row, c.x, m_leader).empty(), c.leads) << c.side << " at " << c.x;
        EXPECT_EQ(!RowsOf(row, c.x, m_ink).empty(), !c.leads) << c.side << " at " << c.x;
    }
    StatPicture imperium(m_sides[4].get()), human(m_sides[0].get());
    imperium.SetImage("media\\dibs\\row.bmp");
    human.SetImage("media\\dibs\\row.bmp");
    EXPECT_LE(RowsOf(imperium, 5, m_ink).size(), 2u); // a dash
    EXPECT_GE(RowsOf(human, 5, m_ink).size(), 5u);    // a number
}

// The shell's page flag chooses the set: with it 0 the losses are shown, and the natives' citadel
// turret column is a dash. The caption is the human's name, or "PLAYER n" without one.
TEST_F(StatPictureTest, ThePageFlagChoosesTheSetAndTheCaptionNamesTheSide) {
    gShell = new Shell(Shell::kReceiverId, nullptr, nullptr);
    m_sides[0]->m_stats.m_kills[kGroupSoldiers] = 7;
    m_sides[1]->m_stats.m_losses[kGroupSoldiers] = 7;
    StatPicture first(m_sides[1].get());
    first.SetImage("media\\dibs\\row.bmp");
    EXPECT_TRUE(RowsOf(first, 60, m_leader).empty());
    gShell->m_statisticsPage = 0;
    StatPicture second(m_sides[1].get()), natives(m_sides[5].get());
    second.SetImage("media\\dibs\\row.bmp");
    natives.SetImage("media\\dibs\\row.bmp");
    EXPECT_FALSE(RowsOf(second, 60, m_leader).empty());
    EXPECT_LE(RowsOf(natives, 280, m_ink).size(), 2u);

    // The caption's extent: the rightmost inked column between y 25 and the row's bottom.
    auto captionRight = [](const StatPicture& row) {
        int32_t right = -1;
        for (int32_t y = 25; y < 45; ++y)
            for (int32_t x = 0; x < 450; ++x)
                if (row.m_surface->At(x, y) != kRowInk && x > right) right = x;
        return right;
    };
    StatPicture named(m_sides[0].get());
    named.SetImage("media\\dibs\\row.bmp");
    EXPECT_GT(captionRight(named), 6);
    EXPECT_LT(captionRight(named), captionRight(second)); // "ANNA" is shorter than "PLAYER 1"
}
