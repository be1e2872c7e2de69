// The shipped game measured as it runs: the program's own systems in their
// order (window at 1280 x 720, real input, logic, physics, collision, render,
// audio), each shipped level loaded through the play state and played by a
// the level bot the playthrough tests play them with (tests/levelbot.h: the
// selected unit aims at the nearest living enemy, drives around walls and
// fires).
// Per level: the step (everything the main loop runs before the render
// system: factory, window, input, logic, physics, collision) p50/p99 in wall
// time, the frame (render system) p50/p99 in main-thread CPU time and
// p50/p99/mean in the CPU time of every thread of the process with the GL
// work the frame causes finished inside the measure (Mesa's software
// rasteriser draws on threads of its own), and the resident memory in the level (all of it, its
// anonymous part, and the bytes of texture uploaded so far). Also start-up
// to the first drawn frame.
// The rasteriser's thread count is fixed when the window opens: run once as
// is and once with LP_NUM_THREADS=1 (the counter rasteriser_threads says how
// many drawing threads the process has).
// BM_Allocations: the heap allocations (operator new) of each step per level,
// the bot's move included, the simulation (the bot's move and every system
// before the render system) and the render system counted apart, and the
// steps of a shot's flight on their own.
// The soak (100,000 steps, memory growth) runs only when asked:
//   VELK_BENCH_SOAK=1 ./game_bench --benchmark_filter=BM_Soak
// Run under a display from the build folder or the source folder, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./game_bench
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "allocationcounter.h"
#include "audio/audiosystem.h"
#include "core/core.h"
#include "core/factory.h"
#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "game/gamestates.h"
#include "game/gamesystems.h"
#include "game/level/gamecontroller.h"
#include "game/projectiles/projectilebounce.h"
#include "game/projectiles/projectiledefault.h"
#include "game/projectiles/projectileexplosion.h"
#include "game/projectiles/projectilepierce.h"
#include "game/projectiles/projectilepush.h"
#include "game/projectiles/projectileswap.h"
#include "game/projectiles/projectilevacuum.h"
#include "graphics/rendersystem.h"
#include "levelbot.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"
#include "platform/inputsystem.h"
#include "platform/windowsystem.h"

using namespace VelkEngine;

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point g_process_start = Clock::now();

bool EnterDataFolder() {
    for (const char* dir : {"data", "../data", "../../data"})
        if (access((std::string(dir) + "/Resources/Textures/graphics.json").c_str(), R_OK) == 0) return chdir(dir) == 0;
    return false;
}

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// CPU time of every thread of the process, the rasteriser's included.
double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The number of the software rasteriser's drawing threads in the process
// (Mesa names them "llvmpipe-0", "llvmpipe-1", ...); 0 with another driver.
int RasteriserThreads() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* task = readdir(tasks)) {
            std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
            std::string name;
            if (std::getline(comm, name) && name.rfind("llvmpipe-", 0) == 0) ++count;
        }
        closedir(tasks);
    }
    return count;
}

// The cost of one frame: the render system's update, and the GL work it
// causes finished before the clocks are read again.
struct FrameCost {
    double thread_ms = 0.0;   // CPU time of the main thread
    double process_ms = 0.0;  // CPU time of every thread of the process
};
FrameCost DrawFrame(System& render, bool paused) {
    const double t0 = ThreadCpuMs(), p0 = ProcessCpuMs();
    if (paused) render.PausedUpdate(kFixedStep);
    else render.Update(kFixedStep);
    glFinish();
    return FrameCost{ThreadCpuMs() - t0, ProcessCpuMs() - p0};
}

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Resident memory of the process in MB (VmRSS of /proc/self/status).
double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// Anonymous resident memory of the process in MB ("Anonymous" of
// /proc/self/smaps_rollup): the heap and the driver's buffers and textures,
// without the pages of mapped code such as the software rasteriser's compiler.
double AnonymousMb() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("Anonymous:", 0) == 0) return std::atof(line.c_str() + 10) / 1024.0;
    return 0.0;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

std::string LevelPath(const std::string& level) { return "Level Editor/Levels/" + level + "/" + level + ".json"; }

// The program's core and systems, built once per process (one window).
struct Game {
    double startup_ms = 0.0;  // process start to the first drawn frame of Level01
    bool ok = false;

