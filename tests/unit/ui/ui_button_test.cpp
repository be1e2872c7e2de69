// Buttons in a headless menu scene, driven by the mouse as the input system
// reports it: the hit rectangle, press-hold-release, stacked buttons of two
// screens, hiding by screen, the level preview, and how a button finds its
// screen when the scene gives the query no proper answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gamestates.h"
#include "game/level/gamecontroller.h"
#include "ui/button.h"
#include "ui/controllerquery.h"
#include "uiscene.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

// Builds a 2D point or scale with z fixed at 1, so the hit-rectangle cases differ only in x and y.
Vector3D V(float x, float y) { return MakeVector3D(x, y, 1.0f); }

// Headless menu scene with helpers to build buttons, press and release the left mouse button, and
// count the default click action's printed lines.
class ButtonTest : public UIScene {
protected:
    // A menu whose main page is open from the first step (no logo to slide).
    void StartMenu(const std::vector<ObjectBuilder>& children) {
        Start();
        // The buttons become children of MenuRoot, whose MainMenuController decides which screen
        // is current and so which buttons are usable.
        LoadScene(STATE_MAIN_MENU, {Record("MenuRoot", {{"Transform", TransformAt(0, 0)}, {"MainMenuController"}},
                                           children)});
    }
    ObjectBuilder MenuButton(const std::string& name, const std::string& click, const std::string& screen,
                           float x = 0.0f, float y = 0.0f) {
        // The transform scale of 200 by 100 gives a hit area of x within ±100 and y within ±40 of
        // (x, y); "D" is the texture a button shows when neither hovered nor pressed.
        return Record(name, {{"Transform", TransformAt(x, y, 200, 100)}, {"Render", RenderWith("D")},
                             {"Button", ButtonWith(click, screen)}});
    }
    MainMenuController* Menu() { return Get<MainMenuController>("MenuRoot"); }
    // Presses the left button for held steps, then releases it in one more step.
    void Click(int held = 1) {
        HoldLeft(true);
        Step(held);
        HoldLeft(false);
        // The release step is the one where a click's action runs, so callers see the action only
        // after this last step.
        Step();
    }
    // How many lines of ClickDefault a call printed.
    template <typename F>
    int DefaultClicks(F f) {
        testing::internal::CaptureStdout();
        f();
        const std::string out = testing::internal::GetCapturedStdout();
        int count = 0;
        // Each search restarts one character past the last match, so every occurrence is counted;
        // two printed lines give 2.
        for (std::size_t at = out.find(kDefaultClickLine); at != std::string::npos;
             at = out.find(kDefaultClickLine, at + 1))
            ++count;
        return count;
    }
};

}  // namespace

// With scale 200 by 100 the rectangle is 200 wide and 80 high, so half extents are 100 and 40:
// (100, 40) lies on the edge and counts as inside, while 100.5 or 40.5 falls outside. Negating
// either scale component leaves the result unchanged.
TEST(ButtonHitRect, IsTheFullWidthAndFourFifthsOfTheHeightWhateverTheScaleSign) {
    struct Case {
        Vector3D mouse;
        bool inside;
    };
    const Case cases[] = {
        {V(100, 40), true},    {V(-100, -40), true}, {V(0, 0), true},       {V(100.5f, 0), false},
        {V(-100.5f, 0), false}, {V(0, 40.5f), false}, {V(0, -40.5f), false},
    };
    for (const Vector3D& scale : {V(200, 100), V(-200, 100), V(200, -100), V(-200, -100)})
        for (const Case& c : cases)
            EXPECT_EQ(InsideButtonHitRect(V(0, 0), scale, c.mouse), c.inside)
                << "scale " << scale.x << "," << scale.y << " mouse " << c.mouse.x << "," << c.mouse.y;
    // Centre (300, -200) and scale 50 give half extents 25 and 20: x 325 is on the edge, 326 is
    // one past it, and y -180 sits on the top edge.
    EXPECT_TRUE(InsideButtonHitRect(V(300, -200), V(50, 50), V(325, -180)));
    EXPECT_FALSE(InsideButtonHitRect(V(300, -200), V(50, 50), V(326, -180)));
}

