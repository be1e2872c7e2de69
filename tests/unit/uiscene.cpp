/*
 * Implements the UIScene fixture and the JSON record helpers the UI tests build scenes from. SetUp
 * saves every global the menus change, moves into a fresh temporary folder, re-registers the menu
 * logic types and states, and pushes the systems in the order the core steps them; TearDown undoes
 * each of these. Start must come after SetUp and after any WriteScreen of the splash screen, since
 * logic->Initialize loads that screen. Start also relies on the push order: index 0 is the
 * factory, 2 is input and 4 is physics.
 */
#include "uiscene.h"

#include <cmath>

#include "audio/audiosource.h"
#include "game/gamestates.h"
#include "game/level/gamecontroller.h"
#include "physics/colliderholder.h"
#include "physics/physicssystem.h"
#include "physics/rigidbody.h"
#include "ui/button.h"
#include "ui/mainmenustate.h"
#include "ui/splashcontroller.h"
#include "ui/splashstate.h"
#include "ui/uielement.h"

using namespace VelkEngine;

namespace VelkTest {
namespace {

// Stands where the audio system stands: writes each Mute it receives into the log.
class MuteRecorder : public System {
public:
    explicit MuteRecorder(std::vector<std::string>* log) : m_log(log) {}
    void Update(float) override {}
    void PausedUpdate(float) override {}
    void Initialize() override {}
    // Messages for which MessageAs yields null are ignored; a Mute of group 1 with m_muted set is
    // logged as "mute 1".
    void HandleMessage(Message* message) override {
        const Mute* mute = MessageAs<Mute>(message);
        if (!mute) return;
        m_log->push_back(std::string(mute->m_muted ? "mute " : "unmute ") + std::to_string(mute->m_group));
    }

private:
    std::vector<std::string>* m_log;
};

}  // namespace

// Each Comp becomes one component entry through WithJson, in list order, and the children are
// attached last.
ObjectBuilder Record(const std::string& name, const std::vector<Comp>& components,
                     const std::vector<ObjectBuilder>& children) {
    ObjectBuilder record(name);
    for (const Comp& c : components) record.WithJson(c.name, c.member);
    return record.Children(children);
}

// Local and world fields are given the same numbers, so world position and scale are filled even
// before any world transform pass has run.
Json TransformAt(float x, float y, float sx, float sy) {
    return Json::Object({{"m_pos", {x, y, 1.0f}},
                         {"m_scale", {sx, sy, 1.0f}},
                         {"m_world_pos", {x, y, 1.0f}},
                         {"m_world_scale", {sx, sy, 1.0f}}});
}

// The colour is white with only alpha varying: RenderWith("start", 0.5f) gives m_colour [1, 1, 1,
// 0.5], and AlphaOf reads index 3 of it.
Json RenderWith(const std::string& tex, float alpha, bool visible) {
    return Json::Object({{"m_tex", tex}, {"m_visible", visible}, {"m_colour", {1.0f, 1.0f, 1.0f, alpha}}});
}

Json ButtonWith(const std::string& click_name, const std::string& usable_state, const std::string& default_tex,
                const std::string& highlight_tex, const std::string& click_tex) {
    return Json::Object({{"m_click_name", click_name},
                         {"m_usable_state", usable_state},
                         {"m_default_tex", default_tex},
                         {"m_highlight_tex", highlight_tex},
                         {"m_click_tex", click_tex}});
}

Json ElementNamed(const std::string& name) { return Json::Object({{"m_ui_element_name", name}}); }

void UIScene::SetUp() {
    // Globals the menus change, restored by TearDown.
    m_saved_level_path = g_current_level_path;
    m_saved_click_on_enter = g_menu_click_on_enter;
    m_saved_audio_options = g_audio_options;
    // The registries are copied whole so TearDown can restore them after the registrations below
    // add to or replace their entries.
    m_saved_types = LogicTypeRegistration::All();
    m_saved_states = GameStateRegistration::All();
    m_saved_window_globals[0] = g_monitor_width;
    m_saved_window_globals[1] = g_monitor_height;
    m_saved_window_globals[2] = g_windowed_width;
    m_saved_window_globals[3] = g_windowed_height;
    m_saved_fullscreen[0] = g_is_fullscreen;
    m_saved_fullscreen[1] = g_fullscreen_toggle;
    // Screen and objects files are written and read by relative path, so the working folder is
    // switched to a fresh temporary one; TearDown switches back before deleting it.
    m_previous_dir = std::filesystem::current_path();
    dir = MakeTempDir("ui");
    std::filesystem::current_path(dir);
    // An empty splash screen is written first so Start always finds a screen file; a test's own
    // WriteScreen of the same path overwrites it.
    WriteScreen(kSplashScreenFile, {});

    // The logic types and states of the menus, as their files register them
    // (other tests may have replaced the registrations with their own).
    LogicTypeRegistration(LogicTypeHooksFor<UIElement>("UIElement"));
    LogicTypeRegistration(LogicTypeHooksFor<Button>("Button"));
    LogicTypeRegistration(LogicTypeHooksFor<SplashController>("SplashController"));
    LogicTypeRegistration(LogicTypeHooksFor<MainMenuController>("MainMenuController"));
    LogicTypeRegistration(LogicTypeHooksFor<GameController>("GameController"));
    GameStateRegistration(STATE_SPLASH, []() -> State* { return new SplashState; });
    GameStateRegistration(STATE_MAIN_MENU, []() -> State* { return new MainMenuState; });

    // The systems in the program's order; the recorder takes the audio system's place.
    g_core = &core;
    // The push order sets both the step order and the indices Start uses: factory 0, window 1,
    // input 2, logic 3, physics 4, recorder 5.
    core.m_systems.push_back(std::make_unique<GameObjFactory>());
    auto fake_window = std::make_unique<Platform::FakeWindow>();
    // fake points into the window the window system now owns, and stays valid until TearDown
    // resets the systems.
    fake = fake_window.get();
    core.m_systems.push_back(std::make_unique<WindowSystem>(std::move(fake_window)));
    window = static_cast<WindowSystem*>(core.m_systems.back().get());
    core.m_systems.push_back(std::make_unique<InputSystem>());
    core.m_systems.push_back(std::make_unique<LogicSystem>());
    // logic is read from g_logic_system straight after the LogicSystem is pushed.
    logic = g_logic_system;
    core.m_systems.push_back(std::make_unique<PhysicsSystem>());
    GameObjFactory::RegisterComponent<Transform>("Transform");
    GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
    GameObjFactory::RegisterComponent<ColliderHolder>("ColliderHolder");
    // Drawing needs GL: the render system only registers its components and keeps the background.
    render = std::make_unique<RenderSystem>();
    // The recorder writes into the fixture's own log vector.
    auto recorder = std::make_unique<MuteRecorder>(&log);
    core.m_systems.push_back(std::move(recorder));
}

void UIScene::TearDown() {
    // Destroyed in creation order, as the program does: the factory (and every object) first.
    for (auto& system : core.m_systems) system.reset();
    // Each system is reset in turn before the vector is emptied, which fixes the destruction order
    // front to back.
    core.m_systems.clear();
    // The render system lives outside the core's list, so it is released separately before g_core
    // is cleared.
    render.reset();
    g_core = nullptr;
    // The old working folder is restored before remove_all, since the temporary folder is current
    // until then.
    std::filesystem::current_path(m_previous_dir);
    std::filesystem::remove_all(dir);
    g_current_level_path = m_saved_level_path;
    g_menu_click_on_enter = m_saved_click_on_enter;
    g_audio_options = m_saved_audio_options;
    // Restoring the saved registries drops every registration SetUp added.
    LogicTypeRegistration::All() = m_saved_types;
    GameStateRegistration::All() = m_saved_states;
    g_monitor_width = m_saved_window_globals[0];
    g_monitor_height = m_saved_window_globals[1];
    g_windowed_width = m_saved_window_globals[2];
    g_windowed_height = m_saved_window_globals[3];
    g_is_fullscreen = m_saved_fullscreen[0];
    g_fullscreen_toggle = m_saved_fullscreen[1];
}

// Each call writes a new objects file from the counter, so the first call writes objects0.json and
// the next objects1.json; rewriting a screen never overwrites an objects file an earlier screen
// still names.
void UIScene::WriteScreen(const std::string& screen_path, const std::vector<ObjectBuilder>& records,
                          const std::string& background) {
    const std::string objects = "objects" + std::to_string(m_files++) + ".json";
    WriteFile(objects, ObjectsFile(records));
    // Folders are created only when the screen path has a parent; a bare file name is written in
    // the working folder.
    const std::filesystem::path folder = std::filesystem::path(screen_path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    WriteFile(screen_path, Json::Object({{"Objects", objects}, {"Background", background}}).Text());
}

void UIScene::Start() {
    const std::string settings = R"({"name": "W", "title": "T", "Activate_Console": false, "Activate_ImGui": false,)"
                                 R"( "fullscreen": false, "winwidth": 1280, "winheight": 720})";
    WriteFile("WinInit.json", settings);
    // The factory is initialised first, then the window loads the windowed 1280×720 settings with
    // console and ImGui off and opens, then input, then logic.
    static_cast<GameObjFactory*>(core.m_systems[0].get())->Initialize();
    window->LoadSettings("WinInit.json");
    window->OpenWindow();
    core.m_systems[2]->Initialize();  // input
    logic->Initialize();              // loads the splash screen
    // The play state is another module's: a recorder stands in for it.
    play_state = new RecordingState;
    // The recording state is added after logic->Initialize, under STATE_DEFAULT.
    logic->m_state_machine.AddState(STATE_DEFAULT, play_state);
    core.m_systems[4]->Initialize();  // physics: the world pass
}

void UIScene::LoadScene(std::int32_t state, const std::vector<ObjectBuilder>& records) {
    // The name uses the counter before WriteScreen increments it: with m_files at 3, scene3.json
    // names objects3.json.
    const std::string screen = "scene" + std::to_string(m_files) + ".json";
    WriteScreen(screen, records);
    // Live objects are destroyed before the file is loaded, so the new records do not join the
    // previous scene.
    g_factory->DestroyAll();
    LoadMenuFile(screen);
    // Both ids are set to the same state, so current and requested agree when the next step runs.
    logic->m_state_machine.m_current_id = logic->m_state_machine.m_requested_id = state;
    // The world pass runs at once when one is installed, so world fields follow the loaded local
    // ones before the first step.
    if (g_core->m_world_transform_pass) g_core->m_world_transform_pass();
}

void UIScene::Step(int count) {
    for (int i = 0; i < count; ++i) core.Step();
}

void UIScene::MouseAt(float x, float y) {
    // With a 1280×720 window and a world height of 1440, scale is 2, and MouseAt(100, 50) puts the
    // cursor at pixel (690, 335): x is offset by half the width, y is flipped and offset by half
    // the height.
    const float scale = ViewWorldHeight(0.0f) / window->m_window_size.y;  // world units per pixel
    fake->cursor_x = static_cast<int>(std::lround(x / scale + 0.5f * window->m_window_size.x));
    fake->cursor_y = static_cast<int>(std::lround(-y / scale + 0.5f * window->m_window_size.y));
}

// Inserting into or erasing from the held-key set is idempotent, so repeated calls with the same
// value change nothing.
void UIScene::HoldLeft(bool held) {
    if (held)
        fake->held_keys.insert(Platform::KEY_LBUTTON);
    else
        fake->held_keys.erase(Platform::KEY_LBUTTON);
}

void UIScene::ReleaseKey(std::uint64_t key) { fake->Inject(Platform::WindowEvent::KEY_UP, key); }

// The scan returns the first match in the factory's object order; a miss is recorded as a
// non-fatal failure and null is returned, so Get also yields null.
GameObject* UIScene::Object(const std::string& name) {
    for (GameObject* object : g_factory->m_objects)
        if (object->m_name == name) return object;
    ADD_FAILURE() << "no live object " << name;
    return nullptr;
}

// The names come from m_sounds' iteration order and include only entries whose play flag is set.
std::vector<std::string> UIScene::PlayRequests(const std::string& name) {
    std::vector<std::string> names;
    for (const auto& entry : Get<AudioSource>(name)->m_sounds)
        if (entry.second.play) names.push_back(entry.first);
    return names;
}

}  // namespace VelkTest
