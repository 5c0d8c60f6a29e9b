#include "SoundTestBase.h"

#include <chrono>
#include <thread>

#include "audio/SoundEntry.h"

// The real backend with SDL's dummy sound driver: its audio thread mixes what the game plays.
TEST(SdlSoundTest, RowsPlayThroughTheSdlMixer) {
    class Run : public SoundTestBase {
    public:
        void TestBody() override {}
        void Go() {
            StartSound(plat::Backend::Sdl);
            if (!m_started) return;
            plat::Mixer* device = plat::AudioDevice();
            if (!device) {
                TearDown();
                GTEST_SKIP() << "SDL has no sound driver here";
            }
            ASSERT_EQ(gSoundManager.m_enabled, 1);
            gSoundManager.LoadGroup(kSoundGroupGame);
            device->SetLogging(true);
            const uint64_t before = device->MixedFrames();
            gSoundManager.Play(9, 0, 1.0f, 0, 0, 0);
            gSoundManager.Play(0, 0, 0.5f, 0, 0, 0);
            // The dummy driver asks for blocks in real time; a played-once row ends by itself.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (gSoundManager.IsPlaying(9, 0) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(gSoundManager.IsPlaying(9, 0), 0);
            EXPECT_GT(device->MixedFrames(), before);
            const auto heard = Starts(device->TakeEvents());
            ASSERT_EQ(heard.size(), 2u);
            EXPECT_EQ(heard[0].name, "tank");
            EXPECT_EQ(heard[1].name, "boom1");
            EXPECT_EQ(heard[1].volume, -5000);
            TearDown();
        }
    } run;
    run.Go();
}
