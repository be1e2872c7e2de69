// GameFixture: a level played headless, stepped as the main loop steps it.
// The core holds the game's systems in their order, with a scripted input
// system in place of the window and input systems, a render system whose
// frame only runs the animation step (spawn, once, death; no GL), and the
// audio system on a recording sound backend. The working folder is a fresh
// temporary folder while the test runs, so relative data paths (archetypes,
// level files) resolve there; it starts with a copy of the game's archetypes
// (data/Resources/Archetypes/GameObjects). Every global the fixture touches
// is restored.
//
// Usage:
//   class TurnTest : public VelkTest::GameFixture {};
//   TEST_F(TurnTest, EnemyTurnComesFirst) {
//       LoadArchetype("bullet", R"({"name": "bullet", ...})");  // optional
//       LoadLevel(VelkTest::SmallLevel());   // objects file text; controller object first
//       // LoadLevel has stepped once: every controller and unit has run Init,
//       // and the engine's rand (and the C library's) are seeded with kSeed.
//       SetMouseWorld(VelkEngine::MakeVector3D(10.0f, 20.0f, 1.0f));
//       Queue<VelkEngine::MouseButton>(0u, true, VelkEngine::MakeVector3D(0, 0, 1));  // next step, before logic
//       Step(30);
//       EXPECT_EQ(Controller()->m_phase, PHASE_ENEMY_SHOOTS);
//       EXPECT_NE(Output().find("Enemy Turn"), std::string::npos);   // all stdout so far
//       EXPECT_EQ(Requests("unit_spawn.ogg"), 2);  // AudioSource::Play calls seen
//       EXPECT_TRUE(Playing("maintheme03.ogg"));   // channels of the recording backend
//   }
// Write(name, text) puts a file in the temporary folder and returns its
// absolute path (for map files, tile grids, objects files named by a level).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/audiosystem.h"
#include "core/core.h"
#include "core/factory.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "fakesoundsystem.h"
#include "game/level/gamecontroller.h"
#include "graphics/rendersystem.h"
#include "objectbuilder.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"

namespace VelkTest {

// A small level: controller object "Level" (AudioSource, the theme
// "maintheme03.ogg" as BGM) with the children "Camera" (a Camera), "Player1"
// (Player, 3 health) and "Enemy1" (Enemy, 2 health), both units with
// Transform, RigidBody, ColliderHolder, Render, StateC, Animation and an
// AudioSource; no tile map. SmallLevelRoot is its root object, for a test
// that adds objects to it; SmallLevel the text of its objects file.
ObjectBuilder SmallLevelRoot();
std::string SmallLevel();

// A unit as the levels' files have it: a Transform at (x, 0) of the given
// scale, RigidBody (mass 1, drag 0.9), a box collider, the "unit" sprite,
// StateC, Animation (the unit sheets, 0.05 s a frame), an AudioSource
// without sounds, the extra components, then the unit component type with
// its members.
ObjectBuilder UnitObject(const std::string& name, const std::string& type, Json::Members members, float x,
                         float scale = 50.0f, const std::vector<std::string>& extra = {});

// An object: name, component names, the members of the components as the
// body of a JSON object (for example R"("Enemy": {"m_boss": true})"), the
// children. Components without a member read their defaults.
ObjectBuilder ObjectRecord(const std::string& name, const std::vector<std::string>& components,
                           const std::string& members = "", const std::vector<ObjectBuilder>& children = {},
                           bool active = true);

// The shipped game's data folder (data/ or the tests' copy of it), seen from
// the folder the test program started in; empty when there is none.
std::filesystem::path ShippedData();

// The recording sound backend: FakeSoundSystem that also keeps the path of
// every stopped channel.
class RecordingSoundSystem : public FakeSoundSystem {
public:
    void Stop(VelkEngine::ChannelHandle h) override {
        if (Channel* c = Find(h))
            if (c->playing) stopped.push_back(c->path);
        FakeSoundSystem::Stop(h);
    }
    std::vector<std::string> stopped;  // paths of channels stopped while playing, in order
};

// One play or stop request seen on an AudioSource entry before the audio step.
struct SoundRequest {
    int step;            // the fixture's step count when seen
    std::string object;  // the source's object name
    std::string entry;   // the sound entry's name
    bool play;           // true: play request, false: stop request
};

class GameFixture : public ::testing::Test {
protected:
    static constexpr unsigned kSeed = 12345;

