// The particle emitter: its pool, the emission accumulator, where and how
// spawned particles start, ageing, death and reuse, deactivation, the
// uniform draw and the configuration corrections made at load.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "core/objectsfile.h"
#include "core/random.h"
#include "graphics/particle.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/colliderholder.h"
#include "physics/physicssystem.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "testsupport.h"

namespace {

using namespace VelkEngine;

constexpr float kDt = 1.0f / 60.0f;

// Records the forces and torques that spawns send.
class KickRecorder : public System {
public:
    void Update(float) override {}
    void Initialize() override {}
    void HandleMessage(Message* message) override {
        if (message->m_id == MSG_ADD_FORCE_TO_OBJECT) m_forces.push_back(*static_cast<AddForceToObject*>(message));
        if (message->m_id == MSG_ADD_TORQUE_TO_OBJECT)
            m_torques.push_back(*static_cast<AddTorqueToObject*>(message));
        m_order.push_back(message->m_id);
    }
    std::vector<AddForceToObject> m_forces;
    std::vector<AddTorqueToObject> m_torques;
    std::vector<std::uint32_t> m_order;
};

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_core = &m_core;
        m_core.m_systems.push_back(std::make_unique<GameObjFactory>());
        auto recorder = std::make_unique<KickRecorder>();
        m_kicks = recorder.get();
        m_core.m_systems.push_back(std::move(recorder));
        GameObjFactory::RegisterComponent<Transform>("Transform");
        GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
        GameObjFactory::RegisterComponent<Render>("Render");
        g_factory->Initialize();
        g_factory->LoadArchetype("particle_test", "Resources/Archetypes/GameObjects/particle_test.json");
        VelkEngine::srand(20240611u);
    }
    void TearDown() override {
        m_core.m_systems.clear();
        g_core = nullptr;
    }

    // A live emitter whose world pose is at the origin with the given x
    // scale and rotation, configured by the members of config.
    ParticleSystemC* MakeEmitter(const std::string& config, float scale_x = 1.0f, float rotate = 0.0f) {
        rapidjson::Document record;
        record.Parse((R"({"name": "emitter", "active": true, "components": ["Transform", "ParticleSystemC"],)"
                      R"( "ParticleSystemC": )" + config + "}")
                         .c_str());
        GameObject* object = ReadGameObject(record);
        Transform* t = object->GetComponent<Transform>();
        t->m_world_pos = MakeVector3D(0.0f, 0.0f, 1.0f);
        t->m_world_scale = MakeVector3D(scale_x, 1.0f, 1.0f);
        t->m_world_rotate = rotate;
        return object->GetComponent<ParticleSystemC>();
    }

    // count emitter steps, each followed by the world pass of the pooled
    // particles (root objects: their world pose is their local pose).
    static void Step(ParticleSystemC* emitter, int count = 1) {
        for (int i = 0; i < count; ++i) {
            emitter->Update(kDt);
            for (Particle* p : emitter->m_particles) {
                Transform* t = p->m_owner->GetComponent<Transform>();
                t->m_world_pos = t->m_local_pos;
                t->m_world_scale = t->m_local_scale;
                t->m_world_rotate = t->m_local_rotate;
            }
        }
    }

    static int ActiveCount(const ParticleSystemC* emitter) {
        int n = 0;
        for (const Particle* p : emitter->m_particles) n += p->m_active ? 1 : 0;
        return n;
    }

    Core m_core;
    KickRecorder* m_kicks = nullptr;
};

