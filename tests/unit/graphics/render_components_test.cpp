// The render-side components and the camera: JSON reading and writing,
// defaults, the colour padding and the camera shake.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "componenttext.h"
#include "core/factory.h"
#include "core/objectsfile.h"
#include "core/random.h"
#include "graphics/camera.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/transform.h"

using namespace VelkEngine;

namespace {



// Writes source and reads the text into a fresh copy of its type.
template <typename T>
T RoundTrip(T& source) {
    // Each component is built with a null owner, filled from the text that source writes, and
    // returned by value. PrintedWhileReading returns what was printed during the read, so any
    // missing-key line fails the check below.
    T copy(nullptr);
    const std::string printed = VelkTest::PrintedWhileReading(copy, VelkTest::WrittenText(source));
    EXPECT_EQ(printed, "") << "every key written is read back";
    return copy;
}

}  // namespace

// Every field is set away from its default, so a key that is not written or not read would show up
// as a mismatch. m_show_outline is never set here and is still expected to read back as true.
TEST(RenderComponents, RenderAndFontRoundTripTheirKeys) {
    Render render(nullptr);
    render.m_tile = true;
    render.m_visible = false;
    render.m_zLayer = 2.5f;
    render.m_tex = "Sheet_Unit";
    render.m_hl_tex = "Sheet_Unit_HL";
    render.m_colour = {0.25f, 0.5f, 0.75f, 0.125f};
    render.m_shader = "light";
    const Render r = RoundTrip(render);
    EXPECT_TRUE(r.m_tile);
    EXPECT_FALSE(r.m_visible);
    EXPECT_EQ(r.m_zLayer, 2.5f);
    EXPECT_EQ(r.m_tex, "Sheet_Unit");
    EXPECT_EQ(r.m_hl_tex, "Sheet_Unit_HL");
    EXPECT_EQ(r.m_colour, render.m_colour);
    EXPECT_EQ(r.m_shader, "light");
    EXPECT_TRUE(r.m_show_outline);

    Font font(nullptr);
    font.m_text = "Turn 3";
    font.m_colour = {1.0f, 0.0f, 0.0f, 0.5f};
    const Font f = RoundTrip(font);
    EXPECT_EQ(f.m_text, "Turn 3");
    EXPECT_EQ(f.m_colour, font.m_colour);
}

