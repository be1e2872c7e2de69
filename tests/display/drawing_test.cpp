// What a frame shows, read back from the back buffer: pass order, tint and
// alpha, the background's repeat, lines, text, the crosshair, the camera's
// view; and the animation strips, the light upload and the capped stores.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/factory.h"
#include "core/gameobj.h"
#include "game/gametypes.h"
#include "glcontext.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/colliderholder.h"
#include "physics/collidersystem.h"
#include "physics/transform.h"
#include "fakewindow.h"
#include "platform/windowsystem.h"
#include "testsupport.h"
#include "ui/uielement.h"

using namespace VelkEngine;

namespace {

// A 640 x 360 window: one pixel is three world units, the centre is (320, 180).
class DrawingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        factory.Initialize();  // creator 0 and the factory's own component types
        GameObjFactory::RegisterComponent<Transform>("Transform");
        GameObjFactory::RegisterComponent<Camera>("Camera");
        GameObjFactory::RegisterComponent<Player>("Player");
        GameObjFactory::RegisterComponent<EnvironmentDamage>("EnvironmentDamage");
        testing::internal::CaptureStdout();
        render.Initialize();
        testing::internal::GetCapturedStdout();
    }

    // A live object at world (x, y) of size w x h with a white sprite of colour.
    GameObject* Sprite(float x, float y, float w, float h, std::array<float, 4> colour,
                       const std::string& texture = "default") {
        GameObject* object = factory.CreateGameObject(0);  // Transform and Render
        GameObject::AddComponent<iModel>(object);
        Transform* t = object->GetComponent<Transform>();
        t->m_world_pos = MakeVector3D(x, y, 1.0f);
        t->m_local_pos = t->m_world_pos;
        t->m_world_scale = MakeVector3D(w, h, 1.0f);
        Render* r = object->GetComponent<Render>();
        r->m_colour.assign(colour.begin(), colour.end());
        r->m_tex = texture;
        return object;
    }

    // World point to back-buffer pixel (y up), with the view at the origin.
    static std::array<std::uint8_t, 4> At(float world_x, float world_y) {
        return VelkTest::ReadPixel(320 + static_cast<int>(world_x / 3.0f), 180 + static_cast<int>(world_y / 3.0f));
    }

    // The whole back buffer, read after a frame to compare two ways of drawing it.
    static std::vector<std::uint8_t> ReadBack() {
        std::vector<std::uint8_t> pixels(640 * 360 * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 640, 360, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    VelkTest::TestGLContext gl{640, 360};
    GameObjFactory factory;
    RenderSystem render;
};

using Pixel = std::array<std::uint8_t, 4>;

bool Near(const Pixel& p, int r, int g, int b) {
    auto close = [](int a, int e) { return a >= e - 12 && a <= e + 12; };
    return close(p[0], r) && close(p[1], g) && close(p[2], b);
}

// True when a pixel within two pixels of world (x, y) has the colour: one
// pixel wide lines land on either side of their exact position.
bool NearAround(float world_x, float world_y, int r, int g, int b) {
    const int px = 320 + static_cast<int>(world_x / 3.0f), py = 180 + static_cast<int>(world_y / 3.0f);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (Near(VelkTest::ReadPixel(px + dx, py + dy), r, g, b)) return true;
    return false;
}

}  // namespace

TEST_F(DrawingTest, LaterPassesCoverEarlierOnesAndColourTints) {
    // Listed first but drawn later: objects come after environment pieces.
    Sprite(0, 0, 600, 600, {1, 0, 0, 1});
    GameObject* environment = Sprite(0, 0, 900, 900, {0, 0, 1, 1});
    GameObject::AddComponent<EnvironmentDamage>(environment);
    // The HUD (a child of the camera object) covers the world.
    GameObject* camera = factory.CreateGameObject(0);
    GameObject::AddComponent<Camera>(camera);
    camera->GetComponent<Render>()->m_visible = false;
    GameObject* hud = Sprite(-120, 0, 90, 90, {0, 1, 0, 1});
    hud->m_parent = camera;
    // Half-transparent red over the white background.
    Sprite(600, 300, 150, 150, {1, 0, 0, 0.5f});

    render.Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(At(150, 0), 255, 0, 0));     // object over environment
    EXPECT_TRUE(Near(At(400, 0), 0, 0, 255));     // environment beyond the object
    EXPECT_TRUE(Near(At(-120, 0), 0, 255, 0));    // HUD over the object
    EXPECT_TRUE(Near(At(600, 300), 255, 128, 128));  // alpha blends with the background
    EXPECT_TRUE(Near(At(-800, 400), 255, 255, 255));  // background: the first texture, unlit
    EXPECT_TRUE(render.m_lines.empty());
}