TEST_F(ParticleSystemTest, PoolIsClonedOnceFromTheArchetypeAndEveryCloneBuildsItsOwn) {
    ParticleSystemC* emitter = MakeEmitter(R"({"m_num_of_particles": 7, "m_emitter_num_particles": [0, 0]})");
    EXPECT_TRUE(emitter->m_particles.empty());

    Step(emitter);
    ASSERT_EQ(emitter->m_particles.size(), 7u);
    EXPECT_TRUE(emitter->m_pool_built);
    EXPECT_FALSE(emitter->m_initialized);
    EXPECT_EQ(g_factory->m_objects.size(), 1u + 1u + 7u);  // emitter, template, pool
    EXPECT_FALSE(emitter->m_template->m_active);
    for (const Particle* p : emitter->m_particles) {
        EXPECT_EQ(p->m_owner->m_name, "particle_test");
        EXPECT_FALSE(p->m_active);
        EXPECT_FALSE(p->m_owner->GetComponent<Render>()->m_visible);
    }

    Step(emitter, 10);
    EXPECT_EQ(emitter->m_particles.size(), 7u);
    EXPECT_EQ(g_factory->m_objects.size(), 9u);
    EXPECT_EQ(ParticleSystemC::PooledParticles(), 7u);

    // A cloned emitter starts without a pool and builds its own.
    GameObject* copy = g_factory->CloneGameObject(emitter->m_owner, true);
    ParticleSystemC* second = copy->GetComponent<ParticleSystemC>();
    EXPECT_FALSE(second->m_pool_built);
    EXPECT_TRUE(second->m_particles.empty());
    EXPECT_EQ(second->m_template, nullptr);
    Step(second);
    EXPECT_EQ(second->m_particles.size(), 7u);
    EXPECT_EQ(ParticleSystemC::PooledParticles(), 14u);
}

TEST_F(ParticleSystemTest, SixtyPerSecondOwesOneEachStepAndStartsOneFromTheSecondStep) {
    ParticleSystemC* emitter = MakeEmitter(R"({"m_num_of_particles": 10, "m_emitter_num_particles": [60, 60]})");
    Step(emitter);
    EXPECT_EQ(emitter->m_emit_accumulator, 1.0f);
    EXPECT_EQ(ActiveCount(emitter), 0);  // 1.0 owed is not more than one

    for (int step = 2; step <= 6; ++step) {
        Step(emitter);
        EXPECT_EQ(ActiveCount(emitter), step - 1);
        EXPECT_EQ(emitter->m_emit_accumulator, 1.0f);
    }
    // Each spawn sends its force, then its torque, to the particle's object.
    ASSERT_EQ(m_kicks->m_forces.size(), 5u);
    ASSERT_EQ(m_kicks->m_order.size(), 10u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(m_kicks->m_order[2 * i], static_cast<std::uint32_t>(MSG_ADD_FORCE_TO_OBJECT));
        EXPECT_EQ(m_kicks->m_order[2 * i + 1], static_cast<std::uint32_t>(MSG_ADD_TORQUE_TO_OBJECT));
        EXPECT_EQ(m_kicks->m_forces[i].m_object, emitter->m_particles[i]->m_owner->m_index);
        EXPECT_EQ(m_kicks->m_torques[i].m_object, emitter->m_particles[i]->m_owner->m_index);
        EXPECT_EQ(m_kicks->m_forces[i].m_magnitude, 100.0f);
        EXPECT_EQ(m_kicks->m_forces[i].m_lifetime, 0.2f);
        EXPECT_EQ(m_kicks->m_torques[i].m_torque, 10000.0f);
        EXPECT_EQ(m_kicks->m_torques[i].m_lifetime, 3.2f);
    }
}

TEST_F(ParticleSystemTest, ZeroPerSecondNeverEmits) {
    ParticleSystemC* emitter = MakeEmitter(R"({"m_num_of_particles": 10, "m_emitter_num_particles": [0, 0]})");
    Step(emitter, 120);
    EXPECT_EQ(ActiveCount(emitter), 0);
    EXPECT_EQ(emitter->m_emit_accumulator, 0.0f);
    EXPECT_TRUE(m_kicks->m_forces.empty());
}

