// The main menu, loaded from screen files and stepped as the main loop steps
// it: the logo's slide, the buttons' fade, the theme and the greeting click,
// the launch of a chosen level, and the screen file loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "game/gamestates.h"
#include "ui/mainmenucontroller.h"
#include "uiscene.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

const char* const kMainButtons[] = {"menu_play", "menu_howtoplay", "menu_glossary", "menu_quit", "menu_credits"};

class MainMenuTest : public UIScene {
protected:
    // A menu root carrying the controller and a sound source, with the given children.
    ObjectBuilder MenuRoot(const std::vector<ObjectBuilder>& children) {
        return Record("MenuRoot",
                      {{"Transform", TransformAt(0, 0)}, {"AudioSource"}, {"MainMenuController"}}, children);
    }
    ObjectBuilder Logo(float y) { return Record("game_logo", {{"Transform", TransformAt(0, y)}, {"Render", RenderWith("Logo")}}); }
    ObjectBuilder MainButton(const std::string& name, float alpha) {
        return Record(name, {{"Transform", TransformAt(0, -100, 200, 80)}, {"Render", RenderWith(name, alpha, false)}});
    }
    void StartMenu(const std::vector<ObjectBuilder>& children) {
        Start();
        LoadScene(STATE_MAIN_MENU, {MenuRoot(children)});
    }
    MainMenuController* Controller() { return Get<MainMenuController>("MenuRoot"); }
    float LogoY() { return Get<Transform>("game_logo")->m_local_pos.y; }
};

}  // namespace

TEST_F(MainMenuTest, LogoSlidesToItsRestThenTheMainPageOpens) {
    const float dt = kFixedStep;
    // Above the rest height: put back at once.
    StartMenu({Logo(250.0f)});
    Step();
    EXPECT_EQ(LogoY(), 200.0f);
    EXPECT_EQ(Controller()->m_ui_screen, "menu_default");

    // At the rest height: one more climb, back to 200 in the next step.
    TearDown();
    SetUp();
    StartMenu({Logo(200.0f)});
    Step();
    EXPECT_EQ(LogoY(), 200.0f + 170.0f * dt);
    EXPECT_EQ(Controller()->m_ui_screen, "menu_slide");
    Step();
    EXPECT_EQ(LogoY(), 200.0f);
    EXPECT_EQ(Controller()->m_ui_screen, "menu_default");

    // Below: climbs at 170 per second until it passes 200.
    TearDown();
    SetUp();
    StartMenu({Logo(100.0f)});
    int steps = 0;
    while (Controller()->m_ui_screen == "menu_slide" && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 37);  // 36 climbs pass 200, the 37th step puts it back
    EXPECT_EQ(LogoY(), 200.0f);

    // Without a logo there is nothing to wait for.
    TearDown();
    SetUp();
    StartMenu({MainButton("menu_play", 0.0f)});
    Step();
    EXPECT_EQ(Controller()->m_ui_screen, "menu_default");
    EXPECT_TRUE(Controller()->m_logo_in_place);
    EXPECT_GT(AlphaOf("menu_play"), 0.0f);
}

TEST_F(MainMenuTest, ButtonsFadeToAlphaTwoAndStopWithTheFirstToArrive) {
    // From alpha 0 the five arrive after 30 increments and are clamped in the 31st step.
    std::vector<ObjectBuilder> children = {Logo(250.0f)};
    for (const char* name : kMainButtons) children.push_back(MainButton(name, 0.0f));
    StartMenu(children);
    Step(30);
    EXPECT_FALSE(Controller()->m_buttons_shown);
    EXPECT_GT(AlphaOf("menu_play"), 2.0f);
    EXPECT_TRUE(RenderOf("menu_play")->m_visible);
    Step();
    EXPECT_TRUE(Controller()->m_buttons_shown);
    for (const char* name : kMainButtons) EXPECT_EQ(AlphaOf(name), 2.0f) << name;

    // Mixed start alphas: the pass in which the first, in child order, is full ends the fade for all.
    TearDown();
    SetUp();
    StartMenu({Logo(250.0f), MainButton("menu_play", 0.0f), MainButton("menu_howtoplay", 1.0f),
               MainButton("menu_quit", 2.5f)});
    Step();
    EXPECT_TRUE(Controller()->m_buttons_shown);
    float one_step = 0.0f;
    one_step += 4.0f * kFixedStep;
    EXPECT_EQ(AlphaOf("menu_play"), one_step);
    EXPECT_EQ(AlphaOf("menu_howtoplay"), 1.0f + 4.0f * kFixedStep);
    EXPECT_EQ(AlphaOf("menu_quit"), 2.0f);
    EXPECT_FALSE(RenderOf("menu_quit")->m_visible);  // already full: its visibility is left as stored
    Step(5);
    EXPECT_EQ(AlphaOf("menu_play"), one_step);
}

