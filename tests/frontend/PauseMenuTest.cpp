// The pause menu's screens over the sample pictures, in both layouts: each builds, takes the input,
// draws inside the screen and goes again, and the dispatcher is left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "audio/CdAudio.h"
#include "audio/SystemVolumes.h"
#include "frame/AppState.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frame/ScreenFont.h"
#include "frame/Settings.h"
#include "frame/Slider.h"
#include "frame/TechButton.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/OptionPanels.h"
#include "frontend/PauseFileScreens.h"
#include "frontend/PauseScreenFixture.h"
#include "frontend/PauseScreens.h"
#include "frontend/PauseSettingsScreens.h"
#include "frontend/PauseStripShown.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "mission/MissionStart.h"
#include "platform/Platform.h"
#include "platform/cdaudio/CdDrive.h"
#include "platform/cdaudio/headless/HeadlessCdDrive.h"
#include "platform/clock/Clock.h"
#include "platform/display2d/Surface8.h"
#include "platform/gdi/Canvas8.h"
#include "platform/present/Presenter.h"
#include "platform/voodoo/Voodoo3D.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "render/CardPictureCopy.h"
#include "render/GlideBlits.h"
#include "render/GlideFrame.h"
#include "render/GlideOverlays.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/SkyLayer.h"
#include "render/TextureImageLoad.h"
#include "render/TextureManager.h"
#include "render/TexturePalette.h"
#include "sides/HumanPlayer.h"
#include "tank/HudMode.h"
#include "world/CommandNode.h"
#include "world/MissionLink.h"
#include "world/PlayerBase.h"
#include <cstdio>

namespace {

class PauseMenuTest : public PauseScreenFixture {
protected:
    void SetUp() override {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "halvoren.cln")) GTEST_SKIP();
        StartScreens(folder, "halvoren.cln");
    }
};

TEST_F(PauseMenuTest, EveryScreenBuildsDrawsAndGoesInBothLayouts) {
    Settings settings;
    gSettings = &settings;
    void (*const screens[])(int32_t) = {
        ShowPauseMainScreen,   ShowPauseOptionsScreen, ShowPauseAlliesScreen, ShowPauseMessagesScreen,
        ShowPauseHelpScreen,   ShowPauseLoadScreen,    ShowPauseSaveScreen,   ShowPauseGraphicsScreen,
        ShowPauseVolumeScreen, ShowPauseCdScreen};
    for (int32_t high : {1, 0}) {
        gHighResolution = high;
        SCOPED_TRACE(high);
        for (auto* screen : screens) {
            screen(kPauseBuild);
            screen(kPauseActivate);
            screen(kPauseDraw);
            screen(kPauseDeactivate);
            screen(kPauseDestroy);
            screen(kPauseDestroy); // twice is harmless
        }
        EXPECT_EQ(PauseMainButton(0), nullptr);
        EXPECT_EQ(PauseGraphicsStrip(), nullptr);
        EXPECT_EQ(Shared().trackLabel, nullptr);
    }
    gSettings = nullptr;
}

TEST_F(PauseMenuTest, SinglePlayerLoadAndSaveOpenNothingAndClosingLeavesTheDispatcher) {
    EventDispatcher* dispatcher = gDispatcher;
    // The menu opens inside the mission loop's message handling: what the loop still has to read, its
    // leave message among it, stays for the loop.
    plat::GameWindow().Post(plat::WM_LEAVELOOP, 0, 0);
    ShowPauseMainScreen(kPauseBuild);
    plat::Msg waiting;
    EXPECT_TRUE(plat::GameWindow().Peek(waiting, true));
    EXPECT_EQ(waiting.message, plat::WM_LEAVELOOP);
    ShowPauseMainScreen(kPauseActivate);
    EXPECT_EQ(gPauseScreen, kPauseMain);
    ASSERT_NE(PauseMainButton(1), nullptr);
    for (int32_t i : {1, 2}) PauseMainButton(i)->m_upCallback(PauseMainButton(i), 0, 0);
    EXPECT_EQ(gPauseScreen, kPauseMain);
    EXPECT_EQ(PauseLoadList(), nullptr);
    EXPECT_EQ(PauseSaveNameField(), nullptr);
    // Help, then its way back; options and its way back.
    PauseMainButton(0)->m_upCallback(PauseMainButton(0), 0, 0);
    EXPECT_EQ(gPauseScreen, kPauseHelp);
    ASSERT_NE(PauseHelpLabel(), nullptr);
    RefreshPauseScreen();
    CloseAllPauseScreens();
    EXPECT_EQ(gPauseScreen, kPauseNone);
    EXPECT_EQ(gDispatcher, dispatcher);
}