// A menu's sample of damaging ground (a UI element) lies on its page picture:
// it is drawn with the other objects, after the page, not before it as a
// level's ground is.
TEST_F(DrawingTest, MenuSampleOfGroundIsDrawnOverItsPage) {
    Sprite(0, 0, 900, 600, {1, 0, 0, 1});  // the page picture
    GameObjFactory::RegisterComponent<UIElement>("UIElement");
    GameObject* sample = Sprite(150, 0, 90, 90, {0, 0, 1, 1});
    GameObject::AddComponent<EnvironmentDamage>(sample);
    GameObject::AddComponent<UIElement>(sample);
    GameObject* ground = Sprite(-150, 0, 90, 90, {0, 1, 0, 1});
    GameObject::AddComponent<EnvironmentDamage>(ground);

    render.Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(At(150, 0), 0, 0, 255));   // the sample over the page
    EXPECT_TRUE(Near(At(-150, 0), 255, 0, 0));  // level ground stays under the objects
}

TEST_F(DrawingTest, CrosshairTurnsAtTheCursorOverEverything) {
    Sprite(0, 0, 300, 300, {0, 0, 1, 1});
    render.Update(1.0f / 60.0f);
    // The crosshair's ring, 22 of its 64 units from its centre, left and right.
    auto red_between = [](int from, int to) {
        for (int x = from; x <= to; ++x) {
            const Pixel p = VelkTest::ReadPixel(320 + x, 180);
            if (p[0] > 150 && p[2] < 100) return true;
        }
        return false;
    };
    EXPECT_TRUE(red_between(-9, -6));
    EXPECT_TRUE(red_between(6, 9));
    EXPECT_FALSE(red_between(12, 40));
    EXPECT_TRUE(Near(At(60, 60), 0, 0, 255));  // beyond the crosshair
    EXPECT_FLOAT_EQ(render.m_crosshair_angle, 0.3f);
}

TEST_F(DrawingTest, EveryFrameHidesTheSystemCursorUnderTheCrosshair) {
    auto platform = std::make_unique<Platform::FakeWindow>();
    Platform::FakeWindow* window = platform.get();
    WindowSystem windows(std::move(platform));
    render.Update(1.0f / 60.0f);
    render.Update(1.0f / 60.0f);
    EXPECT_EQ(std::count(window->calls.begin(), window->calls.end(), "HideCursor"), 2);
    EXPECT_EQ(window->calls.back(), "SwapBuffers");
}

TEST_F(DrawingTest, BackgroundRepeatsItsTextureAndTheViewFollowsTheActiveCamera) {
    render.m_background = "Crosshair";
    GameObject* camera = factory.CreateGameObject(0);
    GameObject::AddComponent<Camera>(camera);
    camera->GetComponent<Render>()->m_visible = false;
    Camera* c = camera->GetComponent<Camera>();
    Transform* t = camera->GetComponent<Transform>();

    // The background's crosshair bar (1920 units per repeat) 300 units right of a repeat's centre.
    for (float x : {0.0f, 1920.0f, -3840.0f}) {
        c->m_active = true;
        t->m_world_pos = MakeVector3D(x, 0.0f, 1.0f);
        render.Update(1.0f / 60.0f);
        EXPECT_TRUE(Near(At(300, 0), 255, 60, 60)) << x;
        EXPECT_TRUE(Near(At(300, 200), 0, 0, 0)) << x;  // transparent: the clear colour
        EXPECT_EQ(render.m_view_translation.x, -x);
    }
    // No active camera: the previous frame's view stays.
    c->m_active = false;
    t->m_world_pos = MakeVector3D(500.0f, 0.0f, 1.0f);
    render.Update(1.0f / 60.0f);
    EXPECT_EQ(render.m_view_translation.x, 3840.0f);
    // The offset (authored plus shake) moves the view.
    c->m_active = true;
    c->m_offset = MakeVector3D(0.0f, 100.0f, 0.0f);
    render.Update(1.0f / 60.0f);
    EXPECT_EQ(render.m_view_translation.x, -500.0f);
    EXPECT_EQ(render.m_view_translation.y, -100.0f);
}

