/*
 * Holds the shared test helpers and a googletest listener that keeps the engine's process-wide
 * state the same across tests. `GlobalsGuard` is installed during static initialization. At each
 * test start it builds an `EngineGlobals`, whose member initializers copy every engine global,
 * registry vector, statistics table and random state, and call each `WatchedGlobal`'s take. At
 * test end, `Restore` compares and assigns each value back, returning the names that differed,
 * which the listener prints. The `FifoWatchdog` runs a helper thread that waits on a condition
 * variable until `Release` or its deadline, and `Release` joins it before reporting.
 */
#include "testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

#include "core/factory.h"
#include "core/logicsystem.h"
#include "core/random.h"
#include "core/stats.h"
#include "graphics/rendersystem.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"
#include "platform/inputsystem.h"
#include "platform/windowsystem.h"

namespace VelkTest {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A function-local static, so `WatchedGlobal` objects built at namespace scope in other
// translation units can append to it whatever their initialization order; the vector is
// constructed on the first call.
std::vector<std::pair<const char*, WatchedGlobal::Take>>& WatchedGlobal::All() {
    static std::vector<std::pair<const char*, Take>> watched;
    return watched;
}

// Copies the six window globals when the saver is built; the destructor assigns all of them back
// unconditionally and reports nothing.
SavedWindowGlobals::SavedWindowGlobals()
    : m_monitor{VelkEngine::g_monitor_width, VelkEngine::g_monitor_height},
      m_windowed{VelkEngine::g_windowed_width, VelkEngine::g_windowed_height},
      m_is_fullscreen(VelkEngine::g_is_fullscreen),
      m_toggle(VelkEngine::g_fullscreen_toggle) {}

SavedWindowGlobals::~SavedWindowGlobals() {
    VelkEngine::g_monitor_width = m_monitor[0];
    VelkEngine::g_monitor_height = m_monitor[1];
    VelkEngine::g_windowed_width = m_windowed[0];
    VelkEngine::g_windowed_height = m_windowed[1];
    VelkEngine::g_is_fullscreen = m_is_fullscreen;
    VelkEngine::g_fullscreen_toggle = m_toggle;
}

std::string MakeTempDir(const std::string& tag) {
    namespace fs = std::filesystem;
    // The process id and this per-process counter keep names distinct across calls and across test
    // processes running at once: tag "sound", third call, gives velk_sound_<pid>_2. The
    // `remove_all` empties a folder left behind by an earlier process that had the same id.
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("velk_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

FifoWatchdog::FifoWatchdog(std::string path, double seconds) : m_path(std::move(path)) {
    // The thread captures this; `Release`, called by the destructor, joins it before the members
    // it reads are destroyed.
    m_thread = std::thread([this, seconds] {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The predicate form returns true when released before the deadline; the thread then ends
        // without touching the FIFO and `m_fired` stays false.
        if (m_wake.wait_until(lock, deadline, [this] { return m_released; })) return;
        m_fired = true;
        // A reader blocked in its open counts as one: this open succeeds at
        // once, and the close gives the reader its end of file. Tried until
        // released, in case the reader had not reached its open yet.
        while (!m_released) {
            // With `O_NONBLOCK` and no reader, a write-only open of a FIFO fails with ENXIO
            // instead of blocking, so this thread never hangs itself and simply retries.
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            // The wait releases the lock, which lets `Release` set `m_released` and end the loop
            // within 50 ms.
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_released; });
        }
    });
}

bool FifoWatchdog::Release() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so the thread's predicate check cannot miss it between testing the
        // flag and sleeping.
        m_released = true;
    }
    m_wake.notify_all();
    // Joining before reading `m_fired` makes its value final; after the first call the thread is
    // no longer joinable, so the destructor's second call only reads the flag.
    if (m_thread.joinable()) m_thread.join();
    return m_fired;
}

}  // namespace VelkTest

