// The window system on the fake platform window: start-up from the settings,
// focus loss and gain, F6, size events, drops, the wheel and close.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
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
using VelkTest::RecordingSystem;

namespace {

// Windowed start-up settings with the console and ImGui off and a 1280x720 window size; the tests
// expect this size back as the windowed size, the viewport and the size EnterWindowed is given.
constexpr const char* kWindowedSettings =
    R"({"name": "W", "title": "T", "Activate_Console": false, "Activate_ImGui": false,)"
    R"( "fullscreen": false, "winwidth": 1280, "winheight": 720})";
// Differs from the windowed settings only in "fullscreen": true, so Start with it ends with
// EnterFullscreen and a viewport at the fake's 1920x1080 monitor size, not the configured
// 1280x720.
constexpr const char* kFullscreenSettings =
    R"({"name": "W", "title": "T", "Activate_Console": false, "Activate_ImGui": false,)"
    R"( "fullscreen": true, "winwidth": 1280, "winheight": 720})";

// A core with a recorder, the window system on a fake window, and the input system.
class WindowSystemTest : public ::testing::Test {
protected:
    // The recorder, window system and input system are built in this order, so m_systems index 0
    // is the recorder, 1 the window system and 2 the input system; the destructor test resets
    // index 1 by that order.
    void SetUp() override {
        g_core = &core;
        // The toggle is a global that outlives each test, so it is put back to true before every
        // test; the F6 test expects it to read true again after two presses.
        g_fullscreen_toggle = true;
        core.m_systems.push_back(std::make_unique<RecordingSystem>("R", &log));
        recorder = static_cast<RecordingSystem*>(core.m_systems.back().get());
        // The raw pointer is taken before ownership moves into the WindowSystem; it stays usable
        // only while that system is alive, which is why the destructor test sets it to null after
        // the reset.
        auto fake_window = std::make_unique<FakeWindow>();
        fake = fake_window.get();
        core.m_systems.push_back(std::make_unique<WindowSystem>(std::move(fake_window)));
        window = static_cast<WindowSystem*>(core.m_systems.back().get());
        core.m_systems.push_back(std::make_unique<InputSystem>());
        input = static_cast<InputSystem*>(core.m_systems.back().get());
        // Only the input system is initialised here; the window system's settings and window come
        // later, from Start.
        input->Initialize();
        // Record message payloads beside their ids.
        recorder->on_message = [this](Message* m) {
            // log.back() is the recorder's own line for this message, so the payload lands on it,
            // giving lines such as "R.Handle15(unmute 2)" or "R.Handle6(117)".
            if (m->m_id == MSG_MUTE) {
                auto* mute = static_cast<Mute*>(m);
                log.back() += std::string(mute->m_muted ? "(mute " : "(unmute ") + std::to_string(mute->m_group) + ")";
            } else if (m->m_id == MSG_KEY_DOWN) {
                log.back() += "(" + std::to_string(static_cast<KeyDown*>(m)->m_key) + ")";
            } else if (m->m_id == MSG_KEY_UP) {
                log.back() += "(" + std::to_string(static_cast<KeyUp*>(m)->m_key) + ")";
            } else if (m->m_id == MSG_MOUSE_SCROLL) {
                log.back() += "(" + std::to_string(static_cast<MouseScroll*>(m)->m_direction) + ")";
            } else if (m->m_id == MSG_DROPPED_FILE) {
                // Each path is appended after a space, in the order the message holds them, which
                // yields "R.Handle24 /a/one.json /a/two.json /a/three.json".
                for (const std::string& p : static_cast<DroppedFile*>(m)->m_paths) log.back() += " " + p;
            }
            // Interleave platform calls with the messages: copy over what the fake did so far.
            FlushCalls();
        };
    }
    // Systems are cleared while g_core still points at this core, so their destructors run with it
    // set; the null pointer is only written afterwards.
    void TearDown() override {
        core.m_systems.clear();
        g_core = nullptr;
    }