TEST_F(DrawingTest, LinesLieWhereAndHowTheyAreSent) {
    DebugLine horizontal;
    horizontal.start = MakeVector3D(-600, -300, 1);
    horizontal.end = MakeVector3D(600, -300, 1);
    horizontal.width = 30;
    horizontal.green = 1.0f;
    horizontal.alpha = 1.0f;
    DebugLine vertical = horizontal;
    vertical.start = MakeVector3D(450, -150, 1);
    vertical.end = MakeVector3D(450, 300, 1);
    vertical.green = 0.0f;
    vertical.red = 1.0f;
    DrawLine first(horizontal), second(vertical);
    render.m_background = "Crosshair";  // a dark background under the lines
    render.HandleMessage(&first);
    render.HandleMessage(&second);
    render.Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(At(-450, -300), 0, 255, 0));  // yellow texture times green
    EXPECT_FALSE(Near(At(-450, -330), 0, 255, 0));
    EXPECT_TRUE(Near(At(450, 150), 255, 0, 0));  // yellow texture times red
    EXPECT_FALSE(Near(At(480, 150), 255, 0, 0));
    EXPECT_TRUE(render.m_lines.empty());  // drawn in one frame only
}

TEST_F(DrawingTest, TextDrawsItsGlyphsFromTheObjectsPosition) {
    render.m_background = "Crosshair";
    GameObject* label = factory.CreateGameObject(0);
    GameObject::AddComponent<Font>(label);
    label->GetComponent<Render>()->m_visible = false;
    Transform* t = label->GetComponent<Transform>();
    t->m_world_pos = MakeVector3D(-600.0f, -450.0f, 1.0f);
    t->m_local_pos = MakeVector3D(0.0f, 0.0f, 0.0f);
    t->m_world_scale = MakeVector3D(3.0f, 3.0f, 1.0f);
    Font* font = label->GetComponent<Font>();
    font->m_text = "II";
    font->m_colour = {1.0f, 1.0f, 0.0f, 1.0f};
    render.Update(1.0f / 60.0f);

    // The stems of both letters, found across the baseline row above (-600, -450).
    const Glyph& i = render.m_glyphs.at('I');
    int yellow_runs = 0;
    bool previous = false;
    for (int px = 120; px < 320; ++px) {
        const bool now = Near(VelkTest::ReadPixel(px, 180 - 150 + 20), 255, 255, 0);
        if (now && !previous) ++yellow_runs;
        previous = now;
    }
    EXPECT_EQ(yellow_runs, 2);
    // The second stem starts one advance after the first.
    const float first_stem = -600.0f + static_cast<float>(i.bearing_x) * 3.0f;
    EXPECT_TRUE(Near(At(first_stem + 6.0f, -390.0f), 255, 255, 0));
    EXPECT_TRUE(Near(At(first_stem + 6.0f + static_cast<float>(i.advance >> 6) * 3.0f, -390.0f), 255, 255, 0));
}

TEST_F(DrawingTest, TextFromGlyphLayersMatchesGlyphTexturesPixelForPixel) {
    ASSERT_NE(render.m_glyph_layers, 0u);
    render.m_background = "Crosshair";
    // Every printable character at scales that minify, keep and magnify the
    // glyphs, at fractional positions, in colours with alpha over the background.
    const float scales[3] = {0.37f, 1.0f, 2.6f};
    std::string all;
    for (char c = 32; c < 127; ++c) all += c;
    for (int k = 0; k < 3; ++k) {
        for (int line = 0; line < 3; ++line) {
            GameObject* label = factory.CreateGameObject(0);
            GameObject::AddComponent<Font>(label);
            label->GetComponent<Render>()->m_visible = false;
            Transform* t = label->GetComponent<Transform>();
            t->m_world_pos = MakeVector3D(-940.3f + 1.7f * k, 480.0f - 330.0f * k - 90.0f * line * scales[k], 1.0f);
            t->m_local_pos = MakeVector3D(0.0f, 0.0f, 0.0f);
            t->m_world_scale = MakeVector3D(scales[k], scales[k], 1.0f);
            Font* font = label->GetComponent<Font>();
            font->m_text = all.substr(static_cast<std::size_t>(line) * 32, 32);
            font->m_colour = {0.9f, 0.4f + 0.2f * k, 0.1f, 0.8f};
        }
    }
    auto frame = [] { return ReadBack(); };
    render.m_crosshair_angle = 0.0f;
    render.Update(1.0f / 60.0f);
    const std::vector<std::uint8_t> layered = frame();
    EXPECT_EQ(render.m_draw_calls, 9 + 2);  // a draw per string, the background and the crosshair

    const std::uint32_t layers = render.m_glyph_layers;
    render.m_glyph_layers = 0;  // one draw per glyph texture
    render.m_crosshair_angle = 0.0f;
    render.Update(1.0f / 60.0f);
    render.m_glyph_layers = layers;
    EXPECT_EQ(render.m_draw_calls, 3 * 95 + 2);  // the 95 glyphs three times
    EXPECT_TRUE(layered == frame());
}