TEST_F(PauseMenuTest, ANetworkMenuShowsThreeRowsOfOtherPlayers) {
    gNetworkGame = 1;
    ShowPauseMainScreen(kPauseBuild);
    ShowPauseMainScreen(kPauseActivate);
    PauseMainButton(1)->m_upCallback(PauseMainButton(1), 0, 0); // allies
    EXPECT_EQ(gPauseScreen, kPauseAllies);
    for (int32_t row = 0; row < 3; ++row) {
        ASSERT_NE(PauseRowCheck(row), nullptr) << row;
        EXPECT_STREQ(PauseRowLabel(row)->Text(), "EMPTY");
    }
    EXPECT_EQ(PauseRowCheck(3), nullptr);
    RefreshPauseScreen();
    CloseAllPauseScreens();
    EXPECT_EQ(PauseRowCheck(0), nullptr);
}

// The network menu's rows pressed as a player presses them: an ally's box queues the alliance
// (command 51) or its end (52) with the other side's bit, a messages box sets that side's flag. The
// local side is slot 0; slots 1 and 3 hold players, slot 2 none, so its row does not answer.
TEST_F(PauseMenuTest, TheAlliesAndMessagesBoxesQueueTheAllianceAndSetTheMessageFlags) {
    // The sides, the pools, and the message flags and alliances as the other tests find them, put
    // back as they were when the test ends.
    struct Sides {
        Sides() {
            std::memcpy(keptFlags, gPauseMessageFlags, sizeof keptFlags);
            std::memcpy(keptAlliances, gAlliances, sizeof keptAlliances);
            gCommandPoolSmall.InitTyped(6, kPoolCommandSmall, 4, 0);
            gCommandPoolMedium.InitTyped(6, kPoolCommandMedium, 4, 0);
            gCommandPoolLarge.InitTyped(3, kPoolCommandLarge, 1, 0);
            for (int32_t slot = 0; slot < 4; ++slot) {
                auto* side = new HumanPlayer(slot);
                side->m_present = slot != 2;
                if (slot != 2) side->SetActive();
                std::snprintf(side->m_name, sizeof side->m_name, "PLAYER%d", slot);
                gPlayerTable[slot] = side;
            }
            gLocalPlayer = gPlayerTable[0];
        }
        ~Sides() {
            CloseAllPauseScreens();
            for (int32_t slot = 0; slot < 4; ++slot) {
                gPlayerTable[slot]->ClearMission();
                delete gPlayerTable[slot];
                gPlayerTable[slot] = nullptr;
            }
            gLocalPlayer = nullptr;
            for (ObjectPool* pool : {&gCommandPoolSmall, &gCommandPoolMedium, &gCommandPoolLarge})
                pool->DeleteAll();
            std::memcpy(gPauseMessageFlags, keptFlags, sizeof keptFlags);
            std::memcpy(gAlliances, keptAlliances, sizeof keptAlliances);
        }
        int32_t keptFlags[std::size(gPauseMessageFlags)];
        int32_t keptAlliances[kSideCount][kSideCount];
    } sides;
    auto* local = static_cast<HumanPlayer*>(gPlayerTable[0]);
    // The queued commands as (code, mask), taken off the side's queue.
    auto taken = [local] {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (CommandNode* r = local->m_commandHead; r;) {
            auto* next = static_cast<CommandNode*>(r->m_next);
            out.emplace_back(r->m_code, static_cast<MediumCommandNode*>(r)->m_payload[0]);
            ReleaseCommandRecord(r);
            r = next;
        }
        local->m_commandHead = local->m_commandTail = nullptr;
        return out;
    };
    // A click in the middle of a row's box, through the screen's dispatcher.
    auto press = [](int32_t row) {
        const auto& r = PauseRowCheck(row)->m_rect;
        const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        gDispatcher->RouteMouse(plat::WM_LBUTTONDOWN, x, y, 1);
        gDispatcher->RouteMouse(plat::WM_LBUTTONUP, x, y, 0);
    };
    std::fill(std::begin(gPauseMessageFlags), std::end(gPauseMessageFlags), 0);
    gNetworkGame = 1;
    gAlliances[0][3] = 1; // already allied with slot 3: its box starts down
    ShowPauseMainScreen(kPauseBuild);
    ShowPauseMainScreen(kPauseActivate);

    PauseMainButton(1)->m_upCallback(PauseMainButton(1), 0, 0); // allies
    ASSERT_EQ(gPauseScreen, kPauseAllies);
    EXPECT_STREQ(PauseRowLabel(0)->Text(), "PLAYER1");
    EXPECT_EQ(PauseRowCheck(2)->m_down, 1);
    press(0);
    press(2);
    press(0);
    press(1); // nobody in slot 2
    // The queue keeps its commands in key order.
    EXPECT_EQ(taken(), (std::vector<std::pair<int32_t, int32_t>>{{51, 1 << 1}, {52, 1 << 1}, {52, 1 << 3}}));
    CloseAllPauseScreens();

    ShowPauseMainScreen(kPauseBuild);
    ShowPauseMainScreen(kPauseActivate);
    PauseMainButton(2)->m_upCallback(PauseMainButton(2), 0, 0); // messages
    ASSERT_EQ(gPauseScreen, kPauseMessages);
    press(2);
    EXPECT_EQ(std::vector<int32_t>(std::begin(gPauseMessageFlags), std::end(gPauseMessageFlags)),
              (std::vector<int32_t>{0, 0, 0, 1}));
    press(0);
    press(2);
    press(1);
    EXPECT_EQ(std::vector<int32_t>(std::begin(gPauseMessageFlags), std::end(gPauseMessageFlags)),
              (std::vector<int32_t>{0, 1, 0, 0}));
    EXPECT_TRUE(taken().empty());
}

