// The splash screen, loaded from its screen file and stepped as the main loop
// steps it: the three logos' exact timing, the blinking prompt, and key
// releases (sent through the window as the platform sends them) skipping
// logos and handing over to the main menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/gamestates.h"
#include "ui/splashcontroller.h"
#include "uiscene.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

ObjectBuilder Picture(const std::string& name, float alpha = 0.0f) {
    return Record(name, {{"Transform", TransformAt(0, 0, 100, 100)}, {"Render", RenderWith(name, alpha)}});
}

class SplashTest : public UIScene {
protected:
    // The splash scene: the controller's object with the three logos and the prompt.
    void StartSplash(float prompt_alpha = 0.0f, bool with_team_logo = true) {
        std::vector<ObjectBuilder> children = {Picture("mirel_logo"), Picture("game_logo"), Picture("start", prompt_alpha)};
        if (with_team_logo) children.insert(children.begin() + 1, Picture("team_logo"));
        WriteScreen(kSplashScreenFile, {Record("Splash", {{"Transform", TransformAt(0, 0)}, {"SplashController"}},
                                               children)});
        WriteScreen(kMainMenuScreenFile, {Record("MenuRoot", {{"MainMenuController"}})});
        Start();
        ASSERT_EQ(CurrentState(), STATE_SPLASH);
    }
    SplashController* Controller() { return Get<SplashController>("Splash"); }

    // Steps until done() holds; the number of steps taken (0 if it never does within limit).
    int StepsUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int step = 1; step <= limit; ++step) {
            Step();
            if (done()) return step;
        }
        return 0;
    }

    // Releases a key at every step until the main menu is the current state.
    int ReleasesUntilMenu() {
        int releases = 0;
        while (CurrentState() != STATE_MAIN_MENU && releases < 10) {
            ReleaseKey();
            ++releases;
            Step();
        }
        return releases;
    }
};

}  // namespace

TEST_F(SplashTest, LogosFadeInTurnWithExactStepCounts) {
    StartSplash();
    int step = 0;
    float first_peak = 0.0f;
    int first_turn = 0, first_done = 0, team_first_rise = 0, team_done = 0, game_done = 0, prompt_shown = 0,
        prompt_hidden = 0;
    while (step < 800) {
        ++step;
        Step();
        SplashController* c = Controller();
        first_peak = std::max(first_peak, AlphaOf("mirel_logo"));
        if (!first_turn && c->m_fading_out && !c->m_first_logo_done) first_turn = step;
        if (!first_done && c->m_first_logo_done) first_done = step;
        if (!team_first_rise && AlphaOf("team_logo") > 0.0f) team_first_rise = step;
        if (!team_done && c->m_team_logo_done) team_done = step;
        if (!game_done && c->m_game_logo_done) game_done = step;
        if (!prompt_shown && AlphaOf("start") == 1.0f) prompt_shown = step;
        if (prompt_shown && !prompt_hidden && AlphaOf("start") == 0.0f) prompt_hidden = step;
    }
    EXPECT_NEAR(first_peak, 1.0083f, 1e-4f);
    EXPECT_EQ(first_turn, 122);
    EXPECT_EQ(first_done, 245);
    EXPECT_EQ(team_first_rise, 245);
    EXPECT_EQ(team_done, 489);
    EXPECT_EQ(game_done, 610);
    EXPECT_EQ(prompt_shown, 670);
    EXPECT_EQ(prompt_hidden, 731);  // the prompt changes every 61 steps
    EXPECT_GE(AlphaOf("game_logo"), 1.0f);  // the game logo stays
    EXPECT_EQ(CurrentState(), STATE_SPLASH);
}

// Each skip moves the sequence on to the next logo fading in from its start;
// the release after the three logos enters the menu, greeted with a click.
TEST_F(SplashTest, KeyReleasesSkipTheLogoOnShowThenEnterTheMenu) {
    struct Case {
        const char* when;
        int steps_before;
        const char* next_rising;  // the picture fading in one step after the skip ("" when all are done)
        int releases_to_menu;     // the skip included
    };
    const Case cases[] = {
        {"first logo fading in", 60, "team_logo", 4},
        {"first logo fading out", 200, "team_logo", 4},
        {"second logo fading out", 400, "game_logo", 3},
        {"game logo fading in", 550, "", 2},
        {"after all three", 700, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        TearDown();
        SetUp();
        StartSplash();
        Step(c.steps_before);
        const float before = std::string(c.next_rising).empty() ? 0.0f : AlphaOf(c.next_rising);
        ReleaseKey();
        Step();
        if (CurrentState() == STATE_SPLASH) {
            EXPECT_FALSE(Controller()->m_fading_out && !Controller()->AllLogosDone());
            if (!std::string(c.next_rising).empty()) {
                // It keeps rising: the skip never leaves it stalled or finished unseen.
                const float after_one = AlphaOf(c.next_rising);
                Step();
                EXPECT_GT(AlphaOf(c.next_rising), after_one);
                EXPECT_GT(after_one, before - 1e-6f);
            } else {
                EXPECT_EQ(AlphaOf("game_logo"), 1.0f);
                EXPECT_TRUE(Controller()->AllLogosDone());
            }
            EXPECT_EQ(1 + ReleasesUntilMenu(), c.releases_to_menu);
        } else {
            EXPECT_EQ(c.releases_to_menu, 1);
        }
        EXPECT_EQ(CurrentState(), STATE_MAIN_MENU);
        EXPECT_TRUE(g_menu_click_on_enter);
    }
}

TEST_F(SplashTest, FourQuickReleasesReachTheMenu) {
    StartSplash();
    for (int i = 0; i < 4; ++i) ReleaseKey();  // one is dispatched per step
    Step(4);
    EXPECT_EQ(CurrentState(), STATE_MAIN_MENU);
    EXPECT_TRUE(g_menu_click_on_enter);
    EXPECT_NE(Get<MainMenuController>("MenuRoot"), nullptr);
}

TEST_F(SplashTest, MouseButtonReleaseCountsAsAKeyRelease) {
    StartSplash();
    fake->Inject(Platform::WindowEvent::MOUSE_UP, 0);
    Step();
    EXPECT_TRUE(Controller()->m_first_logo_done);
}

TEST_F(SplashTest, PromptBlinksEvery61StepsOnlyFromExactAlphas) {
    StartSplash();
    ReleaseKey();
    ReleaseKey();
    ReleaseKey();
    Step(3);  // the third release finishes the game logo; the prompt's count starts in that pass
    ASSERT_TRUE(Controller()->AllLogosDone());
    EXPECT_EQ(StepsUntil([&] { return AlphaOf("start") == 1.0f; }), 60);
    EXPECT_EQ(StepsUntil([&] { return AlphaOf("start") == 0.0f; }), 61);

    TearDown();
    SetUp();
    StartSplash(0.5f);
    ReleaseKey();
    ReleaseKey();
    ReleaseKey();
    Step(300);
    EXPECT_EQ(AlphaOf("start"), 0.5f);
}

TEST_F(SplashTest, MissingLogoPassesAtOnce) {
    StartSplash(0.0f, /*with_team_logo=*/false);
    ReleaseKey();  // skips the first logo
    Step(2);
    EXPECT_TRUE(Controller()->m_team_logo_done);
    EXPECT_GT(AlphaOf("game_logo"), 0.0f);
}
