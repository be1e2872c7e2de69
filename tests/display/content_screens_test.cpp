// Pictures of the shipped screens, compared with stored references so that a
// change of art or layout is a deliberate one. Each scene is loaded from
// data/ with the real component readers and drawn by the real render system
// with the textures of graphics.json; the pictures and buttons a screen shows
// are switched on as the screen's elements and buttons show them, without
// running any logic, so the picture depends on the content alone.
//
// A missing or changed reference fails the test and writes the new picture
// to a temporary folder; with VELK_UPDATE_REFERENCES=1 the pictures are
// written to tests/display/reference/ instead. The tests run in data/ or in
// the build's copy of it (build/testdata).
#include <GL/glew.h>
#include <gtest/gtest.h>

// The image writer is a third-party single header: its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "core/factory.h"
#include "core/gameobj.h"
#include "core/jsonunserializer.h"
#include "core/logicsystem.h"
#include "core/objectsfile.h"
#include "glcontext.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "testsupport.h"

using namespace VelkEngine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;
// The reference folder, seen from data/ or from build/testdata.
std::string ReferenceDir() {
    for (const char* candidate : {"../tests/display/reference/", "../../tests/display/reference/"})
        if (fs::is_directory(candidate)) return candidate;
    return "../tests/display/reference/";
}
const std::string kLevels = "Level Editor/Levels/";

std::string StringMember(const std::string& path, const std::string& key) {
    JsonUnserializer file;
    file.Open(path);
    file.Parse();
    std::string out;
    if (const JsonValue* m = FindMember(file.Root(), key))
        if (m->IsString()) out = m->GetString();
    return out;
}

// What the objects file says of one object: its button's screen and its
// element's name (empty without them). The records are walked in the order
// the loader creates objects (each object before its children), so the i-th
// record describes the i-th live object of the scene.
struct Record {
    std::string usable;   // Button "m_usable_state"
    std::string element;  // UIElement "m_ui_element_name"
    bool button = false;
};

void WalkRecords(const JsonValue& object, std::vector<Record>& out) {
    Record r;
    if (const JsonValue* b = FindMember(object, "Button")) {
        r.button = true;
        if (const JsonValue* m = FindMember(*b, "m_usable_state")) r.usable = m->GetString();
    }
    if (const JsonValue* e = FindMember(object, "UIElement"))
        if (const JsonValue* m = FindMember(*e, "m_ui_element_name")) r.element = m->GetString();
    out.push_back(r);
    if (const JsonValue* childs = FindMember(object, "Childs"))
        for (const JsonValue& c : childs->GetArray()) WalkRecords(c, out);
}

std::vector<Record> Records(const std::string& path) {
    JsonUnserializer file;
    file.Open(path);
    file.Parse();
    std::vector<Record> out;
    if (const JsonValue* list = FindMember(file.Root(), "GameObjFactory"))
        for (const JsonValue& o : list->GetArray()) WalkRecords(o, out);
    return out;
}

// Which screens show an element of the given name (the elements' own rules
// in one table); "*" shows it on every screen.
using Screens = std::set<std::string>;

const std::map<std::string, Screens>& ShownOn() {
    static const std::map<std::string, Screens> table = {
        {"ui_energy", Screens{"*"}},
        {"ui_weapon0_tex", Screens{"*"}},
        {"ui_weapon1_tex", Screens{"*"}},
        {"ui_turn", Screens{"ui_default"}},
        {"ui_font", Screens{"ui_default"}},
        {"ui_weapon0_font", Screens{"ui_default"}},
        {"ui_weapon1_font", Screens{"ui_default"}},
        {"ui_pause_fade", Screens{"ui_pause", "ui_options", "ui_how_to_play", "ui_pause_glossary", "ui_pause_credits",
                           "ui_quit_confirm", "ui_quit_mainmenu_confirm", "ui_level_end"}},
        {"ui_splash", Screens{"ui_pause", "ui_options", "ui_how_to_play", "ui_pause_credits"}},
        {"ui_pause", Screens{"ui_pause"}},
        {"ui_options_options", Screens{"ui_options"}},
        {"ui_options_music", Screens{"ui_options"}},
        {"ui_options_sfx", Screens{"ui_options"}},
        {"ui_howtoplay", Screens{"ui_how_to_play"}},
        {"ui_pause_glossary", Screens{"ui_pause_glossary"}},
        {"ui_pause_credits", Screens{"ui_pause_credits"}},
        {"ui_quit", Screens{"ui_quit_confirm"}},
        {"ui_quit_menu", Screens{"ui_quit_mainmenu_confirm"}},
        {"menu_title", Screens{"menu_default"}},
        {"menu_quit_fade", Screens{"menu_quit"}},
        {"menu_splash", Screens{"menu_howtoplay", "menu_credits"}},
        {"menu_howtoplay", Screens{"menu_howtoplay"}},
        {"menu_glossary", Screens{"menu_glossary"}},
        {"menu_credits", Screens{"menu_credits"}},
        {"menu_levelselect_preview", Screens{"menu_level_select"}},
    };
    return table;
}