TEST_F(DrawingTest, MovedTilesAndParticlesAreUploadedAgainAndDrawAtTheirNewPlace) {
    GameObject* tile = Sprite(-300, 0, 90, 90, {1, 0, 0, 1});
    tile->GetComponent<Render>()->m_tile = true;
    GameObject* particle = Sprite(300, 0, 90, 90, {0, 0, 1, 1});
    GameObject::AddComponent<Particle>(particle);
    particle->GetComponent<Render>()->m_shader = "instanced";
    particle->GetComponent<Render>()->m_tile = true;
    render.Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(At(-300, 0), 255, 0, 0));
    EXPECT_TRUE(Near(At(300, 0), 0, 0, 255));

    render.Update(1.0f / 60.0f);
    const std::size_t unchanged = render.m_bytes_uploaded;
    tile->GetComponent<Transform>()->m_world_pos.y = 240.0f;
    particle->GetComponent<Transform>()->m_world_pos.y = -240.0f;
    render.Update(1.0f / 60.0f);
    EXPECT_GT(render.m_bytes_uploaded, unchanged);
    EXPECT_TRUE(Near(At(-300, 240), 255, 0, 0));
    EXPECT_FALSE(Near(At(-300, 0), 255, 0, 0));
    EXPECT_TRUE(Near(At(300, -240), 0, 0, 255));
    EXPECT_FALSE(Near(At(300, 0), 0, 0, 255));
}

TEST_F(DrawingTest, SpawnStripOfFourFramesShowsEachFrameForItsSteps) {
    GameObject* unit = Sprite(0, 0, 100, 100, {1, 1, 1, 1});
    GameObject::AddComponent<Animation>(unit);
    GameObject::AddComponent<StateC>(unit);
    Animation* a = unit->GetComponent<Animation>();
    a->m_spawn_frames = 4;
    unit->GetComponent<StateC>()->m_state = "spawn";
    render.m_dt = 1.0f / 60.0f;
    std::vector<float> left_u;
    for (int call = 0; call < 12; ++call) {
        render.StepAnimation(*unit->GetComponent<Render>());
        left_u.push_back(render.m_quad_vertices[2].u);
    }
    const std::vector<float> expected = {0, 0, 0, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.75f, 0.75f, 0};
    EXPECT_EQ(left_u, expected);
    EXPECT_EQ(render.m_quad_vertices[0].u, 1.0f);  // the whole texture again
    EXPECT_EQ(unit->GetComponent<StateC>()->m_state, "default");

    // Frame counts whose f32 steps sum to just under 1 show one frame more.
    struct Case {
        std::uint32_t frames;
        int ticks;
    } cases[] = {{4, 4}, {12, 13}, {19, 20}, {5, 5}, {0, 1}};
    for (const Case& c : cases) {
        a->m_loop_frames = c.frames;
        a->m_time_per_frame = 0.0f;  // a tick every call
        a->m_timer = a->m_currStep = 0.0f;
        unit->GetComponent<StateC>()->m_state = "loop";
        int calls = 0;
        do {
            render.StepAnimation(*unit->GetComponent<Render>());
            ++calls;
        } while (a->m_currStep != 0.0f && calls < 100);
        EXPECT_EQ(calls, c.ticks) << c.frames;
    }
}

