// The audio system serving AudioSource requests: request semantics, paths,
// groups and messages against a fake sound system; and what is heard, measured
// through the OpenAL loopback output.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <unistd.h>

#include <algorithm>

#include "audio/audiosource.h"
#include "audio/audiosystem.h"
#include "audio/openalsoundsystem.h"
#include "core/core.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/message.h"
#include "core/objectsfile.h"
#include "fakesoundsystem.h"
#include "loopbackaudio.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

// A factory with AudioSource, Transform and RigidBody registered, and helpers
// to make objects that carry an AudioSource.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        factory = std::make_unique<GameObjFactory>();
        factory->Initialize();
        GameObjFactory::RegisterComponent<Transform>("Transform");
        GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
    }
    void TearDown() override {
        factory.reset();  // sources first, as at shutdown
        audio.reset();
    }

    // A live object with an AudioSource (and a Transform at position when given).
    AudioSource* MakeSource(const Vector3D* position = nullptr) {
        // The id is the object count before the push, so ids follow the order in `m_objects`: the
        // third object made gets id 2. Pushing it into the factory's list lets the factory's
        // teardown, or `DestroyAll`, destroy it with its source.
        auto* object = new GameObject(static_cast<std::uint32_t>(factory->m_objects.size()), "speaker", false);
        factory->m_objects.push_back(object);
        GameObject::AddComponent<AudioSource>(object);
        if (position) {
            GameObject::AddComponent<Transform>(object);
            object->GetComponent<Transform>()->m_world_pos = *position;
        }
        return object->GetComponent<AudioSource>();
    }

    void Step(int steps = 1) {
        // One fixed-step update per iteration; the tests below show that `Play` and `Stop`
        // requests take effect only inside these updates.
        for (int i = 0; i < steps; ++i) audio->Update(kFixedStep);
    }

    std::unique_ptr<GameObjFactory> factory;
    std::unique_ptr<AudioSystem> audio;
};

class AudioSystemTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // The lambda keeps a raw pointer to the fake before handing ownership to the audio system,
        // so tests can inspect the fake until `TearDown` resets the system.
        audio = std::make_unique<AudioSystem>([this] {
            SoundSystemResult result;
            auto owned = std::make_unique<FakeSoundSystem>();
            fake = owned.get();
            result.system = std::move(owned);
            return result;
        });
        audio->Initialize();
    }
    FakeSoundSystem::Channel* ChannelOf(AudioSource* source, const std::string& name) {
        // Looks the entry up by name and asks the fake for its channel; callers assert the result,
        // since a handle the fake does not hold gives null.
        return fake->Find(source->m_sounds[name].channel);
    }

    FakeSoundSystem* fake = nullptr;
};

}  // namespace

TEST_F(AudioSystemTest, GroupsAndWorldScaleExistFromConstruction) {
    EXPECT_NE(audio->m_bgm_group, kMasterGroup);
    EXPECT_NE(audio->m_sfx_group, kMasterGroup);
    EXPECT_LT(audio->m_bgm_group, audio->m_sfx_group);  // music created first
    EXPECT_EQ(fake->distance_factor, 200.0f);
    EXPECT_EQ(fake->rolloff, 0.1f);
    EXPECT_EQ(fake->doppler, 1.0f);
    // The audio system makes the sound system its factory returned the current one while it is
    // being set up.
    EXPECT_EQ(CurrentSoundSystem(), fake);
}

