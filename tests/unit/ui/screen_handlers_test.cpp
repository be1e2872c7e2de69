// The UI screens' pictures and texts: one scene holding every element of the
// level's screens (and one of the menu's) stepped through every screen, the
// option switches following their flags while hidden, and the glossaries'
// pages switching the environment samples, which stay out of every contact.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/gamestates.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "gamefixture.h"
#include "graphics/rendercomponents.h"
#include "physics/colliderholder.h"
#include "physics/transform.h"
#include "ui/button.h"
#include "ui/buttonactions.h"
#include "ui/mainmenucontroller.h"
#include "ui/screenhandlers.h"
#include "ui/uielement.h"
#include "uiscene.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

// Each level screen the element test visits, in order. An element is expected to show on a screen
// only when its shown_on set names that screen, so any screen added here must be accounted for in
// every set.
const std::vector<std::string> kLevelScreens = {
    "ui_default",        "ui_pause",        "ui_options",      "ui_how_to_play",          "ui_pause_glossary",
    "ui_pause_credits",  "ui_quit_confirm", "ui_quit_mainmenu_confirm", "ui_level_end"};
// The MainMenuController's screens for the menu test. "menu_slide" and "menu_default" are the only
// screens that show Title.
const std::vector<std::string> kMenuScreens = {"menu_slide",    "menu_default", "menu_level_select", "menu_howtoplay",
                                               "menu_glossary", "menu_credits", "menu_quit"};

// A Render record built through RenderWith. The defaults give a visible, opaque picture called
// "Pic". The glossary page picture passes visible false, so only its handler can make it show.
Comp Pic(const std::string& tex = "Pic", float alpha = 1.0f, bool visible = true) {
    return {"Render", RenderWith(tex, alpha, visible)};
}
// Alpha 0.5 is above zero, so Shown counts a font-only element such as Turn as showing whenever
// its font is active.
Comp Text() { return {"Font", R"({"m_text": "T", "m_colour": [1, 1, 1, 0.5]})"}; }
// A square scale of s by s at (x, y).
Comp At(float x = 0, float y = 0, float s = 10) { return {"Transform", TransformAt(x, y, s, s)}; }
// The UIElement whose handler name decides which screens show the element. Element appends it
// after the look components.
Comp Named(const std::string& handler) { return {"UIElement", ElementNamed(handler)}; }
// The samples and the swirl carry this box so the tests can check that their ColliderHolder stays
// off while they are shown.
const Comp kBox{"ColliderHolder", R"({"m_collider_type": "Box", "m_layer": 0, "bitmask_category": "Default"})"};

// look is taken by value, so appending the handler never changes the caller's vector.
ObjectBuilder Element(const std::string& name, const std::string& handler, std::vector<Comp> look) {
    look.push_back(Named(handler));
    return Record(name, look);
}
// The glossary samples are authored inactive, so showing them is left to their handler.
ObjectBuilder Off(ObjectBuilder record) { return record.Active(false); }  // the same object, authored switched off

// Whether an element shows: a picture visible and on; a text on and not transparent.
bool Shown(GameObject* object) {
    // Render is tested first. A panel holding both a picture and a text (OptionsPanel, HowTo,
    // Credits, the glossary image) is judged by its picture alone, and the text's own activity is
    // checked separately in the screen test.
    if (object->HasComponent<Render>()) {
        const Render* render = object->GetComponent<Render>();
        return render->m_visible && render->m_active;
    }
    // Only font-only elements reach this branch. For example, "Turn" counts as shown when its font
    // is active and its alpha of 0.5 is above 0.
    const Font* font = object->GetComponent<Font>();
    return font->m_active && font->m_colour[3] > 0.0f;
}

