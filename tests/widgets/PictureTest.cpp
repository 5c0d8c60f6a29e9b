/*
 * Checks how pictures, animations, labels and click regions draw and react, first in the window
 * and then through the 3D card's copy function. The window tests read colour indexes back over a
 * backdrop of index 77, so a place where nothing was drawn can be told from a drawn one. The card
 * tests set gGlideDrawing, install RecordCardCopy and call Draw directly with a clip and no
 * surface, then inspect the recorded copies. Both settings are global, so their fixture undoes
 * them before the base fixture is torn down.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "WidgetFixture.h"
#include "frame/AnimatedPicture.h"
#include "frame/CardImageCopy.h"
#include "frame/Control.h"
#include "frame/Picture.h"
#include "frame/ScreenFont.h"
#include "frame/ScreenRegion.h"
#include "frame/TextLabel.h"
#include "platform/gdi/Canvas8.h"

namespace {

// A solid backdrop under the pictures, so transparency shows.
class Backdrop : public ScreenElement {
public:
    explicit Backdrop(uint8_t colour) : ScreenElement(0), m_colour(colour) {
        m_rect = m_repaintRect = {0, 0, 640, 480};
        // The negative depth is what puts it beneath the pictures, in whatever order the elements
        // are shown.
        m_depth = -10;
    }
    int32_t Draw(plat::Surface8* surface, int32_t, int32_t, const ScreenBox* clip) override {
        // Fills no more than the clip, so that a partial repaint leaves the rest of the screen as
        // it was.
        plat::Rect r{clip->left, clip->top, clip->right, clip->bottom};
        surface->Fill(&r, m_colour);
        return 1;
    }
    uint8_t m_colour;
};

constexpr uint8_t kBackdrop = 77;

} // namespace

class PictureTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        PackWriter pack;
        // 8 x 4: a frame of index 9 round an inside of index 20 + x.
        pack.Add("media\\dibs\\ring.bmp", PatternBmp(8, 4, [](int32_t x, int32_t y) {
                     // Each inside column has an index of its own, 21 to 26, so a pixel read back
                     // also tells which column of the picture it came from.
                     return (x == 0 || y == 0 || x == 7 || y == 3) ? 9 : 20 + x;
                 }));
        pack.Add("media\\dibs\\spin00.bmp", SolidBmp(4, 4, 30));
        pack.Add("media\\dibs\\spin01.bmp", SolidBmp(4, 4, 31));
        pack.Add("media\\dibs\\spin02.bmp", SolidBmp(4, 4, 32));
        UsePack(pack);
        m_backdrop.Show();
    }
    void TearDown() override {
        // The backdrop is a member and is destroyed only after TearDown, so it has to leave the
        // screen before the base fixture is taken down.
        m_backdrop.Hide();
        WidgetFixture::TearDown();
    }
    Backdrop m_backdrop{kBackdrop};
};

TEST_F(PictureTest, BitmapPictureTakesItsSizeAndDrawsWhereItIs) {
    Picture p("media\\dibs\\ring.bmp");
    EXPECT_EQ(p.m_rect.right, 8);
    EXPECT_EQ(p.m_rect.bottom, 4);
    p.MoveTo(100, 50, 0);
    p.Show();
    Pump();
    struct Probe {
        int32_t x, y;
        uint8_t index;
    };
    // With the picture at (100, 50), x 103 is column 3 and reads 20 + 3. The last two probes lie
    // one pixel outside its right and left edges.
    for (const Probe& probe : std::vector<Probe>{{100, 50, 9},
                                                 {103, 51, 23},
                                                 {106, 52, 26},
                                                 {107, 53, 9},
                                                 {108, 52, kBackdrop},
                                                 {99, 50, kBackdrop}})
        EXPECT_EQ(Pixel(probe.x, probe.y), probe.index) << probe.x << "," << probe.y;

    p.SetTransparency(kPictureKeyed); // the key is the top-left pixel's index, 9
    // The backdrop must be drawn again under the picture, or the opaque frame from the first pass
    // could still be on the screen.
    gFullRedraw = 1;
    Pump();
    EXPECT_EQ(Pixel(100, 50), kBackdrop);
    EXPECT_EQ(Pixel(103, 51), 23);

    p.SetTransparency(kPictureOpaque);
    // The visible part is given in screen coordinates and its right edge is excluded: columns 102
    // and 103 show, 104 does not.
    p.SetVisibleRect(102, 0, 104, 480);
    gFullRedraw = 1;
    Pump();
    EXPECT_EQ(Pixel(101, 51), kBackdrop);
    EXPECT_EQ(Pixel(102, 51), 22);
    EXPECT_EQ(Pixel(104, 51), kBackdrop);
    p.Hide();
}

TEST_F(PictureTest, MissingBitmapLeavesAnEmptyPictureThatDrawsNothing) {
    Picture p("nowhere.bmp");
    EXPECT_EQ(p.m_surface, nullptr);
    EXPECT_EQ(p.m_rect.right, 0);
    EXPECT_EQ(p.SetImage("also-missing.bmp"), 0);
    ScreenBox clip{0, 0, 10, 10};
    // An empty picture returns 0 without using the surface, which is null here.
    EXPECT_EQ(p.Draw(nullptr, 0, 0, &clip), 0);
    // A name longer than the buffer is cut, never written past it.
    std::string longName(300, 'x');
    EXPECT_EQ(p.SetImage(longName.c_str()), 0);
    EXPECT_EQ(std::strlen(p.m_name), size_t(kPictureNameSize - 1));
}

TEST_F(PictureTest, LostSurfaceReloadsItsBitmapWhenDrawn) {
    Picture p("media\\dibs\\ring.bmp");
    p.Show();
    p.m_surface->Lose();
    // The pixels are wiped as well, so index 23 can come back only from reading the bitmap again.
    p.m_surface->Fill(nullptr, 0);
    gFullRedraw = 1;
    Pump();
    EXPECT_EQ(Pixel(3, 1), 23);
    p.Hide();
}

TEST_F(PictureTest, AnimationWrapsOrStopsAtItsEnds) {
    AnimatedPicture a;
    // The name is a stem: the frames are the pack's entries with two digits and the extension
    // added, spin00 to spin02.
    EXPECT_EQ(a.SetImage("media\\dibs\\spin"), 1);
    EXPECT_EQ(a.m_frameCount, 3);
    a.MoveTo(10, 10, 0);
    a.Show();
    std::vector<int32_t> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(a.NextFrame());
    // NextFrame advances first and then returns the new index, so from frame 0 the first answer is
    // 1. The fourth call leaves frame 1 showing, whose colour is 31.
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 0, 1}));
    Pump();
    EXPECT_EQ(Pixel(11, 11), 31);
    // After this call the animation no longer wraps: past the last frame NextFrame gives -1 and
    // the current frame stays at 2.
    a.SetStep(1);
    EXPECT_EQ(a.NextFrame(), 2);
    EXPECT_EQ(a.NextFrame(), -1);
    EXPECT_EQ(a.m_currentFrame, 2);
    a.Hide();

    AnimatedPicture none;
    none.SetImage("media\\dibs\\absent");
    EXPECT_EQ(none.m_frameCount, 0);
    EXPECT_EQ(none.NextFrame(), -1);
    ScreenBox clip{0, 0, 10, 10};
    EXPECT_EQ(none.Draw(nullptr, 0, 0, &clip), 0);
}

TEST_F(PictureTest, LabelSizesToItsTextAndIsTransparentOnlyOnBackgroundZero) {
    ASSERT_NE(gAppWindow->GetFont(0), nullptr) << "no font file installed";
    // A width of -1 makes the label fit its text, and the height of 99 is then not kept either.
    // The last argument is the background index.
    TextLabel fitted("WIDE TEXT", 255, 255, 255, 0, -1, 99, 0, 0, 0);
    const int32_t width = fitted.m_rect.right, height = fitted.m_rect.bottom;
    EXPECT_GT(width, 30);
    EXPECT_GT(height, 5);
    EXPECT_LT(height, 99);
    TextLabel longer("WIDE TEXT AND MORE", 255, 255, 255, 0, -1, 99, 0, 0, 0);
    EXPECT_GT(longer.m_rect.right, width);

    // Given the fitted label's measured size, this one covers the same area, so the pixels of the
    // two can be counted alike.
    TextLabel boxed("WIDE TEXT", 255, 255, 255, 0, width, height, 0, 0, 5);
    boxed.MoveTo(0, 100, 0);
    fitted.MoveTo(0, 200, 0);
    fitted.Show();
    boxed.Show();
    Pump();
    // Counts the pixels of one index in a label's area starting at the given row. The area less
    // its background count is the number of pixels the letters cover.
    auto count = [&](int32_t top, uint8_t index) {
        int n = 0;
        for (int32_t y = top; y < top + height; ++y)
            for (int32_t x = 0; x < width; ++x) n += Pixel(x, y) == index;
        return n;
    };
    const int inkBoxed = width * height - count(100, 5);
    const int inkFitted = width * height - count(200, kBackdrop);
    EXPECT_GT(inkBoxed, 10);
    EXPECT_EQ(inkBoxed, inkFitted); // the same letters, over the backdrop or over the box
    EXPECT_EQ(count(200, 5), 0);

    // Emptied, a label shows nothing: over the backdrop, or its box alone.
    EXPECT_EQ(fitted.SetText("", 0), 0);
    EXPECT_STREQ(fitted.Text(), "");
    EXPECT_EQ(boxed.SetText("", 0), 0);
    Pump();
    EXPECT_EQ(count(200, kBackdrop), width * height);
    EXPECT_EQ(count(100, 5), width * height);
    fitted.Hide();
    boxed.Hide();
}

namespace {
int gRegionCalls = 0;
// The checks inside run only if the region calls back, so the test also checks the number of
// calls.
int32_t CountRegion(ScreenRegion*, int32_t event, int32_t param) {
    ++gRegionCalls;
    EXPECT_EQ(event, kEventButtonUp);
    EXPECT_EQ(param, -1);
    return 1;
}

class Receiver : public ScreenObject {
public:
    // The id is the one the sending region addresses its message to.
    Receiver() : ScreenObject(4242) {}
    int32_t OnMessage(int32_t param) {
        m_params.push_back(param);
        return 1;
    }
    std::vector<int32_t> m_params;
};
} // namespace

TEST_F(PictureTest, ClickRegionSendsItsMessageOrCallsItsFunctionOnRelease) {
    Receiver receiver;
    // The handler is stored as a method of the base class, so it must be registered together with
    // an object that really is a Receiver.
    gDispatcher->AddHandler(&receiver, 900, static_cast<MessageMethod>(&Receiver::OnMessage));
    ScreenRegion sends(1, 4242, 900, 17);
    sends.SetRect(10, 10, 50, 50);
    sends.Activate();
    ScreenRegion calls(2, CountRegion);
    calls.SetRect(100, 10, 150, 50);
    calls.Activate();
    // With neither a message nor a function, a click on this region must simply pass.
    ScreenRegion silent(3, nullptr);
    silent.SetRect(200, 10, 250, 50);
    silent.Activate();
    gRegionCalls = 0;
    Play({{plat::WM_LBUTTONDOWN, 20, 20},
          {plat::WM_LBUTTONUP, 20, 20},
          {plat::WM_LBUTTONDOWN, 120, 20},
          {plat::WM_LBUTTONUP, 120, 20},
          {plat::WM_LBUTTONDOWN, 220, 20},
          {plat::WM_LBUTTONUP, 220, 20}});
    EXPECT_EQ(receiver.m_params, (std::vector<int32_t>{17}));
    EXPECT_EQ(gRegionCalls, 1);
    sends.Deactivate();
    Play({{plat::WM_LBUTTONDOWN, 20, 20}, {plat::WM_LBUTTONUP, 20, 20}});
    EXPECT_EQ(receiver.m_params.size(), 1u);
    // The receiver is a local object, so its handler must go before the test returns, or the
    // dispatcher would keep a pointer to a dead object.
    gDispatcher->RemoveOwner(&receiver, 0);
}

namespace {

// What the 3D card was asked to copy.
struct CardCopy {
    ScreenBox source, destination;
    int32_t pitch, rows;
    uint8_t firstPixel;
    float depth;
    bool keyed;
};
std::vector<CardCopy> gCardCopies;
bool gCardAnswers = true;
bool RecordCardCopy(const ScreenBox& source, const ScreenBox& destination, const CardImage& image,
                    float depth, bool keyed) {
    // The first pixel is found through the pitch, as rows may be longer than the picture is wide.
    // It is read during the call, so no record refers to the image afterwards.
    gCardCopies.push_back({source, destination, image.pitch, image.rows,
                           image.pixels[source.top * image.pitch + source.left], depth, keyed});
    // The answer is set by the test, which lets it play a card that refuses the copy.
    return gCardAnswers;
}

bool operator==(const ScreenBox& a, const ScreenBox& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// Over the 3D view the card copies the part of the picture under the clip, at depth 0.5, keyed as
// the picture is; a stretched picture hands over its whole image; a refused copy asks for a full
// redraw.
class CardPictureTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        gGlideDrawing = 1;
        SetCardImageCopy(RecordCardCopy);
        gCardCopies.clear();
        gCardAnswers = true;
        // Cleared after the base set-up, so that a later 1 comes from the drawing under test.
        gFullRedraw = 0;
    }
    void TearDown() override {
        SetCardImageCopy(nullptr);
        gGlideDrawing = 0;
        PictureTest::TearDown();
    }
};

TEST_F(CardPictureTest, PicturesAreCopiedByTheCard) {
    Picture p("media\\dibs\\ring.bmp");
    p.MoveTo(100, 50, 0);
    // Less the picture's position (100, 50), this clip is the source box {2, 1, 6, 4}, whose first
    // pixel is in column 2 and so has index 22.
    const ScreenBox clip{102, 51, 106, 54};
    struct Case {
        int32_t mode, stretch;
        ScreenBox source;
        bool keyed;
    };
    // Stretching comes either from the mode itself or from m_stretch beside another mode. Both
    // hand over the whole 8 x 4 image, whose first pixel is the frame's 9.
    const Case cases[] = {{kPictureOpaque, 0, {2, 1, 6, 4}, false},
                          {kPictureKeyed, 0, {2, 1, 6, 4}, true},
                          {kPictureStretch, 0, {0, 0, 8, 4}, false},
                          {kPictureKeyed, 1, {0, 0, 8, 4}, true}};
    for (const Case& c : cases) {
        gCardCopies.clear();
        p.SetTransparency(c.mode);
        p.m_stretch = c.stretch;
        EXPECT_EQ(p.Draw(nullptr, 0, 0, &clip), 1);
        ASSERT_EQ(gCardCopies.size(), 1u) << c.mode;
        const CardCopy& copy = gCardCopies[0];
        EXPECT_TRUE(copy.source == c.source) << c.mode;
        EXPECT_TRUE(copy.destination == clip) << c.mode;
        EXPECT_EQ(copy.rows, 4);
        EXPECT_GE(copy.pitch, 8);
        EXPECT_EQ(copy.firstPixel, c.stretch || c.mode == kPictureStretch ? 9 : 22);
        EXPECT_FLOAT_EQ(copy.depth, 1.0f); // as near as the HUD's screen picture
        EXPECT_EQ(copy.keyed, c.keyed) << c.mode;
    }
    EXPECT_EQ(gFullRedraw, 0);
    gCardAnswers = false;
    p.Draw(nullptr, 0, 0, &clip);
    EXPECT_EQ(gFullRedraw, 1);
    // The surface must be unlocked even after a refused copy.
    EXPECT_FALSE(p.m_surface->IsLocked());
}

// A short label over the 3D view: a bright green one is only written in the built-in font, any
// other is first drawn as a white box with a black outline; the text window is given back.
TEST_F(CardPictureTest, ShortLabelsAreWrittenInTheBuiltInFont) {
    const plat::PaletteEntry* palette = gDisplayPalette->Entries();
    // The indexes of white and black depend on the display's palette, so they are looked up, not
    // fixed.
    const uint8_t white = plat::PaletteMatch(palette, plat::MakeRgb(255, 255, 255));
    const uint8_t black = plat::PaletteMatch(palette, plat::MakeRgb(0, 0, 0));
    TextLabel green("RESUME", 0, 255, 0, 0, 60, 12, 0, 0, 3);
    TextLabel plain("QUIT", 148, 156, 82, 0, 60, 12, 0, 0, 3);
    green.MoveTo(10, 10, 0);
    plain.MoveTo(10, 30, 0);
    // Each clip is exactly its label's box: 60 x 12 from (10, 10) ends at (70, 22).
    const ScreenBox greenClip{10, 10, 70, 22}, plainClip{10, 30, 70, 42};
    green.Draw(nullptr, 0, 0, &greenClip);
    EXPECT_TRUE(gCardCopies.empty());
    plain.Draw(nullptr, 0, 0, &plainClip);
    ASSERT_EQ(gCardCopies.size(), 1u);
    EXPECT_TRUE(gCardCopies[0].destination == plainClip);
    // The corner lies on the outline, and (30, 6) is the middle of the 60 x 12 box.
    EXPECT_EQ(plain.m_surface->At(0, 0), black);
    EXPECT_EQ(plain.m_surface->At(30, 6), white);
    EXPECT_EQ(gTextWindowRight, 639);
    EXPECT_EQ(gTextWindowBottom, 479);
    EXPECT_EQ(gTextTransparent, 1);

    // A long text keeps the window's fonts: the card copies the label's own pixels.
    gCardCopies.clear();
    TextLabel longer("A TEXT OF THIRTY CHARACTERS OR MORE", 148, 156, 82, 0, 300, 12, 0, 0, 3);
    longer.MoveTo(0, 0, 0);
    const ScreenBox whole{0, 0, 300, 12};
    longer.Draw(nullptr, 0, 0, &whole);
    ASSERT_EQ(gCardCopies.size(), 1u);
    // The last column of the top row still has the background index 3, so this label was not
    // turned into the outlined white box.
    EXPECT_EQ(longer.m_surface->At(299, 0), 3);
}