TEST_F(AudioSystemTest, RecordPlaysFromItsTypesFolderOnItsGroup) {
    // An object record read from data, as the objects files hold it.
    rapidjson::Document doc;
    // The arrays are parallel by index. victory.ogg, at index 0, is looping, not 3D, started at
    // once, at volume 0.5 and of type BGM; zap.ogg, at index 1, is not started.
    doc.Parse(R"({"name": "jukebox", "active": true, "components": ["AudioSource"],
                  "AudioSource": {"sounds": ["victory.ogg", "zap.ogg"], "loop": [true, false],
                                  "is_3D": [false, true], "start_play": [true, false],
                                  "volume": [0.5, 0.25], "sound_type": ["BGM", "SFX"]}})");
    GameObject* object = ReadGameObject(doc);
    AudioSource* source = object->GetComponent<AudioSource>();
    Step();
    // Only the entry with start_play is played on the first step, and its BGM type picks the BGM
    // folder of the path.
    ASSERT_EQ(fake->plays, std::vector<std::string>{"Resources/Sound/BGM/victory.ogg"});
    FakeSoundSystem::Channel* music = ChannelOf(source, "victory.ogg");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->mode.loop);
    EXPECT_FALSE(music->mode.is_3D);
    EXPECT_EQ(music->group, audio->m_bgm_group);
    EXPECT_EQ(music->volume, 0.5f);
    // The request flag is cleared once the system has served it.
    EXPECT_FALSE(source->m_sounds["victory.ogg"].play);

    // A name the table does not hold plays as a silent effect.
    source->Play("unknown.ogg");
    Step();
    FakeSoundSystem::Channel* unknown = ChannelOf(source, "unknown.ogg");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->path, "Resources/Sound/SFX/unknown.ogg");
    EXPECT_EQ(unknown->group, audio->m_sfx_group);
    // An entry made by the request alone keeps a default volume of zero and the SFX type.
    EXPECT_EQ(unknown->volume, 0.0f);
}

TEST_F(AudioSystemTest, PlayAndStopRequestsAreServedInOrder) {
    AudioSource* source = MakeSource();
    source->m_sounds["fx.ogg"].sound_type = "SFX";
    source->m_sounds["song.ogg"].sound_type = "BGM";
    source->m_sounds["odd.ogg"].sound_type = "Voice";

    // Play, then stop in the same step on a silent effect: started now, stopped next step.
    source->Play("fx.ogg");
    source->Stop("fx.ogg");
    // The stop is taken up one step after the play it follows.
    Step();
    EXPECT_TRUE(source->IsPlaying("fx.ogg"));
    Step();
    EXPECT_FALSE(source->IsPlaying("fx.ogg"));

    // A playing effect restarts on a new channel at every request.
    source->Play("fx.ogg");
    Step();
    const ChannelHandle first = source->m_sounds["fx.ogg"].channel;
    source->Play("fx.ogg");
    Step();
    // The new request opens a second channel and stops the first, shown by the fake no longer
    // playing it.
    EXPECT_NE(source->m_sounds["fx.ogg"].channel, first);
    EXPECT_FALSE(fake->IsPlaying(first));
    EXPECT_TRUE(source->IsPlaying("fx.ogg"));

    // Playing music (and any other type) waits until its channel has ended.
    for (const char* name : {"song.ogg", "odd.ogg"}) {
        source->Play(name);
        Step();
        const ChannelHandle playing = source->m_sounds[name].channel;
        source->Play(name);
        Step(3);
        EXPECT_EQ(source->m_sounds[name].channel, playing) << name;
        EXPECT_TRUE(source->m_sounds[name].play) << name;
        // Marking the fake channel as ended lets the waiting request be served on the next step.
        fake->Find(playing)->playing = false;  // the music ends
        Step();
        EXPECT_NE(source->m_sounds[name].channel, playing) << name;
        EXPECT_FALSE(source->m_sounds[name].play) << name;
    }
    // A type other than BGM or SFX waits like music but is loaded from the SFX folder.
    EXPECT_EQ(ChannelOf(source, "odd.ogg")->path, "Resources/Sound/SFX/odd.ogg");

    // A stop on playing music with a pending play: stopped now, started next step.
    const ChannelHandle song = source->m_sounds["song.ogg"].channel;
    source->Play("song.ogg");
    source->Stop("song.ogg");
    // The stop is served in this step before the pending play, which starts only on the following
    // one.
    Step();
    EXPECT_FALSE(fake->IsPlaying(song));
    EXPECT_EQ(source->m_sounds["song.ogg"].channel, song);
    Step();
    EXPECT_TRUE(source->IsPlaying("song.ogg"));

    // StopAll stops every entry at the next step.
    source->StopAll();
    Step();
    for (const char* name : {"fx.ogg", "song.ogg", "odd.ogg"}) EXPECT_FALSE(source->IsPlaying(name)) << name;
}

