#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "frame/ArrowButton.h"
#include "frame/Display.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/ScreenFont.h"
#include "frame/TechButton.h"
#include "frame/TechModelButton.h"
#include "frame/TechScreenLink.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"
#include "render/TexturePalette.h"
#include "sides/UnitStats.h"
#include "world/StatRecords.h"
#include "world/StatTables.h"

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
        m_up.reset();
        m_down.reset();
        WidgetFixture::TearDown();
    }
    // The shared arrow pictures, an up arrow of colour 90 and a down arrow of 91, 12 x 10 each.
    void UseArrowPictures() {
        PackWriter pack;
        pack.Add("media\\dibs\\up.bmp", SolidBmp(12, 10, 90));
        pack.Add("media\\dibs\\down.bmp", SolidBmp(12, 10, 91));
        UsePack(pack);
        m_up = std::make_unique<Picture>("media\\dibs\\up.bmp");
        m_down = std::make_unique<Picture>("media\\dibs\\down.bmp");
        for (int i = 0; i < 3; ++i) {
            gValueArrowUp[i] = m_up.get();
            gValueArrowDown[i] = m_down.get();
        }
    }
    std::unique_ptr<Picture> m_up, m_down;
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

// Once the sides have built their tables, a level costs its price from them: a unit table's level
// price, else a weapon table's, else the button's fixed cost.
TEST_F(TechButtonTest, ALevelCostsWhatTheStatTablesAsk) {
    InitUnitStats();
    int32_t level = 0, money = 1000000;
    TechButton b(25, &level, "TANK", 1, 0, 4, 0);
    b.m_money = &money;
    EXPECT_EQ(b.LevelCost(2), 1);
    b.m_tableB = gHumanHsmStats;
    EXPECT_EQ(b.LevelCost(2), gHumanHsmStats[2].m_base[kWeaponLevelPrice]);
    b.m_tableA = gHumanTankStats;
    for (int32_t l = 0; l < 5; ++l)
        EXPECT_EQ(b.LevelCost(l), gHumanTankStats[l].m_base[kStatLevelPrice]) << l;
    EXPECT_NE(b.LevelCost(2), b.LevelCost(1));
    EXPECT_EQ(b.Step(1), 1);
    EXPECT_EQ(money, 1000000 - gHumanTankStats[1].m_base[kStatLevelPrice]);
    // No level below the first: nothing to pay for or refund.
    EXPECT_EQ(b.LevelCost(kValueOff), 0);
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
    UseArrowPictures();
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

// A button scrolled out past its list's side takes no clicks, not even on the arrows its last drawing
// left where it was; scrolled back, it steps again. Deactivated, it takes its arrows with it, and
// scrolling no longer brings it back.
TEST_F(TechButtonTest, AButtonScrolledOutOfItsListTakesNoClicksUntilItComesBack) {
    UseArrowPictures();
    ListBox list(60, 0, nullptr, nullptr);
    list.SetWidth(300);
    list.SetHeight(100);
    list.MoveTo(50, 100, 0);
    int32_t value = 3, funds = 100;
    auto* b = new TechButton(24, &value, "ARMOUR", 1, 0, 9, 0);
    b->m_money = &funds;
    b->Activate();
    b->m_list = &list;
    b->MoveTo(100, 100, 0);
    b->Show();
    Pump(); // the arrows' regions go over the drawn arrows
    const int32_t x = 100 + b->m_arrowX + 5, y = 100 + b->m_arrowY + 5;
    const auto click = [&] {
        Play({{plat::WM_MOUSEMOVE, x, y}, {plat::WM_LBUTTONDOWN, x, y}, {plat::WM_LBUTTONUP, x, y}});
    };
    click();
    EXPECT_EQ(value, 4);
    EXPECT_EQ(funds, 99);

    // Out of sight, as a list that is not drawing it leaves it: the arrows stay where they were drawn.
    b->Hide();
    b->MoveBy(-400, 0, 0);
    EXPECT_EQ(b->m_active, 0);
    EXPECT_EQ(b->m_up->m_active, 0);
    EXPECT_EQ(b->m_down->m_active, 0);
    click();
    EXPECT_EQ(value, 4) << "a hidden item's arrow stepped its level";
    EXPECT_EQ(funds, 99);

    b->MoveBy(400, 0, 0);
    b->Show();
    EXPECT_EQ(b->m_active, 1);
    Pump();
    click();
    EXPECT_EQ(value, 5);
    EXPECT_EQ(funds, 98);

    // A button that was not active when it left stays inactive when it comes back: this one, which
    // once came back to life, and one that was never active.
    b->Deactivate();
    EXPECT_EQ(b->m_up->m_active, 0);
    EXPECT_EQ(b->m_down->m_active, 0);
    b->MoveBy(-400, 0, 0);
    b->MoveBy(400, 0, 0);
    EXPECT_EQ(b->m_active, 0);
    EXPECT_EQ(b->m_up->m_active, 0);
    auto* idle = new TechButton(25, &value, "SPEED", 1, 0, 9, 0);
    idle->m_list = &list;
    idle->MoveTo(500, 100, 0);
    idle->MoveTo(100, 100, 0);
    EXPECT_EQ(idle->m_active, 0);
    delete idle;
    delete b;
}

namespace {

struct HoverCall {
    std::string what;
    TechButton* button;
    int32_t kind;
};
std::vector<HoverCall> gHover;
TechModelButton* gShownItem = nullptr;

// Each recorder names the call it stands for.
enum Recorder { kDescribe, kRestore, kEnter, kLeave };
template <Recorder R> int32_t Record(TechButton* b, int32_t kind, const void*) {
    static const char* const kNames[] = {"describe", "restore", "enter", "leave"};
    gHover.push_back({kNames[R], b, kind});
    return 1;
}
void ShowItem(TechModelButton* item) {
    gShownItem = item;
}

} // namespace

// The technology screen installed with its description routines and its refresh.
class TechScreenTest : public TechButtonTest {
protected:
    void SetUp() override {
        TechButtonTest::SetUp();
        PackWriter pack;
        pack.Add("media\\dibs\\up.bmp", SolidBmp(12, 10, 90));
        pack.Add("media\\dibs\\upr.bmp", SolidBmp(12, 10, 92));
        pack.Add("media\\dibs\\down.bmp", SolidBmp(12, 10, 91));
        AddButtonPictures(pack, 40, 20, 40, 41, 42);
        UsePack(pack);
        m_up = std::make_unique<Picture>("media\\dibs\\up.bmp");
        m_upRollover = std::make_unique<Picture>("media\\dibs\\upr.bmp");
        m_down = std::make_unique<Picture>("media\\dibs\\down.bmp");
        gValueArrowUp[0] = gValueArrowUp[2] = m_up.get();
        gValueArrowUp[1] = gValueArrowDown[1] = m_upRollover.get();
        gValueArrowDown[0] = gValueArrowDown[2] = m_down.get();
        InstallTechScreenLink({&m_credits, ShowItem, Record<kDescribe>, Record<kRestore>});
        gHover.clear();
        gShownItem = nullptr;
    }
    void TearDown() override {
        InstallTechScreenLink({});
        TechButtonTest::TearDown();
    }
    std::unique_ptr<Picture> m_up, m_upRollover, m_down;
    int32_t m_credits = 5000;
};

// Pointing at the up arrow describes the next level through the screen and leaving it restores the
// description; the down arrow describes nothing; the button itself tells its own callbacks and
// shows the hover. The arrows stay out of keyboard navigation.
TEST_F(TechScreenTest, TheUpArrowDescribesTheNextLevelWhileThePointerIsOnIt) {
    int32_t level = 2;
    auto* b = new TechButton(30, &level, "ARMOUR", 1, 0, 5, 0);
    b->m_tableB = &level; // a weapon table: kind 1
    b->SetListCallbacks(Record<kEnter>, Record<kLeave>);
    b->MoveTo(100, 100, 0);
    b->Show();
    b->Activate();
    Pump();
    EXPECT_EQ(gKeyNavList->Count(), 0);
    const int32_t x = 100 + b->m_arrowX + 5, upY = 100 + b->m_arrowY + 5, downY = upY + b->m_arrowGap;
    Play({{plat::WM_MOUSEMOVE, 120, 110}});
    EXPECT_EQ(b->m_hover, 1);
    Play({{plat::WM_MOUSEMOVE, x, upY}, {plat::WM_MOUSEMOVE, x, downY}, {plat::WM_MOUSEMOVE, 400, 400}});
    EXPECT_EQ(b->m_hover, 0);
    std::vector<std::string> seen;
    for (const HoverCall& c : gHover) {
        EXPECT_EQ(c.button, b);
        EXPECT_EQ(c.kind, 1);
        seen.push_back(c.what);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "describe", "restore", "leave"}));
    delete b;
}

