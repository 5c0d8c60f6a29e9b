#include <memory>

#include "WidgetFixture.h"
#include "frame/Picture.h"
#include "frame/TechButton.h"

namespace {

int32_t TenPerLevel(const void*, int32_t, int32_t level) {
    return 10 * level;
}

} // namespace

class TechButtonTest : public WidgetFixture {
protected:
    void TearDown() override {
        gLevelCostReader = nullptr;
        for (int i = 0; i < 3; ++i) gValueArrowUp[i] = gValueArrowDown[i] = nullptr;
        WidgetFixture::TearDown();
    }
};

TEST_F(TechButtonTest, StepsWithinItsRangeOrThroughTheDefault) {
    int32_t value = 4;
    TechButton b(20, &value, "SPEED", 2, 0, 4, 1);
    EXPECT_STREQ(b.ValueText(), "5"); // the display offset is added
    EXPECT_EQ(b.Step(1), 0);
    EXPECT_EQ(value, 4);
    b.m_allowDefault = 1;
    EXPECT_EQ(b.Step(1), 1);
    EXPECT_EQ(value, kValueDefault);
    EXPECT_STREQ(b.ValueText(), "DEF");
    EXPECT_EQ(b.Step(-1), 1);
    EXPECT_EQ(value, 4);
    b.Step(1);
    EXPECT_EQ(b.Step(1), 1);
    EXPECT_EQ(value, 0);
    value = kValueOff;
    b.FormatValue();
    EXPECT_STREQ(b.ValueText(), "OFF");
}

TEST_F(TechButtonTest, EachLevelIsPaidForAndLoweringRefundsIt) {
    int32_t level = 1, money = 25;
    TechButton b(21, &level, "ARMOUR", 1, 0, 5, 0);
    b.m_money = &money;
    b.m_tableA = &level; // any table: the reader decides the cost
    gLevelCostReader = TenPerLevel;
    EXPECT_EQ(b.Step(1), 1);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(money, 5);
    EXPECT_EQ(b.Step(1), 1); // level 3 costs 30: refused, nothing changes
    EXPECT_EQ(level, 2);
    EXPECT_EQ(money, 5);
    EXPECT_STREQ(b.ValueText(), "2");
    EXPECT_EQ(b.Step(-1), 1); // the level left is given back
    EXPECT_EQ(level, 1);
    EXPECT_EQ(money, 25);
    EXPECT_EQ(b.Step(-1), 1); // level 1 costs 10 by the reader; level 0 reached
    EXPECT_EQ(level, 0);
    EXPECT_EQ(money, 35);
}

TEST_F(TechButtonTest, OnOffShowsItsWords) {
    int32_t value = 0;
    OnOffButton b(22, &value, "SHADOWS", 1, 0, 1, 0);
    EXPECT_STREQ(b.ValueText(), "OFF");
    b.Step(1);
    EXPECT_STREQ(b.ValueText(), "ON");
    value = kValueDefault;
    b.FormatValue();
    EXPECT_STREQ(b.ValueText(), "DEF");
}

TEST_F(TechButtonTest, TheArrowsStepTheValueThroughTheDispatcher) {
    PackWriter pack;
    pack.Add("media\\dibs\\up.bmp", SolidBmp(12, 10, 90));
    pack.Add("media\\dibs\\down.bmp", SolidBmp(12, 10, 91));
    UsePack(pack);
    auto up = std::make_unique<Picture>("media\\dibs\\up.bmp");
    auto down = std::make_unique<Picture>("media\\dibs\\down.bmp");
    for (int i = 0; i < 3; ++i) {
        gValueArrowUp[i] = up.get();
        gValueArrowDown[i] = down.get();
    }
    int32_t value = 3;
    auto* b = new TechButton(23, &value, "RANGE", 1, 0, 9, 0);
    b->MoveTo(100, 100, 0);
    b->Show();
    b->Activate();
    Pump(); // drawing puts the arrows' regions over the drawn arrows
    const int32_t x = 100 + b->m_arrowX + 5, upY = 100 + b->m_arrowY + 5;
    EXPECT_EQ(Pixel(x, upY), 90);
    EXPECT_EQ(Pixel(x, upY + b->m_arrowGap), 91);
    Play({{plat::WM_MOUSEMOVE, x, upY}, {plat::WM_LBUTTONDOWN, x, upY}, {plat::WM_LBUTTONUP, x, upY}});
    EXPECT_EQ(value, 4);
    const int32_t downY = upY + b->m_arrowGap;
    Play({{plat::WM_MOUSEMOVE, x, downY},
          {plat::WM_LBUTTONDOWN, x, downY},
          {plat::WM_LBUTTONUP, x, downY},
          {plat::WM_LBUTTONDOWN, x, downY},
          {plat::WM_LBUTTONUP, x, downY}});
    EXPECT_EQ(value, 2);
    EXPECT_STREQ(b->ValueText(), "2");
    delete b;
}