    void SetUp() override;
    void TearDown() override;

    // Writes text to name inside the temporary folder (folders made as
    // needed); returns the absolute path.
    std::string Write(const std::string& name, const std::string& text);
    // Writes an archetype file and loads it under name.
    void LoadArchetype(const std::string& name, const std::string& record);
    // Writes objects_json as the level's objects file and a level file naming
    // it, makes that the current level, requests the play state and steps
    // once (the level's objects load and initialise), then seeds rand.
    void LoadLevel(const std::string& objects_json);
    // Copies the shipped game's scenes ("Level Editor") and collision
    // categories into the working folder and makes the collision system use
    // those categories.
    void UseShippedContent();
    // UseShippedContent, then LoadLevel of the shipped level's objects file
    // (level: "Level01" to "Level04").
    void LoadShippedLevel(const std::string& level);

    // Runs n main-loop steps (paused steps while the core is paused).
    void Step(int n = 1);
    // Delivers message at once to every system, as a broadcast.
    void Broadcast(VelkEngine::Message& message) { VelkEngine::Core::BroadcastMessage(&message); }
    // Queues a message for the next step, delivered before the logic pass as
    // the input system delivers it.
    template <typename M, typename... Args>
    void Queue(Args&&... args) {
        QueueMessage(std::make_unique<M>(std::forward<Args>(args)...));
    }
    void QueueMessage(std::unique_ptr<VelkEngine::Message> message) { m_input_queue->push_back(std::move(message)); }
    // What GetMouseWorldPosition answers from now on.
    void SetMouseWorld(const VelkEngine::Vector3D& position);

    // Everything printed on standard output since SetUp (or the last
    // ClearOutput). A failed test's output is printed when it ends.
    std::string Output();
    void ClearOutput();

    // The first live object of that name, or null.
    VelkEngine::GameObject* Find(const std::string& name) const;
    // Component T of the first live object named name (fails the test when absent).
    template <typename T>
    T* Get(const std::string& name) const {
        VelkEngine::GameObject* object = Find(name);
        EXPECT_NE(object, nullptr) << name;
        if (!object || !object->HasComponent<T>()) {
            ADD_FAILURE() << name << " lacks the component";
            return nullptr;
        }
        return object->GetComponent<T>();
    }
    // The first GameController of the level, or null.
    VelkEngine::GameController* Controller() const;
    // The current game state's id.
    int CurrentState() const { return logic->m_state_machine.m_current_id; }

    // Sound: requests seen, streams started, channels stopped, channels playing.
    int Requests(const std::string& entry) const;
    int StopRequests(const std::string& entry) const;
    int Plays(const std::string& entry) const;
    int Stops(const std::string& entry) const;
    bool Playing(const std::string& entry) const;
    // Ends every playing channel of entry, as the end of its sound would.
    void EndSound(const std::string& entry);

    VelkEngine::Core core;
    VelkEngine::GameObjFactory* factory = nullptr;
    VelkEngine::LogicSystem* logic = nullptr;
    VelkEngine::PhysicsSystem* physics = nullptr;
    VelkEngine::ColliderSystem* colliders = nullptr;
    VelkEngine::RenderSystem* render = nullptr;
    VelkEngine::AudioSystem* audio = nullptr;
    RecordingSoundSystem* sound = nullptr;
    std::vector<SoundRequest> requests;  // every request seen, in order
    std::map<int, int> state_loads;      // loads of the stand-in menu, editor and splash states
    int steps = 0;
    std::string dir;  // the temporary folder, also the working folder

private:
    std::vector<std::unique_ptr<VelkEngine::Message>>* m_input_queue = nullptr;
    std::string m_old_cwd;
    std::string m_old_level_path;
    bool m_old_log_player_move = true;
    bool m_old_menu_click = false;
    std::string m_output;      // since the last ClearOutput
    std::string m_all_output;  // since SetUp; printed at TearDown when the test failed
    bool m_capturing = false;
};

}  // namespace VelkTest