// All pools together never hold more particles than one instanced draw.
TEST_F(ParticleSystemTest, PoolsStopAtTheInstanceStore) {
    ParticleSystemC* big = MakeEmitter(R"({"m_num_of_particles": 149995, "m_emitter_num_particles": [0, 0]})");
    ParticleSystemC* small = MakeEmitter(R"({"m_num_of_particles": 10, "m_emitter_num_particles": [0, 0]})");
    big->Update(kDt);
    testing::internal::CaptureStdout();
    small->Update(kDt);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(small->m_particles.size(), 5u);
    EXPECT_NE(out.find("m_num_of_particles"), std::string::npos);
    EXPECT_EQ(ParticleSystemC::PooledParticles(), RenderSystem::kInstanceCapacity);
}

TEST_F(ParticleSystemTest, EmittersTakeTheirTurnInNormalAndPausedLogicPasses) {
    // Emitters take a turn of their own in both passes of the order.
    LogicOrder order;
    order.turns = order.paused_turns = {"ParticleSystemC"};
    const VelkTest::ScopedValue<LogicOrder> emitters_only(GameLogicOrder(), order);
    m_core.m_systems.push_back(std::make_unique<LogicSystem>());
    // Without the game's states: the splash screen would load its scene.
    const auto states = GameStateRegistration::All();
    GameStateRegistration::All().clear();
    g_logic_system->Initialize();
    GameStateRegistration::All() = states;
    ParticleSystemC* emitter = MakeEmitter(R"({"m_num_of_particles": 3, "m_emitter_num_particles": [0, 0]})");
    g_logic_system->Update(kDt);
    EXPECT_EQ(emitter->m_particles.size(), 3u);
    EXPECT_EQ(emitter->m_play_timer, kDt);
    g_logic_system->PausedUpdate(kDt);
    EXPECT_EQ(emitter->m_play_timer, kDt + kDt);
}

// Where particles start: whole degrees across the arc from the owner's
// rotation, and 0.01 plus whole units within half the emitter's width.
TEST_F(ParticleSystemTest, ParticlesStartOnTheArcAtWholeDegreesAndWholeUnits) {
    struct Case {
        float arc, scale_x, rotate;
        int max_offset;                  // largest whole-degree offset allowed
        std::set<float> distances;       // every distance that must occur
    };
    const Case cases[] = {
        {60.0f, 1.0f, 0.0f, 59, {0.01f}},          // default arc; roundf(0.5) = 1
        {0.6f, 1.0f, 30.0f, 0, {0.01f}},           // 0.6 truncates to 0: no spread
        {1.4f, 1.0f, 0.0f, 0, {0.01f}},            // r = 1: the offset is always 0
        {60.0f, 3.0f, 45.0f, 59, {0.01f, 1.01f}},  // roundf(1.5) = 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("arc " + std::to_string(c.arc) + ", scale " + std::to_string(c.scale_x));
        m_kicks->m_forces.clear();
        ParticleSystemC* emitter =
            MakeEmitter(R"({"m_num_of_particles": 40, "m_emitter_num_particles": [60, 60],)"
                        R"( "m_lifetime_max": [10, 10], "m_arc": )" + std::to_string(c.arc) + "}",
                        c.scale_x, c.rotate);
        Step(emitter, 41);
        ASSERT_EQ(ActiveCount(emitter), 40);
        ASSERT_EQ(m_kicks->m_forces.size(), 40u);

        std::set<float> seen;
        for (std::size_t i = 0; i < 40; ++i) {
            const Transform* t = emitter->m_particles[i]->m_owner->GetComponent<Transform>();
            const float dx = t->m_local_pos.x, dy = t->m_local_pos.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            const float offset = std::atan2(dy, dx) * 180.0f / 3.1415927f - c.rotate;
            EXPECT_NEAR(offset, std::round(offset), 1e-3f);
            EXPECT_GE(std::round(offset), 0.0f);
            EXPECT_LE(std::round(offset), static_cast<float>(c.max_offset));
            EXPECT_EQ(t->m_local_pos.z, 1.0f);
            const float nearest = std::round(distance - 0.01f) + 0.01f;
            EXPECT_NEAR(distance, nearest, 1e-5f);
            seen.insert(nearest);

            // The force points outward along the same angle, as a unit vector.
            const Vector3D& dir = m_kicks->m_forces[i].m_direction;
            EXPECT_NEAR(dir.x, dx / distance, 1e-4f);
            EXPECT_NEAR(dir.y, dy / distance, 1e-4f);
            EXPECT_EQ(dir.z, 0.0f);
        }
        EXPECT_EQ(seen, c.distances);
    }
}