// ---------------------------------------------------------------------------
// Every test must leave the engine's process-wide state as it found it, so
// that the tests pass in one process, in any order. A listener takes the
// state before each test and puts it back after, so that later tests run as
// if alone; a global the test's own fixture left changed is named on the
// console, for the fixture to be mended. Accumulated results (the
// statistics table, the random generator) are put back silently.
// ---------------------------------------------------------------------------
namespace {

using namespace VelkEngine;

// Every default member initializer reads its global when an object is built, so one
// `EngineGlobals` made in `OnTestStart` is the snapshot of that test's start.
struct EngineGlobals {
    Core* core = g_core;
    GameObjFactory* factory = g_factory;
    ComponentManagerMap* managers = g_component_managers;
    LogicSystem* logic = g_logic_system;
    GameStateMachine* state_machine = g_state_machine;
    PhysicsSystem* physics = g_physics_system;
    ColliderSystem* collider = g_collider_system;
    RenderSystem* render = g_render_system;
    WindowSystem* window = g_window_system;
    InputSystem* input = g_input_system;
    bool fullscreen_toggle = g_fullscreen_toggle;
    bool is_fullscreen = g_is_fullscreen;
    int monitor[2] = {g_monitor_width, g_monitor_height};
    int windowed[2] = {g_windowed_width, g_windowed_height};
    GameObjectHooks hooks = g_object_hooks;
    // Hook entries are compared through these strings, each a name joined with its registration
    // function's address, so the same name registered with another function counts as a change.
    std::vector<std::string> logic_types = LogicTypeNames();
    std::vector<LogicTypeHooks> logic_hooks = LogicTypeRegistration::All();
    std::vector<std::pair<std::int32_t, GameStateRegistration::Create>> states = GameStateRegistration::All();
    std::vector<void (*)()> factory_registrations = FactoryRegistration::All();
    std::unordered_map<std::string, StatEntry> stats = g_performance_stats;
    unsigned random_state = RandomState();
    // Calling each take now makes every returned check hold the value from the test's start.
    std::vector<std::pair<const char*, std::function<bool()>>> watched = TakeWatched();

    static std::vector<std::pair<const char*, std::function<bool()>>> TakeWatched() {
        std::vector<std::pair<const char*, std::function<bool()>>> taken;
        for (const auto& [name, take] : VelkTest::WatchedGlobal::All()) taken.emplace_back(name, take());
        return taken;
    }

    static std::vector<std::string> LogicTypeNames() {
        std::vector<std::string> names;
        for (const LogicTypeHooks& hooks : LogicTypeRegistration::All())
            names.push_back(hooks.name + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(hooks.register_component)));
        return names;
    }

    // The names of the globals that differ from now; puts every one back.
    std::vector<std::string> Restore() const {
        std::vector<std::string> changed;
        // One generic lambda serves pointers, flags, sizes and vectors, each needing only == and
        // assignment; an equal global is neither assigned nor reported.
        const auto check = [&changed](const char* name, auto& global, const auto& saved) {
            if (global == saved) return;
            changed.push_back(name);
            global = saved;
        };
        check("g_core", g_core, core);
        check("g_factory", g_factory, factory);
        check("g_component_managers", g_component_managers, managers);
        check("g_logic_system", g_logic_system, logic);
        check("g_state_machine", g_state_machine, state_machine);
        check("g_physics_system", g_physics_system, physics);
        check("g_collider_system", g_collider_system, collider);
        check("g_render_system", g_render_system, render);
        check("g_window_system", g_window_system, window);
        check("g_input_system", g_input_system, input);
        check("g_fullscreen_toggle", g_fullscreen_toggle, fullscreen_toggle);
        check("g_is_fullscreen", g_is_fullscreen, is_fullscreen);
        check("g_monitor_width", g_monitor_width, monitor[0]);
        check("g_monitor_height", g_monitor_height, monitor[1]);
        check("g_windowed_width", g_windowed_width, windowed[0]);
        check("g_windowed_height", g_windowed_height, windowed[1]);
        // Only the three function pointers are compared, but the whole hooks struct is assigned
        // back.
        if (g_object_hooks.set_position != hooks.set_position || g_object_hooks.set_visible != hooks.set_visible ||
            g_object_hooks.is_tile != hooks.is_tile) {
            changed.push_back("g_object_hooks");
            g_object_hooks = hooks;
        }
        if (LogicTypeNames() != logic_types) {
            changed.push_back("LogicTypeRegistration::All()");
            // The saved hook vector is assigned back whole; the name strings serve only the
            // comparison.
            LogicTypeRegistration::All() = logic_hooks;
        }
        check("GameStateRegistration::All()", GameStateRegistration::All(), states);
        check("FactoryRegistration::All()", FactoryRegistration::All(), factory_registrations);
        // Each check assigns its value back itself and returns true only when it differed.
        for (const auto& [name, put_back] : watched)
            if (put_back()) changed.push_back(name);
        // Assigned without comparing, so statistics and the random generator are never named on
        // the console.
        g_performance_stats = stats;
        VelkEngine::srand(random_state);
        return changed;
    }
};

class GlobalsGuard : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_saved = std::make_unique<EngineGlobals>(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        // No snapshot means no test start was seen, so there is nothing to compare.
        if (!m_saved) return;
        const std::vector<std::string> changed = m_saved->Restore();
        // Dropped before printing so no state from this test reaches the next one's snapshot.
        m_saved.reset();
        for (const std::string& name : changed)
            std::printf("[ GLOBALS  ] %s.%s left %s changed; put back\n", info.test_suite_name(), info.name(),
                        name.c_str());
    }
    std::unique_ptr<EngineGlobals> m_saved;
};

// Runs during this file's static initialization, before the tests start; googletest's listener
// list takes ownership of the listener.
const bool s_guard_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new GlobalsGuard);
    return true;
}();

}  // namespace
