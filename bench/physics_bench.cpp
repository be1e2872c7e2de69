// The physics and collision step side by side with Box2D 2.4 on the same
// scenes: a typical level, growing numbers of mixed colliders, and boxes
// resting on a floor. Reports time per step for each engine, the heap
// allocations per step of ours, and after the benchmarks a summary with the
// 99th percentile of our step, the ratio to Box2D and the memory held after
// 10,000 steps. Run by hand: build/physics_bench.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/factory.h"
#include "core/message.h"
#include "core/stats.h"
#include "physics/colliderholder.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"

using namespace VelkEngine;

// ---------------------------------------------------------------------------
// Heap accounting: every allocation of the process is counted.
namespace {
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_live_bytes{0};
}  // namespace

// Kept out of line: the compiler must not pair the malloc and free itself.
__attribute__((noinline)) void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_live_bytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    if (!p) return;
    g_live_bytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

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
    std::size_t Contacts() const { return g_physics_system->m_previous_pairs.size() + g_physics_system->m_current_pairs.size(); }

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
// Box2D with the same scene (gravity, restitution and sizes to scale).
class Box2DWorld {
public:
    explicit Box2DWorld(const Scene& scene) : m_world(b2Vec2(0.0f, -kGravity / kUnitsPerMetre)) {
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
    const long long allocations = g_allocations.load();
    std::size_t contacts = 0;
    for (auto _ : state) {
        world.Step();
        contacts += world.Contacts();
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["contacts/step"] = static_cast<double>(contacts) / steps;
    state.counters["allocs/step"] = static_cast<double>(g_allocations.load() - allocations) / steps;
}

// Step times in seconds of n steps after settling.
template <typename World>
std::vector<double> StepTimes(const Scene& scene, int n, long long* bytes_growth = nullptr) {
    Quiet quiet;
    World world(scene);
    for (int i = 0; i < 60; ++i) world.Step();
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(n));
    const long long bytes_before = g_live_bytes.load();
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        world.Step();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (bytes_growth) *bytes_growth = g_live_bytes.load() - bytes_before;
    return times;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
    for (const NamedScene& s : Scenes()) {
        const Scene scene = s.build();
        benchmark::RegisterBenchmark(("velk/" + s.name).c_str(), [scene](benchmark::State& st) { RunSteps<VelkWorld>(st, scene); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("box2d/" + s.name).c_str(), [scene](benchmark::State& st) { RunSteps<Box2DWorld>(st, scene); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-20s %12s %12s %12s %12s %8s %14s\n", "scene (10000 steps)", "velk mean", "velk p99", "box2d mean",
                "box2d p99", "ratio", "velk growth");
    for (const NamedScene& s : Scenes()) {
        const Scene scene = s.build();
        long long growth = 0;
        const std::vector<double> ours = StepTimes<VelkWorld>(scene, 10000, &growth);
        const std::vector<double> theirs = StepTimes<Box2DWorld>(scene, 10000);
        std::printf("%-20s %10.1fus %10.1fus %10.1fus %10.1fus %8.2f %12lldB\n", s.name.c_str(), Mean(ours) * 1e6,
                    Percentile(ours, 0.99) * 1e6, Mean(theirs) * 1e6, Percentile(theirs, 0.99) * 1e6,
                    Mean(ours) / Mean(theirs), growth);
        std::printf("%-20s last step: physics %.1fus, quadtree %.1fus, collision %.1fus\n", "",
                    g_performance_stats["Physics"].value * 1e6, g_performance_stats["QuadTree Generation"].value * 1e6,
                    g_performance_stats["Collision"].value * 1e6);
    }
    return 0;
}