TEST_F(PauseMenuTest, HelpNamesTheLevelAndAddsTheOverviewOnlyToTheSmallLayout) {
    std::strcpy(gLevelFileName, "sahara.lfl");
    std::strcpy(gMissionObjectives, "Hold the valley.");
    char text[8192];
    PauseHelpText(text, sizeof text, false);
    EXPECT_STREQ(text, "MISSION OBJECTIVES: sahara\nHold the valley.\n");
    PauseHelpText(text, sizeof text, true);
    EXPECT_EQ(std::strncmp(text, "MISSION OBJECTIVES: sahara\nHold the valley.\n\nHALVOREN OVERVIEW:", 63),
              0);
    std::strcpy(gLevelFileName, "plain");
    PauseHelpText(text, sizeof text, false);
    EXPECT_EQ(std::strncmp(text, "MISSION OBJECTIVES: plain\n", 26), 0);
    gLevelFileName[0] = 0;
    gMissionObjectives[0] = 0;
}

// Over the 3D card the game writes its labels' texts in white and the window's first font across half
// a label's width: the help's objectives wrap at the middle of their box.
TEST_F(PauseMenuTest, OnTheCardTheHelpsTextIsWhiteAndWrapsAtHalfItsWidth) {
    std::strcpy(gLevelFileName, "sahara.lfl");
    std::strcpy(gMissionObjectives, "Hold the citadel on the base square and drive the Imperium out of the "
                                    "valley before the carrier lands.");
    const int32_t kept = gGlideDrawing;
    gGlideDrawing = 1;
    ShowPauseMainScreen(kPauseBuild);
    ShowPauseHelpScreen(kPauseBuild);
    const TextLabel* label = PauseHelpLabel();
    ASSERT_NE(label, nullptr);
    const plat::Surface8& text = *label->m_surface;
    const uint8_t white = gDisplayPalette ? plat::PaletteMatch(gDisplayPalette->Entries(), 0xFFFFFF) : 255;
    int32_t inLeftHalf = 0, rightmost = 0;
    std::set<uint8_t> inks;
    for (int32_t y = 0; y < text.Height(); ++y)
        for (int32_t x = 0; x < text.Width(); ++x)
            if (const uint8_t p = text.Pixels()[y * text.Pitch() + x]; p != label->m_background) {
                inks.insert(p);
                inLeftHalf += x < text.Width() / 2;
                rightmost = std::max(rightmost, x);
            }
    const int32_t width = text.Width(); // the label goes with the screens
    gGlideDrawing = kept;
    CloseAllPauseScreens();
    gLevelFileName[0] = 0;
    gMissionObjectives[0] = 0;
    EXPECT_EQ(inks, std::set<uint8_t>{white});
    EXPECT_GT(inLeftHalf, 0);
    EXPECT_LT(rightmost, width / 2);
}

