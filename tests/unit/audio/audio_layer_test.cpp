// The OpenAL sound system measured through its loopback output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "audio/openalsoundsystem.h"
#include "audio/soundstream.h"
#include "loopbackaudio.h"
#include "testsupport.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

class AudioLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sound = MakeLoopbackSoundSystem();
        ASSERT_TRUE(sound);
        music = sound->CreateGroup(kMasterGroup);
        effects = sound->CreateGroup(kMasterGroup);
    }
    // Runs steps (update, then one step of rendering) and returns the level of the last one.
    Levels Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            sound->Update();
            RenderStep(*sound, rendering);
        }
        return rendering.LevelsOf(rendering.samples.size() / 2 - kFramesPerStep, kFramesPerStep);
    }

    std::unique_ptr<OpenALSoundSystem> sound;
    GroupHandle music = 0, effects = 0;
    Rendering rendering;
};

}  // namespace

TEST_F(AudioLayerTest, LoopingStreamPlaysPastItsEndAndOneShotEnds) {
    // Both files last 0.5 s (30 steps).
    ChannelHandle looping = sound->PlayStream("Resources/Sound/BGM/test_tone.ogg", {true, false}, music);
    ChannelHandle once = sound->PlayStream("Resources/Sound/SFX/test_tone.ogg", {false, false}, effects);
    ASSERT_FALSE(looping.IsNull());
    ASSERT_FALSE(once.IsNull());
    EXPECT_EQ(sound->OpenStreamCount(), 2u);
    Run(90);
    EXPECT_TRUE(sound->IsPlaying(looping));
    EXPECT_FALSE(sound->IsPlaying(once));
    EXPECT_EQ(sound->OpenStreamCount(), 1u);
    // No gap where the loop wraps: every step of the last second is audible.
    for (std::size_t step = 30; step < 90; ++step)
        EXPECT_GT(rendering.LevelsOf(step * kFramesPerStep, kFramesPerStep).Max(), kAudible) << "step " << step;
    sound->Stop(looping);
    EXPECT_FALSE(sound->IsPlaying(looping));
    EXPECT_EQ(sound->OpenStreamCount(), 0u);
    EXPECT_LT(Run(2).Max(), kSilent);
}

TEST_F(AudioLayerTest, MissingOrInvalidFileGivesANullChannel) {
    for (const char* path : {"Resources/Sound/SFX/no_such_file.ogg", "Resources/Sound"}) {
        ChannelHandle h = sound->PlayStream(path, {false, false}, effects);
        EXPECT_TRUE(h.IsNull()) << path;
        EXPECT_FALSE(sound->IsPlaying(h));
        sound->Stop(h);
        sound->SetVolume(h, 1.0f);
    }
    EXPECT_EQ(sound->OpenStreamCount(), 0u);
    EXPECT_LT(Run(2).Max(), kSilent);
}

// A sound file is checked as every data file is before it is opened: a FIFO
// (whose open would wait for a writer) and a file past the bound (here a
// short track before a sparse hole, which a decoder may read to its end) are
// refused and give a null channel at once, named once in a run however often
// they are asked for; a missing file stays silent, as it was.
TEST_F(AudioLayerTest, SoundFilesThatAreNoRegularFileOrTooLargeAreRefusedByPath) {
    const std::string dir = MakeTempDir("sound");
    const std::string fifo = dir + "/fifo.ogg", sparse = dir + "/sparse.ogg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::copy_file("Resources/Sound/SFX/test_tone.ogg", sparse);
    std::filesystem::resize_file(sparse, kMaxSoundFileBytes + 1);  // a hole: nothing on disk
    struct Case {
        std::string path;
        std::string report;
    } cases[] = {
        {fifo, "Sound file " + fifo + ": not a regular file\n"},
        {dir, "Sound file " + dir + ": not a regular file\n"},
        {sparse, "Sound file " + sparse + ": larger than 67108864 bytes\n"},
        {dir + "/missing.ogg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FifoWatchdog watchdog(fifo, 5.0);
        for (int request = 0; request < 3; ++request) {
            testing::internal::CaptureStdout();
            const ChannelHandle h = sound->PlayStream(c.path, {true, false}, music);
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(output, request == 0 ? c.report : "") << "request " << request;
            EXPECT_TRUE(h.IsNull());
        }
        EXPECT_FALSE(watchdog.Release()) << "the open waited for a writer";
    }
    EXPECT_EQ(sound->OpenStreamCount(), 0u);
}

TEST_F(AudioLayerTest, StaleHandleDoesNotReachTheChannelInItsSlot) {
    ChannelHandle first = sound->PlayStream("Resources/Sound/SFX/test_tone.ogg", {true, false}, effects);
    sound->Stop(first);
    ChannelHandle second = sound->PlayStream("Resources/Sound/SFX/test_tone.ogg", {true, false}, effects);
    ASSERT_EQ(first.slot, second.slot);
    sound->Stop(first);
    sound->SetVolume(first, 0.0f);
    EXPECT_FALSE(sound->IsPlaying(first));
    EXPECT_TRUE(sound->IsPlaying(second));
    EXPECT_GT(Run(3).Max(), kAudible);
}

TEST(AudioLayerOutput, WithoutASoundDeviceSoundsPlaySilentlyInRealTime) {
    // OpenAL reads its driver list once per process: run in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the notice goes to standard output
            setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
            SoundSystemResult result = OpenALSoundSystem::Create(OpenALSoundSystem::Output::Device);
            auto* sound = static_cast<OpenALSoundSystem*>(result.system.get());
            if (!sound || !sound->IsSilentFallback()) std::exit(1);
            // The 0.5 s blip starts, plays and ends by the clock. The output
            // renders at each update what has passed since the last one, so
            // an update just before the start keeps the time spent creating
            // the system (long on a loaded machine) out of the blip's.
            sound->Update();
            const auto start = std::chrono::steady_clock::now();
            ChannelHandle blip = sound->PlayStream("Resources/Sound/SFX/test_blip.ogg", {}, kMasterGroup);
            if (!sound->IsPlaying(blip)) std::exit(2);
            while (sound->IsPlaying(blip) && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                sound->Update();
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::exit(!sound->IsPlaying(blip) && seconds > 0.4 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "No sound device could be opened");
}
