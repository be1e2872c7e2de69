// The input system on the fake platform window: held and released movement
// keys and mouse buttons, polling only with the focus, and the mapping of the
// cursor to world units.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/message.h"
#include "fakewindow.h"
#include "platform/inputsystem.h"
#include "platform/windowsystem.h"
#include "testsupport.h"

using namespace VelkEngine;
using Platform::FakeWindow;
using Platform::WindowEvent;

namespace {

// A core with the window system on a fake window (not opened: polling needs
// none), the input system, and a recorder of the input messages.
class InputSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_core = &core;
        auto fake_window = std::make_unique<FakeWindow>();
        fake = fake_window.get();
        core.m_systems.push_back(std::make_unique<WindowSystem>(std::move(fake_window)));
        window = static_cast<WindowSystem*>(core.m_systems.back().get());
        fake->sink = window;
        core.m_systems.push_back(std::make_unique<InputSystem>());
        input = static_cast<InputSystem*>(core.m_systems.back().get());
        core.m_systems.push_back(std::make_unique<VelkTest::RecordingSystem>("R", &raw));
        static_cast<VelkTest::RecordingSystem*>(core.m_systems.back().get())->on_message = [this](Message* m) {
            if (m->m_id == MSG_PLAYER_DIRECTION_KEY) {
                auto* k = static_cast<PlayerDirectionKey*>(m);
                log.push_back("key " + std::to_string(k->m_direction) + (k->m_pressed ? " down" : " up"));
            } else if (m->m_id == MSG_MOUSE_BUTTON) {
                auto* b = static_cast<MouseButton*>(m);
                log.push_back("button " + std::to_string(b->m_button) + (b->m_pressed ? " down " : " up ") +
                              std::to_string(int(b->m_position.x)) + "," + std::to_string(int(b->m_position.y)) +
                              "," + std::to_string(int(b->m_position.z)));
            } else if (m->m_id == MSG_KEY_DOWN) {
                log.push_back("KeyDown " + std::to_string(static_cast<KeyDown*>(m)->m_key));
            }
        };
        input->Initialize();
    }
    void TearDown() override {
        core.m_systems.clear();
        g_core = nullptr;
    }
    std::vector<std::string> Step() {
        log.clear();
        core.Step();
        return log;
    }

    VelkTest::SavedWindowGlobals saved_window_globals;  // put back after the systems go
    Core core;
    std::vector<std::string> raw, log;
    FakeWindow* fake = nullptr;
    WindowSystem* window = nullptr;
    InputSystem* input = nullptr;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(InputSystemTest, HeldKeyIsPressedEveryStepAndReleasedOnce) {
    fake->held_keys = {'W'};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Step(), Log{"key 0 down"}) << "step " << i;
    fake->held_keys.clear();
    EXPECT_EQ(Step(), Log{"key 0 up"});
    EXPECT_EQ(Step(), Log{});
}

TEST_F(InputSystemTest, DirectionsAndButtonsGoInTheirOrder) {
    fake->held_keys = {'D', 'W'};
    EXPECT_EQ(Step(), (Log{"key 0 down", "key 3 down"}));
    fake->held_keys = {'S', 'A', Platform::KEY_RBUTTON, Platform::KEY_LBUTTON};
    fake->cursor_x = 960;
    fake->cursor_y = 540;
    EXPECT_EQ(Step(), (Log{"key 0 up", "key 1 down", "key 2 down", "key 3 up", "button 0 down 960,540,1",
                           "button 1 down 960,540,1"}));
    fake->held_keys.clear();
    fake->cursor_x = 10;
    EXPECT_EQ(Step(), (Log{"key 1 up", "key 2 up", "button 0 up 10,540,1", "button 1 up 10,540,1"}));
    EXPECT_EQ(Step(), Log{});
}