// FNV-1a over the back surface's visible pixels: the value a reviewed screen is kept by.
uint64_t BackSurfaceHash() {
    plat::Surface8* back = GetBackSurface();
    plat::Surface8::Locked locked{};
    if (!back || !back->Lock(&locked)) return 0;
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < locked.height; ++y)
        for (int32_t x = 0; x < locked.width; ++x)
            h = (h ^ locked.px[y * locked.pitch + x]) * 1099511628211ull;
    back->Unlock();
    return h;
}

// With HALVOREN_RENDER_DUMP naming a folder, the back surface goes there as <name>.ppm in the
// display's colours, for a person to look at a screen before its hash is kept.
void DumpBackSurface(const std::string& name) {
    const char* folder = std::getenv("HALVOREN_RENDER_DUMP");
    plat::Surface8* back = GetBackSurface();
    plat::Surface8::Locked locked{};
    if (!folder || !*folder || !back || !back->Lock(&locked)) return;
    if (FILE* f = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", locked.width, locked.height);
        // Without a palette the indexes show as greys.
        const plat::PaletteEntry* colours = gDisplayPalette ? gDisplayPalette->Entries() : nullptr;
        for (int32_t y = 0; y < locked.height; ++y)
            for (int32_t x = 0; x < locked.width; ++x) {
                const uint8_t index = locked.px[y * locked.pitch + x];
                const plat::PaletteEntry c =
                    colours ? colours[index] : plat::PaletteEntry{index, index, index, 0};
                const uint8_t rgb[3] = {c.red, c.green, c.blue};
                std::fwrite(rgb, 1, 3, f);
            }
        std::fclose(f);
    }
    back->Unlock();
}

struct Shot {
    const char* name;
    void (*screen)(int32_t);
    int32_t number;
    bool network;
};