    // Starts the window system from the given settings text.
    void Start(const char* settings) {
        // Each call writes a fresh settings file, so Start can run several times in one test, as
        // the loops over settings do.
        const std::string path = VelkTest::MakeTempDir("winsettings") + "/WinInit.json";
        VelkTest::WriteFile(path, settings);
        window->LoadSettings(path);
        window->OpenWindow();
        FlushCalls();
    }
    // Moves the fake's recorded calls into the log, so that both read in order.
    void FlushCalls() {
        // flushed counts the fake's calls already copied; the fake's list only grows, and clearing
        // the log does not reset the count, so each call enters the log once.
        for (; flushed < fake->calls.size(); ++flushed) log.push_back("win." + fake->calls[flushed]);
    }
    // Runs one input step (the pump) and returns what was logged.
    std::vector<std::string> Step() {
        // The log is cleared first so the result holds only this pump's lines; one Update is one
        // pump, which hands on at most one queued input event.
        log.clear();
        input->Update(kFixedStep);
        FlushCalls();
        return log;
    }
    void ReleaseF6() {
        // The release is broadcast straight to the systems, bypassing the fake window and its
        // queue; Platform::KEY_F6 shows up as 117 in the recorder's line.
        KeyUp f6(Platform::KEY_F6);
        Core::BroadcastMessage(&f6);
        FlushCalls();
    }
    void ExpectSize(float w, float h) {
        EXPECT_EQ(window->m_window_size.x, w);
        EXPECT_EQ(window->m_window_size.y, h);
        EXPECT_EQ(window->m_window_size.z, 1.0f);
    }

    // Declared before the core, so it is destroyed after it and puts the window globals back only
    // after the systems are gone.
    VelkTest::SavedWindowGlobals saved_window_globals;  // put back after the systems go
    Core core;
    std::vector<std::string> log;
    RecordingSystem* recorder = nullptr;
    FakeWindow* fake = nullptr;
    WindowSystem* window = nullptr;
    InputSystem* input = nullptr;
    std::size_t flushed = 0;
};

}  // namespace

TEST_F(WindowSystemTest, StartsWindowedFromTheSettings) {
    Start(kWindowedSettings);
    EXPECT_EQ(window->m_name, "W");
    EXPECT_EQ(window->m_title, "T");
    EXPECT_FALSE(window->m_fullscreen);
    EXPECT_EQ(g_windowed_width, 1280);
    EXPECT_EQ(g_windowed_height, 720);
    EXPECT_FALSE(g_is_fullscreen);
    // The fake reports a 1920x1080 monitor; fullscreen viewports use this size.
    EXPECT_EQ(g_monitor_width, 1920);
    EXPECT_EQ(g_monitor_height, 1080);
    EXPECT_EQ(log, (std::vector<std::string>{"win.CreateWindow T 1280x720", "win.CreateContext", "win.Show"}));
    ExpectSize(1280, 720);

    // Showing activates the window: the focus gain unmutes and restyles for windowed mode.
    fake->Inject(WindowEvent::FOCUS_GAINED);
    // The unmute message comes before the restyle, and the viewport follows EnterWindowed at the
    // configured size.
    EXPECT_EQ(Step(), (std::vector<std::string>{"R.Handle15(unmute 2)", "win.EnterWindowed 1280x720",
                                                "win.Viewport 1280x720 aspect 1"}));
    ExpectSize(1280, 720);
}