// A click or a key tap quicker than a step: pressed and released again
// between two polls, it is seen as a press in the next poll and as its
// release in the one after.
TEST_F(InputSystemTest, PressReleasedBetweenTwoPollsIsNotMissed) {
    using Platform::MOUSE_FLAG_LEFT;
    using Platform::MOUSE_FLAG_RIGHT;
    struct Case {
        const char* what;
        std::vector<std::pair<WindowEvent::Type, std::uint64_t>> events;
        std::string pressed, released;
    } cases[] = {
        {"left click", {{WindowEvent::MOUSE_DOWN, MOUSE_FLAG_LEFT}, {WindowEvent::MOUSE_UP, 0}},
         "button 0 down 5,7,1", "button 0 up 5,7,1"},
        {"right click", {{WindowEvent::MOUSE_DOWN, MOUSE_FLAG_RIGHT}, {WindowEvent::MOUSE_UP, 0}},
         "button 1 down 5,7,1", "button 1 up 5,7,1"},
        {"tap of D", {{WindowEvent::KEY_DOWN, 'D'}, {WindowEvent::KEY_UP, 'D'}}, "key 3 down", "key 3 up"},
    };
    fake->cursor_x = 5;
    fake->cursor_y = 7;
    for (const Case& c : cases) {
        for (const auto& [type, code] : c.events) fake->Inject(type, code);
        // The first queued event is dispatched in the same step (its own message).
        const Log first = Step();
        EXPECT_NE(std::find(first.begin(), first.end(), c.pressed), first.end()) << c.what;
        const Log second = Step();
        EXPECT_NE(std::find(second.begin(), second.end(), c.released), second.end()) << c.what;
        EXPECT_EQ(std::find(second.begin(), second.end(), c.pressed), second.end()) << c.what;
        EXPECT_EQ(Step(), Log{}) << c.what;
    }
    // A press still held is pressed in every poll, as before.
    fake->Inject(WindowEvent::MOUSE_DOWN, MOUSE_FLAG_LEFT);
    fake->held_keys = {Platform::KEY_LBUTTON};
    Step();
    EXPECT_EQ(Step(), Log{"button 0 down 5,7,1"});
    fake->held_keys.clear();
    EXPECT_EQ(Step(), Log{"button 0 up 5,7,1"});
}

TEST_F(InputSystemTest, WithoutFocusOnlyTheEventPumpRuns) {
    fake->held_keys = {'W'};
    EXPECT_EQ(Step(), Log{"key 0 down"});
    fake->focused = false;
    fake->held_keys.clear();
    fake->Inject(WindowEvent::KEY_DOWN, 'Q');
    fake->Inject(WindowEvent::KEY_DOWN, 'E');
    // One queued event per step is still dispatched; the held flag waits for the focus.
    EXPECT_EQ(Step(), Log{"KeyDown 81"});
    EXPECT_EQ(Step(), Log{"KeyDown 69"});
    EXPECT_TRUE(input->m_key_held[0]);
    fake->focused = true;
    EXPECT_EQ(Step(), Log{"key 0 up"});
}

TEST_F(InputSystemTest, PausedStepsPollToo) {
    core.m_paused = true;
    fake->held_keys = {'A'};
    EXPECT_EQ(Step(), Log{"key 2 down"});
}

TEST(MouseWorldPosition, ViewSpansAboutTenEightyUnits) {
    EXPECT_NEAR(ViewWorldHeight(0.0f), 1079.85f, 0.01f);
    EXPECT_NEAR(ViewWorldHeight(303.5f), 2.0f * 1000.0f * 0.41421356f, 0.01f);
}