// Every screen of the menu as it is shown over the main screen, which stays built below the first
// level: the main screen's draw comes first, then the screen's own.
TEST_F(PauseMenuTest, EveryScreenInBothLayoutsIsTheReviewedPicture) {
    const Shot shots[] = {
        {"main", nullptr, kPauseMain, false},
        {"options", ShowPauseOptionsScreen, kPauseOptions, false},
        {"help", ShowPauseHelpScreen, kPauseHelp, false},
        {"load", ShowPauseLoadScreen, kPauseLoadScreen, false},
        {"save", ShowPauseSaveScreen, kPauseSaveScreen, false},
        {"graphics", ShowPauseGraphicsScreen, kPauseGraphics, false},
        {"volume", ShowPauseVolumeScreen, kPauseVolume, false},
        {"cd", ShowPauseCdScreen, kPauseCd, false},
        {"network main", nullptr, kPauseMain, true},
        {"allies", ShowPauseAlliesScreen, kPauseAllies, true},
        {"messages", ShowPauseMessagesScreen, kPauseMessages, true},
    };
    constexpr size_t kShots = std::size(shots);
    // 640 x 480, then 320 x 200, in the order of the shots.
    const uint64_t reviewed[2][kShots] = {
        {6273212624122589803ull, 18066010768119596905ull, 2519320587811426271ull, 11803497601097128631ull,
         2786586039719053718ull, 16956112435887234424ull, 18327693690868350195ull, 7105845651662622863ull,
         14211345799812056255ull, 10837084433227220063ull, 17014872361999168783ull},
        {15045406822035697630ull, 12415610133463169614ull, 5558403940460458281ull, 104548330284180638ull,
         11663585899179589120ull, 3159095251087516767ull, 2125654219681864654ull, 18296444747588643903ull,
         13888797465500924237ull, 17284775403117635666ull, 667782753578226946ull},
    };
    Settings settings;
    gSettings = &settings;
    SeatTwoPlayers();
    std::strcpy(gLevelFileName, "sahara.lfl");
    std::strcpy(gMissionObjectives, "Hold the valley.");
    // What the graphics screen shows of the game: the sky and the HUD.
    const int32_t keptSky = gSkyLayerEnabled, keptHud = gHudMode;
    SetSkyLayerEnabled(1);
    gHudMode = 1;
    uint64_t seen[2][kShots] = {};
    for (int32_t layout = 0; layout < 2; ++layout) {
        gHighResolution = layout == 0 ? 1 : 0;
        for (size_t i = 0; i < kShots; ++i) {
            const Shot& shot = shots[i];
            gNetworkGame = shot.network ? 1 : 0;
            GetBackSurface()->Fill(nullptr, 0);
            ShowPauseMainScreen(kPauseBuild);
            ShowPauseMainScreen(kPauseActivate);
            if (shot.screen) {
                ShowPauseMainScreen(kPauseDeactivate);
                shot.screen(kPauseBuild);
                shot.screen(kPauseActivate);
                ShowPauseMainScreen(kPauseDraw);
            }
            // The machine's CD volume may not be there to set: the knobs are put in place here.
            for (int32_t k = 0; k < 2; ++k)
                if (Slider* knob = PauseVolumeSlider(k)) {
                    knob->m_position = k == 0 ? 0.75f : 0.25f;
                    knob->UpdateHandle();
                }
            gPauseScreen = shot.number;
            RefreshPauseScreen();
            seen[layout][i] = BackSurfaceHash();
            DumpBackSurface(std::string("pause-") + (layout ? "320-" : "640-") + shot.name);
            CloseAllPauseScreens();
            EXPECT_EQ(seen[layout][i], reviewed[layout][i]) << (layout ? "320 " : "640 ") << shot.name;
        }
        for (size_t i = 0; i < kShots; ++i)
            for (size_t j = i + 1; j < kShots; ++j)
                EXPECT_NE(seen[layout][i], seen[layout][j]) << shots[i].name << " and " << shots[j].name;
    }
    gLevelFileName[0] = 0;
    gMissionObjectives[0] = 0;
    gSettings = nullptr;
    SetSkyLayerEnabled(keptSky);
    gHudMode = keptHud;
}

// The strip's items in their order.
std::vector<TechButton*> StripItems() {
    std::vector<TechButton*> items;
    if (!PauseGraphicsStrip()) return items;
    for (Control* c = PauseGraphicsStrip()->m_first; c; c = c->m_nextItem)
        items.push_back(static_cast<TechButton*>(c));
    return items;
}

// The options screen's buttons lead to the settings screens and their way back builds it again.
void OpenFromOptions(int32_t button, int32_t screen) {
    ShowPauseMainScreen(kPauseBuild);
    ShowPauseMainScreen(kPauseActivate);
    PauseMainButton(3)->m_upCallback(PauseMainButton(3), 0, 0);
    ASSERT_EQ(gPauseScreen, kPauseOptions);
    BitmapButton* const* options = PauseOptionsButtons();
    options[button]->m_upCallback(options[button], 0, 0);
    EXPECT_EQ(gPauseScreen, screen);
    EXPECT_EQ(PauseOptionsButtons()[0], nullptr); // the options screen went
}