TEST_F(DrawingTest, DeathAndOnceEndDifferentlyForUnits) {
    GameObject* unit = Sprite(0, 0, 100, 100, {0.5f, 0.5f, 0.5f, 1});
    GameObject::AddComponent<Player>(unit);
    GameObject* prop = Sprite(0, 0, 100, 100, {0.5f, 0.5f, 0.5f, 1});
    for (GameObject* o : {unit, prop}) {
        GameObject::AddComponent<Animation>(o);
        GameObject::AddComponent<StateC>(o);
        o->GetComponent<Animation>()->m_once_frames = 1;
        o->GetComponent<Animation>()->m_death_frames = 1;
        o->GetComponent<Animation>()->m_time_per_frame = 0.0f;
        o->GetComponent<StateC>()->m_state = "once";
        render.StepAnimation(*o->GetComponent<Render>());
    }
    EXPECT_TRUE(unit->GetComponent<Render>()->m_visible);
    EXPECT_EQ(unit->GetComponent<Render>()->m_colour, (std::vector<float>{1, 1, 1, 1}));
    EXPECT_FALSE(prop->GetComponent<Render>()->m_visible);
    EXPECT_EQ(prop->GetComponent<Render>()->m_colour, (std::vector<float>{0, 0, 0, 0}));

    unit->GetComponent<StateC>()->m_state = "death";
    render.StepAnimation(*unit->GetComponent<Render>());
    EXPECT_EQ(unit->GetComponent<Render>()->m_colour, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_FALSE(unit->GetComponent<Render>()->m_visible);
    EXPECT_FALSE(unit->m_active);
    EXPECT_EQ(unit->GetComponent<StateC>()->m_state, "default");
}

TEST_F(DrawingTest, LightsSkipHiddenOnesAndStopAtTheShadersArray) {
    auto lit = [&](float x, bool visible) {
        GameObject* o = Sprite(x, 100, 10, 10, {1, 1, 1, 1});
        GameObject::AddComponent<Light>(o);
        o->GetComponent<Light>()->m_pos = MakeVector3D(0.0f, 50.0f, 0.0f);
        o->GetComponent<Render>()->m_visible = visible;
    };
    lit(100, true);
    lit(200, false);
    lit(300, true);
    auto read = [&](std::uint32_t program, const char* name, int components) {
        glUseProgram(program);
        float v[3] = {0, 0, 0};
        glGetUniformfv(program, glGetUniformLocation(program, name), v);
        return std::vector<float>(v, v + components);
    };
    auto size = [&](std::uint32_t program) {
        glUseProgram(program);
        int n = -1;
        glGetUniformiv(program, glGetUniformLocation(program, "size"), &n);
        return n;
    };
    render.UpdateLights();
    for (std::uint32_t program : {render.m_light_shader.program, render.m_instance_shader.program}) {
        EXPECT_EQ(size(program), 2);
        EXPECT_EQ(read(program, "lights[0].position", 3), (std::vector<float>{100, 150, 1}));
        EXPECT_EQ(read(program, "lights[1].position", 3), (std::vector<float>{300, 150, 1}));
        EXPECT_EQ(read(program, "lights[1].diffuseStr", 1), (std::vector<float>{0.8f}));
    }
    for (int i = 0; i < 40; ++i) lit(static_cast<float>(i), true);
    render.UpdateLights();
    EXPECT_EQ(size(render.m_light_shader.program), RenderSystem::kMaxLights);
}

TEST_F(DrawingTest, InstancedParticlesDrawInOneCallAndNeverOverrunTheirStore) {
    for (int i = 0; i < 3; ++i) {
        GameObject* p = Sprite(-300.0f + 300.0f * static_cast<float>(i), -300, 60, 60, {0, 0, 1, 1});
        GameObject::AddComponent<Particle>(p);
        p->GetComponent<Render>()->m_shader = "instanced";
        p->GetComponent<Render>()->m_tile = true;  // drawn by the tile pass too, not as an object
    }
    render.m_background = "Crosshair";
    render.DrawInstanced();  // a first frame without the view set up
    render.Update(1.0f / 60.0f);
    for (float x : {-300.0f, 0.0f, 300.0f}) EXPECT_TRUE(Near(At(x, -300), 0, 0, 255)) << x;
}

TEST_F(DrawingTest, CollisionDebugOverlayOutlinesTheTreeAndTheCollidersByContact) {
    const std::string info = VelkTest::MakeTempDir("overlay") + "/CollisionInfo.json";
    VelkTest::WriteFile(info, R"({"str_grp": [], "int_grp": [], "str_bm": [], "int_bm": []})");
    ColliderSystem collision(info);
    collision.Initialize();
    render.m_background = "Crosshair";  // dark under the outlines

    // Two boxes turned by 45 degrees (their outlines are diamonds inside their
    // upright bounding boxes) and a circle.
    auto body = [&](float x, float y, const char* kind) {
        GameObject* o = Sprite(x, y, 150, 150, {0, 0, 1, 1});
        o->GetComponent<Transform>()->m_world_rotate = 45.0f;
        GameObject::AddComponent<ColliderHolder>(o);
        o->GetComponent<ColliderHolder>()->SetColliderType(kind);
        o->GetComponent<ColliderHolder>()->m_collider->Update(*o->GetComponent<Transform>());
        return o;
    };
    GameObject* touching = body(-450, 225, "Box");
    GameObject* apart = body(450, 225, "Box");
    GameObject* circle = body(450, -225, "Circle");
    collision.m_quadtree.Reset(0, MakeVector3D(-900, -450, 1), MakeVector3D(900, 450, 1));
    collision.m_quadtree.Subdivide();

    CollisionManifold contact;
    contact.m_object_a = touching->m_index;
    contact.m_object_b = 999;
    contact.m_normal = MakeVector3D(0, 1, 0);
    contact.m_contacts = {MakeVector3D(-600, -300, 1)};
    CollidedObjects message({contact});

    // Switched off: the message is ignored and nothing is outlined.
    render.HandleMessage(&message);
    EXPECT_TRUE(render.m_timed_lines.empty());
    EXPECT_TRUE(render.m_collided_ids.empty());
    render.Update(1.0f / 60.0f);
    EXPECT_FALSE(NearAround(-900, 300, 255, 255, 0));
    EXPECT_FALSE(NearAround(450 + 53, 225 + 53, 255, 0, 0));

    render.m_debug_draw = true;
    render.HandleMessage(&message);
    ASSERT_EQ(render.m_timed_lines.size(), 1u);
    EXPECT_EQ(render.m_timed_lines[0].end.y, -200.0f);  // 100 units along the normal
    EXPECT_EQ(render.m_collided_ids, (std::vector<std::uint32_t>{touching->m_index, 999}));
    render.Update(1.0f / 60.0f);

    // The quadtree: the root's edge and its children's inner edges, yellow.
    EXPECT_TRUE(NearAround(-900, 300, 255, 255, 0));
    EXPECT_TRUE(NearAround(0, 300, 255, 255, 0));
    EXPECT_TRUE(NearAround(-700, 0, 255, 255, 0));
    // The sprite outlines: white while touching, red otherwise; none for a circle.
    EXPECT_TRUE(NearAround(-450 + 53, 225 + 53, 255, 255, 255));
    EXPECT_TRUE(NearAround(450 + 53, 225 + 53, 255, 0, 0));
    EXPECT_FALSE(NearAround(-450 + 53, 225 + 53, 255, 0, 0));
    EXPECT_FALSE(NearAround(450 + 53, -225 + 53, 255, 0, 0));
    // The bounding boxes, yellow, centred on each object.
    for (GameObject* o : {touching, apart, circle}) {
        const Vector3D& min = o->GetComponent<ColliderHolder>()->m_collider->m_aabb_min;
        const Vector3D& at = o->GetComponent<Transform>()->m_world_pos;
        EXPECT_TRUE(NearAround(min.x, at.y + 20, 255, 255, 0)) << o->m_index;
        EXPECT_TRUE(NearAround(2 * at.x - min.x, at.y - 20, 255, 255, 0)) << o->m_index;
    }
    // The contact normal lives on as a timed line; the contacts of the step do not.
    EXPECT_EQ(render.m_timed_lines.size(), 1u);
    EXPECT_TRUE(render.m_collided_ids.empty());
}

TEST_F(DrawingTest, BatchedTilesDrawTheSamePixelsInTheSameOrderAsSingleTiles) {
    // Overlapping, turned, half-transparent tiles of two programs, textures and
    // colours over the lit background, and one lit by a light: a run of equal
    // tiles is broken by a different one between them.
    struct TileCase {
        float x, y, size, degrees;
        std::array<float, 4> colour;
        const char* texture;
        const char* shader;
    } tiles[] = {
        {0, 0, 300, 30, {1, 0, 0, 1}, "default", "default"},
        {100, 50, 300, 10, {0, 0, 1, 0.5f}, "default", "default"},
        {150, 100, 200, 0, {1, 0, 0, 1}, "default", "default"},
        {200, 120, 90, 0, {1, 0, 0, 1}, "default", "default"},
        {-300, -200, 240, 45, {1, 1, 1, 1}, "default", "lit"},
        {-200, -150, 240, 0, {1, 1, 1, 0.7f}, "yellow", "lit"},
        {-600, 200, 120, 0, {0, 1, 0, 1}, "Crosshair", "default"},
    };
    for (const TileCase& c : tiles) {
        GameObject* o = Sprite(c.x, c.y, c.size, c.size, c.colour, c.texture);
        o->GetComponent<Transform>()->m_world_rotate = c.degrees;
        o->GetComponent<Render>()->m_tile = true;
        o->GetComponent<Render>()->m_shader = c.shader;
    }
    GameObject* lamp = Sprite(-250, -180, 1, 1, {1, 1, 1, 1});
    lamp->GetComponent<Render>()->m_visible = false;
    GameObject::AddComponent<Light>(lamp);

    auto frame = [&] {
        render.Update(1.0f / 60.0f);
        return ReadBack();
    };
    const auto batched = frame();
    const std::uint32_t batched_calls = render.m_draw_calls;
    // Programs without batched placement draw every tile alone.
    render.m_default_shader.at.batched = -1;
    render.m_light_shader.at.batched = -1;
    const auto single = frame();
    // Batched: six runs, and the two opaque ones once more where they keep
    // the background from being shaded; alone: seven tiles.
    EXPECT_EQ(batched_calls, render.m_draw_calls + 1);
    EXPECT_TRUE(batched == single);
    EXPECT_TRUE(Near(At(150, 100), 255, 0, 0));  // the later red tile over the blue one
}

// An opaque background and opaque tile runs are drawn with blending off:
// the same bytes as blending them over what lies below.
TEST_F(DrawingTest, OpaqueBackgroundAndTilesDrawWithoutBlendingTheSamePixels) {
    render.m_background = "BG_Level01";
    GameObject* wall = Sprite(-200, 0, 300, 300, {1, 1, 1, 1}, "Tile_Wall");
    wall->GetComponent<Transform>()->m_world_rotate = 30.0f;
    wall->GetComponent<Render>()->m_tile = true;
    Sprite(-100, 50, 200, 200, {1, 0, 0, 0.5f});  // a sprite blended over both
    auto frame = [&] {
        render.m_keep_static_layer = false;
        render.m_crosshair_angle = 0.0f;
        render.Update(1.0f / 60.0f);
        return ReadBack();
    };
    const auto unblended = frame();
    // Both textures are opaque; marked otherwise, they are blended.
    for (const char* key : {"BG_Level01", "Tile_Wall"}) {
        const std::uint32_t position = render.m_textures.at(key);
        ASSERT_TRUE(render.m_texture_opaque[position]) << key;
        render.m_texture_opaque[position] = false;
    }
    EXPECT_TRUE(frame() == unblended);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));  // blending is back on for what follows
}