TEST_F(ButtonTest, HeldButtonShowsItsClickPictureAndTheReleaseRunsOneAction) {
    StartMenu({MenuButton("B", "default", "menu_default")});
    MouseAt(0, 0);
    Step();
    // One step with the mouse over the button is enough to switch it to the hovered texture.
    EXPECT_EQ(RenderOf("B")->m_tex, "H");

    HoldLeft(true);
    for (int i = 0; i < 3; ++i) {
        // While held the button shows "C" and runs nothing; the action waits for the release.
        EXPECT_EQ(DefaultClicks([&] { Step(); }), 0);
        EXPECT_EQ(RenderOf("B")->m_tex, "C") << "held step " << i;
    }
    HoldLeft(false);
    EXPECT_EQ(DefaultClicks([&] { Step(); }), 1);
    // The release step still shows the pressed picture; the hovered one returns a step later.
    EXPECT_EQ(RenderOf("B")->m_tex, "C");
    Step();
    EXPECT_EQ(RenderOf("B")->m_tex, "H");

    // Pressed on it, dragged away and released outside: still one action.
    HoldLeft(true);
    Step();
    MouseAt(400, 300);
    Step();
    EXPECT_EQ(DefaultClicks([&] {
                  HoldLeft(false);
                  Step();
              }),
              1);
    Step();
    // The action runs because the press began on the button, and the mouse now being outside
    // leaves the default texture.
    EXPECT_EQ(RenderOf("B")->m_tex, "D");

    // Pressed outside and released outside: nothing.
    EXPECT_EQ(DefaultClicks([&] { Click(2); }), 0);

    // The right button never clicks.
    MouseAt(0, 0);
    // This step lets the button register the hover before the right-button press.
    Step();
    EXPECT_EQ(DefaultClicks([&] {
                  fake->held_keys.insert(Platform::KEY_RBUTTON);
                  Step(2);
                  fake->held_keys.erase(Platform::KEY_RBUTTON);
                  Step();
              }),
              0);
}

// Both buttons cover (0, 0). Play's release moves the menu to menu_level_select, and Level1,
// usable only on that screen, must not also take the same release; m_launch_level staying false
// shows its action did not run.
TEST_F(ButtonTest, ReleaseThatSwitchesTheScreenRunsOnlyTheFirstScreensButton) {
    StartMenu({MenuButton("Play", "menu_play", "menu_default"),
               MenuButton("Level1", "menu_level_01", "menu_level_select")});
    MouseAt(0, 0);
    Step();
    Click();
    EXPECT_EQ(Menu()->m_ui_screen, "menu_level_select");
    EXPECT_FALSE(Menu()->m_launch_level);
    EXPECT_FALSE(RenderOf("Play")->m_visible);
    EXPECT_TRUE(RenderOf("Level1")->m_visible);
    EXPECT_EQ(RenderOf("Level1")->m_tex, "H");  // hovered from its first usable step
}

// Credits belongs to a screen that is not current, so it is hidden and its stale "C" is reset to
// "D"; Undo, whose action is ui_undo, stays drawn even though its screen is not current either.
TEST_F(ButtonTest, ButtonsOfOtherScreensAreHiddenButTheFourAlwaysDrawn) {
    StartMenu({MenuButton("Credits", "menu_credits_back", "menu_credits"),
               MenuButton("Undo", "ui_undo", "menu_credits", 500, 0)});
    RenderOf("Credits")->m_tex = "C";
    MouseAt(0, 0);
    Step();
    EXPECT_FALSE(RenderOf("Credits")->m_visible);
    EXPECT_EQ(RenderOf("Credits")->m_tex, "D");
    EXPECT_TRUE(RenderOf("Undo")->m_visible);
    EXPECT_EQ(RenderOf("Undo")->m_tex, "D");
    // The mouse is over the hidden Credits button, and a hidden button takes no clicks, so the
    // screen stays menu_default.
    Click();  // not usable: nothing happens
    EXPECT_EQ(Menu()->m_ui_screen, "menu_default");
}