// Sizes no window can have are reported and replaced by the default size's,
// and the viewport never divides by a side below 1.
TEST_F(WindowSystemTest, SizesNoWindowCanHaveAreReportedAndReplaced) {
    struct Case { const char* sizes; int width, height; const char* line; };
    const Case cases[] = {
        {R"("winwidth": 1280)", 1280, 720, "winheight 0 is no window size, using 720"},
        {R"("winwidth": -2147483648, "winheight": -1)", 1280, 720, "winwidth -2147483648 is no window size, using 1280"},
        {R"("winwidth": 800, "winheight": 0)", 800, 720, "winheight 0 is no window size, using 720"},
        {R"("winwidth": 100000, "winheight": 600)", 1280, 600, "winwidth 100000 is no window size, using 1280"},
    };
    // A missing key reads as 0; 0, negative and 100000 are all rejected and replaced by the
    // default 1280 or 720, while a valid other side is kept, so 800 and 600 survive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizes);
        const std::string path = VelkTest::MakeTempDir("winsettings") + "/WinInit.json";
        VelkTest::WriteFile(path, std::string(R"({"name": "W", "title": "T", "fullscreen": false, )") + c.sizes + "}");
        // Only LoadSettings's output is captured, so the report line must come from loading, not
        // from opening a window.
        testing::internal::CaptureStdout();
        window->LoadSettings(path);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_EQ(window->m_winwidth, c.width);
        EXPECT_EQ(window->m_winheight, c.height);
        EXPECT_EQ(g_windowed_width, c.width);
        EXPECT_EQ(g_windowed_height, c.height);
    }
    Start(kWindowedSettings);
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int. A height of 0 becomes 1, giving aspect 1280/1 = 1280; both negative sides become 1,
    // giving 1x1 and aspect 1.
    for (auto [w, h, line] : {std::make_tuple(1280, 0, "win.Viewport 1280x1 aspect 1280"),
                              std::make_tuple(-2147483647 - 1, -1, "win.Viewport 1x1 aspect 1")}) {
        window->ResizeViewport(w, h);
        FlushCalls();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), line);
    }
}

// Without a window manager a fullscreen request leaves the window at its
// windowed size: the viewport and drawable size are the window's real ones.
TEST_F(WindowSystemTest, FullscreenWithoutAWindowManagerDrawsAtTheRealSize) {
    struct Case { bool window_manager; int w, h; };
    for (const Case& c : {Case{true, 1920, 1080}, Case{false, 1280, 720}}) {
        SCOPED_TRACE(c.window_manager ? "window manager" : "none");
        fake->window_manager = c.window_manager;
        Start(kWindowedSettings);
        // Clearing after Start makes log.back() the viewport set by SetFullscreen.
        log.clear();
        window->SetFullscreen(true, 0, 0);
        FlushCalls();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "win.Viewport " + std::to_string(c.w) + "x" + std::to_string(c.h) + " aspect 1");
        ExpectSize(static_cast<float>(c.w), static_cast<float>(c.h));
        // Going back to windowed 1280x720 lets the next case start from the same state.
        window->SetFullscreen(false, 1280, 720);
    }
}

// A JSON array is not an object, so every key lookup fails: each key is reported in a fixed order,
// then both sizes are reported with the file path and replaced by 1280 and 720.
TEST_F(WindowSystemTest, SettingsWithoutAnObjectReportEveryKey) {
    const std::string path = VelkTest::MakeTempDir("winsettings") + "/WinInit.json";
    VelkTest::WriteFile(path, "[1280, 720]");
    testing::internal::CaptureStdout();
    window->LoadSettings(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Cant find Key: name\nCant find Key: title\nCant find Key: Activate_Console\n"
              "Cant find Key: Activate_ImGui\nCant find Key: fullscreen\nCant find Key: winwidth\n"
              "Cant find Key: winheight\n" + path + ": winwidth 0 is no window size, using 1280\n" + path +
                  ": winheight 0 is no window size, using 720\n");
    EXPECT_EQ(window->m_winwidth, 1280);
    EXPECT_EQ(g_windowed_height, 720);
}

TEST_F(WindowSystemTest, FocusLossMutesAfterPausingThenMinimises) {
    for (const char* settings : {kWindowedSettings, kFullscreenSettings}) {
        Start(settings);
        fake->Inject(WindowEvent::FOCUS_LOST);
        // In both modes the Handle29 message comes before the mute of group 2, and the window is
        // minimised only after both.
        EXPECT_EQ(Step(), (std::vector<std::string>{"R.Handle29", "R.Handle15(mute 2)", "win.Minimise"}))
            << settings;
    }
}

