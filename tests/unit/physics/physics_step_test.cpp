// RigidBody and the physics step: JSON and inverses, timed force lifetimes,
// integration with drag, paused and inactive bodies, the object messages.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <rttr/type>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/message.h"
#include "physicstest.h"

using namespace VelkEngine;
using VelkTest::PhysicsTest;

namespace {

// Reads a body from JSON text, with the console output swallowed.
void ReadBody(RigidBody& body, const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    // Deserialize prints to stdout. Capturing the output and then reading the capture discards
    // that text; the two calls must come as a pair or capture stays on.
    testing::internal::CaptureStdout();
    body.Deserialize(doc);
    testing::internal::GetCapturedStdout();
}

}  // namespace

// A mass of zero or below gives an inverse of 0, and a mass of 4 gives 0.25. A missing m_mass
// leaves the default mass 1 with inverse 1. InverseOf also maps NaN to 0.
TEST_F(PhysicsTest, BodyJsonGivesInverseMass) {
    struct Case { const char* text; float mass; float inverse; };
    const Case cases[] = {
        {R"({"m_mass": 0})", 0, 0},
        {R"({"m_mass": -2})", -2, 0},
        {R"({"m_mass": 4})", 4, 0.25f},
        {R"({})", 1, 1},
    };
    for (const Case& c : cases) {
        // Each case reads into a fresh body, so no earlier case leaves values behind.
        RigidBody body(nullptr);
        ReadBody(body, c.text);
        EXPECT_EQ(body.GetMass(), c.mass) << c.text;
        EXPECT_EQ(body.GetInvMass(), c.inverse) << c.text;
    }
    EXPECT_EQ(InverseOf(std::nanf("")), 0.0f);
}

// The nine stored fields are velocity, acceleration, mass, inertia, both sleeper values, both
// drags and restitution. Angular velocity and force records are not written, so they come back as
// 0 and empty. The inverses are rebuilt on read: 1/2 = 0.5 and 1/8 = 0.125.
TEST_F(PhysicsTest, BodyRoundTripKeepsTheNineStoredFields) {
    RigidBody body(nullptr);
    body.m_vel = MakeVector3D(1, 2, 0);
    body.m_accel = MakeVector3D(0, -9, 0);
    body.SetMass(2);
    body.SetInertia(8);
    body.m_sleeper_vel = MakeVector3D(0.5f, 0, 0);
    body.m_sleeper_rot_vel = 3;
    body.m_drag = 0.6f;
    body.m_angular_drag = 1.5f;
    body.m_rest = 0.8f;
    body.m_angular_vel = 45;
    body.m_forces.push_back(DirectionalForce{});

    // The writer is wrapped in StartObject and EndObject so that Text() is one complete JSON
    // object that ReadBody can parse.
    JsonSerializer s;
    s.Open("unused.json");
    s.Writer().StartObject();
    body.Serialize(s);
    s.Writer().EndObject();

    RigidBody back(nullptr);
    ReadBody(back, s.Text().c_str());
    EXPECT_EQ(back.m_vel.y, 2.0f);
    EXPECT_EQ(back.m_accel.y, -9.0f);
    EXPECT_EQ(back.GetMass(), 2.0f);
    EXPECT_EQ(back.GetInvMass(), 0.5f);
    EXPECT_EQ(back.GetInertia(), 8.0f);
    EXPECT_EQ(back.GetInvInertia(), 0.125f);
    EXPECT_EQ(back.m_sleeper_vel.x, 0.5f);
    EXPECT_EQ(back.m_sleeper_rot_vel, 3.0f);
    EXPECT_EQ(back.m_drag, 0.6f);
    EXPECT_EQ(back.m_angular_drag, 1.5f);
    EXPECT_EQ(back.m_rest, 0.8f);
    EXPECT_EQ(back.m_angular_vel, 0.0f);
    EXPECT_TRUE(back.m_forces.empty());
}