// Two objects share the preview's name; only the one whose UIElement is named
// menu_levelselect_preview may receive the picture. In the scene's order index 3 is that preview
// and index 4 the look-alike named menu_title.
TEST_F(ButtonTest, HoveredLevelButtonLeavesItsPreviewOnTheSiblingPreview) {
    const ObjectBuilder preview = Record("menu_levelselect_preview",
                                       {{"Transform", TransformAt(0, 300, 400, 200)}, {"Render", RenderWith("None")},
                                        {"UIElement", ElementNamed("menu_levelselect_preview")}});
    const ObjectBuilder other = Record("menu_levelselect_preview",
                                     {{"Transform", TransformAt(0, 300, 400, 200)}, {"Render", RenderWith("None")},
                                      {"UIElement", ElementNamed("menu_title")}});
    StartMenu({MenuButton("Level3", "menu_level_03", "menu_default", 0, 0),
               MenuButton("Level2", "menu_level_02", "menu_default", 0, -200), preview, other});
    MouseAt(400, 0);
    // At (400, 0) neither button is hovered, so the look-alike keeps its loaded "None".
    Step();
    EXPECT_EQ(g_factory->m_objects[4]->GetComponent<Render>()->m_tex, "None");
    MouseAt(0, 0);
    Step();
    MouseAt(400, 0);
    Step();
    // Hovering Level3 and then leaving it keeps Level03's picture on the preview rather than
    // clearing it.
    EXPECT_EQ(g_factory->m_objects[3]->GetComponent<Render>()->m_tex, "Menu_Preview_Level03");
    EXPECT_NE(g_factory->m_objects[4]->GetComponent<Render>()->m_tex, "Menu_Preview_Level03");
    MouseAt(0, -200);
    Step();
    // Moving onto Level2 replaces the picture with Level02's.
    EXPECT_EQ(g_factory->m_objects[3]->GetComponent<Render>()->m_tex, "Menu_Preview_Level02");
}

// The query never takes a component of the wrong kind: a scene that gives it
// no controller of its state's kind shows the empty screen.
TEST_F(ButtonTest, ScreenQueryFallsBackToTheFirstObjectAndOtherwiseGivesTheEmptyScreen) {
    const ObjectBuilder menu_root = Record("Root", {{"Transform"}, {"MainMenuController"}}, {Record("Child", {{"Transform"}})});
    const ObjectBuilder level_root = Record("Root", {{"Transform"}, {"GameController"}}, {Record("Child", {{"Transform"}})});
    const ObjectBuilder stray = Record("Stray", {{"Transform"}});
    struct Case {
        const char* what;
        std::int32_t state;
        std::vector<ObjectBuilder> scene;
        const char* from;
        const char* screen;
    };
    const Case cases[] = {
        {"menu: controller on the object", STATE_MAIN_MENU, {menu_root}, "Root", "menu_slide"},
        {"menu: no answer, the first object", STATE_MAIN_MENU, {menu_root, stray}, "Stray", "menu_slide"},
        {"menu: no answer, first object no controller", STATE_MAIN_MENU, {stray, menu_root}, "Child", ""},
        {"play: controller above", STATE_DEFAULT, {level_root}, "Child", "ui_default"},
        {"play: no answer, the first object", STATE_DEFAULT, {level_root, stray}, "Stray", "ui_default"},
        {"play: a menu scene", STATE_DEFAULT, {menu_root}, "Child", ""},
        {"menu: a level scene", STATE_MAIN_MENU, {level_root}, "Child", ""},
        {"splash screen", STATE_SPLASH, {level_root}, "Child", ""},
    };
    // The engine starts once; each LoadScene replaces the previous case's scene before the query
    // runs.
    Start();
    for (const Case& c : cases) {
        LoadScene(c.state, c.scene);
        EXPECT_EQ(CurrentScreen(Object(c.from)), c.screen) << c.what;
    }
    EXPECT_EQ(FindLevelController(nullptr), nullptr);
    g_factory->DestroyAll();
    // With every object destroyed there is nothing to search, so the level screen is the empty
    // string.
    EXPECT_EQ(LevelScreen(nullptr), "");
}