// A one-second particle dies in the step its age reaches 1, whatever its
// distance; switching the emitter off clears what is owed at once and lets
// the particles out finish their lives.
TEST_F(ParticleSystemTest, DeactivatedEmitterStopsAtOnceAndOneSecondParticlesDieAtAgeOne) {
    ParticleSystemC* emitter = MakeEmitter(
        R"({"m_num_of_particles": 5, "m_emitter_num_particles": [60, 60], "m_lifetime_max": [1, 1],)"
        R"( "m_max_distance": [0, 0]})");
    Step(emitter, 3);
    ASSERT_EQ(ActiveCount(emitter), 2);

    emitter->m_owner->SetActive(false);
    Step(emitter);
    EXPECT_EQ(emitter->m_emit_accumulator, 0.0f);
    EXPECT_EQ(ActiveCount(emitter), 2);
    const std::size_t kicks = m_kicks->m_forces.size();

    Particle* first = emitter->m_particles[0];
    first->m_owner->GetComponent<Transform>()->m_local_pos = MakeVector3D(500.0f, 0.0f, 1.0f);  // far away
    int steps = 0;
    while (ActiveCount(emitter) > 0 && steps < 200) {
        Step(emitter);
        ++steps;
        for (const Particle* p : emitter->m_particles) {
            if (p->m_active) {
                EXPECT_LT(p->m_age, 1.0f);
            }
        }
    }
    EXPECT_EQ(ActiveCount(emitter), 0);
    EXPECT_GE(emitter->m_particles[0]->m_age, 1.0f);
    EXPECT_LT(emitter->m_particles[0]->m_age - kDt, 1.0f);
    EXPECT_GE(emitter->m_particles[1]->m_age, 1.0f);
    EXPECT_EQ(m_kicks->m_forces.size(), kicks);
}

TEST_F(ParticleSystemTest, DyingParticleIsReusedInTheSameStepWhenMoreThanOneIsOwed) {
    ParticleSystemC* emitter = MakeEmitter(
        R"({"m_num_of_particles": 1, "m_emitter_num_particles": [60, 60], "m_lifetime_max": [0.5, 0.5]})");
    Step(emitter, 2);
    Particle* p = emitter->m_particles[0];
    ASSERT_TRUE(p->m_active);

    int reused = 0;
    for (int step = 0; step < 100; ++step) {
        const float age_before = p->m_age;
        const std::size_t kicks = m_kicks->m_forces.size();
        Step(emitter);
        EXPECT_TRUE(p->m_active);
        if (age_before + kDt >= 0.5f) {
            EXPECT_EQ(p->m_age, 0.0f);
            EXPECT_EQ(m_kicks->m_forces.size(), kicks + 1);
            ++reused;
        } else {
            EXPECT_EQ(m_kicks->m_forces.size(), kicks);
        }
    }
    EXPECT_GE(reused, 3);
}

