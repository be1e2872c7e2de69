// Objects the draw passes cannot place or shape: a sprite, tile, particle,
// light or text without the Transform (or the sprite without the iModel) it
// is drawn with. Each is loaded from its record as a level file would give
// it, reported once by name and left out, and every other sprite is still
// drawn, frame after frame.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/factory.h"
#include "core/gameobj.h"
#include "core/jsonunserializer.h"
#include "core/objectsfile.h"
#include "glcontext.h"
#include "graphics/camera.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/transform.h"

using namespace VelkEngine;

namespace {

// A 640 x 360 window: one pixel is three world units, the centre is (320, 180).
class DrawnWithoutPartsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        factory.Initialize();
        GameObjFactory::RegisterComponent<Transform>("Transform");
        GameObjFactory::RegisterComponent<Camera>("Camera");
        testing::internal::CaptureStdout();
        render.Initialize();
        testing::internal::GetCapturedStdout();
    }

    // A red 300 x 300 sprite at world (x, y), drawn with every part it needs.
    void RedSprite(float x, float y) {
        GameObject* object = factory.CreateGameObject(0);  // Transform and Render
        GameObject::AddComponent<iModel>(object);
        Transform* t = object->GetComponent<Transform>();
        t->m_world_pos = t->m_local_pos = MakeVector3D(x, y, 1.0f);
        t->m_world_scale = MakeVector3D(300.0f, 300.0f, 1.0f);
        object->GetComponent<Render>()->m_colour = {1.0f, 0.0f, 0.0f, 1.0f};
    }

    // The objects of record (JSON text of one object record), loaded as an
    // objects file loads them.
    void Load(const std::string& record) {
        rapidjson::Document doc;
        doc.Parse(record.c_str());
        ASSERT_FALSE(doc.HasParseError()) << record;
        ReadGameObject(doc);
    }

    static std::array<std::uint8_t, 4> At(float world_x, float world_y) {
        return VelkTest::ReadPixel(320 + static_cast<int>(world_x / 3.0f), 180 + static_cast<int>(world_y / 3.0f));
    }

    VelkTest::TestGLContext gl{640, 360};
    GameObjFactory factory;
    RenderSystem render;
};

TEST_F(DrawnWithoutPartsTest, EachIsReportedOnceAndTheFramesGoOn) {
    const std::string no_placement = "has a Render but no Transform: not drawn";
    struct Case {
        const char* name;
        std::string record;
        std::string reported;  // the one line printed over every frame
    } cases[] = {
        {"sprite without Transform", R"({"name": "bad", "components": ["Render", "iModel"]})",
         "Object \"bad\" " + no_placement},
        {"sprite without iModel",
         R"({"name": "bad", "components": ["Transform", "Render"], "Transform": {"m_world_scale": [90, 90, 1]}})",
         "Object \"bad\" has a Render but no iModel: not drawn"},
        {"sprite missing both",
         R"({"name": "bad", "components": ["Render"]})",
         "Object \"bad\" has a Render but no iModel: not drawn\nObject \"bad\" " + no_placement},
        {"animated sprite without Transform",
         R"({"name": "bad", "components": ["Render", "iModel", "Animation", "StateC"], "StateC": {"m_state": "spawn"}})",
         "Object \"bad\" " + no_placement},
        {"HUD sprite without Transform",
         R"({"name": "hud", "components": ["Transform", "Camera"],
             "Childs": [{"name": "bad", "components": ["Render", "iModel"]}]})",
         "Object \"bad\" " + no_placement},
        {"tile without Transform", R"({"name": "bad", "components": ["Render"], "Render": {"m_tile": true}})",
         "Object \"bad\" " + no_placement},
        {"particle without Transform",
         R"({"name": "bad", "components": ["Render", "iModel", "Particle"], "Render": {"m_shader": "instanced"}})",
         "Object \"bad\" " + no_placement},
        {"light without Transform", R"({"name": "bad", "components": ["Light"]})",
         "Object \"bad\" has a Light but no Transform: it gives no light"},
        {"text without Transform", R"({"name": "bad", "components": ["Font"], "Font": {"m_text": "Hi"}})",
         "Object \"bad\" has a Font but no Transform: its text is not drawn"},
        {"text under a parent without Transform",
         R"({"name": "bad", "components": [],
             "Childs": [{"name": "text", "components": ["Transform", "Font"], "Font": {"m_text": "Hi"}}]})",
         "Object \"bad\" has a Font child but no Transform: its text is not drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RedSprite(-300.0f, 0.0f);
        Load(c.record);
        RedSprite(300.0f, 0.0f);  // listed after the bad object
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < 3; ++frame) render.Update(1.0f / 60.0f);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.reported + "\n");
        for (float x : {-300.0f, 300.0f}) {
            const auto pixel = At(x, 0.0f);
            EXPECT_EQ(pixel[0], 255);
            EXPECT_EQ(pixel[1], 0);
        }
        factory.DestroyAll();
    }
}

}  // namespace