    Game() {
        if (!EnterDataFolder()) return;
        g_core = new Core();
        SystemMakers makers;
        makers.window = [this]() -> std::unique_ptr<System> {
            auto window = std::make_unique<WindowSystem>();
            m_window = window.get();
            return window;
        };
        AssembleSystems(*g_core, makers);
        // As the program initialises them, the window at 1280 x 720.
        const std::size_t count = g_core->m_systems.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (g_core->m_systems[i].get() != m_window) {
                g_core->m_systems[i]->Initialize();
                continue;
            }
            m_window->LoadSettings(kWindowSettingsPath);
            m_window->m_winwidth = 1280;
            m_window->m_winheight = 720;
            m_window->m_fullscreen = false;
            m_window->OpenWindow();
        }
        Load("Level01");
        startup_ms = std::chrono::duration<double, std::milli>(Clock::now() - g_process_start).count();
        ok = Controller() != nullptr;
    }
    ~Game() {
        ClearMouseWorldOverride();
        if (!g_core) return;
        for (auto& system : g_core->m_systems) system.reset();
        g_core->m_systems.clear();
        delete g_core;
        g_core = nullptr;
    }

    // Loads level through the play state and runs its first step (drawn).
    void Load(const std::string& level) {
        g_current_level_path = LevelPath(level);
        ChangeState(STATE_DEFAULT, g_current_level_path);
        double a;
        FrameCost b;
        Step(a, b);
        m_bot = NewBot();
    }

    GameController* Controller() const {
        auto controllers = GetComponentManager<GameController>();
        if (!controllers || controllers->Components().empty()) return nullptr;
        return controllers->Components().front();
    }

    // One main-loop step as Core::Step runs it; step_ms: wall time of every
    // system before the render system; frame: the render system's cost.
    void Step(double& step_ms, FrameCost& frame) {
        Core& core = *g_core;
        const Clock::time_point t0 = Clock::now();
        if (core.m_world_transform_pass) core.m_world_transform_pass();
        const bool paused = core.m_paused;
        const std::size_t count = core.m_systems.size();
        const std::size_t render = 6;
        for (std::size_t i = 0; i < count; ++i) {
            if (i == render) {
                step_ms = MsSince(t0);
                frame = DrawFrame(*core.m_systems[i], paused);
                continue;
            }
            if (paused) core.m_systems[i]->PausedUpdate(kFixedStep);
            else core.m_systems[i]->Update(kFixedStep);
        }
    }

    // The bot's move before a step, its messages broadcast at once as the
    // input system would; false at the level's end.
    bool Bot() {
        GameController* gc = Controller();
        return gc && m_bot.Move(*gc);
    }

    // A bot that aims to win, fresh for every load.
    static VelkTest::LevelBot NewBot() {
        return VelkTest::LevelBot(VelkTest::LevelBot::Plan::Win,
                                  [](std::unique_ptr<Message> message) { Core::BroadcastMessage(message.get()); });
    }

    WindowSystem* m_window = nullptr;
    VelkTest::LevelBot m_bot = NewBot();
};

Game& TheGame() {
    static Game game;
    return game;
}

// Plays level for 3,000 steps (restarting it at its end), one step per
// iteration; reports step and frame percentiles and resident memory.
void BM_Level(benchmark::State& state, const char* level) {
    Game& game = TheGame();
    if (!game.ok) {
        state.SkipWithError("the game did not start (no display or no data/)");
        return;
    }
    game.Load(level);
    std::vector<double> steps, frames, whole_frames;
    steps.reserve(4000);
    frames.reserve(4000);
    whole_frames.reserve(4000);
    int restarts = 0;
    for (auto _ : state) {
        if (!game.Bot()) {
            state.PauseTiming();
            game.Load(level);
            ++restarts;
            state.ResumeTiming();
        }
        double s = 0.0;
        FrameCost f;
        game.Step(s, f);
        steps.push_back(s);
        frames.push_back(f.thread_ms);
        whole_frames.push_back(f.process_ms);
    }
    state.counters["step_p50_ms"] = Percentile(steps, 0.50);
    state.counters["step_p99_ms"] = Percentile(steps, 0.99);
    state.counters["step_max_ms"] = Percentile(steps, 1.0);
    state.counters["frame_cpu_p50_ms"] = Percentile(frames, 0.50);
    state.counters["frame_cpu_p99_ms"] = Percentile(frames, 0.99);
    state.counters["frame_all_cpu_p50_ms"] = Percentile(whole_frames, 0.50);
    state.counters["frame_all_cpu_p99_ms"] = Percentile(whole_frames, 0.99);
    double whole_total = 0.0;
    for (double ms : whole_frames) whole_total += ms;
    state.counters["frame_all_cpu_mean_ms"] = whole_frames.empty() ? 0.0 : whole_total / whole_frames.size();
    state.counters["rasteriser_threads"] = RasteriserThreads();
    state.counters["rss_mb"] = ResidentMb();
    state.counters["rss_anon_mb"] = AnonymousMb();
    state.counters["texture_mb"] = static_cast<double>(g_render_system->m_texture_bytes) / (1024.0 * 1024.0);
    state.counters["restarts"] = restarts;
}
BENCHMARK_CAPTURE(BM_Level, Level01, "Level01")->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Level, Level02, "Level02")->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Level, Level03, "Level03")->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Level, Level04, "Level04")->Iterations(3000)->Unit(benchmark::kMillisecond);

