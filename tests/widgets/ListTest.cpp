/*
 * Exercises scrolling, selection, paging and the drop-down button on lists of small bitmap
 * buttons. The fixture's pack gives each button state and the scroll handle a solid colour index
 * of its own, so one pixel read back tells what was drawn there. MakeList places, fills, shows and
 * activates a list; the tests then play mouse input or send messages and check rectangles, states
 * and pixels. Each test deletes its list but not the items still in it, while an item taken out is
 * deleted by the test.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include "WidgetFixture.h"
#include "audio/SoundEntry.h"
#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/BitmapButton.h"
#include "frame/ListBox.h"
#include "frame/ListButton.h"
#include "frame/Picture.h"
#include "frame/TextListBox.h"
#include "platform/audio/headless/HeadlessAudio.h"

namespace {

constexpr uint32_t kMove = plat::WM_MOUSEMOVE, kDown = plat::WM_LBUTTONDOWN, kUp = plat::WM_LBUTTONUP;
constexpr uint8_t kHandleInk = 60, kNormalInk = 40, kRolloverInk = 41, kPressedInk = 42;

std::vector<int32_t> gClicks;
int32_t Clicked(BitmapButton*, int32_t, int32_t param) {
    // MakeList passes the item's index as this parameter, so gClicks reads as a list of item
    // numbers.
    gClicks.push_back(param);
    return 1;
}

} // namespace

// Lists of 40 x 10 buttons over shared pictures; the list is 100 x 50 at (100, 100) with an 8 x 20
// handle.
class ListTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        PackWriter pack;
        pack.Add("media\\dibs\\misc\\scrollbar.bmp", SolidBmp(8, 20, kHandleInk));
        pack.Add("media\\dibs\\misc\\scrollsw.bmp", SolidBmp(20, 8, kHandleInk));
        AddButtonPictures(pack, 40, 10, kNormalInk, kRolloverInk, kPressedInk);
        UsePack(pack);
        m_normal = std::make_unique<Picture>("media\\dibs\\n.bmp");
        m_rollover = std::make_unique<Picture>("media\\dibs\\r.bmp");
        m_pressed = std::make_unique<Picture>("media\\dibs\\p.bmp");
        gClicks.clear();
    }
    // Each item has pictures of its own: a picture is drawn where its button last moved it.
    static BitmapButton* Item(int32_t param) {
        auto* b = new BitmapButton(0);
        b->LoadPictures("media\\dibs\\n.bmp", "media\\dibs\\r.bmp", "media\\dibs\\p.bmp", nullptr);
        b->SetCallbacks(Clicked, param, nullptr, 0, nullptr);
        return b;
    }
    ListBox* MakeList(int32_t flags, int32_t items) {
        auto* list = new ListBox(50, flags, nullptr, nullptr);
        list->SetWidth(100);
        list->SetHeight(50);
        list->MoveTo(100, 100, 0);
        for (int32_t i = 0; i < items; ++i) list->AddItem(Item(i));
        list->Show();
        list->Activate();
        return list;
    }
    std::unique_ptr<Picture> m_normal, m_rollover, m_pressed;
};

TEST_F(ListTest, ItemsStackAndTheHandleFollowsTheScroll) {
    ListBox* list = MakeList(kListScrollBar, 10);
    EXPECT_EQ(list->GetItem(3)->m_rect.top, 130);
    EXPECT_EQ(list->GetItem(10), nullptr);
    // Ten items of 10 pixels need 100, and the list shows 50.
    EXPECT_EQ(list->m_verticalOverflow, 50);
    EXPECT_EQ(list->m_itemArea.right, 191); // less the handle column and one pixel once active
    EXPECT_EQ(list->m_handleRect.top, 100);

    // The handle travels 50 - 20 = 30 pixels while the items travel 50. Scrolled fully down, it
    // therefore stands at 100 + 30.
    list->ScrollIntoView(list->GetItem(9));
    EXPECT_EQ(list->GetItem(9)->m_rect.bottom, 150);
    EXPECT_EQ(list->m_handleRect.top, 130);
    list->ScrollIntoView(list->GetItem(2)); // above the visible part: its top comes to the list's top
    EXPECT_EQ(list->GetItem(2)->m_rect.top, 100);
    // Item 2 lies 20 pixels into the list, so the handle stands 20 * 30 / 50 = 12 below the top.
    EXPECT_EQ(list->m_handleRect.top, 100 + 20 * 30 / 50);
    Pump();
    EXPECT_EQ(Pixel(195, list->m_handleRect.top + 1), kHandleInk);
    EXPECT_EQ(Pixel(110, 101), kNormalInk);
    delete list;
}

TEST_F(ListTest, TrackClicksPageAndAFittingListIgnoresThem) {
    ListBox* list = MakeList(kListScrollBar, 10);
    Play({{kDown, 195, 140}, {kUp, 195, 140}}); // below the handle: up by 50/30 x 20 pixels
    EXPECT_EQ(list->GetItem(0)->m_rect.top, 100 - 33);
    EXPECT_EQ(list->m_handleRect.top, 100 + 33 * 30 / 50);
    Play({{kDown, 195, 100}, {kUp, 195, 100}}); // above it, nearer than a handle height to the top
    // The handle stood 19 pixels below the top, as 33 * 30 / 50 is cut to 19. Moving it those 19
    // scrolls the items by 19 * 50 / 30 = 31, so item 0 ends at 98, not 100: the integer divisions
    // lose two pixels on the round trip.
    EXPECT_EQ(list->GetItem(0)->m_rect.top, 100 - 33 + 31);
    delete list;

    ListBox* fits = MakeList(kListScrollBar, 3);
    // Three items take 30 of the 50 pixels, so neither a track click nor a drag of the handle has
    // anything to scroll.
    Play({{kDown, 195, 140}, {kUp, 195, 140}, {kDown, 195, 105}, {kMove, 195, 140}, {kUp, 195, 140}});
    EXPECT_EQ(fits->GetItem(0)->m_rect.top, 100);
    EXPECT_EQ(fits->m_handleRect.top, 100);
    delete fits;
}

TEST_F(ListTest, DraggingTheHandleScrollsAndAReleaseAnywhereEndsIt) {
    ListBox* list = MakeList(kListScrollBar, 10);
    EventDispatcher* screen = gDispatcher;
    // The handle is grabbed 5 pixels below its top and keeps that distance: with the pointer at
    // 120 its top is at 115, and the items have moved up by 15 * 50 / 30 = 25.
    Play({{kMove, 195, 105}, {kDown, 195, 105}, {kMove, 195, 120}});
    EXPECT_NE(gDispatcher, screen);
    EXPECT_EQ(list->m_handleRect.top, 115);
    EXPECT_EQ(list->GetItem(0)->m_rect.top, 100 - 15 * 50 / 30);
    Play({{kMove, 400, 400}}); // past the end: the handle stops with its bottom on the list's
    EXPECT_EQ(list->m_handleRect.top, 130);
    EXPECT_EQ(list->GetItem(9)->m_rect.bottom, 150);
    Play({{kUp, 400, 400}});
    EXPECT_EQ(gDispatcher, screen);
    Play({{kMove, 195, 110}});
    EXPECT_EQ(list->GetItem(9)->m_rect.bottom, 150); // no longer dragging
    delete list;
}

// The drag's sound loops at a pitch that follows the pointer's speed (capped at 10 pixels a move),
// stops on the first frame after the pointer has rested half a second, starts again with the next
// move, and stops with the release.
TEST_F(ListTest, DraggingLoopsTheScrollSoundAtThePointersSpeedUntilItRests) {
    // The scroll sound comes from a generated pack. When the variable is unset or empty, or the
    // pack is not there, the test is skipped, not failed.
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    if (!folder || !*folder || !std::filesystem::exists(std::filesystem::path(folder) / "halvoren.cln"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    OpenResourcePackAt((std::filesystem::path(folder) / "halvoren.cln").c_str());
    SoundInit();
    constexpr int32_t kScrollRow = 144; // a front-end row
    // The sounds must be loaded while the generated pack is open, because the test's own pack
    // replaces it before the list and its pictures are made.
    gSoundManager.LoadGroup(kSoundGroupFrontEnd);
    ASSERT_NE(gSoundManager.Entry(kScrollRow), nullptr);
    const double base = gSoundManager.Entry(kScrollRow)->m_baseFrequency;
    OpenResourcePackAt("halvoren.cln"); // the test's own pictures again
    plat::Mixer& mixer = plat::HeadlessSound()->m_mixer;
    // Drops what the mixer has recorded so far, so that the events read at the end belong to the
    // drag.
    mixer.TakeEvents();

    ListBox* list = MakeList(kListScrollBar, 10);
    list->m_scrollSound = kScrollRow;
    Play({{kMove, 195, 105}, {kDown, 195, 105}, {kMove, 195, 108}}); // 3 pixels
    Play({{kMove, 195, 125}});                                       // 17 pixels, counted as 10
    h->m_clock.Advance(600);
    Pump(); // the rest is seen
    Pump(); // and the sound stops
    Play({{kMove, 195, 127}});
    Play({{kUp, 195, 127}});

    std::vector<std::string> starts;
    std::vector<int32_t> frequencies;
    for (const plat::AudioEvent& e : mixer.TakeEvents()) {
        if (e.kind == plat::AudioEventKind::Play) starts.push_back(e.value ? "loop" : "once");
        if (e.kind == plat::AudioEventKind::Stop) starts.push_back("stop");
        if (e.kind == plat::AudioEventKind::Frequency) frequencies.push_back(e.value);
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"loop", "stop", "loop", "stop"}));
    ASSERT_GE(frequencies.size(), 3u);
    // The pitch is the pixels moved times 0.07692308 plus 0.2: about 0.43 for 3 pixels, 0.97 for
    // the capped 10 and 0.35 for the last move of 2. The tolerance of 1.0 covers the recorded
    // frequencies being whole numbers.
    const float pitches[] = {3 * 0.07692308f + 0.2f, 10 * 0.07692308f + 0.2f, 2 * 0.07692308f + 0.2f};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(frequencies[i], base * pitches[i], 1.0) << i;
    delete list;
    SoundShutdown();
}

TEST_F(ListTest, StickySelectionFiresOnceAndStaysDown) {
    ListBox* list = MakeList(kListRollover | kListClickSelect | kListSticky, 4);
    // Items are 10 pixels tall from y 100, so 115 lies on item 1 and 135, used further down, on
    // item 3.
    Play({{kMove, 110, 115}});
    EXPECT_EQ(list->m_hot, list->GetItem(1));
    EXPECT_EQ(list->GetItem(1)->m_state, kStateRollover);
    Play({{kDown, 110, 115}, {kUp, 110, 115}});
    EXPECT_EQ(gClicks, (std::vector<int32_t>{1}));
    EXPECT_EQ(list->m_selected, list->GetItem(1));
    EXPECT_EQ(list->GetItem(1)->m_state, kStatePressed);
    // A second click on the selected item neither fires its callback again nor releases it.
    Play({{kDown, 110, 115}, {kUp, 110, 115}, {kMove, 110, 135}});
    EXPECT_EQ(gClicks, (std::vector<int32_t>{1}));
    EXPECT_EQ(list->GetItem(1)->m_state, kStatePressed); // the selected one keeps its look
    // Choosing another item is what lets the old one go back to its normal look.
    Play({{kDown, 110, 135}, {kUp, 110, 135}});
    EXPECT_EQ(gClicks, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(list->GetItem(1)->m_state, kStateNormal);
    EXPECT_EQ(list->GetItem(3)->m_state, kStatePressed);
    EXPECT_EQ(Pixel(110, 135), kPressedInk);
    EXPECT_EQ(Pixel(110, 115), kNormalInk);
    delete list;
}

TEST_F(ListTest, RemovedItemIsNeitherDrawnNorHitAndTheOthersStay) {
    ListBox* list = MakeList(kListClickSelect, 3);
    Control* middle = list->GetItem(1);
    list->RemoveItem(middle);
    // The indexes close up after a removal but the positions do not: the former third item is now
    // number 1 and still stands at 120, leaving a gap from 110.
    EXPECT_EQ(list->GetItem(1)->m_rect.top, 120);
    EXPECT_EQ(list->ItemAt(110, 115), nullptr);
    Play({{kDown, 110, 115}, {kUp, 110, 115}});
    EXPECT_TRUE(gClicks.empty());
    // With the whole screen drawn anew, a zero in the gap shows that the item is no longer drawn,
    // not merely that its old pixels were left alone.
    gFullRedraw = 1;
    Pump();
    EXPECT_EQ(Pixel(110, 115), 0);
    // RemoveItem only detaches the item, so it has to be deleted separately from the list.
    delete middle;
    delete list;
}

TEST_F(ListTest, PagingMessagesScrollSmoothlyAndStopAtTheEnds) {
    auto* list = new TextListBox(60, 0, nullptr);
    list->SetWidth(100);
    list->SetHeight(50);
    list->MoveTo(100, 100, 0);
    for (int32_t i = 0; i < 10; ++i) list->AddItem(Item(i));
    list->Show();
    list->Activate();
    EXPECT_EQ(gDispatcher->Send(60, kPageVertical, 1), 1); // already at the top: nothing to do
    EXPECT_EQ(list->m_smooth, 0);
    gDispatcher->Send(60, kPageVertical, -1);
    // -1 pages towards the end of the list. The target is a signed distance, not a position: the
    // items are to move up by 10.
    EXPECT_EQ(list->m_target, -10);
    std::vector<int32_t> tops;
    // The count of 8 keeps the loop finite should the scroll never end.
    for (int i = 0; i < 8 && list->m_smooth; ++i) {
        gDispatcher->Tick();
        tops.push_back(list->GetItem(0)->m_rect.top);
    }
    // Each tick moves 2 pixels, so five ticks cover the 10. The sixth finds nothing left and
    // clears m_smooth, which is why 90 appears twice.
    EXPECT_EQ(tops, (std::vector<int32_t>{98, 96, 94, 92, 90, 90}));
    EXPECT_EQ(list->m_smooth, 0);
    // A second page before the first ends finishes the first at once.
    gDispatcher->Send(60, kPageVertical, -1);
    gDispatcher->Send(60, kPageVertical, 1);
    // The first page starts at 90 and is completed to 80 when the second arrives; the second then
    // has its own distance of 10 back down.
    EXPECT_EQ(list->GetItem(0)->m_rect.top, 80);
    EXPECT_EQ(list->m_target, 10);
    delete list;
}

TEST_F(ListTest, DropDownChoosesAnItemOrClosesKeepingTheLastChoice) {
    auto* button = new ListButton(300, "media\\dibs\\n.bmp", "media\\dibs\\r.bmp", "media\\dibs\\p.bmp",
                                  nullptr, 400, 300, 0, nullptr, nullptr, 100, 50, nullptr);
    for (int32_t i = 0; i < 3; ++i) {
        BitmapButton* item = Item(0);
        // The items report to 300, the button's own id, with a choice counted from 1.
        item->SetMessages(300, kListButtonClose, i + 1, kNoMessage, 0);
        button->m_list->AddItem(item);
    }
    button->MoveTo(100, 300, 0);
    button->Show();
    button->Activate();
    EventDispatcher* screen = gDispatcher;
    EXPECT_EQ(button->m_list->m_rect.top, 324); // under the face, wherever the button is

    Play({{kMove, 105, 305}, {kDown, 105, 305}, {kUp, 105, 305}});
    ASSERT_TRUE(button->IsOpen());
    // An open list brings its own dispatcher, and closing it by either way puts the screen's back.
    EXPECT_NE(gDispatcher, screen);
    EXPECT_TRUE(button->m_list->m_shown);
    // The list starts at y 324 with items 10 pixels tall, so 340 falls on the second, which covers
    // 334 to 343.
    Play({{kMove, 410, 340}, {kDown, 410, 340}, {kUp, 410, 340}}); // the second item
    EXPECT_FALSE(button->IsOpen());
    EXPECT_EQ(gDispatcher, screen);
    EXPECT_EQ(button->m_chosen, button->m_list->GetItem(1));
    EXPECT_FALSE(button->m_list->m_shown);
    EXPECT_EQ(Pixel(405, 302), kRolloverInk); // the choice shows on the face

    Play({{kMove, 105, 305}, {kDown, 105, 305}, {kUp, 105, 305}});
    ASSERT_TRUE(button->IsOpen());
    Play({{kMove, 20, 20}, {kDown, 20, 20}, {kUp, 20, 20}}); // outside the list
    EXPECT_FALSE(button->IsOpen());
    EXPECT_EQ(button->m_chosen, button->m_list->GetItem(1));
    delete button;
}
