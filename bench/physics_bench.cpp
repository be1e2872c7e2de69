// The physics and collision step side by side with Box2D 2.4 on the same
// scenes: a typical level, growing numbers of mixed colliders, and boxes
// resting on a floor. Reports time per step for each engine, the heap
// allocations per step of ours, and after the benchmarks a summary with the
// 99th percentile of our step, the ratio to Box2D and the memory held after
// 10,000 steps. Box2D runs twice: as it comes (bodies at rest fall asleep)
// and with sleeping off (every body stepped, as ours does). Run by hand:
// build/physics_bench [--summary_steps=N] [--summary_filter=TEXT] and the
// usual Google Benchmark flags. Last, the ratio to Box2D without sleeping
// measured in interleaved rounds in this one process (--interleaved_rounds=N).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#include <ctime>

#include "allocationcounter.h"
#include "core/core.h"
#include "core/factory.h"
#include "core/message.h"
#include "core/stats.h"
#include "physics/colliderholder.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"

using namespace VelkEngine;

namespace {

// One body or collider of a scene, in world units (y up).
struct Piece {
    enum Kind { kBox, kCircle, kPolygon } kind;
    bool dynamic;
    float x, y, w, h;  // centre and size (a circle's diameter is w)
    float vx, vy;      // starting velocity
};

// Downward pull on dynamic pieces, world units per second squared.
constexpr float kGravity = 600.0f;
// Box2D works in metres: 32 world units to the metre.
constexpr float kUnitsPerMetre = 32.0f;

// A scene: the pieces, built identically into both engines.
using Scene = std::vector<Piece>;

// Deterministic pseudo-random numbers for the scenes.
struct Lcg {
    unsigned state = 12345u;
    float Next() {  // 0..1
        state = state * 1103515245u + 12345u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
    }
};

// 60 tiles (floor and two walls), 8 units on the floor, 4 projectiles in flight.
Scene TypicalLevel() {
    Scene s;
    for (int i = 0; i < 30; ++i) s.push_back({Piece::kBox, false, -928.0f + 64.0f * i, -500, 64, 64, 0, 0});
    for (int i = 0; i < 15; ++i) {
        s.push_back({Piece::kBox, false, -928, -436.0f + 64.0f * i, 64, 64, 0, 0});
        s.push_back({Piece::kBox, false, 928, -436.0f + 64.0f * i, 64, 64, 0, 0});
    }
    for (int i = 0; i < 8; ++i) s.push_back({Piece::kBox, true, -600.0f + 160.0f * i, -444, 48, 48, 0, 0});
    for (int i = 0; i < 4; ++i) s.push_back({Piece::kCircle, true, -700.0f + 300.0f * i, 100, 16, 16, 400, 0});
    return s;
}

// n colliders over 4,000 x 2,000 units: 60 % static boxes, 30 % dynamic
// boxes and circles, 10 % dynamic convex polygons.
Scene Spread(int n) {
    Scene s;
    Lcg r;
    for (int i = 0; i < n; ++i) {
        const float x = -2000.0f + 4000.0f * r.Next();
        const float y = -1000.0f + 2000.0f * r.Next();
        const int kind = i % 10;
        if (kind < 6)
            s.push_back({Piece::kBox, false, x, y, 32 + 32 * r.Next(), 32 + 32 * r.Next(), 0, 0});
        else if (kind < 9)
            s.push_back({kind == 6 ? Piece::kCircle : Piece::kBox, true, x, y, 24, 24, 0, 0});
        else
            s.push_back({Piece::kPolygon, true, x, y, 32, 32, 0, 0});
    }
    return s;
}

// 100 boxes side by side resting on one long floor.
Scene RestingBoxes() {
    Scene s;
    s.push_back({Piece::kBox, false, 0, -500, 1900, 40, 0, 0});
    for (int i = 0; i < 100; ++i) s.push_back({Piece::kBox, true, -900.0f + 18.5f * i, -470, 16, 20, 0, 0});
    return s;
}

// ---------------------------------------------------------------------------
// Our engine with one scene loaded.
class VelkWorld {
public:
    explicit VelkWorld(const Scene& scene) {
        const std::string dir = (std::filesystem::temp_directory_path() / "velk_physics_bench").string();
        std::filesystem::create_directories(dir);
        const std::string info = dir + "/CollisionInfo.json";
        std::ofstream(info) << R"({"str_grp": ["Default"], "int_grp": [1], "str_bm": ["Default"], "int_bm": [1]})";

        g_core = &m_core;
        m_core.m_systems.push_back(std::make_unique<GameObjFactory>());
        m_core.m_systems.push_back(std::make_unique<PhysicsSystem>());
        GameObjFactory::RegisterComponent<Transform>("Transform");
        GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
        m_core.m_systems.push_back(std::make_unique<ColliderSystem>(info));
        for (auto& system : m_core.m_systems) system->Initialize();

        for (const Piece& p : scene) Add(p);
        g_physics_system->UpdateWorldTransforms();
    }
    ~VelkWorld() {
        for (auto& system : m_core.m_systems) system.reset();
        g_core = nullptr;
    }