// The glossary of a level or the menu: its page picture, the two tabs and
// the three samples, all siblings.
std::vector<ObjectBuilder> GlossaryGroup(const std::string& prefix, const std::string& sample_handler,
                                       bool damage_component) {
    // For example, "ui_pause_glossary_img" or "menu_glossary_img". The handler is
    // "ui_pause_glossary" only for the "ui_pause" prefix; every other prefix gets "menu_glossary".
    const std::string img = prefix + "_glossary_img";
    // The environment component is added only on request. The menu passes false, so its EnvDamage
    // has no environment component, and the menu test shows it is still handled by its name.
    std::vector<Comp> damage = {At(500, 500), kBox, Pic("Env_Damaging"), {"StateC"}, {"Animation"}};
    if (damage_component) damage.push_back({"EnvironmentDamage"});
    // A range of 5000 would reach a unit anywhere near the sample if its contacts were live. The
    // pause test places a unit right under it.
    std::vector<Comp> hole = {At(500, 500), kBox, Pic("Env_Blackhole"), {"StateC"}, {"Animation"},
                              {"EnvironmentBlackhole", R"({"m_suction_force": 50.0, "m_suction_range": 5000.0})"}};
    // The swirl is a child of EnvBlackhole with its own box and picture. Page 2 must show it
    // without turning its collider on.
    const ObjectBuilder swirl = Record("blackhole_swirl", {At(), kBox, Pic("Swirl")});
    return {
        Element(img, prefix == "ui_pause" ? "ui_pause_glossary" : "menu_glossary",
                {At(0, 0, 1500), Pic("Glossary_Pg1Weapons", 1.0f, false), Text()}),
        Record(prefix + "_glossary_weapons",
               {At(-300, 300, 100), Pic("W"), {"Button", ButtonWith(prefix + "_glossary_weapons", prefix + "_glossary")}}),
        Record(prefix + "_glossary_enviro",
               {At(300, 300, 100), Pic("E"), {"Button", ButtonWith(prefix + "_glossary_enviro", prefix + "_glossary")}}),
        Off(Element("EnvDestructible", sample_handler,
                    {At(500, 500), kBox, Pic("Env_Crate"), {"StateC"}, {"Animation"},
                     {"EnvironmentDestructible", R"({"m_health": 3})"}})),
        Off(Element("EnvDamage", sample_handler, damage)),
        Off(Record("EnvBlackhole", [&] {
            // The lambda runs once, while the initializer list is built. It appends the handler to
            // hole, captured by reference, and returns a copy for the record.
            hole.push_back(Named(sample_handler));
            return hole;
        }(), {swirl})),
    };
}

// The order matches the rows of placed in the glossary test.
const char* const kSamples[] = {"EnvDestructible", "EnvDamage", "EnvBlackhole"};

// Level-side screens built on GameFixture, with every HUD and pause element in one scene.
class LevelScreensTest : public GameFixture {
protected:
    // The HUD elements become children of the small level's Camera object. The glossary group sits
    // under its own "Glossary" parent so the tabs and the samples are siblings.
    void LoadScreens() {
        std::vector<ObjectBuilder> hud = {
            Element("Turn", "ui_turn", {At(), Text()}),
            Element("HudText", "ui_font", {At(), Text()}),
            Element("Fade", "ui_pause_fade", {At(), Pic("Black", 0.6f)}),
            Element("PausePanel", "ui_pause", {At(), Pic()}),
            Element("OptionsPanel", "ui_options_options", {At(), Pic(), Text()}),
            Element("Music", "ui_options_music", {At(), Pic()}),
            Element("Sfx", "ui_options_sfx", {At(), Pic()}),
            Element("HowTo", "ui_howtoplay", {At(), Pic(), Text()}),
            Element("Backdrop", "ui_splash", {At(), Pic()}),
            Element("QuitPanel", "ui_quit", {At(), Pic()}),
            Element("QuitMenuPanel", "ui_quit_menu", {At(), Pic()}),
            Element("Credits", "ui_pause_credits", {At(), Pic(), Text()}),
            Record("Glossary", {At()}, GlossaryGroup("ui_pause", "ui_pause_glossary_anim", true)),
        };
        ObjectBuilder level = SmallLevelRoot();
        level.Find("Camera")->ChildrenFirst(hud);
        // Loading runs the level's first step while not yet paused. The glossary test checks the
        // samples' state after that step.
        LoadLevel(ObjectsFile({level}));
        core.m_paused = true;  // the screens below the play screen are paused ones
    }
    // Sets the controller's screen directly, with no button, then steps once so every handler
    // applies that screen.
    void Show(const std::string& screen) {
        Controller()->m_ui_screen = screen;
        Step();
    }
    // Looks up the action by the object's name. This works because each tab here is built with a
    // click name equal to its object name.
    void Click(const std::string& name) { FindButtonAction(name)(*Get<Button>(name)); }
};

}  // namespace

