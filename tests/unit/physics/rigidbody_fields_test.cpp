// What a RigidBody stores and reflects: the exact JSON text it writes, the
// keys a reader reports missing, and the properties the editor lists (name,
// label, type info, metadata) in order. Saved levels and the inspector rely
// on all of it staying as it is.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <rttr/type>

#include <string>

#include "componenttext.h"
#include "core/jsonserializer.h"
#include "physics/rigidbody.h"

using namespace VelkEngine;

TEST(RigidBodyFields, WritesItsNineStoredFieldsAsText) {
    RigidBody body(nullptr);
    body.m_vel = MakeVector3D(1.5f, -2, 0);
    body.m_accel = MakeVector3D(0, -9.75f, 0.5f);
    body.SetMass(2.5f);
    body.SetInertia(8);
    body.m_sleeper_vel = MakeVector3D(0.25f, 0, 3);
    body.m_sleeper_rot_vel = 3;
    body.m_drag = 0.625f;
    body.m_angular_drag = 1.5f;
    body.m_rest = 0.75f;
    body.m_angular_vel = 45;  // not stored
    const std::string text = VelkTest::WrittenText(body);
    EXPECT_EQ(text,
              "{\n"
              "    \"m_vel\": [1.5, -2.0, 0.0],\n"
              "    \"m_accel\": [0.0, -9.75, 0.5],\n"
              "    \"m_mass\": 2.5,\n"
              "    \"m_inertia\": 8.0,\n"
              "    \"m_sleeper_vel\": [0.25, 0.0, 3.0],\n"
              "    \"m_sleeper_rot_vel\": 3.0,\n"
              "    \"m_drag\": 0.625,\n"
              "    \"m_angular_drag\": 1.5,\n"
              "    \"m_rest\": 0.75\n"
              "}");

    // Reading the text back writes the same text again.
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    RigidBody back(nullptr);
    testing::internal::CaptureStdout();
    back.Deserialize(doc);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(VelkTest::WrittenText(back), text);
}

TEST(RigidBodyFields, ReportsEveryMissingKey) {
    rapidjson::Document doc;
    doc.Parse("{}");
    RigidBody body(nullptr);
    testing::internal::CaptureStdout();
    body.Deserialize(doc);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "m_vel not found\n"
              "m_accel not found\n"
              "Cant find Key: m_mass\n"
              "Cant find Key: m_inertia\n"
              "m_sleeper_vel not found\n"
              "Cant find Key: m_sleeper_rot_vel\n"
              "Cant find Key: m_drag\n"
              "Cant find Key: m_angular_drag\n"
              "Cant find Key: m_rest\n");
    // A body read from nothing keeps its defaults, inverses included.
    EXPECT_EQ(body.GetMass(), 1.0f);
    EXPECT_EQ(body.GetInvMass(), 1.0f);
    EXPECT_EQ(body.GetInvInertia(), 1.0f);
}

TEST(RigidBodyFields, ReflectsMassInertiaDragAngularDragAndRestitution) {
    EXPECT_EQ(VelkTest::PropertyRows("VelkEngine::RigidBody"),
              "componentname=RigidBody isInspect=true\n"
              "m_active|Active|bool|true|default|0|0\n"
              "m_mass|Mass|float|true|default|0|0\n"
              "m_inertia|Inertia|float|true|default|0|0\n"
              "m_drag|Drag|float|true|default|0|0\n"
              "m_angular_drag|Ang Drag|float|true|default|0|0\n"
              "m_rest|Rest|float|true|default|0|0\n");
}