TEST_F(AudioSystemTest, ThreeDimensionalSoundsFollowTheirObject) {
    const Vector3D at = MakeVector3D(300.0f, -40.0f, 1.0f);
    AudioSource* placed = MakeSource(&at);
    AudioSource* unplaced = MakeSource();  // no Transform: the origin
    for (AudioSource* source : {placed, unplaced}) {
        SoundEntry& entry = source->m_sounds["hum.ogg"];
        entry.is_3D = true;
        entry.loop = true;
        entry.volume = 1.0f;
        source->Play("hum.ogg");
    }
    // The object is moved before the first step; the channel starts in that step without its
    // attributes set, and the second step copies the new position.
    placed->m_owner->GetComponent<Transform>()->m_world_pos.x = 500.0f;
    Step();
    EXPECT_EQ(ChannelOf(placed, "hum.ogg")->attribute_sets, 0);  // not in the step that starts it
    Step();
    EXPECT_EQ(ChannelOf(placed, "hum.ogg")->position.x, 500.0f);
    EXPECT_EQ(ChannelOf(placed, "hum.ogg")->position.y, -40.0f);
    // The source with no Transform has its attributes set too, at the origin, once over the two
    // steps.
    EXPECT_EQ(ChannelOf(unplaced, "hum.ogg")->attribute_sets, 1);
    EXPECT_EQ(ChannelOf(unplaced, "hum.ogg")->position.x, 0.0f);
    EXPECT_EQ(fake->listener.x, 0.0f);

    // The velocity is the RigidBody's.
    GameObject::AddComponent<RigidBody>(placed->m_owner);
    placed->m_owner->GetComponent<RigidBody>()->m_vel = MakeVector3D(7.0f, 0.0f, 0.0f);
    Step();
    EXPECT_EQ(ChannelOf(placed, "hum.ogg")->velocity.x, 7.0f);

    // A volume changed while playing is applied at the next step.
    placed->m_sounds["hum.ogg"].volume = 0.3f;
    Step();
    EXPECT_EQ(ChannelOf(placed, "hum.ogg")->volume, 0.3f);
}

TEST_F(AudioSystemTest, MuteAndVolumeMessagesReachTheirGroup) {
    struct Case { std::uint32_t group; GroupHandle expected; };
    // Group 0 maps to the effects group, 1 to music and 2 to the master.
    for (Case c : {Case{0, audio->m_sfx_group}, Case{1, audio->m_bgm_group}, Case{2, kMasterGroup}}) {
        Mute mute(true, c.group);
        audio->HandleMessage(&mute);
        Volume volume(0.25f, c.group);
        audio->HandleMessage(&volume);
        EXPECT_TRUE(fake->groups.IsMuted(c.expected)) << c.group;
        EXPECT_EQ(fake->groups.Volume(c.expected), 0.25f) << c.group;
    }
    // Unmuting the master leaves the groups' own flags; group 3 changes nothing.
    Mute unmute_master(false, 2);
    audio->HandleMessage(&unmute_master);
    EXPECT_FALSE(fake->groups.IsMuted(kMasterGroup));
    EXPECT_TRUE(fake->groups.IsMuted(audio->m_bgm_group));
    EXPECT_TRUE(fake->groups.IsMuted(audio->m_sfx_group));
    Mute other(false, 3);
    audio->HandleMessage(&other);
    Volume other_volume(1.0f, 3);
    audio->HandleMessage(&other_volume);
    EXPECT_TRUE(fake->groups.IsMuted(audio->m_bgm_group));
    // The volume of 0.25 set in the loop survives the group-3 message.
    EXPECT_EQ(fake->groups.Volume(audio->m_sfx_group), 0.25f);
}

