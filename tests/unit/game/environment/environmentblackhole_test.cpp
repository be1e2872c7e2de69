// The black hole: which bodies it pulls and how hard, what touching it does,
// its spin, and switching itself on at its first logic pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "environmenttest.h"
#include "game/environment/environmentblackhole.h"
#include "game/gametypes.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

// Each test builds its own hole and reads the force events the hole sends through the fixture's
// recorder.
class BlackholeTest : public EnvironmentTest {
protected:
    // A hole with the default settings at the world origin.
    EnvironmentBlackhole* Hole() {
        // The object gets a collider because the touch tests need the hole to take part in
        // contacts; the pull tests use only its position.
        GameObject* object = Make("blackhole", MakeVector3D(0, 0, 1));
        AddCollider(object);
        return Add<EnvironmentBlackhole>(object);
    }
    // The forces recorded for object, in order.
    std::vector<AddForceToObject> ForcesOn(GameObject* object) const {
        // Keeps only the recorded forces whose m_object matches this object's index, so counts are
        // per body and in the order they were sent.
        std::vector<AddForceToObject> found;
        for (const AddForceToObject& f : recorder->forces)
            if (f.m_object == object->m_index) found.push_back(f);
        return found;
    }
};

// The tests pin the default range at 100, inclusive, and the pull strength at 1000.
TEST_F(BlackholeTest, PullsBodiesWithinRangeWithAForceOf1000TowardItsCentre) {
    EnvironmentBlackhole* hole = Hole();
    struct Case {
        Vector3D pos;
        bool pulled;
    };
    // (-60, 80) is exactly 100 away, since √(3600 + 6400) = 100, so it checks the inclusive edge;
    // 100.5 is just past it.
    const Case cases[] = {
        {MakeVector3D(50, 0, 1), true},       // distance 50
        {MakeVector3D(0, -99, 1), true},      // distance 99
        {MakeVector3D(-60, 80, 1), true},     // distance exactly 100: inclusive
        {MakeVector3D(100.5f, 0, 1), false},  // distance 100.5
    };
    std::vector<GameObject*> bodies;
    // Plain "loose" objects with no extra components, which is the kind of body the hole pulls.
    for (const Case& c : cases) bodies.push_back(Make("loose", c.pos));

    hole->Update(kFixedStep);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<AddForceToObject> forces = ForcesOn(bodies[i]);
        ASSERT_EQ(forces.size(), cases[i].pulled ? 1u : 0u);
        if (!cases[i].pulled) continue;
        const AddForceToObject& f = forces[0];
        // The event stores a unit direction and a magnitude separately; multiplying them gives the
        // actual force vector, and z is ignored.
        const Vector3D applied = MakeVector3D(f.m_direction.x * f.m_magnitude, f.m_direction.y * f.m_magnitude, 0);
        EXPECT_NEAR(std::hypot(applied.x, applied.y), 1000.0f, 1e-2f);
        const float distance = std::hypot(cases[i].pos.x, cases[i].pos.y);
        // For example, the body at (50, 0) is 50 away, so the expected x is -50/50 × 1000 = -1000
        // and the expected y is 0, pointing back toward the origin.
        EXPECT_NEAR(applied.x, -cases[i].pos.x / distance * 1000.0f, 1e-2f) << "points at the hole";
        EXPECT_NEAR(applied.y, -cases[i].pos.y / distance * 1000.0f, 1e-2f);
        // Each force lasts 0.1 s, so the hole has to send a new one on every update to keep
        // pulling.
        EXPECT_FLOAT_EQ(f.m_lifetime, 0.1f);
    }

    // A new force every step.
    hole->Update(kFixedStep);
    // The second update adds a second force for the same body instead of replacing the first.
    EXPECT_EQ(ForcesOn(bodies[0]).size(), 2u);
}

