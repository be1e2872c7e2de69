// A headless scene for the menu and HUD tests: the core with the factory, the
// window and input systems on the fake window, the logic system, the physics
// system's world pass and a recorder standing where the audio system stands.
// Scenes are loaded from small objects files in a temporary working folder
// (the splash screen and the main menu read their screen files from there);
// the test steps the core as the main loop does and drives the mouse and the
// keys through the fake window, so buttons and controllers receive the
// messages the input system sends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/transform.h"
#include "fakewindow.h"
#include "objectbuilder.h"
#include "platform/inputsystem.h"
#include "platform/windowsystem.h"
#include "testsupport.h"
#include "ui/buttonactions.h"
#include "ui/mainmenucontroller.h"
#include "ui/mainmenustate.h"
#include "ui/menufile.h"
#include "ui/splashstate.h"

namespace VelkTest {

// One component of an object: its registered name and its members, built
// or written as JSON text.
struct Comp {
    Comp(std::string component, Json members = Json::Object()) : name(std::move(component)), member(std::move(members)) {}
    Comp(std::string component, const char* members_text)
        : name(std::move(component)), member(Json::Parse(members_text)) {}
    // Members come built or as text, never as a string value.
    Comp(std::string component, const std::string& members) = delete;
    std::string name;
    Json member;
};

// An object with the listed components and children.
ObjectBuilder Record(const std::string& name, const std::vector<Comp>& components,
                     const std::vector<ObjectBuilder>& children = {});
// A Transform member at (x, y, 1) with scale (sx, sy, 1).
Json TransformAt(float x, float y, float sx = 1.0f, float sy = 1.0f);
// A Render member with texture and alpha.
Json RenderWith(const std::string& tex, float alpha = 1.0f, bool visible = true);
// A Button member.
Json ButtonWith(const std::string& click_name, const std::string& usable_state, const std::string& default_tex = "D",
                const std::string& highlight_tex = "H", const std::string& click_tex = "C");
// A UIElement member.
Json ElementNamed(const std::string& name);

// A state that only records what happens to it (stands in for the play state).
class RecordingState : public VelkEngine::State {
public:
    void Load() override { ++loads; }
    void Update(float) override {}
    void Exit() override {}
    void HandleMessage(VelkEngine::Message*) override {}
    int loads = 0;
};

class UIScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes an objects file holding the records, and a screen file naming it.
    void WriteScreen(const std::string& screen_path, const std::vector<ObjectBuilder>& records,
                     const std::string& background = "BG");
    // Initialises every system as the program does: the splash screen (from
    // its screen file in the working folder, empty unless written before) is
    // loaded at the end.
    void Start();
    // Loads records as the live scene of the given state, which becomes current.
    void LoadScene(std::int32_t state, const std::vector<ObjectBuilder>& records);

    // One main-loop step.
    void Step(int count = 1);

    // Mouse in world units (to the nearest pixel) and the left button.
    void MouseAt(float x, float y);
    void HoldLeft(bool held);
    // A key release as the window reports it, dispatched at the next step.
    void ReleaseKey(std::uint64_t key = 'A');

    // The first live object of that name (fails the test when there is none).
    VelkEngine::GameObject* Object(const std::string& name);
    template <typename T>
    T* Get(const std::string& name) {
        VelkEngine::GameObject* object = Object(name);
        return object ? object->GetComponent<T>() : nullptr;
    }
    VelkEngine::Render* RenderOf(const std::string& name) { return Get<VelkEngine::Render>(name); }
    float AlphaOf(const std::string& name) { return RenderOf(name)->m_colour[3]; }
    // The pending play requests of name's AudioSource, in name order.
    std::vector<std::string> PlayRequests(const std::string& name);

    std::int32_t CurrentState() const { return VelkEngine::g_state_machine->m_current_id; }
    std::int32_t RequestedState() const { return VelkEngine::g_state_machine->m_requested_id; }

    VelkEngine::Core core;
    VelkEngine::LogicSystem* logic = nullptr;
    VelkEngine::Platform::FakeWindow* fake = nullptr;
    VelkEngine::WindowSystem* window = nullptr;
    std::unique_ptr<VelkEngine::RenderSystem> render;
    RecordingState* play_state = nullptr;
    std::vector<std::string> log;  // messages that reached the recorder, e.g. "mute 1" / "unmute 0"
    std::string dir;

private:
    std::filesystem::path m_previous_dir;
    std::vector<VelkEngine::LogicTypeHooks> m_saved_types;
    std::vector<std::pair<std::int32_t, VelkEngine::GameStateRegistration::Create>> m_saved_states;
    int m_saved_window_globals[4] = {0, 0, 0, 0};
    bool m_saved_fullscreen[2] = {false, false};
    std::string m_saved_level_path;
    bool m_saved_click_on_enter = false;
    VelkEngine::AudioOptions m_saved_audio_options;
    int m_files = 0;
};

}  // namespace VelkTest