TEST(MouseWorldPosition, MapsClientPixelsToWorldUnits) {
    const float view = ViewWorldHeight(0.0f);
    const float k1080 = view / 1080.0f, k720 = view / 720.0f;
    struct Case { float w, h, cx, cy, x, y; };
    const Case cases[] = {
        {1920, 1080, 960, 540, 0, 0},
        {1920, 1080, 0, 0, -960 * k1080, 540 * k1080},
        {1280, 720, 1280, 720, 640 * k720, -360 * k720},  // about (960, -540)
        {1280, 720, 640, 0, 0, 360 * k720},
        {2560, 1440, 2560, 1440, 1280 * view / 1440, -720 * view / 1440},
    };
    for (const Case& c : cases) {
        const Vector3D p = MouseToWorld(c.cx, c.cy, MakeVector3D(c.w, c.h, 1), view);
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.w << "x" << c.h << " at " << c.cx << "," << c.cy;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.w << "x" << c.h << " at " << c.cx << "," << c.cy;
        EXPECT_EQ(p.z, 1.0f);
    }
    // The corner of a 720-pixel window is half the view's height above the centre,
    // whatever the monitor; a window without a size maps to the centre.
    EXPECT_NEAR(MouseToWorld(640, 0, MakeVector3D(1280, 720, 1), view).y, 539.93f, 0.01f);
    const Vector3D none = MouseToWorld(100, 100, MakeVector3D(0, 0, 1), view);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

// The projection keeps the settings' aspect (16:9 here) in every mode: on a
// 16:10 monitor in fullscreen the client width shows the view's 16:9 width
// and the client height its height, so each axis has its own scale.
TEST(MouseWorldPosition, EachAxisMapsTheViewSpanOverTheClientSpan) {
    const float view = ViewWorldHeight(0.0f);  // about 1079.85
    const float width16x9 = view * 16.0f / 9.0f;  // about 1919.73
    struct Case { const char* where; float w, h, cx, cy, x, y; };
    const Case cases[] = {
        {"windowed 16:9 centre", 1280, 720, 640, 360, 0, 0},
        {"windowed 16:9 left", 1280, 720, 0, 360, -width16x9 / 2, 0},
        {"windowed 16:9 right", 1280, 720, 1280, 360, width16x9 / 2, 0},
        {"windowed 16:9 top", 1280, 720, 640, 0, 0, view / 2},
        {"windowed 16:9 bottom", 1280, 720, 640, 720, 0, -view / 2},
        {"fullscreen 16:10 centre", 1920, 1200, 960, 600, 0, 0},
        {"fullscreen 16:10 left", 1920, 1200, 0, 600, -width16x9 / 2, 0},
        {"fullscreen 16:10 right", 1920, 1200, 1920, 600, width16x9 / 2, 0},
        {"fullscreen 16:10 top", 1920, 1200, 960, 0, 0, view / 2},
        {"fullscreen 16:10 bottom", 1920, 1200, 960, 1200, 0, -view / 2},
    };
    for (const Case& c : cases) {
        const Vector3D p = MouseToWorld(c.cx, c.cy, MakeVector3D(c.w, c.h, 1), view, 16.0f / 9.0f);
        EXPECT_NEAR(p.x, c.x, 1e-2f) << c.where;
        EXPECT_NEAR(p.y, c.y, 1e-2f) << c.where;
        EXPECT_EQ(p.z, 1.0f);
    }
}

TEST_F(InputSystemTest, GetMouseWorldPositionReadsCursorSizeAndView) {
    window->m_winwidth = 1280;  // the settings' 16:9, which the view keeps
    window->m_winheight = 720;
    window->m_window_size = MakeVector3D(1280, 720, 1);
    fake->cursor_x = 1280;
    fake->cursor_y = 720;
    Vector3D p = GetMouseWorldPosition();
    EXPECT_NEAR(p.x, 959.87f, 0.01f);
    EXPECT_NEAR(p.y, -539.93f, 0.01f);
    // A camera 1000 units from the world plane sees 2 x 1000 x tan 22.5 units of height.
    SetViewTranslationZ(303.5f);
    p = GetMouseWorldPosition();
    EXPECT_NEAR(p.y, -360.0f * (2000.0f * 0.41421356f) / 720.0f, 0.01f);
    SetViewTranslationZ(0.0f);

    // Fullscreen on a 16:10 monitor: the right edge is still the view's right edge.
    window->m_window_size = MakeVector3D(1920, 1200, 1);
    fake->cursor_x = 1920;
    fake->cursor_y = 1200;
    p = GetMouseWorldPosition();
    EXPECT_NEAR(p.x, 959.87f, 0.01f);
    EXPECT_NEAR(p.y, -539.93f, 0.01f);
}