struct Shot;
void PrintTo(const Shot& shot, std::ostream* out);

struct Shot {
    std::string name;                 // reference file name without ".png"
    std::string scene;                // screen or level file below "Level Editor/Levels/"
    std::string screen;               // the UI screen shown ("" for the splash screen)
    bool page2 = false;               // the glossary's second page is open
    std::string end;                  // "victory" or "defeat" on the level-end screen
};

void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name; }

class ContentScreensTest : public testing::TestWithParam<Shot> {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        ASSERT_TRUE(fs::exists(kLevels)) << "run from the data folder";
        factory.Initialize();
        GameObjFactory::RegisterComponent<Transform>("Transform");
        GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
        for (const LogicTypeHooks& hooks : LogicTypeRegistration::All())
            if (hooks.register_component) hooks.register_component(hooks.name);
        // The category file is copied: the collision system writes it back at its end.
        const std::string info = VelkTest::MakeTempDir("screens") + "/CollisionInfo.json";
        fs::copy_file("Resources/CollisionInfo.json", info);
        testing::internal::CaptureStdout();
        colliders = std::make_unique<ColliderSystem>(info);
        render.Initialize();
        physics.Initialize();
        LoadArchetypeFolder("Resources/Archetypes/GameObjects");
        testing::internal::GetCapturedStdout();
    }

    // Loads a scene: its objects, its tiles and its background.
    void LoadScene(const std::string& file) {
        const std::string path = kLevels + file;
        const std::string objects = StringMember(path, "Objects");
        records = Records(objects);
        testing::internal::CaptureStdout();
        LoadLevelObjects(objects);
        const std::string background = StringMember(path, "Background");
        render.m_background = background.empty() ? "BG_Menu" : background;
        const std::string tiles = StringMember(path, "Tiles");
        if (!tiles.empty()) LoadLevelObjects(tiles);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find("Cant find Key"), std::string::npos) << printed.substr(0, 800);
    }

    GameObject* Find(const std::string& name) {
        for (GameObject* o : factory.m_objects)
            if (o->m_name == name) return o;
        return nullptr;
    }

    static void SetAlpha(GameObject* o, float a) {
        if (o && o->HasComponent<Render>()) o->GetComponent<Render>()->m_colour[3] = a;
    }
    static void MoveTo(GameObject* o, float x, float y) {
        if (o) o->GetComponent<Transform>()->m_local_pos = MakeVector3D(x, y, 1.0f);
    }

    // Shows what the screen shows, as the elements and buttons would.
    void ShowScreen(const Shot& shot) {
        const bool level = shot.screen.rfind("ui_", 0) == 0;
        ASSERT_LE(records.size(), factory.m_objects.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            GameObject* o = factory.m_objects[i];
            if (records[i].button) {
                const bool shown = records[i].usable == shot.screen;
                o->GetComponent<Render>()->m_visible = shown;
                if (shown) SetAlpha(o, 1.0f);
            }
            const std::string& name = records[i].element;
            if (name.empty()) continue;
            const auto found = ShownOn().find(name);
            if (found == ShownOn().end()) continue;
            const bool shown = found->second.count("*") || found->second.count(shot.screen);
            if (o->HasComponent<Render>()) o->GetComponent<Render>()->m_visible = shown;
            if (o->HasComponent<Font>()) o->GetComponent<Font>()->m_active = shown;
            if (level && shot.screen != "ui_default" && (name == "ui_energy" || name.find("_tex") != std::string::npos))
                SetAlpha(o, 0.3f);
        }
        // The glossary's second page: page picture, tabs and the three samples.
        if (shot.page2) {
            const std::string prefix = level ? "ui_pause_glossary" : "menu_glossary";
            Find(prefix + "_img")->GetComponent<Render>()->m_tex = "Glossary_Pg2Environment_B";
            Find(prefix + "_weapons")->GetComponent<Render>()->m_tex = "Glossary_WeaponsDefault";
            Find(prefix + "_enviro")->GetComponent<Render>()->m_tex = "Glossary_EnviroSelected";
            // The samples: the elements of the sample handler, switched on.
            for (std::size_t i = 0; i < records.size(); ++i)
                if (records[i].element.find("_glossary_anim") != std::string::npos) {
                    factory.m_objects[i]->SetActive(true);
                    factory.m_objects[i]->GetComponent<Render>()->m_visible = true;
                }
        }
        // The level end: backdrop, banner and buttons faded in; after a defeat
        // the next-level button is moved out of the view.
        if (!shot.end.empty()) {
            SetAlpha(Find("ui_pause_fade"), 1.0f);
            GameObject* banner = Find(shot.end == "victory" ? "ui_victory_banner" : "ui_defeat_banner");
            banner->GetComponent<Render>()->m_visible = true;
            SetAlpha(banner, 1.0f);
            if (shot.end == "defeat") {
                MoveTo(Find("ui_end_mainmenu"), 0, -190);
                MoveTo(Find("ui_end_restart"), 0, -70);
                MoveTo(Find("ui_end_gotonext"), 10000, -70);
            }
        }
        // The menu's title at rest and its five buttons faded in.
        if (shot.screen == "menu_default") {
            MoveTo(Find("game_logo"), 0, 200);
            for (const char* b : {"menu_play", "menu_howtoplay", "menu_glossary", "menu_quit", "menu_credits"}) {
                Find(b)->GetComponent<Render>()->m_visible = true;
                SetAlpha(Find(b), 1.0f);
            }
        }
        // The splash screen once its logos have run: the game logo and the prompt.
        if (shot.screen.empty()) {
            SetAlpha(Find("game_logo"), 1.0f);
            SetAlpha(Find("start"), 1.0f);
        }
    }

    std::vector<std::uint8_t> Draw() {
        physics.UpdateWorldTransforms();
        render.m_crosshair_angle = 0.0f;
        render.Update(1.0f / 60.0f);
        std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Rows from the top, as image files hold them; opaque.
        std::vector<std::uint8_t> image(pixels.size());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth * 4; ++x)
                image[(kHeight - 1 - y) * kWidth * 4 + x] = (x % 4 == 3) ? 255 : pixels[y * kWidth * 4 + x];
        return image;
    }

    VelkTest::TestGLContext gl{kWidth, kHeight};
    GameObjFactory factory;
    std::unique_ptr<ColliderSystem> colliders;
    PhysicsSystem physics;
    RenderSystem render;
    std::vector<Record> records;  // the scene's objects file, object by object
};