TEST_F(MainMenuTest, ThemeAlwaysAndTheClickOnlyAfterTheSplashScreen) {
    struct Case {
        bool from_splash;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {true, {"button_click.ogg", "maintheme01.ogg"}},
        {false, {"maintheme01.ogg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from_splash);
        TearDown();
        SetUp();
        g_menu_click_on_enter = c.from_splash;
        StartMenu({Logo(100.0f)});
        Step();
        EXPECT_EQ(PlayRequests("MenuRoot"), c.requests);
        EXPECT_EQ(g_menu_click_on_enter, c.from_splash);  // read, not cleared
    }
}

TEST_F(MainMenuTest, SelectedLevelStartsAtTheNextUpdate) {
    StartMenu({Logo(100.0f)});
    Step();
    Controller()->SelectLevel("Level Editor/Levels/Level03/Level03.json");
    EXPECT_EQ(RequestedState(), STATE_MAIN_MENU);
    Step();
    EXPECT_EQ(g_current_level_path, "Level Editor/Levels/Level03/Level03.json");
    EXPECT_EQ(RequestedState(), STATE_DEFAULT);
    EXPECT_TRUE(g_factory->m_objects.empty());
    Step();
    EXPECT_EQ(CurrentState(), STATE_DEFAULT);
    EXPECT_EQ(play_state->loads, 1);
}

TEST_F(MainMenuTest, GlossarySamplesStartSwitchedOff) {
    StartMenu({Logo(100.0f), Record("EnvDamage", {{"Transform", TransformAt(0, 0)}, {"Render", RenderWith("E")}}),
               Record("EnvOther", {{"Transform", TransformAt(0, 0)}, {"Render", RenderWith("E")}})});
    Step();
    EXPECT_FALSE(Object("EnvDamage")->m_active);
    EXPECT_TRUE(Object("EnvOther")->m_active);
}

TEST_F(MainMenuTest, ScreenFileWithoutAKeyIsReportedAndLoadsWhatItCan) {
    Start();
    render->m_background = "old";
    WriteFile("scene.json", ObjectsFile({MenuRoot({})}));

    WriteFile("no_background.json", R"({"Objects": "scene.json"})");
    testing::internal::CaptureStdout();
    LoadMenuFile("no_background.json");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Cant find Key: Background\n"), std::string::npos) << out;
    EXPECT_EQ(render->m_background, "");
    EXPECT_NE(Get<MainMenuController>("MenuRoot"), nullptr);

    g_factory->DestroyAll();
    WriteFile("no_objects.json", R"({"Background": "Menu_BG"})");
    testing::internal::CaptureStdout();
    LoadMenuFile("no_objects.json");
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Cant find Key: Objects\n"), std::string::npos) << out;
    EXPECT_TRUE(g_factory->m_objects.empty());
    EXPECT_EQ(render->m_background, "Menu_BG");

    // Missing files are reported, never fatal.
    WriteFile("lost_objects.json", R"({"Objects": "nowhere.json", "Background": "B"})");
    testing::internal::CaptureStdout();
    LoadMenuFile("lost_objects.json");
    LoadMenuFile("no_such_screen.json");
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("nowhere.json file not found\n"), std::string::npos) << out;
    EXPECT_NE(out.find("no_such_screen.json file not found\n"), std::string::npos) << out;
    EXPECT_TRUE(g_factory->m_objects.empty());
}

// The player's road: the splash screen, a click to skip each logo and enter
// the menu, the title slide, "play", then a level button, which starts the
// play state on that level.
TEST_F(MainMenuTest, PlayerGoesFromTheSplashScreenThroughTheMenuToALevel) {
    const auto logo = [](const std::string& name) {
        return Record(name, {{"Transform", TransformAt(0, 40, 900, 400)}, {"Render", RenderWith(name, 0.0f)}});
    };
    WriteScreen(kSplashScreenFile, {Record("Splash", {{"Transform", TransformAt(0, 0)}, {"SplashController"}},
                                           {logo("mirel_logo"), logo("team_logo"), logo("game_logo"), logo("start")})});
    const auto button = [](const std::string& name, const std::string& screen, float y, float alpha) {
        return Record(name, {{"Transform", TransformAt(0, y, 420, 90)}, {"Render", RenderWith(name, alpha)},
                             {"AudioSource"}, {"Button", ButtonWith(name, screen)}});
    };
    WriteScreen(kMainMenuScreenFile,
                {MenuRoot({Logo(-80.0f), button("menu_play", "menu_default", -20.0f, 0.0f),
                           button("menu_quit", "menu_default", -420.0f, 0.0f),
                           button("menu_level_01", "menu_level_select", 230.0f, 1.0f),
                           button("menu_level_02", "menu_level_select", 100.0f, 1.0f)})});
    Start();
    ASSERT_EQ(CurrentState(), STATE_SPLASH);

    // Four clicks, each released as the platform reports it: three skips, then the menu.
    MouseAt(0, 100);
    for (int i = 0; i < 4; ++i) {
        HoldLeft(true);
        Step();
        HoldLeft(false);
        fake->Inject(Platform::WindowEvent::MOUSE_UP, 0);
        Step();
    }
    ASSERT_EQ(CurrentState(), STATE_MAIN_MENU);
    Step();
    EXPECT_EQ(PlayRequests("MenuRoot"), (std::vector<std::string>{"button_click.ogg", "maintheme01.ogg"}));

    // While the title slides the main buttons do not act.
    MouseAt(0, -20);
    HoldLeft(true);
    Step();
    HoldLeft(false);
    Step();
    EXPECT_EQ(Controller()->m_ui_screen, "menu_slide");
    for (int i = 0; i < 300 && !Controller()->m_buttons_shown; ++i) Step();
    ASSERT_EQ(Controller()->m_ui_screen, "menu_default");
    ASSERT_TRUE(Controller()->m_buttons_shown);

    // "play", then level 2.
    HoldLeft(true);
    Step();
    HoldLeft(false);
    Step();
    EXPECT_EQ(Controller()->m_ui_screen, "menu_level_select");
    MouseAt(0, 100);
    Step();
    HoldLeft(true);
    Step();
    HoldLeft(false);
    Step();
    EXPECT_EQ(g_current_level_path, "Level Editor/Levels/Level02/Level02.json");
    EXPECT_EQ(RequestedState(), STATE_DEFAULT);
    Step();
    EXPECT_EQ(CurrentState(), STATE_DEFAULT);
    EXPECT_EQ(play_state->loads, 1);
}