    void Step() { m_core.Step(); }
    // Contact points resolved in the last step.
    std::size_t Contacts() const { return g_physics_system->m_current_pairs.size(); }

    // A hash of every pose and velocity and of the contact pairs of the last
    // step, bit for bit: equal hashes after the same steps mean the same results.
    std::uint64_t StateHash() const {
        std::uint64_t h = 14695981039346656037ull;
        const auto mix = [&h](const void* data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
        };
        for (GameObject* o : g_factory->m_objects) {
            const Transform& t = *o->GetComponent<Transform>();
            mix(&t.m_local_pos, sizeof t.m_local_pos);
            mix(&t.m_local_rotate, sizeof t.m_local_rotate);
            if (!o->HasComponent<RigidBody>()) continue;
            const RigidBody& b = *o->GetComponent<RigidBody>();
            mix(&b.m_vel, sizeof b.m_vel);
            mix(&b.m_angular_vel, sizeof b.m_angular_vel);
        }
        for (const CollisionPair& pair : g_physics_system->m_current_pairs) {
            const CollisionManifold& m = pair.m_manifold;
            mix(&pair.m_object_a, sizeof pair.m_object_a);
            mix(&pair.m_object_b, sizeof pair.m_object_b);
            mix(&m.m_normal, sizeof m.m_normal);
            mix(&m.m_penetration, sizeof m.m_penetration);
            mix(&m.m_normal_velocity, sizeof m.m_normal_velocity);
            for (const Vector3D& p : m.m_contacts) mix(&p, sizeof p);
        }
        return h;
    }

private:
    void Add(const Piece& p) {
        GameObjFactory& f = *g_factory;
        auto* o = new GameObject(static_cast<std::uint32_t>(f.m_objects.size()), "piece", false);
        f.m_objects.push_back(o);
        GameObject::AddComponent<Transform>(o);
        Transform& t = *o->GetComponent<Transform>();
        t.SetLocalPosition(MakeVector3D(p.x, p.y, 1));
        t.m_local_scale = MakeVector3D(p.w, p.h, 1);
        t.m_world_pos = t.m_local_pos;
        t.m_world_scale = t.m_local_scale;
        if (p.dynamic) {
            GameObject::AddComponent<RigidBody>(o);
            RigidBody& b = *o->GetComponent<RigidBody>();
            b.m_vel = MakeVector3D(p.vx, p.vy, 0);
            b.m_rest = 0.2f;
            AddForceToObject gravity(o->m_index, MakeVector3D(0, -1, 0), kGravity, 1e9f);
            g_physics_system->HandleMessage(&gravity);
        }
        GameObject::AddComponent<ColliderHolder>(o);
        ColliderHolder& h = *o->GetComponent<ColliderHolder>();
        if (p.kind == Piece::kCircle) h.SetColliderType("Circle");
        if (p.kind == Piece::kPolygon) {
            h.SetColliderType("Polygon");
            // A unit hexagon, clockwise with y up, scaled by the object's scale.
            std::static_pointer_cast<PolygonCollider>(h.m_collider)
                ->SetVertices({MakeVector3D(-0.25f, 0.5f, 1), MakeVector3D(0.25f, 0.5f, 1), MakeVector3D(0.5f, 0, 1),
                               MakeVector3D(0.25f, -0.5f, 1), MakeVector3D(-0.25f, -0.5f, 1), MakeVector3D(-0.5f, 0, 1)});
        }
    }

