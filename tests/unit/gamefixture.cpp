/*
 * Runs the game's real systems headless inside a throwaway working folder. SetUp builds the core
 * through the game's system makers, swapping in a scripted input system, a render system that only
 * steps animations, an audio-request recorder placed after render, and a recording sound backend.
 * Each maker keeps a raw pointer to what it built, so tests can reach the systems the core owns.
 * LoadLevel writes a level to disk, requests the play state and steps once. The sound queries read
 * the request log and the backend's records. TearDown destroys the systems, restores every saved
 * global and the folder, and prints captured output only when the test failed.
 */
#include "gamefixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "audio/audiosource.h"
#include "core/gamestatemachine.h"
#include "core/random.h"
#include "core/state.h"
#include "game/gamestates.h"
#include "game/gamesystems.h"
#include "game/level/defaultstate.h"
#include "graphics/animationstep.h"
#include "graphics/rendercomponents.h"
#include "platform/inputsystem.h"
#include "testsupport.h"

namespace VelkTest {

using namespace VelkEngine;

namespace {

// The folder the test program started in (the data copy under ctest), taken
// before any test changes the working folder.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// Stands in for the window and input systems: broadcasts the queued messages
// in its step, before the logic pass, as the input system broadcasts its own.
class ScriptedInput : public System {
public:
    // Swapping the queue out first means anything queued while the broadcast runs waits for the
    // next step, and the loop never walks a vector that is still growing.
    void Update(float) override {
        std::vector<std::unique_ptr<Message>> due;
        due.swap(queue);
        for (auto& message : due) Core::BroadcastMessage(message.get());
    }
    // Forwarding lets queued messages still arrive while the core runs paused steps.
    void PausedUpdate(float dt) override { Update(dt); }
    void Initialize() override {}
    void HandleMessage(Message*) override {}