TEST_F(PauseMenuTest, TheGraphicsStripSetsTheGameAtOnceWithinEachRange) {
    Settings settings;
    gSettings = &settings;
    const int32_t keptHud = gHudMode, keptSky = gSkyLayerEnabled;
    for (int32_t network : {0, 1}) {
        SCOPED_TRACE(network);
        gNetworkGame = network;
        settings.m_hudType = 0; // the record says otherwise than the game
        gHudMode = 1;
        OpenFromOptions(2, kPauseGraphics);
        const std::vector<TechButton*> items = StripItems();
        ASSERT_EQ(items.size(), network ? 4u : 6u);
        const char* captions[] = {"SCREEN SIZE", "SKY", "SHADOWS", "HUD TYPE", "SMOKE LEVEL", "DEBRIS ON"};
        for (size_t i = 0; i < items.size(); ++i) EXPECT_STREQ(items[i]->m_label, captions[i]);
        EXPECT_EQ(*items[3]->m_value, 1) << "the HUD type shows the HUD as it is";
        RefreshPauseScreen();
        PauseGraphicsButton(2)->m_upCallback(PauseGraphicsButton(2), 0, 0); // ok
        EXPECT_EQ(gPauseScreen, kPauseOptions);
        EXPECT_EQ(PauseGraphicsStrip(), nullptr);
        CloseAllPauseScreens();
    }
    gNetworkGame = 0;

    // Screen size steps by ten from 40 to 100 and goes no further either way.
    settings.m_screenSize = 40;
    OpenFromOptions(2, kPauseGraphics);
    TechButton* size = StripItems()[0];
    EXPECT_EQ(size->Step(-1), 0);
    EXPECT_EQ(settings.m_screenSize, 40);
    for (int32_t expected = 50; expected <= 100; expected += 10) {
        EXPECT_EQ(size->Step(1), 1);
        EXPECT_EQ(settings.m_screenSize, expected);
        EXPECT_FLOAT_EQ(gViewScale, static_cast<float>(expected * 0.01));
    }
    EXPECT_EQ(size->Step(1), 0);
    EXPECT_EQ(settings.m_screenSize, 100);
    // The sky, the HUD and the smoke take their new values at once.
    TechButton* sky = StripItems()[1];
    sky->Step(*sky->m_value ? -1 : 1);
    EXPECT_EQ(gSkyLayerEnabled, settings.m_skyLayer);
    EXPECT_EQ(GetGameOption(kOptionSkyLayer), settings.m_skyLayer);
    StripItems()[3]->Step(-1);
    EXPECT_EQ(gHudMode, 0);
    settings.m_smokePuffs = 0;
    StripItems()[4]->Step(1);
    EXPECT_EQ(GetGameOption(kOptionSmokePuffs), 1);
    CloseAllPauseScreens();
    gHudMode = keptHud;
    SetSkyLayerEnabled(keptSky);
    ResetGameOptions();
    gSettings = nullptr;
}

// The graphics strip shows the player how to change each setting: every setting as its picture, with
// its two arrows where they take the clicks.
TEST_F(PauseMenuTest, TheGraphicsStripShowsEverySettingWithItsArrows) {
    Settings settings;
    gSettings = &settings;
    EXPECT_EQ(PauseStripFaults(), "");
    gSettings = nullptr;
}

// Through the 3D card, as in a mission with the HUD's picture up: the volume and music screens' BACK
// buttons, whose lower part lies over the picture, look as they do over a bare screen, and the pointer
// shows over them.
TEST_F(PauseMenuTest, OverTheHudTheVolumeAndMusicScreensShowWholeWithThePointer) {
    ASSERT_EQ(OpenGlideWindow(), 1);
    ASSERT_EQ(InitTextureManager(), 1);
    LoadScreenTileTextures();
    LoadGlideHudBitmaps();
    ASSERT_NE(gHudOverlayPixels, nullptr);
    InstallCardPictureCopy();
    const int32_t kept[] = {gGlideDrawing, gScreenWidth, gScreenHeight};
    gGlideDrawing = 1, gScreenWidth = 640, gScreenHeight = 480;
    Settings settings;
    gSettings = &settings;
    constexpr int32_t kPointerColour = 169;
    struct Back {
        const char* name;
        int32_t button, screen;
        BitmapButton* (*back)();
    };
    const Back backs[] = {{"volume", 0, kPauseVolume, PauseVolumeBack},
                          {"music", 1, kPauseCd, [] { return PauseCdButton(0); }}};
    for (const Back& b : backs) {
        SCOPED_TRACE(b.name);
        // The button's pixels on the card with the picture up or not, the pointer on its top row.
        auto shown = [&b](bool hud) {
            hud ? GlideShowOverlayScreen() : GlideSwapBuffers();
            OpenFromOptions(b.button, b.screen);
            RefreshPauseScreen();
            const ScreenBox r = b.back()->m_rect;
            plat::GameWindow().SetCursorPos((r.left + r.right) / 2, r.top + 1);
            DrawCursorCross();
            std::vector<uint16_t> px;
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x)
                    px.push_back(GameCard().PixelAt(plat::FrameBuffer::Back, x, y));
            CloseAllPauseScreens();
            return std::make_pair(r, px);
        };
        const auto [r, bare] = shown(false);
        // The picture has its own pixels under the button.
        int32_t covered = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) covered += gHudOverlayPixels[y * 640 + x] != 254;
        EXPECT_GT(covered, 0);
        EXPECT_TRUE(shown(true).second == bare);
        EXPECT_GT(std::count(bare.begin(), bare.end(), Palette565(kPointerColour)), 0);
    }
    RemoveCardPictureCopy();
    gSettings = nullptr;
    gGlideDrawing = kept[0], gScreenWidth = kept[1], gScreenHeight = kept[2];
    FreeGlideHudBitmaps();
    CloseGlideWindow();
    FreeTextureManager();
}