// A colour list shorter than four is padded with 1.0. Three values gain an alpha of 1, while an
// empty or missing list becomes opaque white. Render reports each case with a line holding
// "m_colour holds", and Font pads the same way.
TEST(RenderComponents, ShortColourListsArePaddedWithOneAndNamed) {
    struct Case {
        const char* json;
        std::vector<float> colour;
    } cases[] = {
        {R"({"m_colour": [0.5, 0.25, 0.125]})", {0.5f, 0.25f, 0.125f, 1.0f}},
        {R"({"m_colour": []})", {1.0f, 1.0f, 1.0f, 1.0f}},
        {R"({})", {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        Render render(nullptr);
        const std::string printed = VelkTest::PrintedWhileReading(render, c.json);
        EXPECT_EQ(render.m_colour, c.colour) << c.json;
        EXPECT_NE(printed.find("m_colour holds"), std::string::npos) << printed;
        Font font(nullptr);
        VelkTest::PrintedWhileReading(font, c.json);
        EXPECT_EQ(font.m_colour, c.colour) << c.json;
    }
    // A record with every key and five colour values prints nothing and keeps all five, so only
    // short lists are changed and long ones are not cut down.
    Render render(nullptr);
    EXPECT_EQ(VelkTest::PrintedWhileReading(render, R"({"m_tile": false, "m_visible": true, "m_zLayer": 0, "m_tex": "a",
                                  "m_hl_tex": "b", "m_colour": [1, 1, 1, 1, 1], "m_shader": "default"})"),
              "");
    EXPECT_EQ(render.m_colour.size(), 5u);
}

TEST(RenderComponents, AnimationFrameCountsAreIntegers) {
    Animation animation(nullptr);
    animation.m_timer = 0.03125f;
    animation.m_currStep = 0.25f;
    animation.m_spawn_frames = 4;
    animation.m_death_frames = 7;
    animation.m_once_frames = 3;
    animation.m_loop_frames = 12;
    animation.m_spawn = "Sheet_Spawn";
    animation.m_death = "Sheet_Death";
    animation.m_once = "Sheet_Once";
    animation.m_loop = "Sheet_Loop";
    animation.m_time_per_frame = 0.1f;
    // Frame counts are written as plain integers, with no decimal point, as the "m_spawn_frames":
    // 4, match shows.
    const std::string text = VelkTest::WrittenText(animation);
    EXPECT_NE(text.find(R"("m_spawn_frames": 4,)"), std::string::npos) << text;
    const Animation a = RoundTrip(animation);
    EXPECT_EQ(a.m_timer, 0.03125f);
    EXPECT_EQ(a.m_currStep, 0.25f);
    EXPECT_EQ(a.m_spawn_frames, 4u);
    EXPECT_EQ(a.m_death_frames, 7u);
    EXPECT_EQ(a.m_once_frames, 3u);
    EXPECT_EQ(a.m_loop_frames, 12u);
    EXPECT_EQ(a.m_spawn, "Sheet_Spawn");
    EXPECT_EQ(a.m_death, "Sheet_Death");
    EXPECT_EQ(a.m_once, "Sheet_Once");
    EXPECT_EQ(a.m_loop, "Sheet_Loop");
    EXPECT_EQ(a.m_time_per_frame, 0.1f);

    // A count written as 4.0 is no integer and does not give 4.
    Animation b(nullptr);
    // 4.0 parses as a JSON double, not an integer, so the frame count is not read as 4. The test
    // checks only that it is not 4.
    VelkTest::PrintedWhileReading(b, R"({"m_spawn_frames": 4.0})");
    EXPECT_NE(b.m_spawn_frames, 4u);
}

TEST(RenderComponents, StateAndLightRoundTripAndKeepDefaultsWhenMissing) {
    StateC state(nullptr);
    state.m_state = "spawn";
    EXPECT_EQ(RoundTrip(state).m_state, "spawn");
    StateC empty(nullptr);
    // A missing m_state prints exactly one line and leaves the empty default in place.
    EXPECT_EQ(VelkTest::PrintedWhileReading(empty, "{}"), "Cant find Key: m_state\n");
    EXPECT_EQ(empty.m_state, "");

    Light light(nullptr);
    light.m_active = false;
    light.m_pos = MakeVector3D(0.0f, 50.0f, 0.0f);
    light.m_diffuse = MakeVector3D(0.5f, 0.25f, 1.0f);
    light.m_specular = MakeVector3D(0.0f, 1.0f, 0.0f);
    light.m_ambient = MakeVector3D(0.125f, 0.125f, 0.0f);
    light.m_diffuseStr = 0.5f;
    light.m_specularStr = 0.25f;
    light.m_ambientStr = 0.75f;
    const Light l = RoundTrip(light);
    EXPECT_FALSE(l.m_active);
    EXPECT_EQ(l.m_pos.y, 50.0f);
    EXPECT_EQ(l.m_diffuse.y, 0.25f);
    EXPECT_EQ(l.m_specular.y, 1.0f);
    EXPECT_EQ(l.m_ambient.x, 0.125f);
    EXPECT_EQ(l.m_diffuseStr, 0.5f);
    EXPECT_EQ(l.m_specularStr, 0.25f);
    EXPECT_EQ(l.m_ambientStr, 0.75f);

    // A freshly built Light is active, with diffuse x of 0.8 and ambient strength of 0.05.
    Light defaults(nullptr);
    EXPECT_TRUE(defaults.m_active);
    EXPECT_EQ(defaults.m_diffuse.x, 0.8f);
    EXPECT_EQ(defaults.m_ambientStr, 0.05f);
}

TEST(RenderComponents, ModelDefaultsToTheUnitQuadAndReadsNineNumbersPerVertex) {
    // The default model is a quad of four vertices drawn as two triangles, 0-1-3 and 1-2-3, which
    // share the edge from 1 to 3.
    iModel fresh(nullptr);
    ASSERT_EQ(fresh.m_vertices.size(), 4u);
    EXPECT_EQ(fresh.m_vertices[0].x, -0.5f);
    EXPECT_EQ(fresh.m_vertices[0].y, 0.5f);
    EXPECT_EQ(fresh.m_vertices[0].z, 1.0f);
    EXPECT_EQ(fresh.m_vertices[2].u, 1.0f);
    EXPECT_EQ(fresh.m_vertices[2].v, 1.0f);
    EXPECT_EQ(fresh.m_index_buffer, (std::vector<std::uint32_t>{0, 1, 3, 1, 2, 3}));

    iModel model(nullptr);
    VelkTest::PrintedWhileReading(model, R"({"m_vertices": [[-0.5, 0.5, 1, 0, 0, 255, 255, 255, 255]], "m_index_buffer": [0, 1, 3]})");
    ASSERT_EQ(model.m_vertices.size(), 1u);
    EXPECT_EQ(model.m_vertices[0].x, -0.5f);
    EXPECT_EQ(model.m_vertices[0].r, 255);
    EXPECT_EQ(model.m_vertices[0].a, 255);
    // The first five numbers of a vertex are written with a decimal point and the four colour
    // channels as integers, matching the nine numbers read per vertex.
    const std::string text = VelkTest::WrittenText(model);
    EXPECT_NE(text.find("[-0.5, 0.5, 1.0, 0.0, 0.0, 255, 255, 255, 255]"), std::string::npos) << text;
    const iModel back = RoundTrip(model);
    ASSERT_EQ(back.m_vertices.size(), 1u);
    EXPECT_EQ(back.m_vertices[0].g, 255);
    EXPECT_EQ(back.m_index_buffer, (std::vector<std::uint32_t>{0, 1, 3}));

    // Missing lists end empty; a short vertex takes 0 for what it lacks.
    iModel missing(nullptr);
    // Missing lists print one line each, m_vertices first, and end empty instead of keeping the
    // default quad.
    EXPECT_EQ(VelkTest::PrintedWhileReading(missing, "{}"), "Cant find Key: m_vertices\nCant find Key: m_index_buffer\n");
    EXPECT_TRUE(missing.m_vertices.empty());
    EXPECT_TRUE(missing.m_index_buffer.empty());
    iModel short_vertex(nullptr);
    // The vertex [1, 2] fills only the first two numbers; z and the alpha channel both read as 0.
    VelkTest::PrintedWhileReading(short_vertex, R"({"m_vertices": [[1, 2]], "m_index_buffer": []})");
    ASSERT_EQ(short_vertex.m_vertices.size(), 1u);
    EXPECT_EQ(short_vertex.m_vertices[0].y, 2.0f);
    EXPECT_EQ(short_vertex.m_vertices[0].z, 0.0f);
    EXPECT_EQ(short_vertex.m_vertices[0].a, 0);
}

TEST(RenderComponents, RenderMayBeListedBeforeTheTransform) {
    GameObjFactory factory;
    RenderSystem render_system;
    GameObjFactory::RegisterComponent<Transform>("Transform");
    rapidjson::Document record;
    record.Parse(R"({"name": "early", "active": true, "components": ["Render", "Transform"],
                     "Render": {"m_tex": "Crosshair"}, "Transform": {}})");
    // The captured output is discarded. Only the result matters: a Render listed before its
    // Transform still reads its own keys.
    testing::internal::CaptureStdout();
    GameObject* object = ReadGameObject(record);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<Render>()->m_tex, "Crosshair");
    EXPECT_TRUE(object->HasComponent<Transform>());
}