    std::vector<std::unique_ptr<Message>> queue;
};

// The render system without GL: its frame is the animation step of every
// render the sprite passes would animate; messages reach the real handler.
class HeadlessRenderSystem : public RenderSystem {
public:
    // The manager is fetched once here; if there is none, Update skips the animation step but
    // still clears the lines.
    void Initialize() override { m_renders = GetComponentManager<Render>(); }
    void Update(float dt) override {
        m_dt = dt;
        if (m_renders) StepAnimationsWithoutDrawing(m_renders->Components(), dt);
        // Clearing every frame keeps debug lines from piling up across steps, so a frame only
        // holds what was drawn since the last one.
        m_lines.clear();  // drawn and discarded at the end of the frame
    }
    void PausedUpdate(float dt) override { Update(dt); }

private:
    std::shared_ptr<ComponentManager<Render>> m_renders;
};

// Records the play and stop requests of every AudioSource just before the
// audio system serves them.
class AudioRequestRecorder : public System {
public:
    // The log and step counter are references into the fixture, and the step is read when each
    // record is made. So a request seen during the fixture's third Step is logged with step 3.
    AudioRequestRecorder(std::vector<SoundRequest>& log, const int& step) : m_log(log), m_step(step) {}
    void Initialize() override { m_sources = GetComponentManager<AudioSource>(); }
    // This system sits in the after-render list, so it sees the flags set during logic and render
    // before the audio system acts on them. An entry with both flags set yields two records.
    void Update(float) override {
        if (!m_sources) return;
        for (AudioSource* source : m_sources->Components()) {
            for (const auto& named : source->m_sounds) {
                if (named.second.play) m_log.push_back({m_step, source->m_owner->m_name, named.first, true});
                if (named.second.stop) m_log.push_back({m_step, source->m_owner->m_name, named.first, false});
            }
        }
    }
    void PausedUpdate(float dt) override { Update(dt); }
    void HandleMessage(Message*) override {}

private:
    std::vector<SoundRequest>& m_log;
    const int& m_step;
    std::shared_ptr<ComponentManager<AudioSource>> m_sources;
};

// The menu, editor and splash states: they only count their loads.
class StandInState : public State {
public:
    StandInState(std::map<int, int>& loads, int id) : m_loads(loads), m_id(id) {}
    // operator[] creates a count of 0 for an unseen id, so the first Load of STATE_SPLASH stores
    // 1.
    void Load() override { ++m_loads[m_id]; }
    void Update(float) override {}
    void Exit() override {}
    void HandleMessage(Message*) override {}

private:
    std::map<int, int>& m_loads;
    int m_id;
};

// The entry must follow a '/'. For example, "a/button_click.ogg" matches "button_click.ogg", but
// "a/xbutton_click.ogg" and a bare "button_click.ogg" do not. The size test comes first so the
// subtraction cannot wrap.
bool EndsWithEntry(const std::string& path, const std::string& entry) {
    const std::string tail = "/" + entry;
    return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

// The game's archetype folder as seen from the folder the tests started in
// (the data folder under ctest, the build folder when run by hand); empty
// when neither holds it.
std::string GameArchetypeFolder(const std::string& start) {
    namespace fs = std::filesystem;
    // The two places are tried in order. The error_code overload makes a missing folder answer
    // false instead of throwing.
    for (const char* relative : {"Resources/Archetypes/GameObjects", "../data/Resources/Archetypes/GameObjects"}) {
        const fs::path folder = fs::path(start) / relative;
        std::error_code error;
        if (fs::is_directory(folder, error)) return folder.string();
    }
    return "";
}

// The collision categories file handed to ColliderSystem: one "Default" group and bitmask, which
// UnitObject's bitmask_category names.
const char* const kCollisionInfo = R"({"str_grp": ["Default"], "int_grp": [1], "str_bm": ["Default"], "int_bm": [1]})";

}  // namespace

// The working folder and the globals are saved before anything changes them, and TearDown puts
// them back.
void GameFixture::SetUp() {
    m_old_cwd = std::filesystem::current_path().string();
    m_old_level_path = g_current_level_path;
    m_old_log_player_move = g_log_player_move;
    m_old_menu_click = g_menu_click_on_enter;
    dir = MakeTempDir("game");
    // The game's archetypes (read, never written) are copied to the folder the
    // logic system loads them from.
    const std::string archetypes = GameArchetypeFolder(m_old_cwd);
    const std::filesystem::path own_archetypes = std::filesystem::path(dir) / "Resources/Archetypes/GameObjects";
    std::filesystem::create_directories(own_archetypes);
    // Only .json files are copied. Without a game archetype folder, the fixture's folder still
    // exists but stays empty.
    if (!archetypes.empty())
        for (const auto& file : std::filesystem::directory_iterator(archetypes))
            if (file.path().extension() == ".json")
                std::filesystem::copy_file(file.path(), own_archetypes / file.path().filename());
    // From here on, relative data paths such as the archetype folder and level files resolve
    // inside the temporary folder.
    std::filesystem::current_path(dir);
    // The capture runs until Output or TearDown collects it. GetCapturedStdout ends a capture, so
    // Output starts a new one.
    testing::internal::CaptureStdout();
    m_capturing = true;
    g_core = &core;

    // The systems in the game's order, the window and input systems replaced.
    SystemMakers makers;
    // The core owns each system through the returned unique_ptr, and the lambda stores a
    // non-owning pointer for the tests. That pointer is valid until TearDown resets the systems.
    makers.factory = [this]() -> std::unique_ptr<System> {
        auto owned_factory = std::make_unique<GameObjFactory>();
        factory = owned_factory.get();
        return owned_factory;
    };
    makers.window = []() -> std::unique_ptr<System> { return nullptr; };
    makers.input = [this]() -> std::unique_ptr<System> {
        auto input = std::make_unique<ScriptedInput>();
        // This points into the ScriptedInput the core owns, which is what QueueMessage pushes to.
        m_input_queue = &input->queue;
        return input;
    };
    makers.logic = [this]() -> std::unique_ptr<System> {
        auto owned_logic = std::make_unique<LogicSystem>();
        logic = owned_logic.get();
        return owned_logic;
    };
    makers.physics = [this]() -> std::unique_ptr<System> {
        auto owned_physics = std::make_unique<PhysicsSystem>();
        physics = owned_physics.get();
        return owned_physics;
    };
    makers.colliders = [this]() -> std::unique_ptr<System> {
        // Write runs inside the maker, so the collision file lands in dir, already set above, and
        // the system receives its absolute path.
        auto owned_colliders = std::make_unique<ColliderSystem>(Write("Resources/CollisionInfo.json", kCollisionInfo));
        colliders = owned_colliders.get();
        return owned_colliders;
    };
    makers.render = [this]() -> std::unique_ptr<System> {
        auto owned_render = std::make_unique<HeadlessRenderSystem>();
        render = owned_render.get();
        return owned_render;
    };
    makers.after_render.push_back(
        [this]() -> std::unique_ptr<System> { return std::make_unique<AudioRequestRecorder>(requests, steps); });
    makers.audio = [this]() -> std::unique_ptr<System> {
        // The audio system builds its backend through this callback. `sound` is set only when the
        // callback runs, and the Plays, Stops, Playing and EndSound queries read it.
        auto owned_audio = std::make_unique<AudioSystem>([this] {
            SoundSystemResult result;
            auto recording = std::make_unique<RecordingSoundSystem>();
            sound = recording.get();
            result.system = std::move(recording);
            return result;
        });
        audio = owned_audio.get();
        return owned_audio;
    };
    AssembleSystems(core, makers);

    // Initialise in order; the logic system creates no state and loads no
    // splash screen: the fixture gives it the play state and stand-ins.
    const auto registered_states = GameStateRegistration::All();
    GameStateRegistration::All().clear();
    const std::size_t count = core.m_systems.size();
    for (std::size_t i = 0; i < count; ++i) core.m_systems[i]->Initialize();
    GameStateRegistration::All() = registered_states;
    logic->m_state_machine.AddState(STATE_DEFAULT, new DefaultState);
    for (int id : {STATE_MAIN_MENU, STATE_LEVEL_EDITOR, STATE_SPLASH})
        logic->m_state_machine.AddState(id, new StandInState(state_loads, id));
}

void GameFixture::TearDown() {
    ClearMouseWorldOverride();
    // Destroyed in creation order, the factory (and every object) first.
    for (auto& system : core.m_systems) system.reset();
    core.m_systems.clear();
    g_core = nullptr;
    g_current_level_path = m_old_level_path;
    g_log_player_move = m_old_log_player_move;
    g_menu_click_on_enter = m_old_menu_click;
    // Both generators go back to a fixed seed, so the next test does not inherit this one's random
    // sequence.
    VelkEngine::srand(1);
    std::srand(1);
    // The old folder is restored before remove_all, so the temporary folder is no longer the
    // working folder when it is deleted.
    std::filesystem::current_path(m_old_cwd);
    // The test's failures were printed into the capture: show them, with
    // what the game printed around them.
    if (m_capturing) m_all_output += testing::internal::GetCapturedStdout();
    m_capturing = false;
    if (HasFailure()) std::fputs(m_all_output.c_str(), stdout);
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Parent folders are created first. For example, Write("Level/Level.json", t) yields dir +
// "/Level/Level.json".
std::string GameFixture::Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path.string(), text);
    return path.string();
}

void GameFixture::LoadArchetype(const std::string& name, const std::string& record) {
    // The file goes in the same folder SetUp filled with the game's archetypes, then the factory
    // loads it under name.
    factory->LoadArchetype(name, Write("Resources/Archetypes/GameObjects/" + name + ".json", record));
}

void GameFixture::LoadLevel(const std::string& objects_json) {
    const std::string objects = Write("Level/Entity/Units.json", objects_json);
    // The level file names the objects file by its absolute path and an empty tile map.
    g_current_level_path = Write("Level/Level.json", R"({"TileMap": "", "Objects": ")" + objects + R"("})");
    ChangeState(STATE_DEFAULT, "");
    // Seeding after the loading step means a test's own steps start from kSeed, whatever
    // randomness Init used.
    Step();
    VelkEngine::srand(kSeed);
    std::srand(kSeed);
}

void GameFixture::Step(int n) {
    for (int i = 0; i < n; ++i) {
        // The counter rises before core.Step, so records made during the step carry its number, 1
        // for the first Step.
        ++steps;
        core.Step();
    }
}

void GameFixture::SetMouseWorld(const Vector3D& position) { SetMouseWorldOverride(position); }

std::string GameFixture::Output() {
    if (m_capturing) {
        // Fresh text goes to both the since-clear buffer and the full log. Capture then restarts,
        // because reading it ended it.
        const std::string fresh = testing::internal::GetCapturedStdout();
        m_output += fresh;
        m_all_output += fresh;
        testing::internal::CaptureStdout();
    }
    return m_output;
}

void GameFixture::ClearOutput() {
    // Calling Output first moves pending captured text into the full log before the since-clear
    // buffer is wiped.
    Output();
    m_output.clear();
}

GameObject* GameFixture::Find(const std::string& name) const {
    // This is a scan in the factory's object order, so with duplicate names the earliest object
    // wins.
    for (GameObject* object : factory->m_objects)
        if (object->m_name == name) return object;
    return nullptr;
}

GameController* GameFixture::Controller() const {
    auto controllers = GetComponentManager<GameController>();
    if (!controllers || controllers->Components().empty()) return nullptr;
    // With several controllers, the first in the manager's order is returned.
    return controllers->Components().front();
}

int GameFixture::Requests(const std::string& entry) const {
    int n = 0;
    // Only play records count; StopRequests below counts the stop records the same way.
    for (const SoundRequest& r : requests) n += (r.play && r.entry == entry) ? 1 : 0;
    return n;
}

int GameFixture::StopRequests(const std::string& entry) const {
    int n = 0;
    for (const SoundRequest& r : requests) n += (!r.play && r.entry == entry) ? 1 : 0;
    return n;
}

int GameFixture::Plays(const std::string& entry) const {
    int n = 0;
    // Each start of a matching stream counts, so two plays of one path give 2.
    for (const std::string& path : sound->plays) n += EndsWithEntry(path, entry) ? 1 : 0;
    return n;
}

int GameFixture::Stops(const std::string& entry) const {
    int n = 0;
    for (const std::string& path : sound->stopped) n += EndsWithEntry(path, entry) ? 1 : 0;
    return n;
}

bool GameFixture::Playing(const std::string& entry) const {
    for (const auto& channel : sound->channels)
        if (channel.second.playing && EndsWithEntry(channel.second.path, entry)) return true;
    return false;
}

// Channels are marked not playing directly, not through Stop, so `stopped` and Stops are
// unaffected.
void GameFixture::EndSound(const std::string& entry) {
    for (auto& channel : sound->channels)
        if (EndsWithEntry(channel.second.path, entry)) channel.second.playing = false;
}

ObjectBuilder UnitObject(const std::string& name, const std::string& type, Json::Members members, float x,
                         float scale, const std::vector<std::string>& extra) {
    ObjectBuilder unit(name);
    // Local and world transform get the same values, so the unit starts at (x, 0, 1) with the
    // given scale.
    unit.With("Transform", {{"m_pos", {x, 0.0f, 1.0f}},
                            {"m_scale", {scale, scale, 1.0f}},
                            {"m_world_pos", {x, 0.0f, 1.0f}},
                            {"m_world_scale", {scale, scale, 1.0f}}})
        .With("RigidBody", {{"m_mass", 1.0f}, {"m_drag", 0.9f}})
        .With("ColliderHolder", {{"m_collider_type", "Box"}, {"m_layer", 0}, {"bitmask_category", "Default"}})
        .With("Render", {{"m_tex", "unit"}, {"m_colour", {1.0f, 1.0f, 1.0f, 1.0f}}})
        .With("StateC", {{"m_state", "default"}})
        .With("Animation", {{"m_spawn", "unit_spawn"},
                            {"m_death", "unit_death"},
                            {"m_once", "unit_once"},
                            {"m_time_per_frame", 0.05f}})
        .With("AudioSource", {{"sounds", Json::List({})},
                              {"loop", Json::List({})},
                              {"is_3D", Json::List({})},
                              {"start_play", Json::List({})},
                              {"volume", Json::List({})},
                              {"sound_type", Json::List({})}});
    for (const std::string& component : extra) unit.With(component);
    // The extra components come before the unit component, which is always added last with its
    // members.
    return unit.With(type, std::move(members));
}

namespace {

// A unit of the small level: turned to 0, with a looping sheet.
ObjectBuilder SmallLevelUnit(const std::string& name, const std::string& unit, Json::Members members, float x) {
    // Set overrides single members on the built unit: rotation 0 and a looping sheet.
    return UnitObject(name, unit, std::move(members), x)
        .Set("Transform", "m_rotate", 0.0f)
        .Set("Animation", "m_loop", "unit_loop");
}

}  // namespace

ObjectBuilder ObjectRecord(const std::string& name, const std::vector<std::string>& components,
                           const std::string& members, const std::vector<ObjectBuilder>& children, bool active) {
    ObjectBuilder record(name, active);
    for (const std::string& component : components) record.With(component);
    if (!members.empty()) {
        // The members text is wrapped in braces and parsed. For example, R"("Enemy": {"m_boss":
        // true})" becomes one member "Enemy" passed to Member. An empty string skips parsing.
        const Json parsed = Json::Parse("{" + members + "}");
        for (const auto& member : parsed.ObjectMembers()) record.Member(member.first, member.second);
    }
    return record.Children(children);
}

ObjectBuilder SmallLevelRoot() {
    const Json no = false, yes = true;
    // The four AudioSource lists are parallel by index. For example, index 0 makes maintheme03.ogg
    // a looping 2D BGM at volume 1.
    return ObjectBuilder("Level")
        .With("Transform", {{"m_pos", {0.0f, 0.0f, 1.0f}}, {"m_scale", {1.0f, 1.0f, 1.0f}}})
        .With("AudioSource", {{"sounds", {"maintheme03.ogg", "button_click.ogg", "victory.ogg", "defeat.ogg"}},
                              {"loop", {yes, no, no, no}},
                              {"is_3D", {no, no, no, no}},
                              {"start_play", {no, no, no, no}},
                              {"volume", {1.0f, 1.0f, 1.0f, 1.0f}},
                              {"sound_type", {"BGM", "SFX", "BGM", "BGM"}}})
        .With("GameController", {{"m_level_theme", "maintheme03.ogg"}, {"m_level_map", ""}})
        .Child(ObjectBuilder("Camera")
                   .With("Transform", {{"m_pos", {0.0f, 0.0f, 1.0f}}, {"m_scale", {1.0f, 1.0f, 1.0f}}})
                   .With("Camera", {{"m_offset", {0.0f, 0.0f, 0.0f}},
                                    {"m_shakemag", 1.0f},
                                    {"m_xlimit", 1},
                                    {"m_ylimit", 1}}))
        .Child(SmallLevelUnit("Player1", "Player",
                              {{"m_health", 3},
                               {"m_max_health", 3},
                               {"m_movement_curr", 2.0f},
                               {"m_movement_limit", 2.0f},
                               {"m_movement_mag", 25000.0f},
                               {"m_alive", true},
                               {"m_selected_first_weapon", true}},
                              -200.0f))
        .Child(SmallLevelUnit("Enemy1", "Enemy",
                              {{"m_health", 2},
                               {"m_max_health", 2},
                               {"m_alive", true},
                               {"m_selected_first_weapon", true},
                               {"m_boss", false},
                               {"m_waypoints", Json::List({})},
                               {"m_move_speed", 1000.0f},
                               {"m_move_limit", 0.001f},
                               {"m_snap_range", 10.0f}},
                              200.0f));
}

std::string SmallLevel() { return ObjectsFile({SmallLevelRoot()}); }

std::filesystem::path ShippedData() {
    // The start folder is tried before ../data, and a folder counts only if it holds "Level
    // Editor/Levels".
    for (const std::filesystem::path& candidate : {kStartFolder, kStartFolder / "../data"})
        if (std::filesystem::exists(candidate / "Level Editor/Levels")) return candidate;
    return {};
}

void GameFixture::UseShippedContent() {
    namespace fs = std::filesystem;
    const fs::path data = ShippedData();
    // ASSERT_FALSE returns from this void method on failure, before any copying.
    ASSERT_FALSE(data.empty()) << "no shipped data beside " << kStartFolder;
    fs::copy(data / "Level Editor", fs::path(dir) / "Level Editor", fs::copy_options::recursive);
    // SetUp already wrote a collision file here, so overwrite_existing is needed, and the collider
    // system is then told to reload.
    fs::copy_file(data / "Resources/CollisionInfo.json", fs::path(dir) / "Resources/CollisionInfo.json",
                  fs::copy_options::overwrite_existing);
    colliders->LoadCollisionInfo();
}

void GameFixture::LoadShippedLevel(const std::string& level) {
    // ASSERT_NO_FATAL_FAILURE stops here when UseShippedContent failed, so no level file is read
    // from an incomplete copy.
    ASSERT_NO_FATAL_FAILURE(UseShippedContent());
    LoadLevel(ReadFile(dir + "/Level Editor/Levels/" + level + "/Entity/Units.json"));
}

}  // namespace VelkTest