// In a mission the card shows the frame and the display keeps no palette; the music screen's track
// label is then the white box with its text in black that the card's labels are.
TEST_F(PauseMenuTest, OnTheCardTheMusicScreensTrackLabelShowsItsTextInAWhiteBox) {
    ASSERT_EQ(OpenGlideWindow(), 1);
    ASSERT_EQ(InitTextureManager(), 1);
    LoadScreenTileTextures();
    LoadGlideHudBitmaps();
    uint32_t keptPalette[256];
    std::copy(std::begin(gTexturePalette), std::end(gTexturePalette), keptPalette);
    ASSERT_EQ(LoadGlidePalette("data\\bg.bmp"), 1);
    InstallCardPictureCopy();
    SetCardTextDrawer(DrawCardText); // as the game's start-up does
    const int32_t kept[] = {gGlideDrawing, gScreenWidth, gScreenHeight};
    gGlideDrawing = 1, gScreenWidth = 640, gScreenHeight = 480;
    Settings settings;
    gSettings = &settings;
    ASSERT_EQ(gDisplayPalette, nullptr);
    GlideShowOverlayScreen();
    OpenFromOptions(1, kPauseCd);
    RefreshPauseScreen();
    ASSERT_NE(Shared().trackLabel, nullptr);
    EXPECT_STREQ(Shared().trackLabel->Text(), "--");
    // Inside the label's one-pixel outline: white but for the text's black.
    const ScreenBox r = Shared().trackLabel->m_rect;
    int32_t white = 0, black = 0, inside = 0;
    for (int32_t y = r.top + 1; y < r.bottom - 1; ++y)
        for (int32_t x = r.left + 1; x < r.right - 1; ++x) {
            const uint16_t px = GameCard().PixelAt(plat::FrameBuffer::Back, x, y);
            white += px == 0xFFFF;
            black += px == 0;
            ++inside;
        }
    EXPECT_EQ(white + black, inside);
    EXPECT_GT(black, 0);
    EXPECT_GT(white, inside * 9 / 10);
    CloseAllPauseScreens();
    RemoveCardPictureCopy();
    gSettings = nullptr;
    gGlideDrawing = kept[0], gScreenWidth = kept[1], gScreenHeight = kept[2];
    std::copy(std::begin(keptPalette), std::end(keptPalette), gTexturePalette);
    SetCardTextDrawer(nullptr);
    FreeGlideHudBitmaps();
    CloseGlideWindow();
    FreeTextureManager();
}

// Over a mission the volume and music screens lie over the HUD's top edge only as far as their back
// button, which the game puts there: their panels reach no lower than it.
TEST_F(PauseMenuTest, TheVolumeAndMusicPanelsEndWithTheirBackButtons) {
    Settings settings;
    gSettings = &settings;
    struct Back {
        const char* name;
        int32_t button;
        void (*screen)(int32_t);
        BitmapButton* (*back)();
    };
    const Back backs[] = {{"volume", 0, ShowPauseVolumeScreen, PauseVolumeBack},
                          {"music", 1, ShowPauseCdScreen, [] { return PauseCdButton(0); }}};
    for (const Back& b : backs) {
        SCOPED_TRACE(b.name);
        OpenFromOptions(b.button, b.button == 0 ? kPauseVolume : kPauseCd);
        GetBackSurface()->Fill(nullptr, 0);
        b.screen(kPauseDraw);
        plat::Surface8* back = GetBackSurface();
        plat::Surface8::Locked locked{};
        ASSERT_TRUE(back->Lock(&locked));
        int32_t below = 0; // the rows drawn on, down to the lowest
        for (int32_t y = 0; y < locked.height; ++y)
            for (int32_t x = 0; x < locked.width; ++x)
                if (locked.px[y * locked.pitch + x]) below = y + 1;
        back->Unlock();
        ASSERT_NE(b.back(), nullptr);
        EXPECT_EQ(below, b.back()->m_rect.bottom);
        CloseAllPauseScreens();
    }
    gSettings = nullptr;
}