TEST_F(AudioSystemTest, NamesLeavingTheSoundFoldersAreRefused) {
    AudioSource* source = MakeSource();
    // Relative climbs, separators of either kind, a double dot inside a name and absolute paths
    // are each refused, even as BGM; only fine.ogg, defaulting to SFX, reaches the fake.
    for (const char* name : {"../secret.ogg", "sub/fx.ogg", "..\\fx.ogg", "a..b.ogg", "/etc/passwd"}) {
        source->m_sounds[name].sound_type = "BGM";
        source->Play(name);
    }
    source->Play("fine.ogg");
    Step();
    EXPECT_EQ(fake->plays, std::vector<std::string>{"Resources/Sound/SFX/fine.ogg"});
    for (auto& named : source->m_sounds) EXPECT_FALSE(named.second.play) << named.first;
}

// A scene change destroys every source: its music stops at once, while a
// one-shot effect already playing plays out and one requested in the same
// step still plays once (the click of the button that caused the change).
TEST_F(AudioSystemTest, DestroyingASourceStopsItsMusicAndLetsEffectsPlayOnce) {
    AudioSource* source = MakeSource();
    source->m_sounds["theme.ogg"].sound_type = "BGM";
    source->m_sounds["engine.ogg"].loop = true;
    source->Play("theme.ogg");
    source->Play("engine.ogg");
    source->Play("shot.ogg");
    Step();
    // theme, the looping engine and the one-shot shot each hold a stream.
    ASSERT_EQ(fake->OpenStreamCount(), 3u);
    source->Play("click.ogg");
    source->StopAll();
    // Destruction comes while the click request and the `StopAll` are still pending.
    factory->DestroyAll();
    // The music and the looping engine close at destruction; only the one-shot keeps its stream.
    EXPECT_EQ(fake->OpenStreamCount(), 1u);  // the shot plays out
    EXPECT_EQ(fake->plays.size(), 3u);
    Step();
    // The click requested before destruction still plays on the next step, opening a second stream
    // beside the shot.
    EXPECT_EQ(fake->plays.back(), "Resources/Sound/SFX/click.ogg");
    EXPECT_EQ(fake->OpenStreamCount(), 2u);
    Step();
    // A further step adds no play, so the orphaned click request is served just once.
    EXPECT_EQ(fake->plays.size(), 4u);  // once only
}

TEST_F(AudioSystemTest, SoundSystemThatCannotBeCreatedEndsTheProgram) {
    auto failing = [] {
        SoundSystemResult result;
        // The code and the text are carried into the printed message; the pattern escapes its
        // parentheses because the death-test matcher takes a regular expression.
        result.error_code = 40964;
        result.error_text = "the loopback output cannot be opened";
        return result;
    };
    // The line goes to standard output; the check reads standard error.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            AudioSystem doomed(failing);
        },
        ::testing::ExitedWithCode(255), "FMOD error! \\(40964\\) the loopback output cannot be opened");
}

// ---------------------------------------------------------------------------
// JSON of AudioSource
// ---------------------------------------------------------------------------