TEST_F(ParticleSystemTest, SizeAndColourReachTheirEndValuesOverTheLifetime) {
    ParticleSystemC* emitter = MakeEmitter(
        R"({"m_num_of_particles": 1, "m_emitter_num_particles": [60, 60], "m_lifetime_max": [2, 2],)"
        R"( "m_start_size": [[2, 2, 2], [2, 2, 2]], "m_particle_size": [[0, 0, 0], [4, 6, 8]],)"
        R"( "m_start_color_min": [1, 1, 1, 1], "m_start_color_max": [1, 1, 1, 1],)"
        R"( "m_particle_color_max": [0, 0.5, 1, 0], "particle_tex": "spark"})");
    Step(emitter, 2);
    Particle* p = emitter->m_particles[0];
    const Render* r = p->m_owner->GetComponent<Render>();
    EXPECT_EQ(r->m_tex, "spark");
    EXPECT_EQ(r->m_colour, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    emitter->m_owner->SetActive(false);  // no reuse at the end of life

    Step(emitter, 60);  // one second: half way
    const Transform* t = p->m_owner->GetComponent<Transform>();
    EXPECT_NEAR(t->m_local_scale.x, 3.0f, 1e-3f);
    EXPECT_NEAR(t->m_local_scale.y, 4.0f, 1e-3f);
    EXPECT_NEAR(t->m_local_scale.z, 5.0f, 1e-3f);
    EXPECT_NEAR(r->m_colour[0], 0.5f, 1e-3f);
    EXPECT_NEAR(r->m_colour[1], 0.75f, 1e-3f);
    EXPECT_NEAR(r->m_colour[2], 1.0f, 1e-3f);
    EXPECT_NEAR(r->m_colour[3], 0.5f, 1e-3f);
}

// A lifetime of 0 is no limit: the particle lives on, with its looks
// unchanged (no rate divides by the lifetime), until another rule ends it.
TEST_F(ParticleSystemTest, LifetimeZeroMeansNoLimit) {
    struct Case { const char* lifetime; float age_after; bool active; };
    const Case cases[] = {
        {"[0, 0]", 10.0f, true},  // ten seconds and still alive
        {"[1, 1]", 0.0f, false},  // gone after its second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifetime);
        ParticleSystemC* emitter = MakeEmitter(
            std::string(R"({"m_num_of_particles": 1, "m_emitter_num_particles": [60, 60], "m_lifetime_max": )") +
            c.lifetime + R"(, "m_particle_size": [[0, 0, 0], [4, 6, 8]], "m_particle_color_max": [0, 0, 0, 0]})");
        Step(emitter, 2);
        Particle* p = emitter->m_particles[0];
        ASSERT_TRUE(p->m_active);
        emitter->m_owner->SetActive(false);  // no reuse at the end of life
        const Vector3D scale = p->m_owner->GetComponent<Transform>()->m_local_scale;
        Step(emitter, 600);
        EXPECT_EQ(p->m_active, c.active);
        if (!c.active) continue;
        EXPECT_GE(p->m_age, 10.0f - 1e-3f);
        EXPECT_EQ(p->m_size_rate.x, 0.0f);
        EXPECT_EQ(p->m_owner->GetComponent<Transform>()->m_local_scale.x, scale.x);
        for (float rate : p->m_colour_rate) EXPECT_EQ(rate, 0.0f);
    }
}

TEST_F(ParticleSystemTest, NonLoopingPlayStopsAtItsEndAndPlayStartsAFullOne) {
    ParticleSystemC* emitter = MakeEmitter(R"({"m_num_of_particles": 0, "m_duration": 0.5, "m_looping": false})");
    Step(emitter, 29);
    EXPECT_TRUE(emitter->m_playing);
    Step(emitter, 2);  // the timer reaches 0.5 s in the 30th or 31st step
    EXPECT_FALSE(emitter->m_playing);
    EXPECT_EQ(emitter->m_play_timer, 0.0f);
    EXPECT_EQ(emitter->m_emit_accumulator, 0.0f);

    emitter->Play();
    EXPECT_TRUE(emitter->m_playing);
    Step(emitter, 29);
    EXPECT_TRUE(emitter->m_playing);
}

// Under the physics step the kick moves the particle, and it is switched off
// in the step its travel reaches its limit, long before its lifetime.
TEST_F(ParticleSystemTest, KickedParticleDiesAtItsTravelLimit) {
    auto physics_system = std::make_unique<PhysicsSystem>();
    PhysicsSystem* physics = physics_system.get();
    m_core.m_systems.push_back(std::move(physics_system));
    GameObjFactory::RegisterComponent<ColliderHolder>("ColliderHolder");
    physics->Initialize();
    ParticleSystemC* emitter = MakeEmitter(
        R"({"m_num_of_particles": 1, "m_emitter_num_particles": [60, 60], "m_lifetime_max": [100, 100],)"
        R"( "m_max_distance": [2, 2]})");
    auto step = [&] {
        physics->UpdateWorldTransforms();
        emitter->Update(kDt);
        physics->Update(kDt);
    };
    step();
    step();
    Particle* p = emitter->m_particles[0];
    ASSERT_TRUE(p->m_active);
    const RigidBody* body = p->m_owner->GetComponent<RigidBody>();
    ASSERT_EQ(body->m_forces.size(), 1u);
    ASSERT_EQ(body->m_torques.size(), 1u);
    EXPECT_EQ(p->m_max_travel, 2.0f);

    emitter->m_owner->SetActive(false);  // nothing owed: the particle is not reused
    int steps = 0;
    float travelled_before = 0.0f;
    while (p->m_active && steps < 600) {
        travelled_before = p->m_travelled;
        step();
        ++steps;
    }
    EXPECT_FALSE(p->m_active);
    EXPECT_GE(p->m_travelled, 2.0f);
    EXPECT_LT(travelled_before, 2.0f);
    EXPECT_LT(p->m_age, 100.0f);
}

// The uniform draw at the largest rand result stays within its range even
// where the f32 formula rounds past the upper end.
TEST(ParticleUniformDraw, NeverLeavesItsRange) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0.0f, 0.45f}, {0.0f, 0.23f}, {0.0f, 1.63f}, {1.0f, 3.0f}, {3.0f, 1.0f}, {2.0f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_LE(UniformFromDraw(c.a, c.b, VELK_RAND_MAX), std::max(c.a, c.b));
        EXPECT_GE(UniformFromDraw(c.a, c.b, VELK_RAND_MAX), std::min(c.a, c.b));
        EXPECT_EQ(UniformFromDraw(c.a, c.b, 0), c.a);
    }
    EXPECT_EQ(UniformFromDraw(0.0f, 0.45f, VELK_RAND_MAX), 0.45f);
    EXPECT_EQ(UniformFromDraw(0.0f, 1.0f, 16384), 16384.0f / 32767.0f);

    VelkEngine::srand(7u);
    for (int i = 0; i < 10000; ++i) {
        const float u = UniformDraw(0.0f, 0.45f);
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 0.45f);
    }
}

