/*
 * Exercises the application window with a headless presenter, so that what would be shown can be
 * read back as numbers. The fixture starts the platform, installs the presenter, then creates the
 * window and a palette, and leaves them in globals the tests share. Tests show simple coloured
 * elements, call Redraw, and compare the primary surface, the back surface and the present count.
 * Teardown undoes the setup in reverse order.
 */
#include <algorithm>

#include "TestSupport.h"
#include "frame/AppWindow.h"
#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/ScreenElement.h"
#include "platform/Platform.h"
#include "platform/present/Presenter.h"

namespace {

// Paints its colour wherever it is asked to draw, and counts the calls.
class Patch : public ScreenElement {
public:
    Patch(int32_t depth, ScreenBox rect, uint8_t colour) : ScreenElement(0), m_colour(colour) {
        m_depth = depth;
        // Both rectangles start equal, so the first repaint covers just the place where the patch
        // is drawn.
        m_rect = m_repaintRect = rect;
    }
    int32_t Draw(plat::Surface8* surface, int32_t, int32_t, const ScreenBox* clip) override {
        plat::Rect r{std::max(clip->left, m_rect.left), std::max(clip->top, m_rect.top),
                     std::min(clip->right, m_rect.right), std::min(clip->bottom, m_rect.bottom)};
        // A clip that misses the patch gives an inverted or empty rectangle, which must not reach
        // Fill. The call is still counted below, since the tests ask whether the element was drawn
        // at all.
        if (r.left < r.right && r.top < r.bottom) surface->Fill(&r, m_colour);
        ++m_draws;
        return 1;
    }
    uint8_t m_colour;
    int m_draws = 0;
};

} // namespace

class AppWindowTest : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, {}});
        auto presenter = plat::Presenter::MakeHeadless();
        // The raw pointer is taken before ownership moves to Install. It stays usable until
        // TearDown installs nullptr.
        m_presenter = presenter.get();
        plat::Presenter::Install(std::move(presenter));
        gAppWindow = new AppWindow(nullptr, 0, 640, 480, 1);
        gDisplayPalette = MakePaletteFromBitmap(gDirectDraw, nullptr);
        SetPrimaryPalette(gDisplayPalette);
    }
    void TearDown() override {
        // The window goes first, while the presenter and the platform it was created under still
        // exist.
        delete gAppWindow;
        plat::Presenter::Install(nullptr);
        plat::StopPlatform();
        InTempFolder::TearDown();
    }
    // Follows m_next from m_first, so the result is the list order from lowest depth to highest.
    std::vector<int32_t> Depths() const {
        std::vector<int32_t> d;
        for (ScreenElement* e = gAppWindow->m_first; e; e = e->m_next) d.push_back(e->m_depth);
        return d;
    }
    plat::Presenter* m_presenter = nullptr;
};

TEST_F(AppWindowTest, OpensTheDisplayAndOrdersElementsByDepth) {
    ASSERT_NE(gPrimarySurface, nullptr);
    EXPECT_EQ(gPrimarySurface->Width(), 640);
    EXPECT_EQ(gPrimarySurface->Height(), 480);
    EXPECT_EQ(gScreenWidth, 640);
    EXPECT_EQ(gAppWindow->m_screenRect.right, 640);
    EXPECT_EQ(gAppWindow->m_first, nullptr); // no pack, so no start picture

    Patch first(5, {0, 0, 10, 10}, 1), second(3, {0, 0, 10, 10}, 2), third(5, {0, 0, 10, 10}, 3);
    first.Show();
    second.Show();
    third.Show();
    EXPECT_EQ(Depths(), (std::vector<int32_t>{3, 5, 5}));
    EXPECT_EQ(gAppWindow->m_first->m_next, &third); // equal depth goes below the earlier one
    EXPECT_EQ(gAppWindow->m_last, &first);
    third.Hide();
    EXPECT_EQ(Depths(), (std::vector<int32_t>{3, 5}));
    // A second Hide finds nothing to take out of the list and reports 0.
    EXPECT_EQ(third.Hide(), 0);
}