// Setting m_mass or m_inertia through rttr must update the inverses just as the setters do: mass 4
// gives 0.25 and inertia 0 gives 0. The properties also carry the display names read from their
// metadata.
TEST_F(PhysicsTest, EditingMassOrInertiaThroughReflectionUpdatesTheInverse) {
    RigidBody body(nullptr);
    const rttr::type type = rttr::type::get_by_name("VelkEngine::RigidBody");
    ASSERT_TRUE(type.is_valid());
    EXPECT_EQ(type.get_property("m_mass").get_metadata("name").to_string(), "Mass");
    EXPECT_EQ(type.get_property("m_angular_drag").get_metadata("name").to_string(), "Ang Drag");
    EXPECT_TRUE(type.get_property("m_mass").set_value(body, 4.0f));
    EXPECT_TRUE(type.get_property("m_inertia").set_value(body, 0.0f));
    EXPECT_EQ(body.GetMass(), 4.0f);
    EXPECT_EQ(body.GetInvMass(), 0.25f);
    EXPECT_EQ(body.GetInvInertia(), 0.0f);
    EXPECT_EQ(type.get_property("m_mass").get_value(body).to_float(), 4.0f);
}

TEST_F(PhysicsTest, TimedForcesActForTheirLifetimeInWholeSteps) {
    // Lifetime -> steps in which the force acts, and the step whose start removes it.
    struct Case { float lifetime; int acting; int removed_in; };
    // At 1/60 s per step, a lifetime of 0.05 s spans three steps but the force acts in only two,
    // and 0.1 s acts in five. A lifetime of zero, of one step or below zero never acts. In every
    // case the list is empty two steps after the last acting step.
    const Case cases[] = {{0.0f, 0, 2}, {0.05f, 2, 4}, {0.1f, 5, 7}, {kFixedStep, 0, 2}, {-1.0f, 0, 2}};
    for (const Case& c : cases) {
        GameObject* o = Make(MakeVector3D(0, 0, 1));
        AddForceToObject force(o->m_index, MakeVector3D(1, 0, 0), 60, c.lifetime);
        physics->HandleMessage(&force);
        int acting = 0;
        int removed_in = 0;
        for (int step = 1; step <= 10; ++step) {
            Steps(1);
            // Acceleration is nonzero only in steps where the force was applied, which is how
            // acting steps are counted.
            if (BodyOf(o)->m_accel.x != 0.0f) ++acting;
            if (!removed_in && BodyOf(o)->m_forces.empty()) removed_in = step;
        }
        EXPECT_EQ(acting, c.acting) << "lifetime " << c.lifetime;
        EXPECT_EQ(removed_in, c.removed_in) << "lifetime " << c.lifetime;
    }

    // Torques follow the same clock.
    GameObject* o = Make(MakeVector3D(0, 0, 1));
    // A torque of 60 for 0.05 s acts in two steps, each adding 60/60 = 1 to the angular velocity
    // with an inverse inertia of 1. The turn rate ends at 2, and the angular acceleration is back
    // to 0 by the third step.
    AddTorqueToObject torque(o->m_index, 60, 0.05f);
    physics->HandleMessage(&torque);
    Steps(3);
    EXPECT_NEAR(BodyOf(o)->m_angular_vel, 2.0f, 1e-5f);
    EXPECT_EQ(BodyOf(o)->m_angular_accel, 0.0f);
}

TEST_F(PhysicsTest, ForceAcceleratesByTheInverseMassAndMovesTheBody) {
    GameObject* o = Make(MakeVector3D(0, 0, 1));
    ReadBody(*BodyOf(o), R"({"m_mass": 2})");
    // Mass 2 turns the force of 600 into an acceleration of 300, adding 300/60 = 5 to the speed in
    // each of the five acting steps. The speed runs 5, 10, ..., 25 and then holds.
    AddForceToObject force(o->m_index, MakeVector3D(1, 0, 0), 600, 0.1f);
    physics->HandleMessage(&force);
    float x = 0;
    for (int step = 1; step <= 7; ++step) {
        const float before = TransformOf(o)->m_local_pos.x;
        Steps(1);
        const RigidBody& b = *BodyOf(o);
        const float speed = 5.0f * std::min(step, 5);
        EXPECT_EQ(b.m_accel.x, step <= 5 ? 300.0f : 0.0f) << "step " << step;
        EXPECT_NEAR(b.m_vel.x, speed, 1e-4f) << "step " << step;
        // Position moves by the speed after this step's update, so x grows by speed/60 each step.
        x += speed / 60.0f;
        EXPECT_NEAR(TransformOf(o)->m_local_pos.x, x, 1e-4f) << "step " << step;
        // m_prev_pos keeps the position from before this step, and the world position already
        // matches the local one when Steps returns.
        EXPECT_EQ(TransformOf(o)->m_prev_pos.x, before) << "step " << step;
        EXPECT_NEAR(TransformOf(o)->m_world_pos.x, x, 1e-4f) << "the closing world pass";
    }
}