TEST_F(DrawingTest, UnlitFramesAndMagnifiedBackgroundsDrawWhatTheLitProgramAndMipmapsDraw) {
    // Lit sprites, half transparent and turned, over a background that is
    // magnified (the crosshair, 64 texels per 1920 units) or shrunk (a level
    // background, 960 texels per 1920 units, at three units a pixel).
    for (int i = 0; i < 4; ++i) {
        GameObject* o = Sprite(-450.0f + 300.0f * i, 40.0f * i, 200, 140, {1, 0.8f, 0.6f, 0.5f + 0.15f * i},
                               i % 2 == 0 ? "Unit_Player" : "Tile_Wall");
        o->GetComponent<Transform>()->m_world_rotate = 25.0f * i;
        o->GetComponent<Render>()->m_shader = "lit";
        o->GetComponent<Render>()->m_tile = i == 3;
    }
    auto frame = [&] {
        render.m_crosshair_angle = 0.0f;
        render.Update(1.0f / 60.0f);
        return ReadBack();
    };
    const std::uint32_t unlit = render.m_unlit_shader.program, sampler = render.m_base_level_sampler;
    ASSERT_NE(unlit, 0u);
    ASSERT_NE(sampler, 0u);
    for (const char* background : {"Crosshair", "BG_Level01"}) {
        render.m_background = background;
        const auto fast = frame();
        render.m_unlit_shader.program = 0;
        render.m_base_level_sampler = 0;
        const auto full = frame();
        render.m_unlit_shader.program = unlit;
        render.m_base_level_sampler = sampler;
        EXPECT_TRUE(fast == full) << background;
    }
    // A lit light shades the lit sprites again.
    const Pixel unlit_pixel = At(-450, 0);
    GameObject::AddComponent<Light>(Sprite(600, -150, 1, 1, {1, 1, 1, 1}));
    frame();
    EXPECT_EQ(render.m_lit_lights, 1);
    EXPECT_NE(At(-450, 0), unlit_pixel);
}