TEST_F(TechScreenTest, ItemButtonIsSelectedByAClickAndNamesTheModelOfItsLevel) {
    int32_t level = 1;
    Picture normal("media\\dibs\\n.bmp"), rollover("media\\dibs\\r.bmp"), pressed("media\\dibs\\p.bmp");
    auto* item = new TechModelButton(40, &level, "CHASSIS", 7, 8, &normal, &rollover, &pressed);
    EXPECT_EQ(item->m_money, &m_credits);
    EXPECT_EQ(item->m_costMultiplier, 1000);
    item->SetLevelModel(1, "tank1.bdm", 100);
    item->SetLevelModel(2, "tank2.bdm", 200);
    item->SetLevelModel(10, "never.bdm", 0);  // no such level
    EXPECT_EQ(item->ModelToShow(0), nullptr); // no stat records yet
    const int32_t records = 0;
    item->SetChassisStats(&records);
    struct Case {
        int32_t level, purchase;
        const char* model;
    };
    const Case cases[] = {{1, 0, "tank1.bdm"}, {1, 1, "tank2.bdm"}, {2, 1, nullptr},
                          {0, 0, nullptr},     {9, 1, nullptr},     {-1, 0, nullptr}};
    for (const Case& c : cases) {
        level = c.level;
        const char* model = item->ModelToShow(c.purchase);
        if (c.model)
            EXPECT_STREQ(model, c.model) << c.level << " " << c.purchase;
        else
            EXPECT_EQ(model, nullptr) << c.level << " " << c.purchase;
    }

    item->MoveTo(200, 200, 0);
    item->Show();
    item->Activate();
    Play({{plat::WM_MOUSEMOVE, 210, 210}, {plat::WM_LBUTTONDOWN, 210, 210}, {plat::WM_LBUTTONUP, 210, 210}});
    EXPECT_EQ(gSelectedTechItem, item);
    EXPECT_EQ(gShownItem, item);
    delete item;
    EXPECT_EQ(gSelectedTechItem, nullptr);
}