TEST_F(WindowSystemTest, FocusGainReappliesFullscreen) {
    Start(kFullscreenSettings);
    EXPECT_EQ(log, (std::vector<std::string>{"win.CreateWindow T 1280x720", "win.CreateContext", "win.Show",
                                             "win.EnterFullscreen", "win.Viewport 1920x1080 aspect 1"}));
    fake->Inject(WindowEvent::FOCUS_GAINED);
    // A focus gain repeats the same EnterFullscreen and monitor-size viewport as the start did.
    EXPECT_EQ(Step(), (std::vector<std::string>{"R.Handle15(unmute 2)", "win.EnterFullscreen",
                                                "win.Viewport 1920x1080 aspect 1"}));
    EXPECT_TRUE(g_is_fullscreen);
    ExpectSize(1920, 1080);
}

TEST_F(WindowSystemTest, F6AlternatesBeginningWithFullscreen) {
    struct Case { const char* settings; const char* name; };
    for (Case c : {Case{kWindowedSettings, "windowed"}, Case{kFullscreenSettings, "fullscreen"}}) {
        // Reset before each Start so both cases begin from the same toggle; two releases leave it
        // true again.
        g_fullscreen_toggle = true;
        Start(c.settings);
        log.clear();
        // The first release goes fullscreen even when the window already is.
        ReleaseF6();  // fullscreen (re-applied when already fullscreen)
        EXPECT_EQ(log, (std::vector<std::string>{"R.Handle6(117)", "win.EnterFullscreen",
                                                 "win.Viewport 1920x1080 aspect 1"}))
            << c.name;
        EXPECT_TRUE(g_is_fullscreen);
        ExpectSize(1920, 1080);
        log.clear();
        ReleaseF6();  // windowed at the configured size
        EXPECT_EQ(log, (std::vector<std::string>{"R.Handle6(117)", "win.EnterWindowed 1280x720",
                                                 "win.Viewport 1280x720 aspect 1"}))
            << c.name;
        EXPECT_FALSE(g_is_fullscreen);
        ExpectSize(1280, 720);
        EXPECT_TRUE(g_fullscreen_toggle);
    }
    // Other key releases and F6 presses do nothing.
    log.clear();
    // 116 is an F5 release and 117 an F6 press: the recorder logs both, but the window makes no
    // call, since only an F6 release toggles.
    KeyUp f5(116);
    KeyDown f6(117);
    Core::BroadcastMessage(&f5);
    Core::BroadcastMessage(&f6);
    FlushCalls();
    EXPECT_EQ(log, (std::vector<std::string>{"R.Handle6(116)", "R.Handle5(117)"}));
}

TEST_F(WindowSystemTest, SizeEventsApplyTheConfiguredOrMonitorSize) {
    Start(kWindowedSettings);
    // A dragged border: the restored size is still the configured one.
    fake->InjectResize();
    EXPECT_EQ(Step(), (std::vector<std::string>{"win.Viewport 1280x720 aspect 1"}));
    ExpectSize(1280, 720);
    // A size change that arrives late, after going fullscreen, keeps the monitor size.
    ReleaseF6();
    fake->InjectResize();
    EXPECT_EQ(Step(), (std::vector<std::string>{"win.Viewport 1920x1080 aspect 1"}));
    ExpectSize(1920, 1080);
}

