// The level-end buttons in a level played headless: where they stand after a
// victory, a defeat and a draw, their fade after the banner, and that they
// can be clicked only once their fade has begun; and the options screen's
// music switch, whose state outlives the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gamestates.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "gamefixture.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"
#include "platform/inputsystem.h"
#include "ui/audiooptions.h"
#include "ui/button.h"
#include "ui/buttonactions.h"
#include "uiscene.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

class LevelEndTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        m_saved_options = g_audio_options;
    }
    void TearDown() override {
        g_audio_options = m_saved_options;
        GameFixture::TearDown();
    }

    // The small level with more children under the controller's object.
    static std::string LevelWith(const std::vector<ObjectBuilder>& children) {
        ObjectBuilder level = SmallLevelRoot();
        level.ChildrenFirst(children);
        return ObjectsFile({level});
    }
    static ObjectBuilder EndButton(const std::string& name, float x, float alpha) {
        return Record(name, {{"Transform", TransformAt(x, -200, 200, 80)}, {"Render", RenderWith(name, alpha)},
                             {"AudioSource"}, {"Button", ButtonWith(name, "ui_level_end")}});
    }
    // The three level-end buttons at their file places, fading in from alpha 0.
    void LoadLevelWithEndButtons(float gotonext_alpha = 0.0f) {
        LoadLevel(LevelWith({EndButton("ui_end_mainmenu", -300, 0.0f), EndButton("ui_end_restart", 0, 0.0f),
                             EndButton("ui_end_gotonext", 300, gotonext_alpha)}));
    }
    // Ends the level with the given survivors, as the referee would see it.
    void EndLevel(bool player_alive, bool enemy_alive) {
        Get<Player>("Player1")->m_alive = player_alive;
        Get<Enemy>("Enemy1")->m_alive = enemy_alive;
        Controller()->m_ui_screen = "ui_level_end";
        Controller()->m_phase = PHASE_LEVEL_END;
    }
    Vector3D PlaceOf(const std::string& name) { return Get<Transform>(name)->m_local_pos; }
    float AlphaOf(const std::string& name) { return Get<Render>(name)->m_colour[3]; }
    // A left-button release over (x, y) at the next step.
    void ReleaseAt(float x, float y) {
        SetMouseWorld(MakeVector3D(x, y, 1.0f));
        Queue<MouseButton>(0u, false, MakeVector3D(0.0f, 0.0f, 1.0f));
        Step();
    }

private:
    AudioOptions m_saved_options;
};

}  // namespace

TEST_F(LevelEndTest, LostLevelMovesTheNextLevelButtonOutOfViewADrawCountsAsLost) {
    struct Case {
        const char* what;
        bool player_alive, enemy_alive;
        float mainmenu[2], restart[2], gotonext[2];
    };
    const Case cases[] = {
        {"victory", true, false, {-300, -200}, {0, -200}, {300, -200}},
        {"defeat", false, true, {0, -190}, {0, -70}, {10000, -70}},
        {"both sides gone", false, false, {0, -190}, {0, -70}, {10000, -70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadLevelWithEndButtons();
        EndLevel(c.player_alive, c.enemy_alive);
        Step();
        EXPECT_EQ(Controller()->m_ui_screen, "ui_level_end");
        const std::pair<const char*, const float*> places[] = {
            {"ui_end_mainmenu", c.mainmenu}, {"ui_end_restart", c.restart}, {"ui_end_gotonext", c.gotonext}};
        for (const auto& place : places) {
            EXPECT_EQ(PlaceOf(place.first).x, place.second[0]) << place.first;
            EXPECT_EQ(PlaceOf(place.first).y, place.second[1]) << place.first;
            EXPECT_TRUE(Get<Render>(place.first)->m_visible) << place.first;
        }
    }
}

TEST_F(LevelEndTest, ButtonsFadeInAfterTheBannerAndOnlyThenTakeClicks) {
    LoadLevelWithEndButtons(/*gotonext_alpha=*/0.0f);
    EndLevel(true, false);
    Get<Render>("ui_end_restart")->m_colour[3] = 1.0f;
    g_current_level_path = kLevel01Path;
    core.m_paused = true;  // Esc on the level-end screen pauses the game

    // Before the banner is in: invisible and not clickable.
    Step(10);
    ReleaseAt(300, -200);
    EXPECT_EQ(AlphaOf("ui_end_gotonext"), 0.0f);
    EXPECT_FALSE(Get<Button>("ui_end_gotonext")->m_hovered);
    EXPECT_EQ(g_current_level_path, kLevel01Path);

    // The banner is in: the fade begins at the next step and rises two units a second.
    Controller()->m_end_banner_done = true;
    Step();
    EXPECT_TRUE(Get<Button>("ui_end_gotonext")->m_fade_started);
    EXPECT_EQ(AlphaOf("ui_end_gotonext"), 0.0f);
    Step();
    EXPECT_EQ(AlphaOf("ui_end_gotonext"), 2.0f * kFixedStep);
    int steps = 1;
    while (!Get<Button>("ui_end_gotonext")->m_fade_done && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 31);  // 30 rises reach 1.0, the 31st step settles it
    EXPECT_EQ(AlphaOf("ui_end_gotonext"), 1.0f);
    EXPECT_EQ(AlphaOf("ui_end_restart"), 1.0f);  // already full: stays at 1.0

    // Now the release counts, paused or not: the next level, and the game runs again.
    ReleaseAt(300, -200);
    EXPECT_EQ(g_current_level_path, kLevel02Path);
    EXPECT_FALSE(core.m_paused);
}

TEST_F(LevelEndTest, MusicSwitchStateOutlivesTheLevel) {
    const ObjectBuilder music = Record("Music", {{"Transform", TransformAt(0, 0, 100, 100)}, {"Render", RenderWith("On")},
                                               {"Button", ButtonWith("ui_options_music", "ui_options")}});
    LoadLevel(LevelWith({music}));
    EXPECT_TRUE(Controller()->m_music_on);
    FindButtonAction("ui_options_music")(*Get<Button>("Music"));
    EXPECT_FALSE(Controller()->m_music_on);

    LoadLevel(LevelWith({music}));
    EXPECT_FALSE(Controller()->m_music_on);  // the music is still muted, and the next level says so
    FindButtonAction("ui_options_music")(*Get<Button>("Music"));
    EXPECT_TRUE(Controller()->m_music_on);
    EXPECT_TRUE(g_audio_options.music_on);
}