TEST_P(ContentScreensTest, MatchesItsReferencePicture) {
    const Shot& shot = GetParam();
    LoadScene(shot.scene);
    ShowScreen(shot);
    const std::vector<std::uint8_t> image = Draw();

    const std::string reference = ReferenceDir() + shot.name + ".png";
    if (const char* update = std::getenv("VELK_UPDATE_REFERENCES"); update && std::string(update) == "1") {
        ASSERT_TRUE(stbi_write_png(reference.c_str(), kWidth, kHeight, 4, image.data(), kWidth * 4));
        return;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* expected = stbi_load(reference.c_str(), &w, &h, &channels, 4);
    const std::string actual = VelkTest::MakeTempDir("screens") + "/" + shot.name + ".png";
    if (!expected || w != kWidth || h != kHeight) {
        stbi_write_png(actual.c_str(), kWidth, kHeight, 4, image.data(), kWidth * 4);
        if (expected) stbi_image_free(expected);
        FAIL() << "no usable reference " << reference << "; this picture is " << actual;
    }
    // Within tolerance: a small mean difference and few strongly different pixels.
    double sum = 0.0;
    int strong = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(static_cast<int>(image[i * 4 + c]) - static_cast<int>(expected[i * 4 + c]));
            sum += d;
            worst = std::max(worst, d);
        }
        strong += worst > 48;
    }
    stbi_image_free(expected);
    const double mean = sum / (kWidth * kHeight * 3.0);
    const bool same = mean <= 3.0 && strong <= kWidth * kHeight / 100;
    if (!same) stbi_write_png(actual.c_str(), kWidth, kHeight, 4, image.data(), kWidth * 4);
    EXPECT_TRUE(same) << "mean difference " << mean << ", " << strong << " pixels differ strongly; this picture is "
                      << actual;
}