// Configuration that cannot be emitted is corrected as it is read, with a
// line naming the key; missing start colours are opaque white.
TEST_F(ParticleSystemTest, LoadCorrectsConfigurationThatCannotBeEmitted) {
    struct Case {
        const char* config;
        const char* key;  // named on the console, or "" for no line
        int rate_lo, rate_hi;
        float life_lo, life_hi;
        int pool;
    };
    const Case cases[] = {
        {R"({"m_emitter_num_particles": [5, 2]})", "m_emitter_num_particles", 5, 5, 1.0f, 3.0f, 100},
        {R"({"m_emitter_num_particles": [-3, -3]})", "", -3, -3, 1.0f, 3.0f, 100},
        {R"({"m_lifetime_max": [0, 2]})", "", 0, 5, 0.0f, 2.0f, 100},  // 0: no limit
        {R"({"m_lifetime_max": [-1, 0]})", "m_lifetime_max", 0, 5, 0.0f, 0.0f, 100},
        {R"({"m_num_of_particles": 200000})", "m_num_of_particles", 0, 5, 1.0f, 3.0f, 150000},
        {R"({"m_num_of_particles": -4})", "", 0, 5, 1.0f, 3.0f, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        rapidjson::Document doc;
        doc.Parse(c.config);
        ParticleSystemC emitter(nullptr);
        testing::internal::CaptureStdout();
        emitter.Deserialize(doc);
        const std::string out = testing::internal::GetCapturedStdout();
        // Every line but the missing-key reports names the corrected key.
        std::string corrections;
        for (std::size_t at = 0, end; at < out.size(); at = end + 1) {
            end = out.find('\n', at);
            if (end == std::string::npos) end = out.size();
            const std::string line = out.substr(at, end - at);
            if (line.rfind("Cant find Key: ", 0) != 0) corrections += line;
        }
        if (*c.key)
            EXPECT_NE(corrections.find(c.key), std::string::npos) << out;
        else
            EXPECT_EQ(corrections, "");
        EXPECT_EQ(emitter.m_emitter_num_particles[0], c.rate_lo);
        EXPECT_EQ(emitter.m_emitter_num_particles[1], c.rate_hi);
        EXPECT_EQ(emitter.m_lifetime_max[0], c.life_lo);
        EXPECT_EQ(emitter.m_lifetime_max[1], c.life_hi);
        EXPECT_EQ(emitter.m_num_of_particles, c.pool);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(emitter.m_start_color_min[i], 1.0f);
            EXPECT_EQ(emitter.m_start_color_max[i], 1.0f);
        }
    }
}