// The display may take the shared background's memory: it is restored and its picture read again
// before a button draws from it.
TEST_F(TechButtonTest, ALostSharedBackgroundIsRestoredBeforeDrawing) {
    PackWriter pack;
    pack.Add("media\\dibs\\value.bmp", SolidBmp(40, 30, 77));
    UsePack(pack);
    auto background = std::make_unique<Picture>("media\\dibs\\value.bmp");
    gValueButtonBackground = background.get();
    int32_t value = 3;
    TechButton b(26, &value, nullptr, 1, 0, 9, 0);
    const ScreenBox clip{0, 0, 40, 30};
    for (int32_t hover : {0, 1}) {
        b.m_hover = hover;
        background->m_surface->Lose();
        b.m_background->m_surface->Fill(nullptr, 5);
        b.Draw(nullptr, 0, 0, &clip);
        EXPECT_FALSE(background->m_surface->IsLost()) << hover;
        EXPECT_EQ(background->m_surface->At(20, 15), 77) << hover;
        EXPECT_EQ(b.m_background->m_surface->At(20, 15), 77) << hover;
    }
    gValueButtonBackground = nullptr;
}

// Over the 3D view the value is written into the card's back buffer in the built-in font, in
// colour 246, once the clip shows the whole face.
TEST_F(TechButtonTest, OverTheViewTheValueIsWrittenByTheCard) {
    ASSERT_EQ(InitGlide(), 1);
    if (!GameCard().IsOpen()) {
        ASSERT_EQ(OpenGlideWindow(), 1);
    }
    GameCard().SetDither(false);
    const uint32_t oldGreen = gTexturePalette[246];
    gTexturePalette[246] = 0x0000FF00;
    gGlideDrawing = 1;
    int32_t value = 88;
    TechButton b(24, &value, "RANGE", 1, 0, 99, 0);
    b.MoveTo(100, 100, 0);
    auto greenPixels = [&] {
        int32_t n = 0;
        for (int32_t y = 100 + b.m_valueY; y < 100 + b.m_valueY + 12; ++y)
            for (int32_t x = 100 + b.m_valueX; x < 100 + b.m_valueX + 20; ++x)
                n += GameCard().PixelAt(plat::FrameBuffer::Back, x, y) == 0x07E0;
        return n;
    };
    const ScreenBox narrow{100, 100, 120, 164};
    b.Draw(nullptr, 0, 0, &narrow);
    EXPECT_EQ(greenPixels(), 0);
    const ScreenBox whole{100, 100, 100 + b.m_rect.right - b.m_rect.left, 164};
    b.Draw(nullptr, 0, 0, &whole);
    EXPECT_GT(greenPixels(), 0);
    EXPECT_EQ(gTextTransparent, 1);
    gGlideDrawing = 0;
    gTexturePalette[246] = oldGreen;
    EXPECT_EQ(ShutdownGlide(), 1);
}
