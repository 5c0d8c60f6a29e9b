#include <gtest/gtest.h>

#include <SDL.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/present/sdl/SdlPresenter.h"

namespace {

namespace fs = std::filesystem;

// The SDL presenter on the dummy video driver, dumping every frame it shows to a file.
struct SdlPresenterDump : ::testing::Test {
    fs::path dump;
    bool videoWasUp = false;
    void SetUp() override {
        dump = fs::temp_directory_path() / ("presenter_dump_" + std::to_string(getpid()) + ".bmp");
        fs::remove(dump);
        setenv("HALVOREN_FRAME_DUMP", dump.c_str(), 1);
        videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    }
    void TearDown() override {
        unsetenv("HALVOREN_FRAME_DUMP");
        fs::remove(dump);
        if (!videoWasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// A 565 frame whose every pixel differs from its neighbours and from the frame `seed` before.
std::vector<uint16_t> Frame565(int32_t w, int32_t h, uint16_t seed) {
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 7 + seed);
    return pixels;
}

TEST_F(SdlPresenterDump, DumpHoldsTheLastShownFrame) {
    std::unique_ptr<plat::Presenter> presenter = plat::MakeSdlPresenter();
    ASSERT_NE(presenter, nullptr) << SDL_GetError();
    const int32_t w = 64, h = 48;
    for (uint16_t seed : {1, 2}) {
        const std::vector<uint16_t> pixels = Frame565(w, h, seed);
        presenter->Show3D(pixels.data(), w, h, w * 2);
    }
    SDL_Surface* loaded = SDL_LoadBMP(dump.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(argb, nullptr);
    ASSERT_EQ(argb->w, w);
    ASSERT_EQ(argb->h, h);
    std::vector<uint32_t> read(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(&read[static_cast<size_t>(y) * w], static_cast<uint8_t*>(argb->pixels) + y * argb->pitch,
                    w * 4);
    SDL_FreeSurface(argb);
    EXPECT_EQ(read, presenter->LastFrame());
    EXPECT_FALSE(fs::exists(dump.string() + ".part"));
}

// Someone watching the dump while the game runs (a smoke test, a person) must never find a frame
// cut off in mid-write.
TEST_F(SdlPresenterDump, ReaderWatchingTheDumpNeverFindsAHalfWrittenFrame) {
    std::unique_ptr<plat::Presenter> presenter = plat::MakeSdlPresenter();
    ASSERT_NE(presenter, nullptr) << SDL_GetError();
    const int32_t w = 640, h = 480;
    std::atomic<bool> done{false};
    std::atomic<int32_t> reads{0}, torn{0};
    std::thread reader([&] {
        while (!done) {
            std::ifstream in(dump, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            if (bytes.empty()) continue; // no frame yet
            ++reads;
            const uint32_t size = bytes.size() < 6
                                      ? 0
                                      : static_cast<uint8_t>(bytes[2]) | static_cast<uint8_t>(bytes[3]) << 8 |
                                            static_cast<uint8_t>(bytes[4]) << 16 |
                                            static_cast<uint32_t>(static_cast<uint8_t>(bytes[5])) << 24;
            // A whole BMP names its own length; one being written is short or has no length yet.
            torn += size != bytes.size() || size < static_cast<uint32_t>(w * h * 4);
        }
    });
    for (uint16_t seed = 0; seed < 60 || (reads < 20 && seed < 2000); ++seed) {
        const std::vector<uint16_t> pixels = Frame565(w, h, seed);
        presenter->Show3D(pixels.data(), w, h, w * 2);
    }
    done = true;
    reader.join();
    EXPECT_GE(reads.load(), 20);
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
}

} // namespace