TEST(Camera, ReadsAndWritesItsKeysAndStartsInactive) {
    Camera camera(nullptr);
    // A camera starts inactive before anything is read.
    EXPECT_FALSE(camera.m_active);
    camera.m_offset = MakeVector3D(0.0f, 100.0f, 0.0f);
    camera.m_shakemag = 2.0f;
    camera.m_xlimit = 3;
    camera.m_ylimit = 4;
    const Camera c = RoundTrip(camera);
    EXPECT_EQ(c.m_offset.y, 100.0f);
    EXPECT_EQ(c.m_shakemag, 2.0f);
    EXPECT_EQ(c.m_xlimit, 3);
    EXPECT_EQ(c.m_ylimit, 4);
}

// At 1/60 s a step, the half-second shake timer reaches 0.5 in the 30th step, which ends the
// shake. Only the 29 steps before it leave a displacement.
TEST(Camera, HalfSecondShakeDisplacesTwentyNineStepsThenRestoresTheAuthoredOffset) {
    VelkEngine::srand(7);
    Camera camera(nullptr);
    camera.m_offset = MakeVector3D(0.0f, 100.0f, 0.0f);
    camera.StartShake(0.5f, 3.0f);
    int displaced_steps = 0;
    int steps = 0;
    while (camera.m_shaking && steps < 100) {
        camera.Update(1.0f / 60.0f);
        ++steps;
        if (!camera.m_shaking) break;
        ++displaced_steps;
        for (float d : camera.m_shake_offset.v) {
            EXPECT_GE(d, 0.0f);
            EXPECT_LE(d, 12.0f);
            // Each component is rand() % 5 times the magnitude, as the seed check below shows, so
            // with a magnitude of 3 it is one of 0, 3, 6, 9 or 12.
            EXPECT_EQ(d, 3.0f * static_cast<float>(static_cast<int>(d / 3.0f)));  // whole magnitudes
        }
        const Vector3D view = camera.ViewOffset();
        // The view offset is the authored offset plus the current shake displacement.
        EXPECT_EQ(view.y, 100.0f + camera.m_shake_offset.y);
    }
    EXPECT_EQ(displaced_steps, 29);
    EXPECT_EQ(steps, 30);
    // After the shake ends, the displacement is gone, the magnitude is back to 1 and the timer is
    // 0.
    const Vector3D view = camera.ViewOffset();
    EXPECT_EQ(view.x, 0.0f);
    EXPECT_EQ(view.y, 100.0f);
    EXPECT_EQ(view.z, 0.0f);
    EXPECT_EQ(camera.m_shakemag, 1.0f);
    EXPECT_EQ(camera.m_shake_timer, 0.0f);

    // The same seed draws the same displacements (the engine's rand).
    VelkEngine::srand(7);
    camera.StartShake(0.5f, 3.0f);
    camera.Update(1.0f / 60.0f);
    // After reseeding with 7, the first draw repeats the x displacement of the first shaken step.
    VelkEngine::srand(7);
    EXPECT_EQ(camera.m_shake_offset.x, static_cast<float>(VelkEngine::rand() % 5) * 3.0f);
}