// The crosshair (at the window's centre without a window) reads the shared
// quad after the glossary's animated samples drew their strip frames: it
// must look the same as over the page without them.
TEST_F(ContentScreensTest, CrosshairIsWholeAfterTheAnimatedSamples) {
    const Shot page2{"level01_glossary_environment", "Level01/Level01.json", "ui_pause_glossary", true, ""};
    LoadScene(page2.scene);
    ShowScreen(page2);
    const std::vector<std::uint8_t> with_samples = Draw();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].element.find("_glossary_anim") != std::string::npos)
            factory.m_objects[i]->GetComponent<Render>()->m_visible = false;
    const std::vector<std::uint8_t> without_samples = Draw();

    // The crosshair's 64 x 64 units around the centre: 16 x 16 pixels, and a
    // red ring among them.
    int differing = 0, red = 0;
    for (int y = kHeight / 2 - 8; y < kHeight / 2 + 8; ++y)
        for (int x = kWidth / 2 - 8; x < kWidth / 2 + 8; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(with_samples[i + c] - without_samples[i + c]));
            differing += worst > 24;
            red += without_samples[i] > 150 && without_samples[i + 1] < 110 && without_samples[i + 2] < 110;
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(differing, 0);
}

std::vector<Shot> Shots() {
    const std::string level = "Level01/Level01.json";
    std::vector<Shot> shots = {
        {"splash", "SplashScreen/SplashScreen.json", "", false, ""},
        {"menu_default", "MainMenu/MainMenu.json", "menu_default", false, ""},
        {"menu_level_select", "MainMenu/MainMenu.json", "menu_level_select", false, ""},
        {"menu_howtoplay", "MainMenu/MainMenu.json", "menu_howtoplay", false, ""},
        {"menu_glossary_weapons", "MainMenu/MainMenu.json", "menu_glossary", false, ""},
        {"menu_glossary_environment", "MainMenu/MainMenu.json", "menu_glossary", true, ""},
        {"menu_credits", "MainMenu/MainMenu.json", "menu_credits", false, ""},
        {"menu_quit", "MainMenu/MainMenu.json", "menu_quit", false, ""},
        {"level01_play", level, "ui_default", false, ""},
        {"level01_pause", level, "ui_pause", false, ""},
        {"level01_options", level, "ui_options", false, ""},
        {"level01_howtoplay", level, "ui_how_to_play", false, ""},
        {"level01_glossary_weapons", level, "ui_pause_glossary", false, ""},
        {"level01_glossary_environment", level, "ui_pause_glossary", true, ""},
        {"level01_credits", level, "ui_pause_credits", false, ""},
        {"level01_quit", level, "ui_quit_confirm", false, ""},
        {"level01_quit_to_menu", level, "ui_quit_mainmenu_confirm", false, ""},
        {"level01_victory", level, "ui_level_end", false, "victory"},
        {"level01_defeat", level, "ui_level_end", false, "defeat"},
        {"level02_play", "Level02/Level02.json", "ui_default", false, ""},
        {"level03_play", "Level03/Level03.json", "ui_default", false, ""},
        {"level04_play", "Level04/Level04.json", "ui_default", false, ""},
    };
    return shots;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ContentScreensTest, testing::ValuesIn(Shots()),
                         [](const testing::TestParamInfo<Shot>& info) { return info.param.name; });

}  // namespace