// The background and tiles are kept from a frame that drew them only while
// nothing they show changed: a frame that copies them equals a frame that
// draws them, and after each change the frame shows the change.
TEST_F(DrawingTest, KeptBackgroundAndTilesGiveWayToEveryChangeTheyShow) {
    render.m_background = "BG_Menu";
    GameObject* camera = factory.CreateGameObject(0);
    GameObject::AddComponent<Camera>(camera);
    camera->GetComponent<Render>()->m_visible = false;
    camera->GetComponent<Camera>()->m_active = true;
    // Opaque, half-transparent and lit tiles, and a half-transparent sprite
    // over them that blends with whatever lies below.
    GameObject* wall = Sprite(-300, 0, 300, 300, {1, 1, 1, 1}, "Tile_Wall");
    GameObject* glass = Sprite(0, 100, 300, 200, {0, 0, 1, 0.5f}, "default");
    GameObject* lit = Sprite(300, -100, 300, 300, {1, 1, 1, 1}, "Tile_Floor");
    lit->GetComponent<Render>()->m_shader = "lit";
    for (GameObject* tile : {wall, glass, lit}) tile->GetComponent<Render>()->m_tile = true;
    Sprite(-150, -50, 200, 200, {1, 0, 0, 0.5f});
    GameObject* lamp = Sprite(200, -100, 1, 1, {1, 1, 1, 1});

    // The back buffer holds no promise after a swap: every frame starts on
    // leftovers (magenta, depth 0), which a frame that copies its layer over
    // the whole window without clearing first must hide as well.
    render.m_drawable_size = glm::ivec2(640, 360);
    auto frame = [&](bool keep) {
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClearDepth(0.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
        render.m_keep_static_layer = keep;
        render.m_crosshair_angle = 0.0f;
        render.Update(1.0f / 60.0f);
        return ReadBack();
    };
    // Other pixels under the key "Tile_Metal": the texture paths read from a
    // working folder of the test's own, whose texture folder links to every
    // shipped texture but holds a copy of Crosshair.png as Tile_Metal.png (the
    // keys come from the paths, so the paths stay as they are). The folder is
    // removed at the end, however the test ends.
    namespace fs = std::filesystem;
    struct OtherTextures {
        const fs::path data = fs::current_path();
        const fs::path folder = VelkTest::MakeTempDir("layer_textures");
        ~OtherTextures() {
            std::error_code ignored;
            fs::current_path(data, ignored);
            fs::remove_all(folder, ignored);
        }
    } other;
    fs::create_directories(other.folder / "Resources/Textures");
    for (const fs::directory_entry& entry : fs::directory_iterator("Resources/Textures"))
        if (entry.path().filename() != "Tile_Metal.png")
            fs::create_symlink(other.data / entry.path(), other.folder / entry.path());
    fs::copy_file("Resources/Textures/Crosshair.png", other.folder / "Resources/Textures/Tile_Metal.png");
    // Two frames alike keep the layer; the third copies it, to the byte.
    frame(true);
    frame(true);
    const auto first_copy = frame(true);
    EXPECT_TRUE(render.m_static_layer_copied);
    EXPECT_TRUE(first_copy == frame(false));

    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"camera moves", [&] { camera->GetComponent<Transform>()->m_world_pos.x += 30.0f; }},
        {"camera shakes nearer", [&] { camera->GetComponent<Camera>()->m_offset.z = 40.0f; }},
        {"tile moves", [&] { wall->GetComponent<Transform>()->m_world_pos.y += 60.0f; }},
        {"tile turns", [&] { glass->GetComponent<Transform>()->m_world_rotate = 20.0f; }},
        {"tile changes colour", [&] { glass->GetComponent<Render>()->m_colour = {0, 1, 0, 0.5f}; }},
        {"tile changes texture", [&] { wall->GetComponent<Render>()->m_tex = "Tile_Metal"; }},
        {"tile is hidden", [&] { glass->GetComponent<Render>()->m_visible = false; }},
        {"a light is lit", [&] { GameObject::AddComponent<Light>(lamp); }},
        {"the light moves", [&] { lamp->GetComponent<Transform>()->m_world_pos.x = -200.0f; }},
        {"background changes", [&] { render.m_background = "Crosshair"; }},
        {"textures load again from other files",
         [&] {
             fs::current_path(other.folder);
             testing::internal::CaptureStdout();
             render.LoadTexture();
             testing::internal::GetCapturedStdout();
             fs::current_path(other.data);
         }},
        {"viewport shrinks", [&] { glViewport(0, 0, 320, 180); }},
    };
    for (const Change& change : changes) {
        frame(true);
        frame(true);
        const auto copied = frame(true);
        ASSERT_TRUE(render.m_static_layer_copied) << change.what;
        // The first frame after the change draws its layer anew.
        change.apply();
        const auto kept = frame(true);
        EXPECT_FALSE(render.m_static_layer_copied) << change.what;
        const auto drawn = frame(false);
        EXPECT_TRUE(kept == drawn) << change.what;
        EXPECT_FALSE(drawn == copied) << change.what;  // the change shows
    }
    // A layer kept in a viewport smaller than the window, in its corner and
    // away from its edges: the rest of the window is still cleared, and the
    // kept rows come back where they were, the right way up.
    for (const glm::ivec4& viewport : {glm::ivec4(0, 0, 320, 180), glm::ivec4(100, 60, 320, 180)}) {
        glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
        frame(true);
        frame(true);
        const auto small = frame(true);
        EXPECT_TRUE(render.m_static_layer_copied);
        EXPECT_TRUE(small == frame(false)) << viewport.x;
    }
    glViewport(0, 0, 640, 360);
}