TEST(EngineArchetypes, TheArchetypesTheEngineClonesByNameLoad) {
    GameObjFactory factory;
    RenderSystem render_system;
    GameObjFactory::RegisterComponent<Transform>("Transform");
    GameObjFactory::RegisterComponent<Camera>("Camera");
    GameObjFactory::RegisterComponent<iModel>("iModel");
    testing::internal::CaptureStdout();
    // Loading the whole folder must print no missing-key line for any archetype.
    LoadArchetypeFolder("Resources/Archetypes/GameObjects");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("Cant find Key"), std::string::npos) << printed;

    struct Case {
        const char* archetype;
        const char* object_name;
    } cases[] = {{"camera", "camera"}, {"tilecollider", "tile_collider"}, {"particle_test", "particle_test"}};
    // The archetype key can differ from the name of the object it clones: "tilecollider" gives
    // "tile_collider".
    for (const Case& c : cases) {
        ASSERT_EQ(factory.m_archetypes.count(c.archetype), 1u) << c.archetype;
        GameObject* clone = factory.CreateFromArchetype(c.archetype, true);
        EXPECT_EQ(clone->m_name, c.object_name);
        EXPECT_TRUE(clone->HasComponent<Transform>()) << c.archetype;
    }
    EXPECT_TRUE(factory.m_archetypes.at("camera")->HasComponent<Camera>());
    // The particle archetype draws with the "instanced" shader and a four-vertex model.
    GameObject* particle = factory.m_archetypes.at("particle_test");
    EXPECT_EQ(particle->GetComponent<Render>()->m_shader, "instanced");
    EXPECT_EQ(particle->GetComponent<iModel>()->m_vertices.size(), 4u);
}