// True when a shot of one of the kinds is in flight (its object is on).
template <typename... Kinds>
bool ShotInFlight() {
    bool flying = false;
    const auto any_on = [&flying](auto manager) {
        if (!manager) return;
        for (const auto* shot : manager->Components()) flying = flying || shot->m_owner->m_active;
    };
    (any_on(GetComponentManager<Kinds>()), ...);
    return flying;
}

// Plays level for 3,000 bot-played steps (restarting it at its end; loads
// are not counted) and counts the heap allocations of each step: those of
// the simulation (the bot's move, whose messages reach the systems at once
// as the input system's do, and every system before the render system) and
// those of the render system. Reports their mean per step, the largest
// step, and the share of steps that allocated at all (a shot fired or a unit
// destroyed creates and frees objects; a steady step allocates nothing);
// and the same for the steps that began with a shot in flight (flight_*),
// whose count says how many there were.
void BM_Allocations(benchmark::State& state, const char* level) {
    Game& game = TheGame();
    if (!game.ok) {
        state.SkipWithError("the game did not start (no display or no data/)");
        return;
    }
    game.Load(level);
    const std::size_t render = 6;
    long long simulation_total = 0, render_total = 0, simulation_max = 0, render_max = 0;
    int simulation_steps = 0, render_steps = 0;
    long long flight_total = 0, flight_max = 0;
    int flight_steps = 0, flight_allocating = 0;
    for (auto _ : state) {
        const bool flying = ShotInFlight<ProjectileDefault, ProjectilePush, ProjectileSwap, ProjectileBounce,
                                         ProjectileExplosion, ProjectileVacuum, ProjectilePierce>();
        long long before = VelkTest::AllocationCount();
        if (!game.Bot()) {
            // The level ended: it loads again (not counted), and the fresh
            // level's bot moves.
            game.Load(level);
            before = VelkTest::AllocationCount();
            game.Bot();
        }
        // One main-loop step as Game::Step runs it, counted system by system.
        Core& core = *g_core;
        long long simulation = 0, drawing = 0;
        if (core.m_world_transform_pass) core.m_world_transform_pass();
        const bool paused = core.m_paused;
        for (std::size_t i = 0; i < core.m_systems.size(); ++i) {
            if (paused) core.m_systems[i]->PausedUpdate(kFixedStep);
            else core.m_systems[i]->Update(kFixedStep);
            const long long now = VelkTest::AllocationCount();
            (i == render ? drawing : simulation) += now - before;
            before = now;
        }
        simulation_total += simulation;
        render_total += drawing;
        simulation_max = std::max(simulation_max, simulation);
        render_max = std::max(render_max, drawing);
        simulation_steps += simulation > 0;
        render_steps += drawing > 0;
        if (flying) {
            ++flight_steps;
            flight_total += simulation + drawing;
            flight_max = std::max(flight_max, simulation + drawing);
            flight_allocating += simulation + drawing > 0;
        }
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["sim_allocs_per_step"] = static_cast<double>(simulation_total) / steps;
    state.counters["sim_allocs_max"] = static_cast<double>(simulation_max);
    state.counters["sim_steps_allocating_pct"] = 100.0 * simulation_steps / steps;
    state.counters["render_allocs_per_step"] = static_cast<double>(render_total) / steps;
    state.counters["render_allocs_max"] = static_cast<double>(render_max);
    state.counters["render_steps_allocating_pct"] = 100.0 * render_steps / steps;
    const double flights = std::max(1, flight_steps);
    state.counters["flight_steps"] = flight_steps;
    state.counters["flight_allocs_per_step"] = static_cast<double>(flight_total) / flights;
    state.counters["flight_allocs_max"] = static_cast<double>(flight_max);
    state.counters["flight_steps_allocating_pct"] = 100.0 * flight_allocating / flights;
}
BENCHMARK_CAPTURE(BM_Allocations, Level01, "Level01")->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Allocations, Level02, "Level02")->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Allocations, Level03, "Level03")->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Allocations, Level04, "Level04")->Iterations(3000)->Unit(benchmark::kMillisecond);

