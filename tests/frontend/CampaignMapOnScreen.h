#pragma once
// The campaign map in a real window, as a new campaign opens it from "gotocampaign" with the universe's
// seed fixed, on the program's stepped clock: the galaxy's systems with the fog drawn back, the first
// system's planets turning round their star in the system view, the mission panel naming the first
// planet's mission and the credits beside it. Each program's frame is its reviewed picture (golden/ of
// its test folder). Skipped where Xvfb or the program is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "CampaignRoad.h"
#include "SampleLevelOnScreen.h"
#include "WindowGolden.h"

struct CampaignMapOnScreen : SampleLevelOnScreen {
    static constexpr uint32_t kFrameStepMs = 32;
    static constexpr int32_t kBackgroundRows = 20; // the map's top rows, above any control
    // The map's frame kept: the fog has drawn back to the first column (1.4 s), the planets have turned.
    static constexpr int32_t kMapFrameKept = 80;
    static constexpr onscreen::milliseconds kLimit{60000};

    void ExpectTheMapsPicture() {
        using namespace onscreen;
        if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
        uint32_t palette[256];
        PackPicture map;
        ASSERT_TRUE(ReadMapPictures(palette, &map)) << "the sample data lacks the map's picture or palette";
        // A new campaign: no working copy of an earlier one.
        CopyGame();
        fs::remove_all(game / "saves");
        fs::create_directories(game / "saves");
        handoffEvery = 1;
        int32_t mapFrames = 0;
        std::optional<Frame> kept;
        const Outcome run =
            Watch(kLimit,
                  [&](std::optional<Frame> frame, const std::string&) {
                      if (!frame || frame->width != 640 || frame->height != 480) return false;
                      if (!ShowsTopRows(*frame, map, kBackgroundRows) || ++mapFrames < kMapFrameKept)
                          return false;
                      kept = std::move(frame);
                      return true;
                  },
                  {"gotocampaign.lfl"},
                  {"HALVOREN_SEED=" + std::to_string(campaignroad::kSeed),
                   "HALVOREN_FRAME_STEP=" + std::to_string(kFrameStepMs), "HALVOREN_FRAME_PACE=0"});
        ASSERT_TRUE(kept) << "the map showed " << mapFrames << " frames\n" << run.log;
        DumpPicture(*kept);
        golden::ExpectWindowPicture("campaign-map.bmp", *kept, palette);
    }

    // The map's palette and background as the program reads them: from the sample pack, or for the
    // earlier build, which ships none, from the loose files (the library's pack reads take those from
    // the running program's folder, which this process has not).
    bool ReadMapPictures(uint32_t (&palette)[256], onscreen::PackPicture* map) const {
        using namespace onscreen;
        if (programName != "Pyxen") {
            OpenResourcePackAt((fixtures / "halvoren.cln").c_str());
            const bool read = ReadPackPalette("media\\palettes\\camppal.bmp", palette) &&
                              ReadPackPicture("media\\dibs\\campaign\\campaign.bmp", palette, map);
            OpenResourcePackAt(nullptr);
            return read;
        }
        const std::string colours = ReadFile(fixtures / "media" / "palettes" / "camppal.bmp");
        const std::string picture = ReadFile(fixtures / "media" / "dibs" / "campaign" / "campaign.bmp");
        constexpr size_t kColourTable = 54;
        if (colours.size() < kColourTable + 4 * 256) return false;
        for (size_t i = 0; i < 256; ++i) {
            const auto* e = reinterpret_cast<const uint8_t*>(colours.data() + kColourTable + 4 * i);
            palette[i] = uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0]; // blue, green, red, spare
        }
        int32_t w = 0, h = 0;
        uint8_t* px = nullptr;
        if (!ParseBmpImage(reinterpret_cast<const uint8_t*>(picture.data()),
                           static_cast<uint32_t>(picture.size()), &w, &h, &px))
            return false;
        const int32_t pitch = (w + 3) & ~3;
        map->width = w;
        map->height = h;
        map->rgb.resize(static_cast<size_t>(w) * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                map->rgb[static_cast<size_t>(y) * w + x] = palette[px[(h - 1 - y) * pitch + x]];
        GameFree(px);
        return true;
    }

    // With HALVOREN_RENDER_DUMP naming a folder, the frame also goes there as <program>-campaign-map.ppm.
    void DumpPicture(const onscreen::Frame& f) const {
        const char* folder = std::getenv("HALVOREN_RENDER_DUMP");
        if (!folder || !*folder) return;
        std::ofstream out(std::string(folder) + "/" + programName + "-campaign-map.ppm", std::ios::binary);
        out << "P6\n" << f.width << " " << f.height << "\n255\n";
        for (uint32_t p : f.rgb) {
            const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            out.write(rgb, 3);
        }
    }
};