// The speed that a timed force gives a body at rest in the open is the peak
// of the body's speed when it is stepped under that force: mass, drag and
// the whole steps the force lasts all count.
TEST_F(PhysicsTest, OpenSpeedUnderAForceIsThePeakOfTheSteppedBody) {
    struct Case {
        const char* name;
        float mass, drag, magnitude, lifetime;
    };
    const Case cases[] = {
        {"a shot's launch", 1.0f, 0.0f, 15000.0f, 0.1f},  {"heavy and dragged", 30.0f, 8.0f, 9000.0f, 0.1f},
        {"light drag", 2.0f, 0.6f, 600.0f, 0.05f},        {"no whole step", 1.0f, 0.0f, 600.0f, kFixedStep},
        {"no mass to push", 0.0f, 0.0f, 600.0f, 0.1f},    {"drag that stops it", 1.0f, 61.0f, 600.0f, 0.1f},
        {"a backward force", 1.0f, 0.0f, -600.0f, 0.1f},
    };
    for (const Case& c : cases) {
        GameObject* o = Make(MakeVector3D(0, 0, 1));
        RigidBody& b = *BodyOf(o);
        // Mass 0 gives an inverse of 0, so that case never moves and its peak stays 0.
        b.SetMass(c.mass);
        b.m_drag = c.drag;
        AddForceToObject force(o->m_index, MakeVector3D(1, 0, 0), c.magnitude, c.lifetime);
        physics->HandleMessage(&force);
        float peak = 0.0f;
        for (int step = 0; step < 12; ++step) {
            Steps(1);
            peak = std::max(peak, std::fabs(b.m_vel.x));
        }
        // The comparison is exact, so OpenSpeedUnder must reproduce the stepped float sequence.
        // fabs lets the backward force compare by its magnitude.
        EXPECT_EQ(PhysicsSystem::OpenSpeedUnder(b, c.magnitude, c.lifetime, kFixedStep), peak) << c.name;
    }
    // A launch of m_speed 1500 (a force of 15000 for 0.1 s) acts for five steps.
    EXPECT_NEAR(PhysicsSystem::OpenSpeedUnder(RigidBody(nullptr), 15000.0f, 0.1f, kFixedStep), 1250.0f, 1e-2f);
    // An infinite lifetime gives 0 rather than an unbounded speed.
    EXPECT_EQ(PhysicsSystem::OpenSpeedUnder(RigidBody(nullptr), 600.0f, std::numeric_limits<float>::infinity(), kFixedStep), 0.0f);
}