TEST_F(AppWindowTest, RedrawCopiesOnlyTheDirtyElementsRectangle) {
    // The point (150, 120) lies inside the box and (0, 0) only on the backdrop, so these two
    // probes tell the elements apart.
    Patch back(0, {0, 0, 640, 480}, 10), box(1, {100, 100, 200, 150}, 20);
    back.Show();
    box.Show();
    ASSERT_EQ(gAppWindow->Redraw(), 1); // first time: everything
    EXPECT_EQ(gPrimarySurface->At(0, 0), 10);
    EXPECT_EQ(gPrimarySurface->At(150, 120), 20);
    const uint32_t shown = m_presenter->PresentCount();

    // Scribble on the back buffer outside the box: a partial redraw must not copy it.
    plat::Rect corner{0, 0, 5, 5};
    // If the next pass copied the whole back buffer, the primary surface would show 99 at (0, 0)
    // instead of 10.
    gBackSurface->Fill(&corner, 99);
    box.m_colour = 30;
    box.Invalidate();
    back.m_draws = 0;
    ASSERT_EQ(gAppWindow->Redraw(), 1);
    EXPECT_EQ(back.m_draws, 0);
    EXPECT_EQ(gPrimarySurface->At(150, 120), 30);
    EXPECT_EQ(gPrimarySurface->At(0, 0), 10);
    EXPECT_GT(m_presenter->PresentCount(), shown);

    // A moved element repaints where it was, with what lies below when it asks for that.
    box.m_repaintBelow = 1;
    // The old place at (150, 120) must fall back to colour 10, which takes exactly one draw of the
    // backdrop.
    box.MoveTo(300, 300, 1);
    gAppWindow->Redraw();
    EXPECT_EQ(gPrimarySurface->At(150, 120), 10);
    EXPECT_EQ(back.m_draws, 1);

    // A lost screen is restored and repainted whole.
    gDirectDraw->LoseAllSurfaces();
    gAppWindow->Redraw();
    EXPECT_EQ(gPrimarySurface->At(0, 0), 10);
    EXPECT_EQ(gPrimarySurface->At(639, 479), 10);

    // A palette change alone reaches the screen at the next pass.
    const uint32_t before = m_presenter->PresentCount();
    plat::PaletteEntry red{255, 0, 0, 0};
    // Entry 10 is the backdrop's colour. No pixel value changes, yet the frame must be shown once
    // more with that index now red.
    gDisplayPalette->Set(10, 1, &red);
    gAppWindow->Redraw();
    EXPECT_EQ(m_presenter->PresentCount(), before + 1);
    EXPECT_EQ(m_presenter->LastFrame()[0], 0xFFFF0000u);

    gAppWindow->ClearScreen();
    EXPECT_EQ(gPrimarySurface->At(0, 0), 0);
    EXPECT_EQ(gBackSurface->At(0, 0), 0);
}

TEST_F(AppWindowTest, MeasuresWrappedTextAndHandsOutDrawingSurfaces) {
    const char* text = "Several words that will not fit on one line of a narrow box";
    const int32_t one = MeasureTextHeight("Word", 200, 5, 0);
    ASSERT_GT(one, 0);
    EXPECT_GT(MeasureTextHeight(text, 200, 5, 0), one);
    EXPECT_EQ(MeasureTextHeight(text, 5000, 5, 0), one);

    for (int i = 0; i < kDrawingSurfaceSlots; ++i) EXPECT_EQ(gAppWindow->AddDrawingSurface(32, 16), i);
    EXPECT_EQ(gAppWindow->AddDrawingSurface(32, 16), -1);
    // With the table full, the freed number is the one free slot, so the next request must get 3
    // again. The width of 8 shows that it holds a new surface and not the earlier 32 wide one.
    gAppWindow->FreeDrawingSurface(3);
    EXPECT_EQ(gAppWindow->AddDrawingSurface(8, 8), 3);
    EXPECT_EQ(gAppWindow->GetDrawingSurface(3)->m_surface->Width(), 8);
    EXPECT_EQ(IsDrawingSurfaceSlot(14), 1);
    EXPECT_EQ(IsDrawingSurfaceSlot(15), 0);
}