TEST_F(PauseMenuTest, TheVolumeKnobsStartAtTheVolumesAndOnlyTheEffectsKnobSounds) {
    const int32_t keptWave = GetWaveVolume(), keptCd = GetAuxVolume();
    SetWaveVolume(16384);
    OpenFromOptions(0, kPauseVolume);
    ASSERT_NE(PauseVolumeSlider(0), nullptr);
    EXPECT_FLOAT_EQ(PauseVolumeSlider(0)->m_position, 16384.0f / 65535.0f);
    EXPECT_FLOAT_EQ(PauseVolumeSlider(1)->m_position, static_cast<float>(GetAuxVolume()) / 65535.0f);
    EXPECT_EQ(PauseVolumeSlider(0)->m_grab, StartVolumeTestSound);
    EXPECT_EQ(PauseVolumeSlider(0)->m_release, StopVolumeTestSound);
    EXPECT_EQ(PauseVolumeSlider(1)->m_grab, nullptr);
    // The knob's fraction is the volume, the right end loud.
    float fraction = 0.75f;
    PauseVolumeSlider(0)->m_move(PauseVolumeSlider(0), PauseVolumeSlider(0)->m_userValue, &fraction);
    EXPECT_EQ(GetWaveVolume(), static_cast<int32_t>(0.75f * 65535.0f));
    RefreshPauseScreen();
    PauseVolumeBack()->m_upCallback(PauseVolumeBack(), 0, 0);
    EXPECT_EQ(gPauseScreen, kPauseOptions);
    CloseAllPauseScreens();
    SetWaveVolume(keptWave);
    SetAuxVolume(keptCd);
}

TEST_F(PauseMenuTest, TheCdScreenPressesThePlayModeAndItsLabelTicksWhilePaused) {
    // No disc: the label shows "--", and whatever mode the player is in shows pressed.
    OpenFromOptions(1, kPauseCd);
    ASSERT_NE(Shared().trackLabel, nullptr);
    EXPECT_STREQ(Shared().trackLabel->Text(), "--");
    EXPECT_EQ(PauseCdMode(2)->m_state, kStatePressed); // no player: repeat
    CloseAllPauseScreens();
    EXPECT_EQ(Shared().trackLabel, nullptr);

    plat::CdAudioDrive()->Insert(
        plat::HeadlessCdDrive::ScriptedDisc({{false, 100}, {true, 30}, {true, 30}}, ""));
    CdAudioInit(0);
    ASSERT_NE(gCdAudio, nullptr);
    gCdAudio->ChoosePlayMode(0, 1);
    OpenFromOptions(1, kPauseCd);
    EXPECT_EQ(PauseCdMode(1)->m_state, kStatePressed);
    EXPECT_EQ(PauseCdMode(0)->m_state, kStateNormal);
    const std::string first = Shared().trackLabel->Text();
    EXPECT_NE(first, "--");
    // The in-order button: the player plays in order, and a step of the arrows shows on the label
    // once the menu's frames run on.
    PauseCdMode(0)->m_upCallback(PauseCdMode(0), 0, 0);
    EXPECT_EQ(gCdAudio->m_continuous, 1);
    EXPECT_EQ(gCdAudio->m_random, 0);
    PauseCdButton(1)->m_upCallback(PauseCdButton(1), 0, PauseCdButton(1)->m_upParam);
    const std::string stepped = std::to_string(gCdAudio->CurrentTrack());
    plat::SleepMs(1100);
    RefreshPauseScreen();
    EXPECT_EQ(Shared().trackLabel->Text(), stepped);
    PauseCdButton(0)->m_upCallback(PauseCdButton(0), 0, 0); // back
    EXPECT_EQ(gPauseScreen, kPauseOptions);
    CloseAllPauseScreens();
    CdAudioShutdown();
}

} // namespace