    Core m_core;
};

// ---------------------------------------------------------------------------
// Box2D with the same scene (gravity, restitution and sizes to scale). With
// sleeping allowed (Box2D's default) bodies at rest drop out of its step
// after half a second; ours has no sleeping, so the awake variant does the
// same work per step as ours.
template <bool kAllowSleeping>
class Box2DWorld {
public:
    explicit Box2DWorld(const Scene& scene) : m_world(b2Vec2(0.0f, -kGravity / kUnitsPerMetre)) {
        m_world.SetAllowSleeping(kAllowSleeping);
        for (const Piece& p : scene) Add(p);
    }
    void Step() { m_world.Step(kFixedStep, 8, 3); }
    std::size_t Contacts() const {
        std::size_t n = 0;
        for (const b2Contact* c = m_world.GetContactList(); c; c = c->GetNext())
            if (c->IsTouching()) n += static_cast<std::size_t>(c->GetManifold()->pointCount);
        return n;
    }

private:
    void Add(const Piece& p) {
        b2BodyDef def;
        def.type = p.dynamic ? b2_dynamicBody : b2_staticBody;
        def.position.Set(p.x / kUnitsPerMetre, p.y / kUnitsPerMetre);
        def.linearVelocity.Set(p.vx / kUnitsPerMetre, p.vy / kUnitsPerMetre);
        b2Body* body = m_world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1.0f;
        fixture.restitution = 0.2f;
        const float hw = p.w / kUnitsPerMetre / 2, hh = p.h / kUnitsPerMetre / 2;
        b2PolygonShape polygon;
        b2CircleShape circle;
        if (p.kind == Piece::kCircle) {
            circle.m_radius = hw;
            fixture.shape = &circle;
        } else if (p.kind == Piece::kPolygon) {
            const b2Vec2 v[6] = {{-hw / 2, hh}, {hw / 2, hh}, {hw, 0}, {hw / 2, -hh}, {-hw / 2, -hh}, {-hw, 0}};
            polygon.Set(v, 6);
            fixture.shape = &polygon;
        } else {
            polygon.SetAsBox(hw, hh);
            fixture.shape = &polygon;
        }
        body->CreateFixture(&fixture);
    }