TEST_F(PhysicsTest, DragBranches) {
    struct Case {
        const char* name;
        float drag, angular_drag;
        float force;              // 1 step of force along x
        float vel, angular_vel;   // at the start
        float expected_vel, expected_angular_vel;
        float expected_accel;
    };
    const Case cases[] = {
        {"drag x dt = 1 stops the body", 60, 0, 0, 10, 0, 0, 0, 0},
        {"drag x dt = 1 with a force", 60, 0, 60, 10, 0, 0, 0, 60},
        {"drag x dt > 1 clears velocity and acceleration", 61, 0, 60, 10, 0, 0, 0, 0},
        {"light drag keeps 0.99", 0.6f, 0, 0, 10, 0, 9.9f, 0, 0},
        {"angular drag x dt = 1 stops the turn", 0, 60, 0, 0, 90, 0, 0, 0},
        {"negative angular drag never reverses the turn", 0, -120, 0, 0, 90, 0, 0, 0},
        {"angular drag x dt > 1", 0, 61, 0, 0, 90, 0, 0, 0},
        {"light angular drag", 0, 0.6f, 0, 0, 100, 0, 99, 0},
    };
    for (const Case& c : cases) {
        GameObject* o = Make(MakeVector3D(0, 0, 1));
        RigidBody& b = *BodyOf(o);
        b.m_drag = c.drag;
        b.m_angular_drag = c.angular_drag;
        b.m_vel = MakeVector3D(c.vel, 0, 0);
        b.m_angular_vel = c.angular_vel;
        if (c.force != 0.0f) {
            AddForceToObject force(o->m_index, MakeVector3D(1, 0, 0), c.force, 1.0f);
            physics->HandleMessage(&force);
        }
        Steps(1);
        EXPECT_NEAR(b.m_vel.x, c.expected_vel, 1e-5f) << c.name;
        EXPECT_NEAR(b.m_angular_vel, c.expected_angular_vel, 1e-4f) << c.name;
        EXPECT_EQ(b.m_accel.x, c.expected_accel) << c.name;
        // Position moves by the velocity after drag, so a stopped body stays at 0.
        EXPECT_NEAR(TransformOf(o)->m_local_pos.x, c.expected_vel / 60.0f, 1e-5f) << c.name;
        // m_prev_vel keeps the velocity from the start of the step.
        EXPECT_EQ(b.m_prev_vel.x, c.vel) << c.name;
    }
}

// PausedUpdate neither integrates bodies nor ages their force records, but it still copies local
// pose changes to the world pose. The inactive body stays unchanged through both paused and normal
// steps.
TEST_F(PhysicsTest, PausedAndInactiveBodiesNeitherMoveNorAge) {
    GameObject* paused = Make(MakeVector3D(0, 0, 1));
    GameObject* inactive = Make(MakeVector3D(0, 0, 1));
    BodyOf(inactive)->m_active = false;
    for (GameObject* o : {paused, inactive}) {
        BodyOf(o)->m_vel = MakeVector3D(6, 0, 0);
        BodyOf(o)->m_angular_vel = 60;
        TransformOf(o)->m_prev_pos = MakeVector3D(-1, 0, 1);
        AddForceToObject force(o->m_index, MakeVector3D(1, 0, 0), 60, 0.05f);
        physics->HandleMessage(&force);
    }
    auto expect_untouched = [&](GameObject* o, const char* when) {
        EXPECT_EQ(TransformOf(o)->m_local_pos.x, 0.0f) << when;
        EXPECT_EQ(TransformOf(o)->m_prev_pos.x, -1.0f) << when;
        EXPECT_EQ(TransformOf(o)->m_local_rotate, 0.0f) << when;
        EXPECT_EQ(BodyOf(o)->m_vel.x, 6.0f) << when;
        ASSERT_EQ(BodyOf(o)->m_forces.size(), 1u) << when;
        // Age 0 shows the queued force record was never aged.
        EXPECT_EQ(BodyOf(o)->m_forces[0].m_age, 0.0f) << when;
    };

    TransformOf(paused)->m_local_pos.y = 50;  // a pose change made while paused...
    for (int i = 0; i < 3; ++i) physics->PausedUpdate(kFixedStep);
    EXPECT_EQ(TransformOf(paused)->m_world_pos.y, 50.0f);  // ...reaches the world pose
    expect_untouched(paused, "paused");
    expect_untouched(inactive, "paused");
    Steps(3);
    expect_untouched(inactive, "inactive body, normal steps");
}

TEST_F(PhysicsTest, ForceSentDuringAPauseActsAfterIt) {
    GameObject* o = Make(MakeVector3D(0, 0, 1));
    BodyOf(o)->m_vel = MakeVector3D(6, 0, 0);
    AddForceToObject force(o->m_index, MakeVector3D(1, 0, 0), 60, 0.05f);
    physics->HandleMessage(&force);
    for (int i = 0; i < 5; ++i) physics->PausedUpdate(kFixedStep);
    EXPECT_EQ(TransformOf(o)->m_local_pos.x, 0.0f);
    EXPECT_EQ(BodyOf(o)->m_vel.x, 6.0f);
    EXPECT_EQ(BodyOf(o)->m_forces[0].m_age, 0.0f);
    Steps(3);
    // The force was queued with lifetime 0.05 s, which acts in two steps once stepping resumes.
    // Each adds 60/60 = 1 with mass 1, taking the speed from 6 to 8.
    EXPECT_NEAR(BodyOf(o)->m_vel.x, 8.0f, 1e-5f);  // two steps of +1
}