TEST_F(ParticleSystemTest, WrittenConfigurationReadsBack) {
    ParticleSystemC written(nullptr);
    written.m_duration = 1.5f;
    written.m_looping = false;
    written.m_emitter_num_particles[0] = 3;
    written.m_emitter_num_particles[1] = 9;
    written.m_start_size[4] = 7.0f;
    written.m_start_color_min[2] = 0.25f;
    written.m_start_torque[1] = 4.0f;
    written.m_num_of_particles = 12;
    written.particle_tex = "ember";

    JsonSerializer serializer;
    serializer.Open("unused.json");
    serializer.Writer().StartObject();
    written.Serialize(serializer);
    serializer.Writer().EndObject();
    EXPECT_NE(serializer.Text().find(R"("m_emitter_num_particles": [3, 9])"), std::string::npos);

    rapidjson::Document doc;
    doc.Parse(serializer.Text().c_str());
    ParticleSystemC read(nullptr);
    read.Deserialize(doc);
    EXPECT_EQ(read.m_duration, 1.5f);
    EXPECT_FALSE(read.m_looping);
    EXPECT_EQ(read.m_emitter_num_particles[0], 3);
    EXPECT_EQ(read.m_emitter_num_particles[1], 9);
    EXPECT_EQ(read.m_start_size[4], 7.0f);
    EXPECT_EQ(read.m_start_color_min[2], 0.25f);
    EXPECT_EQ(read.m_start_torque[1], 4.0f);
    EXPECT_EQ(read.m_num_of_particles, 12);
    EXPECT_EQ(read.particle_tex, "ember");
}

}  // namespace

// An emitter whose object has no Transform has nothing to follow: it is
// reported once and emits nothing, instead of ending the program.
TEST_F(ParticleSystemTest, EmitterWithoutTransformIsReportedOnceAndIdle) {
    rapidjson::Document record;
    record.Parse(R"({"name": "loose", "components": ["ParticleSystemC"], "ParticleSystemC": {"m_num_of_particles": 3}})");
    GameObject* object = ReadGameObject(record);
    auto* emitter = object->GetComponent<ParticleSystemC>();
    testing::internal::CaptureStdout();
    Step(emitter, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Object \"loose\" has a ParticleSystemC but no Transform: it emits nothing\n");
    EXPECT_TRUE(emitter->m_particles.empty());
}
