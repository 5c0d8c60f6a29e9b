// Drawing on several threads: the calls are queued and drawn later in bands, yet whatever the caller
// can see (reads, swaps, frame-buffer locks, texture changes) must be what one thread gives.

#include "VoodooTestKit.h"

#include <cstdlib>
#include <sched.h>
#include <string>
#include <thread>

namespace vtest {
namespace {

// What the caller saw during one run of the scene, in order.
struct Seen {
    std::vector<uint16_t> values;
    std::vector<uint16_t> drawn; // the back buffer before the swap
    std::vector<uint16_t> image;
    std::vector<uint16_t> depth;
};

class Threads : public CardTest {
protected:
    // Draws, after each queued call, something that must not reach it, and records what the card shows.
    Seen RunScene(int threads) {
        card.SetThreadCount(threads);
        Seen seen;
        card.SetDither(false);
        card.SetChromaKey(false);
        card.SetDepthMode(DepthMode::WBuffer);
        card.SetDepthFunction(Cmp::Always);
        card.Clear(Abgr(10, 20, 30), 0, 0xFFFF);
        ColorIs(CombineOther::Texture);
        SetPaletteEntry(1, 200, 0, 0);
        SetPaletteEntry(2, 0, 200, 0);

        // A texture redownloaded at the address a queued quad reads: the quad keeps the old texels.
        // First the clear and large quads reading it fill the first part handed to the drawing
        // threads, which are still drawing them when the texture changes (nothing else is queued).
        // Dithered, they read the texels themselves rather than a copy made for the straight loop.
        Texture(0x1000, 8, 3, TexFormat::P8, {2});
        card.SetDither(true);
        const int quads = int(Voodoo3D::kHandOffCalls - 2) / 2;
        for (int k = 0; k < quads; ++k) {
            const float x = float((k * 29) % 520), y = 320.0f + float(k % 5) * 16.0f;
            Rect(x, y, x + 120, y + 80, 0, 0, 0, 0.5f, 0, 0, 256, 256);
        }
        ColorIs(CombineOther::Iterated);
        for (int k = 1 + 2 * quads; k < int(Voodoo3D::kHandOffCalls); ++k)
            card.DrawTriangle(Colored(V(0, 470), 9, 9, 9), Colored(V(8, 470), 9, 9, 9),
                              Colored(V(0, 478), 9, 9, 9));
        Texture(0x1000, 8, 3, TexFormat::P8, {1});
        ColorIs(CombineOther::Texture);
        card.SetDither(false);
        Rect(0, 0, 100, 100, 0, 0, 0, 0.5f, 0, 0, 256, 256);
        Texture(0x1000, 8, 3, TexFormat::P8, {2});
        Rect(100, 0, 200, 100, 0, 0, 0, 0.5f, 0, 0, 256, 256);
        // A download elsewhere needs no wait, and changes nothing drawn.
        Texture(0x9000, 8, 3, TexFormat::P8, {1});
        // The palette changed under a queued quad, then the chroma key to the new colour: neither
        // reaches it, and the next quad is keyed out.
        Rect(200, 0, 300, 100, 0, 0, 0, 0.5f, 0, 0, 256, 256);
        SetPaletteEntry(1, 0, 0, 200);
        card.SetChromaKey(true);
        card.SetChromaValue(Abgr(0, 0, 200));
        Rect(300, 0, 400, 100, 0, 0, 0, 0.5f, 0, 0, 256, 256);
        card.SetChromaKey(false);

        // Untextured calls, lines and points across many bands.
        ColorIs(CombineOther::Iterated);
        card.SetDither(true);
        card.SetDepthFunction(Cmp::Less);
        for (int k = 0; k < 200; ++k) {
            const float x = float((k * 37) % 600), y = float((k * 53) % 460);
            card.DrawTriangle(Colored(V(x, y, 0.01f + 0.001f * float(k % 9)), k, 255 - k, 3 * k),
                              Colored(V(x + 40, y + 3, 0.02f), 0, 0, 0),
                              Colored(V(x + 7, y + 45, 0.015f), 255, 255, 255));
        }
        for (int k = 0; k < 100; ++k) {
            card.DrawLine(Colored(V(float(k * 6), 470, 0.9f), 255, 0, 0),
                          Colored(V(float(k * 3), 120, 0.9f), 0, 0, 255));
            card.DrawPoint(Colored(V(float(k * 6) + 0.5f, float(k * 4) + 0.5f, 0.9f), 9, 9, 9));
        }

        // A frame-buffer lock sees every queued call and, while held, each new call at once.
        auto view = card.LockFrame(FrameBuffer::Back, FrameAccess::WriteOnly);
        const int stride = view->strideBytes / 2;
        seen.values.push_back(view->px[50 * stride + 50]);
        seen.values.push_back(view->px[50 * stride + 150]);
        view->px[300 * stride + 300] = 0x1234;
        card.DrawPoint(Colored(V(301.5f, 300.5f, 0.99f), 255, 255, 255));
        seen.values.push_back(view->px[300 * stride + 301]);
        card.UnlockFrame(FrameBuffer::Back, FrameAccess::WriteOnly);

        seen.drawn = BackImage();

        // The present hook shows the finished frame; the next frame's clear is queued after it.
        card.SetPresentHook([&](const uint16_t* px, int strideBytes) {
            seen.values.push_back(px[50 * (strideBytes / 2) + 250]);
            seen.values.push_back(px[250 * (strideBytes / 2) + 250]);
        });
        card.Swap(false);
        card.SetPresentHook(nullptr);
        card.Clear(Abgr(0, 0, 0), 0, 0x8000);
        Rect(0, 0, 20, 20, 255, 255, 255, 0.5f);
        seen.values.push_back(Front(350, 50));
        seen.image = BackImage();
        for (int y = 0; y < Voodoo3D::kHeight; ++y)
            for (int x = 0; x < Voodoo3D::kWidth; ++x) seen.depth.push_back(card.DepthAt(x, y));
        return seen;
    }
};

TEST_F(Threads, QueuedCallsShowWhatOneThreadShows) {
    const Seen one = RunScene(1);
    // The values one thread shows are those the scene draws.
    ASSERT_EQ(one.values.size(), 6u);
    EXPECT_EQ(one.values[0], Rgb565(200, 0, 0)) << "old texels";
    EXPECT_EQ(one.values[1], Rgb565(0, 200, 0)) << "new texels";
    EXPECT_EQ(one.values[2], 0xFFFF) << "a call made while locked is drawn at once";
    EXPECT_EQ(one.values[3], Rgb565(200, 0, 0)) << "the palette and key as they were";
    for (int threads : {2, 7, 16}) {
        card.Close();
        ASSERT_TRUE(card.Open());
        const Seen many = RunScene(threads);
        EXPECT_EQ(many.values, one.values) << threads;
        EXPECT_TRUE(many.drawn == one.drawn) << threads;
        EXPECT_TRUE(many.image == one.image) << threads;
        EXPECT_TRUE(many.depth == one.depth) << threads;
    }
}

TEST_F(Threads, LongQueuesAreDrawnInOrder) {
    // More calls than the queue holds: it is drawn part way and the order kept.
    std::vector<uint16_t> images[2];
    for (int pass = 0; pass < 2; ++pass) {
        card.SetThreadCount(pass == 0 ? 1 : 5);
        card.Clear(0, 0, 0);
        for (int k = 0; k < 40000; ++k) {
            const float x = float((k * 7) % 640) + 0.5f, y = float((k * 13) % 480) + 0.5f;
            card.DrawPoint(Colored(V(x, y), k & 255, (k >> 8) & 255, (k >> 4) & 255));
        }
        images[pass] = BackImage();
    }
    EXPECT_TRUE(images[0] == images[1]);
}

TEST_F(Threads, CallsAcrossBandEdgesAreDrawnInEveryBandTheyReach) {
    // A thin triangle starting on every row: whatever the bands, some straddle each edge between two.
    std::vector<uint16_t> images[4];
    const int counts[4] = {1, 2, 7, 16};
    for (int pass = 0; pass < 4; ++pass) {
        card.SetThreadCount(counts[pass]);
        card.SetDepthMode(DepthMode::Off);
        card.SetDither(false);
        ColorIs(CombineOther::Iterated);
        card.Clear(0, 0, 0);
        for (int y = 0; y < Voodoo3D::kHeight; ++y) {
            const float x = float((y * 13) % 600), top = float(y) + 0.3f;
            card.DrawTriangle(Colored(V(x, top), y & 255, 255, 0),
                              Colored(V(x + 30, top + 0.5f), 0, y & 255, 0),
                              Colored(V(x + 5, top + 1.9f), 0, 0, 255));
        }
        images[pass] = BackImage();
    }
    for (int pass = 1; pass < 4; ++pass) EXPECT_TRUE(images[0] == images[pass]) << counts[pass];
}

TEST(CardThreads, CountFollowsTheVariableOrTheCores) {
    const int machine = std::min(Voodoo3D::UsableCores(), Voodoo3D::kMaxThreads);
    struct Case {
        const char* value;
        int expected;
    } cases[] = {{"3", 3},        {"1", 1},        {"64", 64},    {"0", machine},    {"65", machine},
                 {"-2", machine}, {"4x", machine}, {"", machine}, {nullptr, machine}};
    for (const auto& c : cases) {
        if (c.value)
            setenv(Voodoo3D::kThreadsVariable, c.value, 1);
        else
            unsetenv(Voodoo3D::kThreadsVariable);
        EXPECT_EQ(Voodoo3D::DefaultThreadCount(), c.expected) << (c.value ? c.value : "unset");
        Voodoo3D card;
        EXPECT_EQ(card.ThreadCount(), c.expected);
    }
    unsetenv(Voodoo3D::kThreadsVariable);
    // A process held to one core draws on one thread, however many the machine has.
    cpu_set_t before, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int heldToOne = Voodoo3D::DefaultThreadCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(heldToOne, 1);
    Voodoo3D card;
    card.SetThreadCount(0);
    EXPECT_EQ(card.ThreadCount(), 1);
    card.SetThreadCount(1000);
    EXPECT_EQ(card.ThreadCount(), Voodoo3D::kMaxThreads);
}

} // namespace
} // namespace vtest
