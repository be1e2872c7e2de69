// Shared helpers of the engine tests.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/core.h"
#include "core/message.h"
#include "core/system.h"

namespace VelkTest {

// A clock the test advances by hand, in nanoseconds.
struct FakeClock {
    std::int64_t now = 0;
    void AdvanceSeconds(double s) { now += static_cast<std::int64_t>(s * 1e9); }
    VelkEngine::Core::Clock AsClock() {
        return [this] { return now; };
    }
};

// A system that records what reached it and can run a hook on each call.
class RecordingSystem : public VelkEngine::System {
public:
    explicit RecordingSystem(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    void Update(float) override {
        m_log->push_back(m_name + ".Update");
        if (on_update) on_update();
    }
    void PausedUpdate(float) override {
        m_log->push_back(m_name + ".PausedUpdate");
        if (on_update) on_update();
    }
    void Initialize() override { m_log->push_back(m_name + ".Initialize"); }
    void HandleMessage(VelkEngine::Message* message) override {
        m_log->push_back(m_name + ".Handle" + std::to_string(message->m_id));
        if (on_message) on_message(message);
    }

    std::function<void()> on_update;
    std::function<void(VelkEngine::Message*)> on_message;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// The window system's process-wide state (monitor and windowed sizes, mode,
// F6 toggle), put back when the saver goes: fixtures that run the window
// system hold one.
class SavedWindowGlobals {
public:
    SavedWindowGlobals();
    ~SavedWindowGlobals();
    SavedWindowGlobals(const SavedWindowGlobals&) = delete;
    SavedWindowGlobals& operator=(const SavedWindowGlobals&) = delete;

private:
    int m_monitor[2], m_windowed[2];
    bool m_is_fullscreen, m_toggle;
};

// A process-wide value of the code built on the engine (the game's), taken
// before each test and put back after it like the engine's own, and named on
// the console when a test left it changed. The code that owns the value
// declares one at namespace scope.
class WatchedGlobal {
public:
    // Takes the value now; the check it returns puts it back and says
    // whether it had changed.
    using Take = std::function<std::function<bool()>()>;

    template <typename T>
    WatchedGlobal(const char* name, T& global) {
        All().emplace_back(name, [&global]() -> std::function<bool()> {
            return [&global, saved = global]() {
                if (global == saved) return false;
                global = saved;
                return true;
            };
        });
    }
    static std::vector<std::pair<const char*, Take>>& All();
};

// Sets a global for one scope and puts the old value back when it ends.
template <typename T>
class ScopedValue {
public:
    ScopedValue(T& global, T value) : m_global(global), m_saved(global) { global = value; }
    ~ScopedValue() { m_global = m_saved; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_global;
    T m_saved;
};

// Reads a whole file into a string ("" when missing).
std::string ReadFile(const std::string& path);
// Writes text to a file, replacing it.
void WriteFile(const std::string& path, const std::string& text);
// A fresh empty directory under the system's temporary folder.
std::string MakeTempDir(const std::string& tag);

// Guards a call on this thread that must not open the FIFO at path: when the
// watchdog is not released within its time, it opens the FIFO for writing
// and closes it again, so that an open blocked for want of a writer returns
// and reads an empty file. A call that blocks thus fails its test in seconds
// instead of hanging it.
class FifoWatchdog {
public:
    FifoWatchdog(std::string path, double seconds);
    ~FifoWatchdog() { Release(); }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;
    // Stops the watchdog; true when it had to open the FIFO.
    bool Release();

private:
    std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    bool m_fired = false;
    std::thread m_thread;
};

}  // namespace VelkTest
