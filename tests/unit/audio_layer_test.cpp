// The OpenAL sound system measured through its loopback output.
#include <gtest/gtest.h>

#include "audio/openalsoundsystem.h"
#include "loopbackaudio.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

// Each test gets a fresh loopback sound system with a music group and an effects group, both
// placed under the master group; the tests drive it only through Run, so nothing plays or is
// measured between calls.
class AudioLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp skips the test body, so no test runs against a missing sound
        // system.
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
        // The samples hold two values per frame, so size()/2 is the frame count and subtracting
        // one step gives the first frame of the last step rendered; earlier steps are read by
        // frame index, as step * kFramesPerStep.
        return rendering.LevelsOf(rendering.samples.size() / 2 - kFramesPerStep, kFramesPerStep);
    }

    std::unique_ptr<OpenALSoundSystem> sound;
    // Both handles stay 0 until SetUp creates the groups.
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
    // At 30 steps per half second, 90 steps is 1.5 s: the one-shot stream ends and closes during
    // the first 30 steps, while the looping one wraps twice.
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
    // Only the last of the two steps is measured, so one step of fade-out after Stop would still
    // pass.
    EXPECT_LT(Run(2).Max(), kSilent);
}

TEST_F(AudioLayerTest, MuteAndVolumeOfGroupsAndChannels) {
    ChannelHandle tone = sound->PlayStream("Resources/Sound/BGM/test_tone.ogg", {true, false}, music);
    // This unmuted, full-volume level is the reference for the halving check below.
    const double full = Run(3).Max();
    ASSERT_GT(full, kAudible);

    struct Step { const char* what; GroupHandle group; bool mute; bool audible; };
    // The mute flags carry over from step to step, so the order matters: unmuting master leaves
    // music silent until music is unmuted too, and muting effects does not touch the music tone.
    const Step steps[] = {
        {"mute master", kMasterGroup, true, false},  {"mute music", music, true, false},
        {"unmute master", kMasterGroup, false, false},  // music keeps its own flag
        {"unmute music", music, false, true},         {"mute effects", effects, true, true},
    };
    for (const Step& s : steps) {
        sound->SetGroupMute(s.group, s.mute);
        const double level = Run(3).Max();
        if (s.audible)
            EXPECT_GT(level, kAudible) << s.what;
        else
            EXPECT_LT(level, kSilent) << s.what;
    }

    sound->SetGroupVolume(music, 0.5f);
    // Group volume 0.5 must give half the reference peak, within 5% of the reference.
    EXPECT_NEAR(Run(3).Max(), full * 0.5, full * 0.05);
    sound->SetVolume(tone, 0.0f);
    EXPECT_LT(Run(3).Max(), kSilent);
    sound->SetVolume(tone, -1.0f);  // counts as 0
    EXPECT_LT(Run(3).Max(), kSilent);
}

TEST_F(AudioLayerTest, ThreeDimensionalSoundToTheRightIsLouderOnTheRight) {
    sound->Set3DSettings(1.0f, 200.0f, 0.1f);
    ChannelHandle near = sound->PlayStream("Resources/Sound/SFX/test_tone.ogg", {true, true}, effects);
    sound->Set3DAttributes(near, MakeVector3D(400.0f, 0.0f, 0.0f), MakeVector3D(0.0f, 0.0f, 0.0f));
    const Levels right = Run(3);
    // A source at x = 400 must reach the right channel at more than 1.5 times the left channel's
    // level.
    EXPECT_GT(right.right, right.left * 1.5);
    sound->Set3DAttributes(near, MakeVector3D(-400.0f, 0.0f, 0.0f), MakeVector3D(0.0f, 0.0f, 0.0f));
    const Levels left = Run(3);
    EXPECT_GT(left.left, left.right * 1.5);
    // Farther away is quieter.
    sound->Set3DAttributes(near, MakeVector3D(40000.0f, 0.0f, 0.0f), MakeVector3D(0.0f, 0.0f, 0.0f));
    // 40000 is 100 times the first distance, and the level must fall below half of the level at
    // 400.
    EXPECT_LT(Run(3).Max(), right.Max() * 0.5);
}

TEST_F(AudioLayerTest, ThousandPlaysKeepOpenStreamsBounded) {
    for (int i = 0; i < 1000; ++i) {
        ChannelHandle h = sound->PlayStream("Resources/Sound/SFX/test_blip.ogg", {false, false}, effects);
        ASSERT_FALSE(h.IsNull()) << "play " << i;
        // Odd plays are stopped at once and even plays end by themselves, so both ways of
        // finishing must release their streams.
        if (i % 2) sound->Stop(h);  // half are stopped, half run to their end
        Run(1);
        // The count is checked after every step, so streams must be released while play continues,
        // not only at the end.
        ASSERT_LE(sound->OpenStreamCount(), 40u) << "play " << i;
    }
    Run(40);
    EXPECT_EQ(sound->OpenStreamCount(), 0u);
}

TEST_F(AudioLayerTest, MissingOrInvalidFileGivesANullChannel) {
    // The second path names a folder, not a file.
    for (const char* path : {"Resources/Sound/SFX/no_such_file.ogg", "Resources/Sound"}) {
        ChannelHandle h = sound->PlayStream(path, {false, false}, effects);
        EXPECT_TRUE(h.IsNull()) << path;
        EXPECT_FALSE(sound->IsPlaying(h));
        // Stop and SetVolume on a null handle must do nothing and must not open a stream.
        sound->Stop(h);
        sound->SetVolume(h, 1.0f);
    }
    EXPECT_EQ(sound->OpenStreamCount(), 0u);
    EXPECT_LT(Run(2).Max(), kSilent);
}

TEST_F(AudioLayerTest, StaleHandleDoesNotReachTheChannelInItsSlot) {
    ChannelHandle first = sound->PlayStream("Resources/Sound/SFX/test_tone.ogg", {true, false}, effects);
    sound->Stop(first);
    ChannelHandle second = sound->PlayStream("Resources/Sound/SFX/test_tone.ogg", {true, false}, effects);
    // This assertion ensures the second channel really reuses the first one's slot, so the
    // stale-handle calls below test the case they are meant to test.
    ASSERT_EQ(first.slot, second.slot);
    sound->Stop(first);
    sound->SetVolume(first, 0.0f);
    EXPECT_FALSE(sound->IsPlaying(first));
    EXPECT_TRUE(sound->IsPlaying(second));
    // An audible level shows that the stale SetVolume(0) did not reach the second channel.
    EXPECT_GT(Run(3).Max(), kAudible);
}
