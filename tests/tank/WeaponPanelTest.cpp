// The weapon panel and the call-in menu: their buttons by owned weapons and levels, the slide, the
// pointer held inside, the choices and what they queue, and their drawn frames.
#include <cstdio>
#include <cstring>
#include <string>

#include "HudPanelFixture.h"
#include "objects/Citadel.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/Upgrade.h"
#include "render/GlideOverlays.h"
#include "tank/CallInMenu.h"
#include "tank/HudMessages.h"
#include "tank/HudSetUp.h"
#include "tank/SlidingPanel.h"
#include "tank/WeaponPanel.h"

namespace {

class PanelTest : public HudPanelTest {
protected:
    void SetUp() override {
        HudPanelTest::SetUp();
        m_modeWidth = gModeWidth;
        gModeWidth = 640;
        gHudMessages = &m_messages;
        std::memset(&m_messages, 0, sizeof m_messages);
    }
    void TearDown() override {
        FreeWeaponPanel();
        FreeCallInMenu();
        gHudMessages = nullptr;
        gModeWidth = m_modeWidth;
        HudPanelTest::TearDown();
    }
    // Runs frames of the panel until its slide is over.
    static void SlideOut(void (*update)()) {
        for (int32_t i = 0;
             i < 30 && (CallInMenuFlag(0) || CallInMenuFlag(1) || WeaponPanelFlag(0) || WeaponPanelFlag(1));
             ++i) {
            ++gCurrentTick;
            ClearBack();
            update();
        }
    }
    // Presses and lets go the button at index k of a column.
    static void Choose(SlidingPanel& panel, int32_t k, int32_t (*press)(), int32_t (*release)()) {
        const HudRect r = panel.ButtonRect(k);
        gPointerX = (r.left + r.right) / 2;
        gPointerY = (r.top + r.bottom) / 2;
        EXPECT_EQ(press(), 1);
        EXPECT_EQ(release(), 1);
    }
    static std::vector<std::string> Labels(const SlidingPanel& panel) {
        std::vector<std::string> out;
        for (int32_t k = 0; k < panel.Count(); ++k) out.push_back(panel.Button(k).Label());
        return out;
    }