TEST(AudioSourceJson, ReadsParallelArraysAndWritesThemBackInNameOrder) {
    AudioSource source(nullptr);
    source.m_sounds["b.ogg"].volume = 0.9f;  // already held: keeps its entry
    rapidjson::Document doc;
    doc.Parse(R"({"sounds": ["c.ogg", "b.ogg", "a.ogg"], "loop": [true, false, false],
                  "is_3D": [false, true, false], "start_play": [false, true, true],
                  "volume": [0.5, 0.1, 1.0], "sound_type": ["BGM", "SFX", "SFX"]})");
    source.Deserialize(doc);
    ASSERT_EQ(source.m_sounds.size(), 3u);
    // b.ogg was already held, so the record neither changes its volume of 0.9 nor sets its
    // start_play; the new entry a.ogg takes start_play as a pending play.
    EXPECT_EQ(source.m_sounds["b.ogg"].volume, 0.9f);
    EXPECT_FALSE(source.m_sounds["b.ogg"].play);
    EXPECT_TRUE(source.m_sounds["c.ogg"].loop);
    EXPECT_EQ(source.m_sounds["c.ogg"].sound_type, "BGM");
    EXPECT_TRUE(source.m_sounds["a.ogg"].play);

    JsonSerializer out;
    out.Open("unused.json");
    out.Writer().StartObject();
    source.Serialize(out);
    out.Writer().EndObject();
    rapidjson::Document written;
    written.Parse(out.Text().c_str());
    ASSERT_TRUE(written.IsObject());
    std::vector<std::string> keys;
    for (auto it = written.MemberBegin(); it != written.MemberEnd(); ++it) keys.push_back(it->name.GetString());
    // Keys come out in this fixed order whatever order the input had.
    EXPECT_EQ(keys, (std::vector<std::string>{"sounds", "loop", "is_3D", "start_play", "sound_type", "volume"}));
    // Entries are written sorted by name, so c.ogg is last and its BGM type sits at index 2.
    EXPECT_STREQ(written["sounds"][0].GetString(), "a.ogg");
    EXPECT_STREQ(written["sound_type"][2].GetString(), "BGM");
    EXPECT_DOUBLE_EQ(written["volume"][0].GetDouble(), 1.0);
    EXPECT_TRUE(written["start_play"][0].GetBool());

    AudioSource reread(nullptr);
    reread.Deserialize(written);
    EXPECT_EQ(reread.m_sounds.size(), 3u);
    // Compared loosely because the volume goes through text as a double and back.
    EXPECT_FLOAT_EQ(reread.m_sounds["b.ogg"].volume, 0.9f);
}

// The arrays hold 3, 2, 3, 3, 3 and 4 items, so only 2 entries are read and c.ogg is dropped; the
// printed note names the owner, "radio".
TEST(AudioSourceJson, ArraysOfDifferentLengthsAreReadUpToTheShortest) {
    GameObject owner(0, "radio", false);
    AudioSource source(&owner);
    rapidjson::Document doc;
    doc.Parse(R"({"sounds": ["a.ogg", "b.ogg", "c.ogg"], "loop": [true, true],
                  "is_3D": [false, false, false], "start_play": [true, true, true],
                  "volume": [1.0, 1.0, 1.0], "sound_type": ["SFX", "SFX", "SFX", "SFX"]})");
    testing::internal::CaptureStdout();
    source.Deserialize(doc);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(source.m_sounds.size(), 2u);
    EXPECT_EQ(source.m_sounds.count("c.ogg"), 0u);
    EXPECT_NE(printed.find("radio"), std::string::npos) << printed;
}

// ---------------------------------------------------------------------------
// What is heard, through the loopback output
// ---------------------------------------------------------------------------