// The level-side screen test.
TEST_F(LevelScreensTest, EveryElementShowsOnItsScreensOnly) {
    LoadScreens();
    // An empty set means the element must stay hidden on every screen. Fade shows on every screen
    // but ui_default, while Backdrop shows on four of them.
    const std::map<std::string, std::set<std::string>> shown_on = {
        {"Turn", {"ui_default"}},
        {"HudText", {"ui_default"}},
        {"Fade", {"ui_pause", "ui_options", "ui_how_to_play", "ui_pause_glossary", "ui_pause_credits",
                  "ui_quit_confirm", "ui_quit_mainmenu_confirm", "ui_level_end"}},
        {"PausePanel", {"ui_pause"}},
        {"OptionsPanel", {"ui_options"}},
        {"Music", {"ui_options"}},
        {"Sfx", {"ui_options"}},
        {"HowTo", {"ui_how_to_play"}},
        {"Backdrop", {"ui_pause", "ui_options", "ui_how_to_play", "ui_pause_credits"}},
        {"QuitPanel", {"ui_quit_confirm"}},
        {"QuitMenuPanel", {"ui_quit_mainmenu_confirm"}},
        {"ui_pause_glossary_img", {"ui_pause_glossary"}},
        {"Credits", {"ui_pause_credits"}},
        {"EnvDestructible", {}},  // page 1 is open: no samples
        {"EnvDamage", {}},
        {"EnvBlackhole", {}},
    };
    // Screens are visited in sequence, so each check also proves that the previous screen's
    // elements were switched off again.
    for (const std::string& screen : kLevelScreens) {
        Show(screen);
        for (const auto& [name, screens] : shown_on)
            EXPECT_EQ(Shown(Find(name)), screens.count(screen) == 1) << name << " on " << screen;
        // A panel's text goes with its picture, whatever the text's alpha.
        for (const char* panel : {"OptionsPanel", "HowTo", "ui_pause_glossary_img", "Credits"})
            EXPECT_EQ(Get<Font>(panel)->m_active, shown_on.at(panel).count(screen) == 1) << panel << " on " << screen;
    }
}

// The option test.
TEST_F(LevelScreensTest, OptionPicturesFollowTheirFlagsWhileHidden) {
    LoadScreens();
    // Both flags start on, so both switches show "Menu_Options_On" even though ui_pause hides
    // them.
    Show("ui_pause");
    EXPECT_EQ(Get<Render>("Music")->m_tex, "Menu_Options_On");
    EXPECT_EQ(Get<Render>("Sfx")->m_tex, "Menu_Options_On");
    // With the music flag off and ui_pause shown again, the texture changes while the picture is
    // still hidden.
    Controller()->m_music_on = false;
    Show("ui_pause");
    EXPECT_FALSE(Get<Render>("Music")->m_visible);
    EXPECT_EQ(Get<Render>("Music")->m_tex, "Menu_Options_Off");
    EXPECT_EQ(Get<Render>("Sfx")->m_tex, "Menu_Options_On");
    Controller()->m_sfx_on = false;
    Controller()->m_music_on = true;
    // On ui_options the switches are visible, and each texture follows its own flag: music back
    // on, sfx off.
    Show("ui_options");
    EXPECT_TRUE(Get<Render>("Sfx")->m_visible);
    EXPECT_EQ(Get<Render>("Music")->m_tex, "Menu_Options_On");
    EXPECT_EQ(Get<Render>("Sfx")->m_tex, "Menu_Options_Off");
}