// All the bodies sit at (30, 40), 50 from the centre and well inside the range, so only what each
// body carries decides whether it is pulled.
TEST_F(BlackholeTest, NeverPullsUnitsParticlesTheCameraBarriersInactiveBodiesOrItsOwnBody) {
    EnvironmentBlackhole* hole = Hole();
    struct Case {
        const char* what;
        void (*dress)(GameObject*);
        bool pulled;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer that Case holds.
    const Case cases[] = {
        {"player", [](GameObject* o) { Add<Player>(o); }, false},
        {"enemy", [](GameObject* o) { Add<Enemy>(o); }, false},
        {"particle", [](GameObject* o) { Add<Particle>(o); }, false},
        {"camera", [](GameObject* o) { Add<Camera>(o); }, false},
        {"barrier", [](GameObject* o) { Add<Render>(o)->m_tex = "Env_MovableBarrier"; }, false},
        {"inactive body", [](GameObject* o) { o->SetActive(false); }, false},
        {"crate", [](GameObject* o) { Add<Render>(o)->m_tex = "Env_Crate"; }, true},
    };
    std::vector<GameObject*> bodies;
    for (const Case& c : cases) {
        bodies.push_back(Make(c.what, MakeVector3D(30, 40, 1)));
        c.dress(bodies.back());
    }
    hole->Update(kFixedStep);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(ForcesOn(bodies[i]).size(), cases[i].pulled ? 1u : 0u) << cases[i].what;
    // The hole's own object sits at distance 0, where no direction exists; the hole must skip it,
    // and the next line checks that no recorded magnitude became NaN or infinite.
    EXPECT_TRUE(ForcesOn(hole->m_owner).empty()) << "its own body sits at its centre";
    for (const AddForceToObject& f : recorder->forces) EXPECT_TRUE(std::isfinite(f.m_magnitude));
}

// Units touching the hole lose all their health, while the other bodies touched here are switched
// off, children included.
TEST_F(BlackholeTest, TouchingItKillsUnitsAndSwitchesOtherMovableBodiesOff) {
    EnvironmentBlackhole* hole = Hole();
    GameObject* hole_object = hole->m_owner;
    struct Case {
        const char* what;
        bool hole_first;  // the hole is object A of the contact
    };
    for (const Case& c : {Case{"hole as A", true}, Case{"hole as B", false}}) {
        SCOPED_TRACE(c.what);
        GameObject* player = Make("player", MakeVector3D(10, 0, 1));
        GameObject* enemy = Make("enemy", MakeVector3D(-10, 0, 1));
        GameObject* shot = Make("shot", MakeVector3D(0, 10, 1));
        // The trail is a child of the shot and has no collider, so the only way it can end up
        // inactive is by going with its parent.
        GameObject* trail = Make("trail", MakeVector3D(0, 10, 1), false, shot);
        GameObject* barrier = Make("barrier", MakeVector3D(0, -10, 1));
        for (GameObject* o : {player, enemy, shot, barrier}) AddCollider(o);
        Add<Player>(player)->m_health = 80;
        Add<Enemy>(enemy)->m_health = 80;
        Add<Render>(barrier)->m_tex = "Env_MovableBarrier";

        std::vector<CollisionManifold> contacts;
        for (GameObject* o : {player, enemy, shot, barrier})
            contacts.push_back(c.hole_first ? Contact(hole_object, o) : Contact(o, hole_object));
        PhysicsStep(contacts);

        // Health drops from 80 to 0, but the player stays active; a unit's death is played by its
        // own update, not by the hole.
        EXPECT_EQ(player->GetComponent<Player>()->m_health, 0);
        EXPECT_TRUE(player->m_active) << "a unit's own update plays its death";
        EXPECT_EQ(enemy->GetComponent<Enemy>()->m_health, 0);
        EXPECT_FALSE(shot->m_active);
        EXPECT_FALSE(trail->m_active) << "children go with it";
        // The barrier is never pulled, as the test above shows, but touching the hole still
        // switches it off.
        EXPECT_FALSE(barrier->m_active);
        // Unlike DeathField and ground pieces, the hole's contacts keep their collision response.
        EXPECT_FALSE(Resolved()[0].m_ignore_response) << "the hole is solid";

        // The bodies are destroyed so that the next pass, which swaps the order of A and B, starts
        // from fresh objects.
        for (GameObject* o : {player, enemy, shot, barrier}) factory->DestroyGameObject(o->m_index);
    }
}

// A body without a collider stays active when touched, unlike the shot with a collider above, and
// an inactive player keeps its health.
TEST_F(BlackholeTest, TouchingChangesNothingForBodiesWithoutColliderOrInactiveObjects) {
    EnvironmentBlackhole* hole = Hole();
    GameObject* ghost = Make("ghost", MakeVector3D(10, 0, 1));  // a body without a collider
    GameObject* dead = Make("dead", MakeVector3D(-10, 0, 1));
    AddCollider(dead);
    Add<Player>(dead)->m_health = 5;
    dead->SetActive(false);

    CollisionManifold with_ghost = Contact(hole->m_owner, ghost);
    hole->OnCollisionEnter(&with_ghost);
    EXPECT_TRUE(ghost->m_active);
    CollisionManifold with_dead = Contact(dead, hole->m_owner);
    hole->OnCollisionEnter(&with_dead);
    EXPECT_EQ(dead->GetComponent<Player>()->m_health, 5);
}

TEST_F(BlackholeTest, BodySwitchedOffInRangeCollectsNoForcesWhileOthersStayBounded) {
    EnvironmentBlackhole* hole = Hole();
    // Only the shot gets a collider; the crate, also 40 away, never touches the hole and stays
    // active the whole time.
    GameObject* shot = Make("shot", MakeVector3D(40, 0, 1));
    GameObject* crate = Make("crate", MakeVector3D(-40, 0, 1));
    AddCollider(shot);

    // The shot touches the hole and is switched off; it stays in range.
    hole->Update(kFixedStep);
    PhysicsStep({Contact(shot, hole->m_owner)});
    ASSERT_FALSE(shot->m_active);
    // The shot's force count when it is switched off is saved, so the check after 120 steps
    // compares against it.
    const std::size_t forces_when_switched_off = BodyOf(shot)->m_forces.size();
    for (int step = 0; step < 120; ++step) {
        hole->Update(kFixedStep);
        PhysicsStep({});
    }
    EXPECT_EQ(BodyOf(shot)->m_forces.size(), forces_when_switched_off);
    // The crate gets a new force on every update, but each one lasts only 0.1 s, so its list stays
    // bounded instead of growing past 120.
    EXPECT_LE(BodyOf(crate)->m_forces.size(), 8u) << "0.1-s forces age out of an active body";
}

TEST_F(BlackholeTest, SwitchesItselfOnAndSpinsHalfADegreePerActiveStep) {
    EnvironmentBlackhole* hole = Hole();
    GameObject* object = hole->m_owner;
    // The swirl is a child of the hole's object and has to be switched on together with it.
    GameObject* swirl = Make("swirl", MakeVector3D(0, 0, 1), false, object);
    Add<StateC>(object)->m_state = "default";
    Add<Animation>(object);
    ParticleSystemC* emitter = Add<ParticleSystemC>(object);
    object->SetActive(false);
    emitter->m_playing = false;

    // The first update switches on the object, its child, the component and the emitter, and sets
    // StateC to "loop"; 60 active updates × 0.5 degrees give the expected 30 degrees.
    for (int step = 0; step < 60; ++step) hole->Update(kFixedStep);
    EXPECT_TRUE(object->m_active);
    EXPECT_TRUE(swirl->m_active);
    EXPECT_TRUE(hole->m_active);
    EXPECT_EQ(object->GetComponent<StateC>()->m_state, "loop");
    EXPECT_TRUE(emitter->m_playing);
    EXPECT_TRUE(emitter->m_active);
    EXPECT_FLOAT_EQ(TransformOf(object)->m_local_rotate, 30.0f);

    // Switched off later, it neither spins nor pulls.
    object->SetActive(false);
    // A body 20 away, well inside the range, which would be pulled if the hole were still on.
    Make("loose", MakeVector3D(20, 0, 1));
    // Earlier forces are cleared so the emptiness check below only covers this one update.
    recorder->Clear();
    hole->Update(kFixedStep);
    EXPECT_FLOAT_EQ(TransformOf(object)->m_local_rotate, 30.0f);
    EXPECT_TRUE(recorder->forces.empty());
}

}  // namespace
}  // namespace VelkTest