namespace {

class AudioPlaybackTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        audio = std::make_unique<AudioSystem>([this] {
            // The whole result is returned, so any error fields reach the audio system; the raw
            // pointer is kept for rendering and stream counts.
            SoundSystemResult result = OpenALSoundSystem::Create(OpenALSoundSystem::Output::Loopback);
            loopback = static_cast<OpenALSoundSystem*>(result.system.get());
            return result;
        });
        audio->Initialize();
        source = MakeSource();
    }
    // Runs steps of update and rendering; returns the levels of the last one.
    Levels Run(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            Step();
            RenderStep(*loopback, rendering);
        }
        // The division by 2 takes two samples per frame and the division by `kFramesPerStep` gives
        // the step count, so after 3 runs of one step each, size/2 is 3·`kFramesPerStep` and this
        // reads step 2.
        return LevelsOfStep(rendering.samples.size() / 2 / kFramesPerStep - 1);
    }
    Levels LevelsOfStep(std::size_t step) const {
        return rendering.LevelsOf(step * kFramesPerStep, kFramesPerStep);
    }
    void Add(const std::string& name, const std::string& type, bool loop, bool is_3D = false) {
        SoundEntry& entry = source->m_sounds[name];
        entry.sound_type = type;
        entry.loop = loop;
        entry.is_3D = is_3D;
        entry.volume = 1.0f;
    }
    // Takes an rvalue so a temporary message can be passed; it lives until the full expression
    // ends, which covers `HandleMessage`.
    void Send(Message&& message) { audio->HandleMessage(&message); }

    OpenALSoundSystem* loopback = nullptr;
    AudioSource* source = nullptr;
    Rendering rendering;
};

}  // namespace

TEST_F(AudioPlaybackTest, LoopingMusicPlaysPastItsFilesLength) {
    Add("test_tone.ogg", "BGM", true);  // 0.5 s long: 30 steps
    source->Play("test_tone.ogg");
    Run(90);
    // Step 0 is skipped because the first rendered step may begin before the tone does.
    for (std::size_t step = 1; step < 90; ++step) EXPECT_GT(LevelsOfStep(step).Max(), kAudible) << "step " << step;
    EXPECT_TRUE(source->IsPlaying("test_tone.ogg"));
}

TEST_F(AudioPlaybackTest, MuteAndVolumeOfMasterAndGroups) {
    Add("test_tone.ogg", "BGM", true);
    source->Play("test_tone.ogg");
    const double full = Run(3).Max();
    ASSERT_GT(full, kAudible);

    struct Case { const char* what; bool mute; std::uint32_t group; bool audible; };
    // The cases run in order and each starts from the mute state the previous one left.
    const Case cases[] = {
        {"mute master", true, 2, false},
        {"mute music under the muted master", true, 1, false},
        {"unmute master: music keeps its flag", false, 2, false},
        {"unmute music", false, 1, true},
        {"mute effects", true, 0, true},
        {"group 3", true, 3, true},
    };
    for (const Case& c : cases) {
        Send(Mute(c.mute, c.group));
        const double level = Run(3).Max();
        if (c.audible)
            EXPECT_GT(level, kAudible) << c.what;
        else
            EXPECT_LT(level, kSilent) << c.what;
    }

    Send(Volume(0.5f, 2));
    // Master volume 0.5 halves the level, within a tolerance of 5 % of the full level.
    EXPECT_NEAR(Run(3).Max(), full * 0.5, full * 0.05);
    Send(Volume(0.0f, 1));
    EXPECT_LT(Run(3).Max(), kSilent);
    Send(Volume(1.0f, 1));
    // Music volume is put back first, so only the entry's own volume of zero, applied while
    // playing, silences it.
    source->m_sounds["test_tone.ogg"].volume = 0.0f;
    EXPECT_LT(Run(3).Max(), kSilent);
}

TEST_F(AudioPlaybackTest, EffectsMuteIndependentlyOfMusic) {
    Add("test_tone.ogg", "SFX", true);
    source->Play("test_tone.ogg");
    ASSERT_GT(Run(3).Max(), kAudible);
    Send(Mute(true, 1));
    EXPECT_GT(Run(3).Max(), kAudible);
    Send(Mute(true, 0));
    EXPECT_LT(Run(3).Max(), kSilent);
}

