// The graphics settings file: read, written and read back.
#include <gtest/gtest.h>

#include "core/factory.h"
#include "graphics/rendersystem.h"
#include "testsupport.h"

using namespace VelkEngine;

// Starts from the shipped settings, adds one texture and turns vsync on, then writes the result to
// a temporary folder. It checks that the keys appear in a fixed order in the written text, and
// that reading the file back prints nothing and gives the same values.
TEST(GraphicsSettings, SavedSettingsReadBackUnchanged) {
    const std::string path = VelkTest::MakeTempDir("graphics") + "/graphics.json";
    GraphicsSettings shipped;
    ReadGraphicsSettings(kGraphicsSettingsPath, shipped);
    // Without shipped textures, the list compared at the read-back would hold only the added
    // import and prove little about copying existing entries.
    ASSERT_FALSE(shipped.texture_paths.empty());

    GraphicsSettings settings = shipped;
    settings.texture_paths.push_back("Resources/Textures/Imported.png");  // an editor import
    settings.vsync = true;
    WriteGraphicsSettings(path, settings);

    const std::string text = VelkTest::ReadFile(path);
    const char* keys[] = {"texPath", "fontPath", "vshader", "fshader", "fontvshader", "fontfshader",
                          "instancevshader", "instancefshader", "lightvshader", "lightfshader", "vsync"};
    // Each key must be found after the one before it, so the written order is fixed. The quotes
    // around each key keep "vshader" from matching inside "fontvshader" or "instancevshader".
    std::size_t last = 0;
    for (const char* key : keys) {
        const std::size_t at = text.find(std::string("\"") + key + "\"");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key << " in order";
        last = at;
    }

    GraphicsSettings back;
    // Reading prints a "Cant find Key" line for each absent key, so empty captured output means
    // every key written was found.
    testing::internal::CaptureStdout();
    ReadGraphicsSettings(path, back);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(back.texture_paths, settings.texture_paths);
    EXPECT_EQ(back.texture_paths.back(), "Resources/Textures/Imported.png");
    EXPECT_EQ(back.font_path, settings.font_path);
    EXPECT_EQ(back.default_shader.vertex_path, settings.default_shader.vertex_path);
    EXPECT_EQ(back.font_shader.fragment_path, settings.font_shader.fragment_path);
    EXPECT_EQ(back.instance_shader.vertex_path, settings.instance_shader.vertex_path);
    EXPECT_EQ(back.light_shader.fragment_path, settings.light_shader.fragment_path);
    EXPECT_TRUE(back.vsync);

}

// Only the JSON literal true turns vsync on; the string "true" and the number 1 leave it false. No
// case has texPath or lightfshader, so each case must print both missing-key lines.
TEST(GraphicsSettings, MissingKeysAreNamedAndOnlyLiteralTrueTurnsVsyncOn) {
    const std::string dir = VelkTest::MakeTempDir("graphics");
    struct Case {
        const char* json;
        bool vsync;
    } cases[] = {
        {R"({"vsync": "true"})", false},
        {R"({"vsync": 1})", false},
        {R"({"vsync": true})", true},
        {R"({})", false},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same g.json before reading it.
        VelkTest::WriteFile(dir + "/g.json", c.json);
        GraphicsSettings settings;
        testing::internal::CaptureStdout();
        ReadGraphicsSettings(dir + "/g.json", settings);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(settings.vsync, c.vsync) << c.json;
        EXPECT_NE(printed.find("Cant find Key: texPath\n"), std::string::npos);
        EXPECT_NE(printed.find("Cant find Key: lightfshader\n"), std::string::npos);
        EXPECT_TRUE(settings.texture_paths.empty());
    }
}

TEST(GraphicsSettings, RenderSystemSavesWhatItHolds) {
    GameObjFactory factory;
    RenderSystem render;
    // Redirecting m_settings_path makes SaveGraphicsConfig write into the temporary folder instead
    // of the shipped file.
    render.m_settings_path = VelkTest::MakeTempDir("graphics") + "/graphics.json";
    GraphicsSettings settings;
    ReadGraphicsSettings(kGraphicsSettingsPath, settings);
    render.ApplySettings(settings);
    // The import is added to the render system after ApplySettings, so the check below shows that
    // the save writes the list the system holds, not the list it was given.
    render.m_texture_paths.push_back("Resources/Textures/Imported.png");
    render.SaveGraphicsConfig();
    GraphicsSettings back;
    ReadGraphicsSettings(render.m_settings_path, back);
    EXPECT_EQ(back.texture_paths, render.m_texture_paths);
    EXPECT_EQ(back.font_path, settings.font_path);
    EXPECT_EQ(back.vsync, settings.vsync);
}