TEST_F(WindowSystemTest, InputEventsBecomeMessages) {
    Start(kWindowedSettings);
    WindowEvent drop;
    drop.type = WindowEvent::DROP_FILES;
    drop.paths = {"/a/one.json", "/a/two.json", "/a/three.json"};
    fake->Inject(drop);
    for (int delta : {1, -1, 0}) {
        WindowEvent wheel;
        wheel.type = WindowEvent::WHEEL;
        wheel.delta = delta;
        fake->Inject(wheel);
    }
    fake->Inject(WindowEvent::MOUSE_DOWN, 0x1 | 0x4);
    fake->Inject(WindowEvent::MOUSE_UP, 0x4);
    fake->Inject(WindowEvent::KEY_DOWN, 'Q');
    // The click, pressed and released before the first poll, is also polled:
    // pressed in the first step (Handle2), released in the second.
    const std::vector<std::vector<std::string>> expected = {
        {"R.Handle24 /a/one.json /a/two.json /a/three.json", "R.Handle2"},
        {"R.Handle7(0)", "R.Handle2"},
        {"R.Handle7(1)"},
        {},  // a wheel event without a turn
        {"R.Handle5(5)"},
        {"R.Handle6(4)"},
        {"R.Handle5(81)"},
        {},
    };
    // Each pump handles one queued event: the drop, wheel +1 as direction 0, wheel -1 as direction
    // 1, a wheel of 0 giving nothing, the mouse down (word 5) and up (word 4) as key messages with
    // those numbers, 'Q' as 81, then an empty queue.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Step(), expected[i]) << "step " << i;
}

TEST_F(WindowSystemTest, MouseMoveCarriesClientPixels) {
    Start(kWindowedSettings);
    Vector3D seen{};
    // Replacing the hook also stops payload logging and flushing for this test.
    recorder->on_message = [&](Message* m) {
        if (m->m_id == MSG_MOUSE_MOVING) seen = static_cast<MouseMoving*>(m)->m_position;
    };
    WindowEvent move;
    move.type = WindowEvent::MOUSE_MOVE;
    move.x = 640;
    move.y = 360;
    fake->Inject(move);
    Step();
    // The position is passed on unchanged in client pixels, with z set to 1.
    EXPECT_EQ(seen.x, 640.0f);
    EXPECT_EQ(seen.y, 360.0f);
    EXPECT_EQ(seen.z, 1.0f);
}

TEST_F(WindowSystemTest, CloseEndsTheMainLoop) {
    Start(kWindowedSettings);
    fake->Inject(WindowEvent::CLOSE);
    Step();
    EXPECT_FALSE(core.m_running);
}

TEST_F(WindowSystemTest, DestructorPrintsAndDeletesTheContext) {
    Start(kWindowedSettings);
    std::vector<std::string> last_calls;
    // Hooked after Start, so only calls made during destruction are recorded.
    fake->on_call = [&](const std::string& call) { last_calls.push_back(call); };
    testing::internal::CaptureStdout();
    core.m_systems[1].reset();
    // The fake belonged to the destroyed window system, so the pointer must not be used again.
    fake = nullptr;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Destructor of WindowSystem\n");
    EXPECT_EQ(last_calls, std::vector<std::string>{"DeleteContext"});
    EXPECT_EQ(g_window_system, nullptr);
    // The emptied slot is removed before TearDown clears the rest.
    core.m_systems.erase(core.m_systems.begin() + 1);
}

using WindowSystemDeathTest = WindowSystemTest;

TEST_F(WindowSystemDeathTest, FailedWindowOrContextEndsTheProgramWithTheReason) {
    // The assertion log goes to a scratch folder.
    const auto old = std::filesystem::current_path();
    // The working directory moves to a scratch folder so the assertion log lands there; it is
    // restored after both checks.
    std::filesystem::current_path(VelkTest::MakeTempDir("winfail"));
    fake->fail_window = true;
    EXPECT_DEATH(Start(kWindowedSettings), "Window creation failed: no display");
    // The window failure is switched off first, so the second death comes from the context failure
    // alone.
    fake->fail_window = false;
    fake->fail_context = true;
    EXPECT_DEATH(Start(kWindowedSettings), "OpenGL context creation failed: no OpenGL 3.3");
    std::filesystem::current_path(old);
}