    HudMessages m_messages;
    int32_t m_modeWidth = 0;
};

TEST_F(PanelTest, WeaponPanelHoldsTheOwnedWeaponsInSlotOrder) {
    SetAllLevels(-1);
    ASSERT_EQ(BuildWeaponPanel(), 1);
    EXPECT_EQ(WeaponPanel().Count(), 2);
    EXPECT_EQ(WeaponPanel().Height(), 28);

    SetAllLevels(0);
    ASSERT_EQ(BuildWeaponPanel(), 1);
    EXPECT_EQ(WeaponPanel().Count(), 15);
    EXPECT_EQ(WeaponPanel().Height(), 210);
    EXPECT_STREQ(WeaponPanel().Button(13).Label(), "tomahawk");
    EXPECT_STREQ(WeaponPanel().Button(13).Tooltip(), "biG-1");
    EXPECT_STREQ(WeaponPanel().Button(10).Tooltip(), "mine layer");

    // Only the flame gun (its level entry 26) besides the two the Wraith always has.
    SetAllLevels(-1);
    Side().m_levels[26] = 2;
    ASSERT_EQ(BuildWeaponPanel(), 1);
    ASSERT_EQ(WeaponPanel().Count(), 3);
    EXPECT_EQ(WeaponPanel().Button(2).ReleaseParameter(), 9);
}

TEST_F(PanelTest, PointerIsHeldInsideTheOpenPanelAndTheExcessReported) {
    SetAllLevels(-1); // 28 pixels: the pointer rows are 304 to 330
    ASSERT_EQ(BuildWeaponPanel(), 1);
    LayoutWeaponPanel(1);
    OpenWeaponPanel();
    struct Case {
        int32_t x, y, dx, dy, heldX, heldY;
    } cases[] = {
        {600, 320, 0, 0, 600, 320},   {570, 320, -9, 0, 579, 320}, {650, 320, 13, 0, 637, 320},
        {600, 290, 0, -14, 600, 304}, {600, 340, 0, 10, 600, 330}, {560, 350, -19, 20, 579, 330},
    };
    for (const Case& c : cases) {
        gPointerX = c.x;
        gPointerY = c.y;
        int32_t dx = 99, dy = 99;
        ClampPointerToWeaponPanel(&dx, &dy);
        EXPECT_EQ(dx, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(dy, c.dy) << c.x << "," << c.y;
        EXPECT_EQ(gPointerX, c.heldX);
        EXPECT_EQ(gPointerY, c.heldY);
    }
}

// Over either open column the pointer is the 5 x 5 arrow in colour 169, its tip at the pointer, and
// its place is kept for the overlay to be put back there two frames on.
TEST_F(PanelTest, BothColumnsDrawTheArrowPointerAndMarkItsPlace) {
    SetAllLevels(0);
    ASSERT_EQ(BuildWeaponPanel(), 1);
    ASSERT_EQ(BuildCallInMenu(), 1);
    static constexpr uint8_t kArrow[5] = {0x08, 0x08, 0x0e, 0x1f, 0x0e}; // bit c: column c, from x - 3
    constexpr int32_t x = 600, y = 300;
    struct Column {
        void (*layout)(int32_t);
        void (*open)();
        void (*update)();
        void (*close)();
    } columns[] = {{LayoutWeaponPanel, OpenWeaponPanel, UpdateWeaponPanel, CloseWeaponPanel},
                   {LayoutCallInMenu, OpenCallInMenu, UpdateCallInMenu, CloseCallInMenu}};
    const std::vector<uint8_t> picture(640 * 480, 7);
    for (const Column& column : columns) {
        column.layout(1);
        column.open();
        SlideOut(column.update);
        gPointerX = x;
        gPointerY = y;
        ResetOverlayDirtyPoints();
        ClearBack();
        ++gCurrentTick;
        column.update();
        for (int32_t r = -3; r <= 4; ++r)
            for (int32_t c = -3; c <= 4; ++c) {
                const bool set = r >= 0 && c <= 1 && (kArrow[r] & (1 << (c + 3)));
                EXPECT_EQ(Back(x + c, y + r) == Palette565(169), set) << c << "," << r;
            }
        SetOverlayDirtyRect(0, 0); // the next frame's pointer
        ClearBack();
        RestoreOverlayRect(picture.data()); // the picture goes back at the nearest depth
        EXPECT_NE(GameCard().DepthAt(x, y), 0xFFFF) << "the pointer's place is put back";
        EXPECT_EQ(GameCard().DepthAt(x + 20, y), 0xFFFF);
        column.close();
        SlideOut(column.update);
    }
}

TEST_F(PanelTest, PanelSlidesUpFasterAndFasterAndReopensFromWhereItIs) {
    SetAllLevels(0); // 210 pixels: fully open at top 121
    ASSERT_EQ(BuildWeaponPanel(), 1);
    LayoutWeaponPanel(1);
    gPointerX = 600, gPointerY = 300; // the pointer on the open panel's frame
    OpenWeaponPanel();
    EXPECT_EQ(WraithCodes(), std::vector<int32_t>{kWraithFireOff});
    EXPECT_EQ(WeaponPanelFlag(0), 1);
    std::vector<int32_t> tops;
    for (int32_t i = 0; i < 5; ++i) {
        ++gCurrentTick;
        UpdateWeaponPanel();
        tops.push_back(gWeaponPanelRect.top);
    }
    // 12, 24, 36, 48, 60 pixels a frame after 1 to 5 ticks of sliding.
    EXPECT_EQ(tops, (std::vector<int32_t>{319, 295, 259, 211, 151}));
    SlideOut(UpdateWeaponPanel);
    EXPECT_EQ(gWeaponPanelRect.top, 121);
    EXPECT_EQ(gWeaponPanelRect.bottom, 331);
    EXPECT_EQ(InkIn(0, 0, 576, 479), 0);
    DumpCardBuffer(plat::FrameBuffer::Back, "weapon-panel");
    EXPECT_EQ(BackHash(), 6936907404280697736u); // the open panel's frame

    CloseWeaponPanel();
    EXPECT_EQ(WeaponPanelFlag(0), 0);
    EXPECT_EQ(WeaponPanelFlag(1), 1);
    ++gCurrentTick;
    UpdateWeaponPanel();
    ++gCurrentTick;
    UpdateWeaponPanel();
    const int32_t halfway = gWeaponPanelRect.top;
    EXPECT_EQ(halfway, 121 + 12 + 24);
    OpenWeaponPanel(); // still closing: it goes up again from here
    EXPECT_EQ(gWeaponPanelRect.top, halfway);
    ++gCurrentTick;
    UpdateWeaponPanel();
    EXPECT_EQ(gWeaponPanelRect.top, halfway - 12);

    CloseWeaponPanel();
    SlideOut(UpdateWeaponPanel);
    EXPECT_EQ(WeaponPanelFlag(1), 0); // down under the strip: the frame stops drawing it
    EXPECT_GE(gWeaponPanelRect.top, kPanelRestTop);
}

TEST_F(PanelTest, ChoosingAWeaponSelectsItsSlotAndClosesThePanel) {
    SetAllLevels(0);
    ASSERT_EQ(BuildWeaponPanel(), 1);
    LayoutWeaponPanel(1);
    OpenWeaponPanel();
    SlideOut(UpdateWeaponPanel);
    m_wraith->FlushCommands();

    // A release outside the pressed button chooses nothing but still ends the press.
    const HudRect r = WeaponPanel().ButtonRect(13);
    gPointerX = r.left;
    gPointerY = r.bottom; // the edges are inside
    EXPECT_EQ(WeaponPanelPress(), 1);
    gPointerY = r.bottom + 1;
    EXPECT_EQ(WeaponPanelRelease(), 1);
    EXPECT_TRUE(WraithCodes().empty());
    EXPECT_EQ(WeaponPanelFlag(0), 1);

    Choose(WeaponPanel(), 13, WeaponPanelPress, WeaponPanelRelease);
    const std::vector<CommandNode*> queued = Queue(m_wraith->m_queueHead);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->m_code, kWraithSelectSecondary);
    EXPECT_EQ(static_cast<MediumCommandNode*>(queued[0])->m_payload[0], 13);
    EXPECT_EQ(WeaponPanelFlag(0), 0);
    EXPECT_EQ(WeaponPanelFlag(1), 1);
    for (int32_t k = 0; k < WeaponPanel().Count(); ++k) EXPECT_EQ(WeaponPanel().Button(k).Pressed(), 0);
}

class CallInTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        m_citadel.m_owner = &Side();
        m_tankBuilding.m_type = 2;
        m_arriving.m_type = 1;
        m_arriving.m_state = Upgrade::kArriving;
        m_citadel.m_slots[0] = &m_tower;
        m_citadel.m_slots[1] = &m_tankBuilding;
        m_citadel.m_slots[2] = &m_arriving;
        Side().AddOwnedCitadel(&m_citadel);
    }
    void TearDown() override {
        Side().RemoveOwnedCitadel(&m_citadel);
        for (Upgrade*& slot : m_citadel.m_slots) slot = nullptr;
        PanelTest::TearDown();
    }
    // The ready counts as the menu draws them, with the Wraith this far from the tower (at the origin).
    std::vector<int32_t> CountsAt(float distance) {
        m_wraith->m_position[0] = distance;
        m_wraith->m_position[2] = 0.0f;
        int32_t counts[kCallInEntryCount];
        CountReadyCallIns(counts);
        return std::vector<int32_t>(counts, counts + kCallInEntryCount);
    }

    Citadel m_citadel;
    CitadelTurretUpgrade m_tower{&m_citadel, nullptr}; // three turrets to place
    Upgrade m_tankBuilding, m_arriving;
};