// The glossary page test.
TEST_F(LevelScreensTest, GlossaryPagesSwitchTheSamplesWhichStayOutOfContacts) {
    LoadScreens();
    // The level's first step (unpaused, in play): the pieces' own set-up did
    // not leave the samples on.
    for (const char* sample : kSamples) {
        SCOPED_TRACE(sample);
        // The object, its picture and its collider must all be off after the first step.
        EXPECT_FALSE(Find(sample)->m_active);
        EXPECT_FALSE(Get<Render>(sample)->m_visible);
        EXPECT_FALSE(Get<ColliderHolder>(sample)->m_active);
    }

    Show("ui_pause_glossary");  // page 1: no samples
    for (const char* sample : kSamples) EXPECT_FALSE(Find(sample)->m_active) << sample;

    // The action only records the page; the following Show step lets the handlers apply it.
    Click("ui_pause_glossary_enviro");
    Show("ui_pause_glossary");
    // The expected local positions, one row per sample in kSamples order, which replace the
    // authored (500, 500).
    const float placed[3][2] = {{-660, -45}, {160, 130}, {160, -75}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kSamples[i]);
        EXPECT_TRUE(Find(kSamples[i])->m_active);
        EXPECT_TRUE(Get<Render>(kSamples[i])->m_visible);
        EXPECT_EQ(Get<Transform>(kSamples[i])->m_local_pos.x, placed[i][0]);
        EXPECT_EQ(Get<Transform>(kSamples[i])->m_local_pos.y, placed[i][1]);
        // A shown sample keeps its collider off, so it has no contacts.
        EXPECT_FALSE(Get<ColliderHolder>(kSamples[i])->m_active);  // shown, not live
    }
    EXPECT_TRUE(Get<Render>("blackhole_swirl")->m_visible);
    EXPECT_FALSE(Get<ColliderHolder>("blackhole_swirl")->m_active);
    // Each of the three sample elements turns the black hole.
    const float turned = Get<Transform>("EnvBlackhole")->m_local_rotate;
    Step();
    // A single paused step must add 0.9 to the black hole's rotation. The 1e-4 tolerance covers
    // float rounding.
    EXPECT_NEAR(Get<Transform>("EnvBlackhole")->m_local_rotate - turned, 0.9f, 1e-4f);

    // The weapons tab returns to page 1, which hides all three samples.
    Click("ui_pause_glossary_weapons");
    Show("ui_pause_glossary");
    for (const char* sample : kSamples) EXPECT_FALSE(Find(sample)->m_active) << sample;

    Click("ui_pause_glossary_enviro");
    Show("ui_pause_glossary");
    // Page 2 is still selected here, yet every sample must hide once the screen is no longer the
    // glossary.
    Show("ui_pause");  // leaving the glossary on page 2
    for (const char* sample : kSamples) {
        EXPECT_FALSE(Find(sample)->m_active) << sample;
        EXPECT_FALSE(Get<Render>(sample)->m_visible) << sample;
    }
}

// The pause contact test.
TEST_F(LevelScreensTest, ShownSamplesNeitherHurtNorSlowUnitsUnderThemDuringThePause) {
    LoadScreens();
    Click("ui_pause_glossary_enviro");
    Show("ui_pause_glossary");
    // Contacts go on while paused: one unit under the black hole, one on the damaging ground.
    Get<Transform>("Player1")->m_local_pos = MakeVector3D(160.0f, -75.0f, 1.0f);
    Get<Transform>("Enemy1")->m_local_pos = MakeVector3D(160.0f, 130.0f, 1.0f);
    // Ten steps give any live contact a chance to act.
    Step(10);
    ASSERT_TRUE(Find("EnvBlackhole")->m_active);
    // Health stays at 3 and the environment states stay "default", so neither sample hurt or
    // slowed the units.
    EXPECT_EQ(Get<Player>("Player1")->m_health, 3);
    EXPECT_EQ(Get<Player>("Player1")->m_env_state, "default");
    EXPECT_EQ(Get<Enemy>("Enemy1")->m_env_state, "default");
}

