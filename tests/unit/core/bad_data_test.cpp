// Bad data is reported, never a crash or a lost file: data nested deeper than
// the readers may descend, floats JSON cannot hold, saves that would not load
// again, shader files that are no regular files or too large, and objects
// missing the Transform their other components lean on.
// Each case is a reproducer of a crash or a lost file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "core/files.h"
#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"
#include "core/objectsfile.h"
#include "graphics/shader.h"
#include "graphics/rendercomponents.h"
#include "physicstest.h"

using namespace VelkEngine;

namespace {

std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// Parses the file at path as a loader does; returns what it printed.
std::string ParseFile(const std::string& path, JsonUnserializer& reader) {
    testing::internal::CaptureStdout();
    reader.Open(path);
    reader.Parse();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(BadDataTest, NestingDeeperThanTheLimitIsAParseError) {
    const std::string dir = VelkTest::MakeTempDir("baddata");
    struct Case { const char* name; std::string text; bool parses; };
    const Case cases[] = {
        {"100,000 nested arrays", Nested(100000, "[", "", "]"), false},
        {"one level too deep", Nested(kMaxJsonDepth + 1, "[", "", "]"), false},
        {"at the limit", Nested(kMaxJsonDepth, "[", "", "]"), true},
        {"brackets inside strings do not count", "[\"" + std::string(100000, '[') + "\\\"{\"]", true},
        {"40,000 nested children", Nested(40000, R"({"name": "o", "Childs": [)", "", "]}"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/file.json";
        VelkTest::WriteFile(path, c.text);
        JsonUnserializer reader;
        const std::string out = ParseFile(path, reader);
        EXPECT_EQ(reader.Root().IsNull(), !c.parses);
        if (!c.parses) {
            EXPECT_NE(out.find("JSON parse error: nesting deeper than"), std::string::npos) << out;
        }
    }
}

TEST(BadDataTest, NonFiniteFloatsAreWrittenAsZeroAndTheTextLoadsAgain) {
    JsonSerializer writer;
    writer.Open(VelkTest::MakeTempDir("baddata") + "/out.json");
    const float inf = std::numeric_limits<float>::infinity();
    testing::internal::CaptureStdout();
    writer.Writer().StartObject();
    WriteFloat(writer, "f", std::nanf(""));
    WriteVector3D(writer, "v", MakeVector3D(inf, 0.5f, -inf));
    WriteVertexArray(writer, "m_vertices", {ModelVertex{inf, 0.5f, 1.0f, 1, 2, 3, 4, 0.0f, 1.0f}});
    writer.Writer().EndObject();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("non-finite number written as 0.0"), std::string::npos) << out;

    rapidjson::Document doc;
    std::string error;
    ASSERT_TRUE(ParseJsonText(writer.Text(), doc, error)) << error << "\n" << writer.Text();
    EXPECT_EQ(doc["f"].GetDouble(), 0.0);
    EXPECT_EQ(doc["v"][0].GetDouble(), 0.0);
    EXPECT_EQ(doc["v"][1].GetDouble(), 0.5);
    EXPECT_EQ(doc["m_vertices"][0][0].GetDouble(), 0.0);
    EXPECT_EQ(doc["m_vertices"][0][1].GetDouble(), 0.5);
    EXPECT_TRUE(writer.Save());
}

// A vertex read from a number beyond the float range becomes infinite; the
// level written from it must load again.
TEST(BadDataTest, ModelVertexBeyondTheFloatRangeSavesAsALoadableLevel) {
    rapidjson::Document in;
    in.Parse(R"({"m_vertices": [[1e39, 0.5, 1, 0, 1, 255, 255, 255, 255]]})");
    std::vector<ModelVertex> vertices;
    ReadVertexArray(in, "m_vertices", vertices);
    ASSERT_EQ(vertices.size(), 1u);
    ASSERT_TRUE(std::isinf(vertices[0].x));

    const std::string path = VelkTest::MakeTempDir("baddata") + "/level.json";
    JsonSerializer writer;
    writer.Open(path);
    testing::internal::CaptureStdout();
    writer.Writer().StartObject();
    WriteVertexArray(writer, "m_vertices", vertices);
    writer.Writer().EndObject();
    ASSERT_TRUE(writer.Save());
    testing::internal::GetCapturedStdout();
    JsonUnserializer reader;
    ParseFile(path, reader);
    ASSERT_TRUE(reader.Root().IsObject());
    EXPECT_EQ(reader.Root()["m_vertices"][0][0].GetDouble(), 0.0);
}

TEST(BadDataTest, SaveRefusesTextThatWouldNotLoadAgainAndKeepsTheOldFile) {
    const std::string path = VelkTest::MakeTempDir("baddata") + "/level.json";
    VelkTest::WriteFile(path, "{\"good\": true}");
    JsonSerializer writer;
    writer.Open(path);
    writer.Writer().StartObject();
    writer.Writer().Key("broken");
    writer.Writer().RawValue("[, 0.5]", 7, rapidjson::kArrayType);
    writer.Writer().EndObject();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(writer.Save());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("would not load again"), std::string::npos) << out;
    EXPECT_EQ(VelkTest::ReadFile(path), "{\"good\": true}");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// A shader file is read as a data file is: anything but a regular file (a
// FIFO or /dev/zero would be read without end) and a file past the bound are
// refused by path, and the program is built from empty texts.
TEST(BadDataTest, ShaderFilesThatAreNoRegularFileOrTooLargeAreRefusedByPath) {
    const std::string dir = VelkTest::MakeTempDir("baddata");
    const std::string good = dir + "/good.vert", fifo = dir + "/fifo.frag", folder = dir + "/folder.frag";
    VelkTest::WriteFile(good, "#version 330 core\nvoid main() {}\n");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    VelkTest::WriteFile(dir + "/large.frag", std::string(kMaxShaderFileBytes + 1, ' '));
    VelkTest::WriteFile(dir + "/at_bound.frag", std::string(kMaxShaderFileBytes, ' '));
    struct Case { std::string fragment; const char* report; };
    const Case cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {folder, "not a regular file"},
        {dir + "/missing.frag", kFileNotFound},
        {dir + "/large.frag", "larger than 1048576 bytes"},
        {dir + "/at_bound.frag", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStdout();
        const ShaderSources sources = ReadShaderSources(good.c_str(), c.fragment.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(sources.read, c.report == nullptr);
        if (!c.report) {
            EXPECT_EQ(out, "");
            EXPECT_EQ(sources.fragment.size(), kMaxShaderFileBytes);
            continue;
        }
        // A missing file is told by the read line alone.
        const std::string report = c.report;
        const std::string named = report == kFileNotFound ? "" : "Shader file " + c.fragment + ": " + report + "\n";
        EXPECT_EQ(out, named + "Error: Shader file not successfully read.\n");
        EXPECT_EQ(sources.vertex, "");
        EXPECT_EQ(sources.fragment, "");
    }
}

namespace {

class BadObjectsTest : public VelkTest::PhysicsTest {};

}  // namespace

TEST_F(BadObjectsTest, ChildrenNestedDeeperThanTheReaderDescendsAreLeftOut) {
    rapidjson::Document doc;
    const int levels = kMaxObjectDepth + 20;  // within the JSON limit, beyond the object limit
    doc.Parse(Nested(levels, R"({"name": "o", "components": [], "Childs": [)", R"({"name": "leaf"})", "]}").c_str());
    ASSERT_FALSE(doc.HasParseError());
    testing::internal::CaptureStdout();
    ReadGameObject(doc);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(factory->m_objects.size(), static_cast<std::size_t>(kMaxObjectDepth + 1));
    EXPECT_NE(out.find("objects nest deeper than"), std::string::npos) << out;
}

TEST_F(BadObjectsTest, BodyWithoutTransformIsReportedOnceAndSkipped) {
    GameObject* moving = Make(MakeVector3D(0, 0, 1));
    BodyOf(moving)->m_vel = MakeVector3D(60, 0, 0);
    auto* bare = new GameObject(static_cast<std::uint32_t>(factory->m_objects.size()), "bare", false);
    factory->m_objects.push_back(bare);
    GameObject::AddComponent<RigidBody>(bare);
    testing::internal::CaptureStdout();
    Steps(3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Object \"bare\" has a RigidBody but no Transform: it does not move\n");
    EXPECT_FLOAT_EQ(TransformOf(moving)->m_local_pos.x, 3.0f) << "the other bodies still move";
}

TEST_F(BadObjectsTest, TransformUnderAParentWithoutOneIsPlacedAsARootAndReportedOnce) {
    auto* parent = new GameObject(static_cast<std::uint32_t>(factory->m_objects.size()), "bare parent", false);
    factory->m_objects.push_back(parent);
    GameObject* child = Make(MakeVector3D(5, 6, 1), false, parent);
    child->m_name = "child";
    testing::internal::CaptureStdout();
    Steps(2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Object \"child\" has a parent without a Transform: placed as a root\n");
    EXPECT_FLOAT_EQ(TransformOf(child)->m_world_pos.x, 5.0f);
    EXPECT_FLOAT_EQ(TransformOf(child)->m_world_pos.y, 6.0f);
    const WorldPose pose = ComposeWorldPose(*TransformOf(child));
    EXPECT_FLOAT_EQ(pose.pos.x, 5.0f);
}

// The world pass composes every parent once: the same poses as composing
// each object's whole chain, in time linear in the number of objects.
TEST_F(BadObjectsTest, WorldPassMatchesPerObjectCompositionAndIsLinearInDepth) {
    // A tree with turns, scales and a branch that does not turn with its parent.
    GameObject* root = Make(MakeVector3D(10, 20, 1), false);
    TransformOf(root)->m_local_rotate = 30.0f;
    TransformOf(root)->m_local_scale = MakeVector3D(2, 3, 1);
    GameObject* a = Make(MakeVector3D(1, 2, 1), false, root);
    TransformOf(a)->m_local_rotate = 45.0f;
    GameObject* b = Make(MakeVector3D(-3, 1, 1), false, a);
    TransformOf(b)->m_rotate_with_parent = false;
    TransformOf(b)->m_local_rotate = 12.0f;
    Make(MakeVector3D(4, -2, 1), false, b);
    Make(MakeVector3D(7, 7, 1), false, root);
    // A child filed before its parent in the dense list.
    GameObject* early_child = Make(MakeVector3D(1, 1, 1), false);
    GameObject* late_parent = Make(MakeVector3D(100, 0, 1), false);
    early_child->m_parent = late_parent;
    late_parent->m_children.push_back(early_child);
    ASSERT_LT(TransformOf(early_child)->m_index, TransformOf(late_parent)->m_index);

    physics->UpdateWorldTransforms();
    for (Transform* t : factory->GetManager<Transform>()->Components()) {
        const WorldPose expected = ComposeWorldPose(*t);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t->m_world_pos.v[i], expected.pos.v[i]) << t->m_owner->m_name;
            EXPECT_EQ(t->m_world_scale.v[i], expected.scale.v[i]) << t->m_owner->m_name;
        }
        EXPECT_EQ(t->m_world_rotate, expected.rotate) << t->m_owner->m_name;
    }

    // A chain of 1,000: one pass costs about as much as 1,000 roots.
    factory->DestroyAll();
    GameObject* parent = nullptr;
    for (int i = 0; i < 1000; ++i) parent = Make(MakeVector3D(1, 0, 1), false, parent);
    const auto start = std::chrono::steady_clock::now();
    physics->UpdateWorldTransforms();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FLOAT_EQ(TransformOf(parent)->m_world_pos.x, 1000.0f);
    EXPECT_LT(seconds, 0.05) << "the chain is composed once per object, not once per ancestor";
}