TEST_F(PhysicsTest, ObjectMessagesActOnTheNamedObjectOnly) {
    GameObject* o = Make(MakeVector3D(0, 0, 1));
    GameObject* plain = Make(MakeVector3D(0, 0, 1), false);
    physics->UpdateWorldTransforms();

    // Rotate and scale messages add to the local values: two turns of 30 give 60, and a scale
    // change of (1, -0.5) takes (1, 1) to (2, 0.5).
    RotateObject rotate(o->m_index, 30);
    ScaleObject scale(o->m_index, MakeVector3D(1, -0.5f, 0));
    AddTorqueToObject torque(o->m_index, 5, 1);
    for (Message* m : std::initializer_list<Message*>{&rotate, &rotate, &scale, &torque}) physics->HandleMessage(m);
    Transform& t = *TransformOf(o);
    EXPECT_EQ(t.m_local_rotate, 60.0f);
    EXPECT_EQ(t.m_local_scale.x, 2.0f);
    EXPECT_EQ(t.m_local_scale.y, 0.5f);
    // World values change only when UpdateWorldTransforms runs.
    EXPECT_EQ(t.m_world_rotate, 0.0f) << "world values follow at the next pass";
    EXPECT_EQ(BodyOf(o)->m_torques.size(), 1u);
    physics->UpdateWorldTransforms();
    EXPECT_EQ(t.m_world_rotate, 60.0f);
    EXPECT_EQ(t.m_world_scale.x, 2.0f);

    // Indices outside the live list and objects without a body are ignored.
    for (std::uint32_t index : {plain->m_index, 2u, 1000u, 0xFFFFFFFFu}) {
        AddForceToObject f(index, MakeVector3D(1, 0, 0), 1, 1);
        AddTorqueToObject q(index, 1, 1);
        RotateObject r(index, 90);
        ScaleObject s(index, MakeVector3D(1, 1, 1));
        for (Message* m : std::initializer_list<Message*>{&f, &q, &r, &s}) EXPECT_NO_THROW(physics->HandleMessage(m));
    }
    // Afterwards the body-less object is unchanged, and none of the 90-degree turns sent to other
    // indices reached o.
    EXPECT_EQ(TransformOf(plain)->m_local_rotate, 0.0f);
    EXPECT_EQ(TransformOf(plain)->m_local_scale.x, 1.0f);
    EXPECT_EQ(t.m_local_rotate, 60.0f);
}

TEST_F(PhysicsTest, ClonedBodyHasItsOwnForceRecords) {
    GameObject* source = Make(MakeVector3D(0, 0, 1));
    AddForceToObject force(source->m_index, MakeVector3D(1, 0, 0), 60, 1);
    physics->HandleMessage(&force);
    // The clone copies the force record. Each body then ages only its own list, once per step, to
    // 3 x 1/60, and a force sent to the copy adds only to the copy's list.
    GameObject* copy = factory->CloneGameObject(source, true);
    ASSERT_EQ(BodyOf(copy)->m_forces.size(), 1u);
    Steps(3);
    EXPECT_NEAR(BodyOf(source)->m_forces[0].m_age, 3 * kFixedStep, 1e-6f);
    EXPECT_NEAR(BodyOf(copy)->m_forces[0].m_age, 3 * kFixedStep, 1e-6f) << "each body ages its own records once";
    AddForceToObject more(copy->m_index, MakeVector3D(1, 0, 0), 60, 1);
    physics->HandleMessage(&more);
    EXPECT_EQ(BodyOf(source)->m_forces.size(), 1u);
    EXPECT_EQ(BodyOf(copy)->m_forces.size(), 2u);
}