    b2World m_world;
};

// Silences the engine's console lines for as long as it lives.
struct Quiet {
    Quiet() { std::cout.setstate(std::ios::failbit); }
    ~Quiet() { std::cout.clear(); }
};

struct NamedScene {
    std::string name;
    std::function<Scene()> build;
};

std::vector<NamedScene> Scenes() {
    std::vector<NamedScene> scenes = {{"typical_level", TypicalLevel}};
    for (int n : {250, 500, 1000, 2000}) scenes.push_back({"spread_" + std::to_string(n), [n] { return Spread(n); }});
    scenes.push_back({"resting_boxes_100", RestingBoxes});
    return scenes;
}

// Runs steps of World on the scene under Google Benchmark, with counters for
// contact points and (for ours) allocations per step.
template <typename World>
void RunSteps(benchmark::State& state, const Scene& scene) {
    Quiet quiet;
    World world(scene);
    for (int i = 0; i < 60; ++i) world.Step();  // settle
    const long long allocations = VelkTest::AllocationCount();
    std::size_t contacts = 0;
    for (auto _ : state) {
        world.Step();
        contacts += world.Contacts();
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["contacts/step"] = static_cast<double>(contacts) / steps;
    state.counters["allocs/step"] = static_cast<double>(VelkTest::AllocationCount() - allocations) / steps;
}

// Step times in seconds of n steps after settling; the growth of the heap
// over all n steps and over the second half of them (buffers kept for reuse
// grow to a scene's need early and then stay).
template <typename World>
std::vector<double> StepTimes(const Scene& scene, int n, long long* bytes_growth = nullptr,
                              long long* second_half_growth = nullptr) {
    Quiet quiet;
    World world(scene);
    for (int i = 0; i < 60; ++i) world.Step();
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(n));
    const long long bytes_before = VelkTest::LiveHeapBytes();
    long long bytes_half = bytes_before;
    for (int i = 0; i < n; ++i) {
        if (i == n / 2) bytes_half = VelkTest::LiveHeapBytes();
        const auto t0 = std::chrono::steady_clock::now();
        world.Step();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (bytes_growth) *bytes_growth = VelkTest::LiveHeapBytes() - bytes_before;
    if (second_half_growth) *second_half_growth = VelkTest::LiveHeapBytes() - bytes_half;
    return times;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Our step against Box2D's without sleeping in one process, in interleaved
// rounds: both worlds are built and settled, then each round runs steps of
// ours and then as many of Box2D's, timed in thread CPU time, so that a
// change in the machine's load weighs on both alike. Returns the ratio of
// the sums (ours / Box2D's); the per-step means in microseconds in ours_us
// and theirs_us.
double InterleavedRatio(const Scene& scene, int rounds, int steps_per_round, double& ours_us, double& theirs_us) {
    Quiet quiet;
    VelkWorld ours(scene);
    Box2DWorld<false> theirs(scene);
    for (int i = 0; i < 60; ++i) {
        ours.Step();
        theirs.Step();
    }
    double ours_s = 0.0, theirs_s = 0.0;
    for (int r = 0; r < rounds; ++r) {
        double t0 = ThreadCpuSeconds();
        for (int i = 0; i < steps_per_round; ++i) ours.Step();
        ours_s += ThreadCpuSeconds() - t0;
        t0 = ThreadCpuSeconds();
        for (int i = 0; i < steps_per_round; ++i) theirs.Step();
        theirs_s += ThreadCpuSeconds() - t0;
    }
    const double steps = static_cast<double>(rounds) * steps_per_round;
    ours_us = ours_s / steps * 1e6;
    theirs_us = theirs_s / steps * 1e6;
    return ours_s / theirs_s;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

}  // namespace

// Options of the summary, taken off the command line before Google
// Benchmark reads it: --summary_steps=N (10,000 by default; 0 skips the
// summary), --summary_filter=TEXT (only scenes whose name contains TEXT) and
// --state_hash_steps=N (prints the state hash of our engine after 1 to N
// steps of each scene, to compare the results of two builds; 0: none),
// --interleaved_rounds=N (20 by default; 0 skips it): the ratio to Box2D
// without sleeping measured in N interleaved rounds of 250 steps in this
// process (thread CPU time), printed after the summary.
struct SummaryOptions {
    int steps = 10000;
    std::string filter;
    int hash_steps = 0;
    int interleaved_rounds = 20;
};

SummaryOptions TakeSummaryOptions(int& argc, char** argv) {
    SummaryOptions options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--summary_steps=", 0) == 0)
            options.steps = std::atoi(arg.c_str() + 16);
        else if (arg.rfind("--summary_filter=", 0) == 0)
            options.filter = arg.substr(17);
        else if (arg.rfind("--state_hash_steps=", 0) == 0)
            options.hash_steps = std::atoi(arg.c_str() + 19);
        else if (arg.rfind("--interleaved_rounds=", 0) == 0)
            options.interleaved_rounds = std::atoi(arg.c_str() + 21);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return options;
}

void PrintSummary(const SummaryOptions& options);
void PrintInterleaved(const SummaryOptions& options);

int main(int argc, char** argv) {
    const SummaryOptions options = TakeSummaryOptions(argc, argv);
    if (options.hash_steps > 0) {
        for (const NamedScene& s : Scenes()) {
            if (s.name.find(options.filter) == std::string::npos) continue;
            Quiet quiet;
            VelkWorld world(s.build());
            std::uint64_t h = 0;
            for (int i = 0; i < options.hash_steps; ++i) {
                world.Step();
                h = h * 31 + world.StateHash();
            }
            std::printf("%-20s state hash after %d steps: %016llx\n", s.name.c_str(), options.hash_steps,
                        static_cast<unsigned long long>(h));
        }
        return 0;
    }
    for (const NamedScene& s : Scenes()) {
        const Scene scene = s.build();
        benchmark::RegisterBenchmark(("velk/" + s.name).c_str(), [scene](benchmark::State& st) { RunSteps<VelkWorld>(st, scene); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("box2d/" + s.name).c_str(),
                                     [scene](benchmark::State& st) { RunSteps<Box2DWorld<true>>(st, scene); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("box2d_awake/" + s.name).c_str(),
                                     [scene](benchmark::State& st) { RunSteps<Box2DWorld<false>>(st, scene); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary(options);
    PrintInterleaved(options);
    return 0;
}

void PrintSummary(const SummaryOptions& options) {
    if (options.steps <= 0) return;

    std::printf("\n%-20s %11s %11s %11s %11s %11s %7s %7s %12s %12s\n", "scene", "velk mean", "velk p99",
                "box2d mean", "box2d p99", "awake mean", "ratio", "r.awake", "velk growth", "2nd half");
    for (const NamedScene& s : Scenes()) {
        if (s.name.find(options.filter) == std::string::npos) continue;
        const Scene scene = s.build();
        long long growth = 0, second_half = 0;
        const std::vector<double> ours = StepTimes<VelkWorld>(scene, options.steps, &growth, &second_half);
        const std::vector<double> theirs = StepTimes<Box2DWorld<true>>(scene, options.steps);
        const std::vector<double> awake = StepTimes<Box2DWorld<false>>(scene, options.steps);
        std::printf("%-20s %9.1fus %9.1fus %9.1fus %9.1fus %9.1fus %7.2f %7.2f %10lldB %10lldB\n", s.name.c_str(),
                    Mean(ours) * 1e6, Percentile(ours, 0.99) * 1e6, Mean(theirs) * 1e6, Percentile(theirs, 0.99) * 1e6,
                    Mean(awake) * 1e6, Mean(ours) / Mean(theirs), Mean(ours) / Mean(awake), growth, second_half);
        std::printf("%-20s last step: physics %.1fus, quadtree %.1fus, collision %.1fus\n", "",
                    g_performance_stats["Physics"].value * 1e6, g_performance_stats["QuadTree Generation"].value * 1e6,
                    g_performance_stats["Collision"].value * 1e6);
    }
    std::printf("(%d steps per scene after 60 settling steps; ratio: velk mean / box2d mean)\n", options.steps);
}

void PrintInterleaved(const SummaryOptions& options) {
    if (options.interleaved_rounds <= 0) return;
    constexpr int kStepsPerRound = 250;
    std::printf("\n%-20s %11s %11s %7s\n", "scene", "velk cpu", "awake cpu", "ratio");
    for (const NamedScene& s : Scenes()) {
        if (s.name.find(options.filter) == std::string::npos) continue;
        double ours_us = 0.0, theirs_us = 0.0;
        const double ratio = InterleavedRatio(s.build(), options.interleaved_rounds, kStepsPerRound, ours_us, theirs_us);
        std::printf("%-20s %9.1fus %9.1fus %7.3f\n", s.name.c_str(), ours_us, theirs_us, ratio);
    }
    std::printf("(%d interleaved rounds of %d steps each, thread CPU time; ratio: velk / box2d without sleeping)\n",
                options.interleaved_rounds, kStepsPerRound);
}