TEST_F(AudioPlaybackTest, EffectRequestedAgainRestartsAndMusicWaits) {
    // test_blip: 0.1 s (6 steps) of tone, then 0.4 s of silence; 30 steps in all.
    struct Case { const char* type; bool restarts; };
    for (Case c : {Case{"SFX", true}, Case{"BGM", false}}) {
        Add("test_blip.ogg", c.type, false);
        source->Play("test_blip.ogg");
        // Steps 0 to 9, then step 10 in the blip's silence; the two requests fall in steps 11 and
        // 12.
        Run(10);
        ASSERT_LT(Run(1).Max(), kSilent) << c.type;  // in the silent part
        // Requested in two steps in a row, while the blip's silence plays.
        source->Play("test_blip.ogg");
        const double first = Run(1).Max();
        source->Play("test_blip.ogg");
        const double second = Run(1).Max();
        EXPECT_EQ(first > kAudible, c.restarts) << c.type;
        EXPECT_EQ(second > kAudible, c.restarts) << c.type;
        if (!c.restarts) {
            // The waiting request plays the music again once it has ended.
            Run(14);
            EXPECT_LT(Run(1).Max(), kSilent) << c.type;
            double later = 0.0;
            for (int i = 0; i < 8; ++i) later = std::max(later, Run(1).Max());
            EXPECT_GT(later, kAudible) << c.type;
        }
        // `StopAll` and the cleared table let the next case start from a fresh entry.
        source->StopAll();
        Run(1);
        source->m_sounds.clear();
    }
}

TEST_F(AudioPlaybackTest, ThreeDimensionalSourceToTheRightIsLouderOnTheRight) {
    const Vector3D right = MakeVector3D(400.0f, 0.0f, 1.0f);
    // Replaces the `SetUp` source with one at x = 400, to the right of the listener at the origin.
    source = MakeSource(&right);
    Add("test_tone.ogg", "SFX", true, true);
    source->Play("test_tone.ogg");
    const Levels levels = Run(4);
    EXPECT_GT(levels.right, levels.left * 1.5);
    EXPECT_GT(levels.right, kAudible);
}

TEST_F(AudioPlaybackTest, ThousandPlaysKeepOpenStreamsBounded) {
    Add("test_blip.ogg", "SFX", false);
    for (int i = 0; i < 1000; ++i) {
        source->Play("test_blip.ogg");
        // Every third request is also stopped in the same step, mixing both paths.
        if (i % 3 == 0) source->Stop("test_blip.ogg");
        Run(1);
        // Each restart closes the previous channel, so no more than two streams are ever open at
        // once.
        ASSERT_LE(loopback->OpenStreamCount(), 2u) << "play " << i;
    }
    source->Play("test_blip.ogg");
    EXPECT_GT(Run(1).Max(), kAudible);  // sound still plays after a thousand
    // 40 steps outlast the 30-step blip, so every stream must have closed.
    Run(40);
    EXPECT_EQ(loopback->OpenStreamCount(), 0u);
}

TEST_F(AudioPlaybackTest, MissingFileIsSilentAndTheRequestIsCleared) {
    Add("no_such_sound.ogg", "BGM", true);
    source->Play("no_such_sound.ogg");
    EXPECT_LT(Run(3).Max(), kSilent);
    EXPECT_FALSE(source->m_sounds["no_such_sound.ogg"].play);
    EXPECT_FALSE(source->IsPlaying("no_such_sound.ogg"));
    EXPECT_EQ(loopback->OpenStreamCount(), 0u);
}

TEST_F(AudioPlaybackTest, VolumesAboveOneAmplify) {
    Add("test_tone.ogg", "SFX", true);
    source->m_sounds["test_tone.ogg"].volume = 0.25f;
    source->Play("test_tone.ogg");
    const double quarter = Run(3).Max();
    ASSERT_GT(quarter, kAudible);
    // The gain is the product of the channel's and its groups' volumes, also above 1.
    source->m_sounds["test_tone.ogg"].volume = 0.5f;
    Send(Volume(4.0f, 0));
    // The gain goes from 0.25 to 0.5 × 4 = 2, eight times as loud, with a 5 % tolerance.
    EXPECT_NEAR(Run(3).Max(), quarter * 8.0, quarter * 0.4);
}
