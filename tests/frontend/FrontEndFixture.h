#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CopyGameData.h"
#include "SoundsHeard.h"
#include "audio/CdAudio.h"
#include "audio/SoundManager.h"
#include "frontend/Shell.h"
#include "platform/audio/headless/HeadlessAudio.h"
#include "platform/cdaudio/CdDrive.h"
#include "platform/cdaudio/headless/HeadlessCdDrive.h"
#include "platform/registry/Registry.h"
#include "startup/StartUpFixture.h"

// The whole program on the headless backend in the sample data's folder, a frame every 32 ms of the
// virtual clock, with what a player would see and hear recorded: each state the shell enters (and
// when), and the sounds the mixer started.
struct FrontEnd : StartUpFixture {
    struct Entered {
        int32_t state;
        uint32_t at; // virtual ms after the run began
    };
    std::vector<Entered> entered;
    uint32_t start = 0;
    std::string fixtures;

    // False when there are no generated fixtures. The program writes into its folder as it runs (its
    // settings when it quits, the sprite sequences it converts), so it runs on a copy of the shared
    // sample data in the test's own folder.
    bool UseFixtures() {
        const char* folder = SampleFolder();
        if (!folder) return false;
        CopyGameData(folder, root);
        StartOn(root.string());
        return true;
    }
    // The same over a copy of the sample folder in the test's own: the earlier build writes its log
    // where it runs, which must not be the shared folder.
    bool UseFixtureCopy() {
        const char* folder = SampleFolder();
        if (!folder) return false;
        CopyGameData(folder, root / "game");
        StartOn((root / "game").string());
        return true;
    }
    static const char* SampleFolder() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "media") ||
            !std::filesystem::exists(std::filesystem::path(folder) / "cd" / "video"))
            return nullptr;
        return folder;
    }
    void StartOn(const std::string& folder) {
        fixtures = folder;
        entered.clear();
        StartWith(fixtures);
        ShutHiddenScreenGate(true);
        h->m_idleStepMs = 32;
        h->FocusAt(0, true); // the player's window has the focus
        start = plat::NowMs();
        if (plat::HeadlessSound()) plat::HeadlessSound()->m_mixer.SetLogging(true);
        Watch();
    }
    // The sample world ships the program's hidden screen, which would show over the credits: the menus'
    // tests keep its gate shut, as a machine whose registry holds a value the gate looks for does.
    static void ShutHiddenScreenGate(bool shut) {
        plat::Registry().Clear();
        if (shut) plat::Registry().Seed("HKCU\\Software\\Halvoren\\Review", "Copy", "");
    }
    // The sample CD (its videos and five audio tracks after a data track) in the drive.
    void InsertCd() {
        plat::CdAudioDrive()->Insert(plat::HeadlessCdDrive::ScriptedDisc(
            {{false, 100}, {true, 30}, {true, 30}, {true, 30}, {true, 30}, {true, 30}}, fixtures + "/cd"));
    }
    void Watch() {
        h->At(1, [this] {
            const int32_t state = GetShellState();
            if (entered.empty() || entered.back().state != state)
                entered.push_back(Entered{state, plat::NowMs() - start});
            Watch();
        });
    }
    std::vector<int32_t> States() const {
        std::vector<int32_t> out;
        for (const Entered& e : entered)
            if (e.state > 0) out.push_back(e.state);
        return out;
    }
    // How long the shell stayed in the n-th state it entered.
    uint32_t Stayed(size_t n) const {
        size_t k = 0;
        for (size_t i = 0; i < entered.size(); ++i) {
            if (entered[i].state <= 0) continue;
            if (k++ == n) return i + 1 < entered.size() ? entered[i + 1].at - entered[i].at : 0;
        }
        return 0;
    }
    // A press and release of the left button at (x, y), the pointer moved there first.
    void ClickAt(uint32_t ms, int32_t x, int32_t y) {
        h->MouseAt(ms, plat::WM_MOUSEMOVE, x, y);
        h->MouseAt(ms + 40, plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
        h->MouseAt(ms + 80, plat::WM_LBUTTONUP, x, y);
    }
    std::vector<std::string> Heard() { return SoundsHeard(); }
    int32_t RunFor(std::vector<std::string> args, uint32_t ms) {
        h->At(ms, [] { plat::GameWindow().PostQuit(0); });
        return Run(std::move(args));
    }
    void TearDown() override {
        CdAudioShutdown();
        ShutHiddenScreenGate(false);
        StartUpFixture::TearDown();
    }
};