// Start-up: process start (static initialisation) to the first drawn frame
// of Level01, with every system initialised.
void BM_Startup(benchmark::State& state) {
    Game& game = TheGame();
    for (auto _ : state) benchmark::DoNotOptimize(game.ok);
    state.counters["startup_ms"] = game.startup_ms;
    if (!game.ok) state.SkipWithError("the game did not start");
}
BENCHMARK(BM_Startup)->Iterations(1);

// The soak, run by hand (VELK_BENCH_SOAK=1 ./game_bench --benchmark_filter=BM_Soak):
// 100,000 bot-played steps of Level01 (restarted at each end). Memory is
// sampled just after each restart, with the heap's free pages handed back
// first (so what remains is held, not merely cached by the allocator); it
// reports the first sample after 10,000 steps and the last one (all taken at
// the same point of a level, so a scene's own peak does not count), and the
// slope of a line fitted through the samples of the second half, per restart.
void BM_Soak(benchmark::State& state) {
    if (!std::getenv("VELK_BENCH_SOAK")) {
        state.SkipWithError("set VELK_BENCH_SOAK=1 to run the soak");
        return;
    }
    Game& game = TheGame();
    if (!game.ok) {
        state.SkipWithError("the game did not start");
        return;
    }
    // VELK_BENCH_SOAK=N with N > 1 runs N steps instead.
    const int asked = std::atoi(std::getenv("VELK_BENCH_SOAK"));
    const int total = asked > 1 ? asked : static_cast<int>(state.range(0));
    struct Sample {
        int step;
        double rss, anon;
    };
    std::vector<Sample> samples;
    auto sample = [&samples](int step) {
        malloc_trim(0);
        samples.push_back({step, ResidentMb(), AnonymousMb()});
    };
    for (auto _ : state) {
        game.Load("Level01");
        for (int n = 0; n < total; ++n) {
            if (!game.Bot()) {
                game.Load("Level01");
                sample(n);
            }
            double s;
            FrameCost f;
            game.Step(s, f);
        }
        if (samples.empty()) sample(total);
    }
    // The first sample at or after step 10,000, and the last.
    const auto warm = std::find_if(samples.begin(), samples.end(), [](const Sample& x) { return x.step >= 10000; });
    const Sample& first = warm != samples.end() ? *warm : samples.back();
    const Sample& last = samples.back();
    // Least-squares slope of anonymous memory over the second half's samples.
    const std::vector<Sample> half(samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
    double mx = 0.0, my = 0.0;
    for (std::size_t i = 0; i < half.size(); ++i) {
        mx += static_cast<double>(i);
        my += half[i].anon;
    }
    mx /= static_cast<double>(half.size());
    my /= static_cast<double>(half.size());
    double sxy = 0.0, sxx = 0.0;
    for (std::size_t i = 0; i < half.size(); ++i) {
        sxy += (static_cast<double>(i) - mx) * (half[i].anon - my);
        sxx += (static_cast<double>(i) - mx) * (static_cast<double>(i) - mx);
    }
    // The whole curve, for a look at its shape.
    for (const Sample& x : samples) std::printf("soak sample: step %d rss %.2f MB anon %.2f MB\n", x.step, x.rss, x.anon);
    state.counters["rss_after_10k_mb"] = first.rss;
    state.counters["rss_end_mb"] = last.rss;
    state.counters["growth_mb"] = last.rss - first.rss;
    state.counters["anon_growth_mb"] = last.anon - first.anon;
    state.counters["anon_kb_per_restart_2nd_half"] = sxx > 0.0 ? 1024.0 * sxy / sxx : 0.0;
    state.counters["restarts"] = static_cast<double>(samples.size() - 1);
}
BENCHMARK(BM_Soak)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