TEST_F(CallInTest, MenuHoldsTheEntriesTheSideCanCallIn) {
    SetAllLevels(0);
    ASSERT_EQ(BuildCallInMenu(), 1);
    EXPECT_EQ(Labels(CallInMenu()),
              (std::vector<std::string>{"soldier", "tank", "aav", "bomber", "killsat", "turret", "sams"}));
    EXPECT_EQ(CallInMenu().Height(), 98);
    char price[16];
    std::snprintf(price, sizeof price, "$%4d", Side().GetUnitPrice(kKindSamSite));
    EXPECT_STREQ(CallInMenu().Button(6).Tooltip(), price);

    SetAllLevels(-1);
    ASSERT_EQ(BuildCallInMenu(), 1);
    ASSERT_EQ(CallInMenu().Count(), 2);
    EXPECT_STREQ(CallInMenu().Button(0).Label(), "turret");
    EXPECT_EQ(CallInButtonEntry(1), kCallInSams);
    EXPECT_EQ(CallInMenu().Height(), 28);
}

TEST_F(CallInTest, ReadyCountsTakeFinishedBuildingsAndTheTurretsOfANearTower) {
    // tank building ready, the soldier building still arriving; the tower's three turrets only
    // within 14000 of the view.
    EXPECT_EQ(CountsAt(13000.0f), (std::vector<int32_t>{0, 1, 0, 0, 0, 3, 3}));
    EXPECT_EQ(CountsAt(15000.0f), (std::vector<int32_t>{0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(CallInTest, ChoicesQueueTheirSideCommandsWhateverTheCount) {
    SetAllLevels(0);
    ASSERT_EQ(BuildCallInMenu(), 1);
    LayoutCallInMenu(1);
    OpenCallInMenu();
    SlideOut(UpdateCallInMenu);
    ClearQueues();

    // Soldiers twice without closing (none ready: still queued), then a tank.
    Choose(CallInMenu(), 0, CallInMenuPress, CallInMenuRelease);
    Choose(CallInMenu(), 0, CallInMenuPress, CallInMenuRelease);
    Choose(CallInMenu(), 1, CallInMenuPress, CallInMenuRelease);
    EXPECT_EQ(SideCodes(),
              (std::vector<int32_t>{kCommandDeploySoldiers, kCommandDeploySoldiers, kCommandDeployTank}));
    EXPECT_EQ(static_cast<MediumCommandNode*>(Queue(Side().m_commandHead)[0])->m_payload[0], 4);
    EXPECT_EQ(CallInMenuFlag(0), 1); // the menu stays open

    // No target under the sight: the bomber is not called and the ticker says why (a kind 1 text).
    ClearQueues();
    CallInFromMenu(kCallInBomber);
    EXPECT_TRUE(SideCodes().empty());
    EXPECT_EQ(m_messages.Queued(1), 1);
    EXPECT_STREQ(m_messages.Newest(1), "no target found");
}

TEST_F(CallInTest, OpenMenuFrameShowsItsButtonsAndCounts) {
    SetAllLevels(0);
    ASSERT_EQ(BuildCallInMenu(), 1);
    LayoutCallInMenu(1);
    gPointerX = 600, gPointerY = 300; // the pointer on the open menu's frame
    OpenCallInMenu();
    SlideOut(UpdateCallInMenu);
    EXPECT_EQ(gCallInMenuRect.top, 331 - 98);
    EXPECT_GT(InkIn(578, 233, 638, 331), 0);
    EXPECT_EQ(InkIn(0, 0, 576, 479), 0);     // nothing left of the column
    EXPECT_EQ(InkIn(578, 334, 639, 479), 0); // nor under the strip
    EXPECT_EQ(CallInReadyCounts()[kCallInTank], 1);
    DumpCardBuffer(plat::FrameBuffer::Back, "call-in-menu");
    EXPECT_EQ(BackHash(), 12990505478886561004u);
}

} // namespace