namespace {

// The menu is built on UIScene rather than GameFixture.
class MenuScreensTest : public UIScene {
protected:
    // Start runs before LoadScene. The glossary group is built with the menu prefix and without
    // EnvDamage's environment component.
    void LoadMenu() {
        Start();
        std::vector<ObjectBuilder> children = {
            Element("Title", "menu_title", {At(), Pic()}),
            Element("QuitFade", "menu_quit_fade", {At(), Pic()}),
            Element("MenuBackdrop", "menu_splash", {At(), Pic()}),
            Element("MenuHowTo", "menu_howtoplay", {At(), Pic(), Text()}),
            Element("MenuCredits", "menu_credits", {At(), Pic(), Text()}),
            Element("Preview", "menu_levelselect_preview", {At(), Pic()}),
        };
        for (const ObjectBuilder& record : GlossaryGroup("menu", "menu_glossary_anim", false)) children.push_back(record);
        // Every menu element is a child of MenuRoot, which carries the MainMenuController and an
        // AudioSource.
        LoadScene(STATE_MAIN_MENU,
                  {Record("MenuRoot", {At(), {"AudioSource"}, {"MainMenuController"}}, children)});
        Step();  // no logo to wait for: the main page
    }
    // The controller is looked up again on each call rather than kept.
    MainMenuController* Controller() { return Get<MainMenuController>("MenuRoot"); }
    void Show(const std::string& screen) {
        Controller()->m_ui_screen = screen;
        Step();
    }
};

}  // namespace

// The menu-side screen test.
TEST_F(MenuScreensTest, EveryElementShowsOnItsScreensOnly) {
    LoadMenu();
    const std::map<std::string, std::set<std::string>> shown_on = {
        {"Title", {"menu_slide", "menu_default"}},
        {"QuitFade", {"menu_quit"}},
        {"MenuBackdrop", {"menu_howtoplay", "menu_credits"}},
        {"MenuHowTo", {"menu_howtoplay"}},
        {"menu_glossary_img", {"menu_glossary"}},
        {"MenuCredits", {"menu_credits"}},
        {"Preview", {"menu_level_select"}},
        {"EnvDestructible", {}},
        {"EnvDamage", {}},
        {"EnvBlackhole", {}},
    };
    for (const std::string& screen : kMenuScreens) {
        Show(screen);
        // The screen must still be the one that was set after the step, so no handler switched it.
        EXPECT_EQ(Controller()->m_ui_screen, screen);
        for (const auto& [name, screens] : shown_on)
            EXPECT_EQ(Shown(Object(name)), screens.count(screen) == 1) << name << " on " << screen;
    }
}

TEST_F(MenuScreensTest, GlossaryPageTwoShowsTheSamplesAndDressesTheDamagingGroundByName) {
    LoadMenu();
    Show("menu_glossary");
    for (const char* sample : kSamples) EXPECT_FALSE(Object(sample)->m_active) << sample;
    // Runs the enviro tab's action directly. The following Show step applies page 2.
    FindButtonAction("menu_glossary_enviro")(*Get<Button>("menu_glossary_enviro"));
    Show("menu_glossary");
    // "EnvDamage" carries no environment component here and still counts.
    for (const char* sample : kSamples) {
        EXPECT_TRUE(Object(sample)->m_active) << sample;
        EXPECT_TRUE(RenderOf(sample)->m_visible) << sample;
    }
    // Every sheet of EnvDamage is expected to be "Sheet_Env_Damaging" after page 2 is shown.
    // EnvDamage was authored with an empty Animation and no environment component, so only the
    // handlers can have set these sheets.
    const Animation* sheets = Get<Animation>("EnvDamage");
    for (const std::string* sheet : {&sheets->m_spawn, &sheets->m_death, &sheets->m_once, &sheets->m_loop})
        EXPECT_EQ(*sheet, "Sheet_Env_Damaging");
    // The same placed positions as in the level's glossary.
    EXPECT_EQ(Get<Transform>("EnvDamage")->m_local_pos.x, 160.0f);
    EXPECT_EQ(Get<Transform>("EnvBlackhole")->m_local_pos.y, -75.0f);
    EXPECT_EQ(Get<Transform>("EnvDestructible")->m_local_pos.x, -660.0f);

    // Leaving the glossary hides the samples again.
    Show("menu_default");
    for (const char* sample : kSamples) EXPECT_FALSE(Object(sample)->m_active) << sample;
}
