// Button actions: every click name on the screen it belongs to, in a level
// (the GameController's screens) and in the main menu, with what each one
// changes: the screen, the paused flag, the click sound, Mute messages and
// the requests it leaves for the controllers; then the music switch's
// pictures and memory, the next-level order and the glossary's pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "game/gamestates.h"
#include "game/level/gamecontroller.h"
#include "ui/button.h"
#include "ui/buttonactions.h"
#include "uiscene.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

// Which controller owns the screen: the GameController of a level or the MainMenuController.
enum class Family { Level, Menu };

// What an action leaves besides the screen, the pause and the sounds.
enum class Leaves { Nothing, Restart, Quit, GameEnd, Launch, Printed };

// Every case uses one button, always named "Btn", whose click name is the action key and whose
// screen is the screen it belongs to. Its AudioSource is what ClickRequested reads.
ObjectBuilder ClickerButton(const std::string& click_name, const std::string& screen) {
    return Record("Btn", {{"Transform", TransformAt(0, 0, 200, 100)}, {"Render", RenderWith("D")}, {"AudioSource"},
                          {"Button", ButtonWith(click_name, screen)}});
}

// Loads a level or menu scene around the button, runs its action and reads the click sound's
// request.
class ActionTest : public UIScene {
protected:
    // A fresh scene each time, rooted at "Level" with the GameController. Children such as the
    // button hang under that root.
    void LoadLevel(const std::vector<ObjectBuilder>& children) {
        LoadScene(STATE_DEFAULT,
                  {Record("Level", {{"Transform", TransformAt(0, 0)}, {"AudioSource"}, {"GameController"}}, children)});
    }
    void LoadMenu(const std::vector<ObjectBuilder>& children) {
        LoadScene(STATE_MAIN_MENU,
                  {Record("MenuRoot", {{"Transform", TransformAt(0, 0)}, {"MainMenuController"}}, children)});
    }
    // Both getters look the root up again, so they stay valid after every LoadScene.
    GameController* Level() { return Get<GameController>("Level"); }
    MainMenuController* Menu() { return Get<MainMenuController>("MenuRoot"); }
    // Runs the action of the button named name, as its release would.
    void Run(const std::string& name) {
        Button* button = Get<Button>(name);
        ButtonAction action = FindButtonAction(button->m_click_name);
        ASSERT_NE(action, nullptr) << button->m_click_name;
        action(*button);
    }
    // True only when an entry for "button_click.ogg" exists and its play flag is set. A missing
    // entry counts as no click.
    bool ClickRequested(const std::string& name) {
        const auto& sounds = Get<AudioSource>(name)->m_sounds;
        auto found = sounds.find("button_click.ogg");
        return found != sounds.end() && found->second.play;
    }
};

}  // namespace

// The action table test.
TEST_F(ActionTest, EveryClickNameOnItsScreen) {
    struct Case {
        const char* key;
        Family family;
        const char* screen;  // before the click
        bool paused;         // before the click
        const char* then;    // the screen after
        bool paused_after;
        bool click;
        const char* mute;    // the Mute sent, "" for none
        Leaves leaves;
    };
    const Family L = Family::Level, M = Family::Menu;
    // "ui_pause_resume" appears twice, once paused and once not, and unpauses either way. That
    // makes 41 rows for 40 distinct keys.
    const Case cases[] = {
        {"ui_pause_resume", L, "ui_pause", true, "ui_default", false, true, "", Leaves::Nothing},
        {"ui_pause_resume", L, "ui_pause", false, "ui_default", false, true, "", Leaves::Nothing},
        {"ui_pause_options", L, "ui_pause", true, "ui_options", true, true, "", Leaves::Nothing},
        {"ui_options_back", L, "ui_options", true, "ui_pause", true, true, "", Leaves::Nothing},
        {"ui_options_music", L, "ui_options", true, "ui_options", true, false, "mute 1", Leaves::Nothing},
        {"ui_options_sfx", L, "ui_options", true, "ui_options", true, false, "mute 0", Leaves::Nothing},
        {"ui_pause_quittomenu", L, "ui_pause", true, "ui_quit_mainmenu_confirm", true, true, "", Leaves::Nothing},
        {"ui_pause_quittomenu_yes", L, "ui_quit_mainmenu_confirm", true, "ui_quit_mainmenu_confirm", false, true, "",
         Leaves::Quit},
        {"ui_pause_quittomenu_no", L, "ui_quit_mainmenu_confirm", true, "ui_pause", true, true, "", Leaves::Nothing},
        {"ui_pause_quit", L, "ui_pause", true, "ui_quit_confirm", true, true, "", Leaves::Nothing},
        {"ui_quit_yes", L, "ui_quit_confirm", true, "ui_quit_confirm", true, true, "", Leaves::GameEnd},
        {"ui_quit_no", L, "ui_quit_confirm", true, "ui_pause", true, true, "", Leaves::Nothing},
        {"ui_pause_howtoplay", L, "ui_pause", true, "ui_how_to_play", true, true, "", Leaves::Nothing},
        {"ui_pause_howtoplay_back", L, "ui_how_to_play", true, "ui_pause", true, true, "", Leaves::Nothing},
        {"ui_pause_glossary", L, "ui_pause", true, "ui_pause_glossary", true, true, "", Leaves::Nothing},
        {"ui_pause_glossary_back", L, "ui_pause_glossary", true, "ui_pause", true, true, "", Leaves::Nothing},
        {"ui_pause_glossary_weapons", L, "ui_pause_glossary", true, "ui_pause_glossary", true, true, "",
         Leaves::Nothing},
        {"ui_pause_glossary_enviro", L, "ui_pause_glossary", true, "ui_pause_glossary", true, true, "",
         Leaves::Nothing},
        {"ui_pause_credits", L, "ui_pause", true, "ui_pause_credits", true, true, "", Leaves::Nothing},
        {"ui_pause_credits_back", L, "ui_pause_credits", true, "ui_pause", true, true, "", Leaves::Nothing},
        {"ui_end_mainmenu", L, "ui_level_end", true, "ui_level_end", false, true, "", Leaves::Quit},
        {"ui_end_restart", L, "ui_level_end", true, "ui_level_end", false, true, "", Leaves::Restart},
        {"ui_end_gotonext", L, "ui_level_end", true, "ui_level_end", false, true, "", Leaves::Restart},
        {"default", L, "ui_default", false, "ui_default", false, false, "", Leaves::Printed},
        {"menu_play", M, "menu_default", false, "menu_level_select", false, true, "", Leaves::Nothing},
        {"menu_howtoplay", M, "menu_default", false, "menu_howtoplay", false, true, "", Leaves::Nothing},
        {"menu_glossary", M, "menu_default", false, "menu_glossary", false, true, "", Leaves::Nothing},
        {"menu_back", M, "menu_howtoplay", false, "menu_default", false, true, "", Leaves::Nothing},
        {"menu_quit", M, "menu_default", false, "menu_quit", false, true, "", Leaves::Nothing},
        {"menu_level_01", M, "menu_level_select", false, "menu_level_select", false, true, "", Leaves::Launch},
        {"menu_level_02", M, "menu_level_select", false, "menu_level_select", false, true, "", Leaves::Launch},
        {"menu_level_03", M, "menu_level_select", false, "menu_level_select", false, true, "", Leaves::Launch},
        {"menu_level_04", M, "menu_level_select", false, "menu_level_select", false, true, "", Leaves::Launch},
        {"menu_level_back", M, "menu_level_select", false, "menu_default", false, true, "", Leaves::Nothing},
        {"menu_glossary_back", M, "menu_glossary", false, "menu_default", false, true, "", Leaves::Nothing},
        {"menu_glossary_weapons", M, "menu_glossary", false, "menu_glossary", false, true, "", Leaves::Nothing},
        {"menu_glossary_enviro", M, "menu_glossary", false, "menu_glossary", false, true, "", Leaves::Nothing},
        {"menu_credits", M, "menu_default", false, "menu_credits", false, true, "", Leaves::Nothing},
        {"menu_credits_back", M, "menu_credits", false, "menu_default", false, true, "", Leaves::Nothing},
        {"menu_quit_yes", M, "menu_quit", false, "menu_quit", false, true, "", Leaves::GameEnd},
        {"menu_quit_no", M, "menu_quit", false, "menu_default", false, true, "", Leaves::Nothing},
    };
    // Indexed by the key's last digit minus '1'. For example, "menu_level_03" gives '3' - '1' = 2,
    // which is kLevel03Path.
    const char* const level_paths[] = {kLevel01Path, kLevel02Path, kLevel03Path, kLevel04Path};

    Start();
    std::vector<std::string> keys_seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " on " + c.screen + (c.paused ? " paused" : ""));
        keys_seen.push_back(c.key);
        // Global state is reset for every case. The current level is Level02 so that only
        // "ui_end_gotonext" moves it, to Level03. m_running starts true so that GameEnd shows as
        // false. log holds the Mute messages.
        g_audio_options = AudioOptions();
        g_current_level_path = kLevel02Path;
        core.m_running = true;
        core.m_paused = c.paused;
        log.clear();
        if (c.family == Family::Level) {
            // A new scene for each case, so no request flag carries over between cases.
            LoadLevel({ClickerButton(c.key, c.screen)});
            Level()->m_ui_screen = c.screen;
        } else {
            LoadMenu({ClickerButton(c.key, c.screen)});
            Menu()->m_ui_screen = c.screen;
        }

        // stdout is captured so the "default" action's printed line can be found.
        testing::internal::CaptureStdout();
        Run("Btn");
        const std::string out = testing::internal::GetCapturedStdout();

        EXPECT_EQ(c.family == Family::Level ? Level()->m_ui_screen : Menu()->m_ui_screen, c.then);
        EXPECT_EQ(core.m_paused, c.paused_after);
        EXPECT_EQ(ClickRequested("Btn"), c.click);
        EXPECT_EQ(log, std::string(c.mute).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.mute});
        // Only GameEnd actions stop the core.
        EXPECT_EQ(core.m_running, c.leaves != Leaves::GameEnd);
        EXPECT_EQ(out.find(kDefaultClickLine) != std::string::npos, c.leaves == Leaves::Printed) << out;
        if (c.family == Family::Level) {
            EXPECT_EQ(Level()->m_restart_requested, c.leaves == Leaves::Restart);
            EXPECT_EQ(Level()->m_quit_requested, c.leaves == Leaves::Quit);
            // Only "ui_end_gotonext" changes the level path, using the same order that NextLevel
            // tests.
            const bool next = std::string(c.key) == "ui_end_gotonext";
            EXPECT_EQ(g_current_level_path, next ? kLevel03Path : kLevel02Path);
        } else {
            EXPECT_EQ(Menu()->m_launch_level, c.leaves == Leaves::Launch);
            if (c.leaves == Leaves::Launch) {
                // A launch must also record the chosen level's path.
                EXPECT_EQ(Menu()->m_level_path, level_paths[std::string(c.key).back() - '1']);
            }
        }
    }
    // The table serves exactly these 40 names.
    std::sort(keys_seen.begin(), keys_seen.end());
    // Sorting then unique drops the duplicate resume row: 41 rows become 40 keys.
    keys_seen.erase(std::unique(keys_seen.begin(), keys_seen.end()), keys_seen.end());
    EXPECT_EQ(keys_seen.size(), 40u);
    // Equal sizes plus one entry for every seen key mean the registry holds exactly these keys.
    EXPECT_EQ(ButtonActions().size(), 40u);
    for (const std::string& key : keys_seen) EXPECT_EQ(ButtonActions().count(key), 1u) << key;
    // An unknown name gives null, and the unchanged size shows that the lookup adds no entry.
    EXPECT_EQ(FindButtonAction("ui_undo"), nullptr);
    EXPECT_EQ(ButtonActions().size(), 40u);
}

// The music switch test.
TEST_F(ActionTest, MusicSwitchCyclesItsPicturesAndRemembersTheMuteAcrossLevels) {
    Start();
    LoadLevel({ClickerButton("ui_options_music", "ui_options")});
    Button* button = Get<Button>("Btn");
    // Gives the button three distinct textures so the swap can be traced.
    button->m_default_tex = "On";
    button->m_highlight_tex = "OnHover";
    button->m_click_tex = "Off";

    // After one click, default and highlight take the old click texture "Off", the click texture
    // becomes "On", and the picture shows the new default. Music goes off and "mute 1" is sent.
    Run("Btn");
    EXPECT_EQ((std::vector<std::string>{button->m_default_tex, button->m_highlight_tex, button->m_click_tex}),
              (std::vector<std::string>{"Off", "Off", "On"}));
    EXPECT_EQ(RenderOf("Btn")->m_tex, "Off");
    EXPECT_FALSE(Level()->m_music_on);
    // A second click swaps everything back and sends "unmute 1".
    Run("Btn");
    EXPECT_EQ((std::vector<std::string>{button->m_default_tex, button->m_highlight_tex, button->m_click_tex}),
              (std::vector<std::string>{"On", "On", "Off"}));
    EXPECT_TRUE(Level()->m_music_on);
    EXPECT_EQ(log, (std::vector<std::string>{"mute 1", "unmute 1"}));

    // Muted in one level, the next one's first click unmutes.
    Run("Btn");
    LoadLevel({ClickerButton("ui_options_music", "ui_options")});
    EXPECT_FALSE(g_audio_options.music_on);
    log.clear();
    Run("Btn");
    EXPECT_EQ(log, std::vector<std::string>{"unmute 1"});
    EXPECT_TRUE(Level()->m_music_on);

    // Without a picture the switch does nothing at all.
    LoadLevel({Record("Btn", {{"Transform", TransformAt(0, 0)}, {"Button", ButtonWith("ui_options_sfx", "ui_options")}})});
    log.clear();
    Run("Btn");
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(g_audio_options.sfx_on);
}

// The game order wraps from Level04 back to Level01. Any path outside that order, including a
// lower-case spelling of a level path, comes back unchanged.
TEST(NextLevel, FollowsTheGameOrderAndKeepsOtherPaths) {
    const std::pair<std::string, std::string> cases[] = {
        {kLevel00Path, kLevel01Path}, {kLevel01Path, kLevel02Path}, {kLevel02Path, kLevel03Path},
        {kLevel03Path, kLevel04Path}, {kLevel04Path, kLevel01Path}, {"Levels/Mine.json", "Levels/Mine.json"},
        {"level editor/levels/level01/level01.json", "level editor/levels/level01/level01.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(NextLevelPath(c.first), c.second) << c.first;
}

TEST_F(ActionTest, GlossaryTabsSetThePageAndTheTabPictures) {
    struct Page {
        const char* page;
        const char* weapons[2];
        const char* enviro[2];
    };
    // The selected tab shows its Selected texture both by default and on hover, while the other
    // tab keeps its default and hover textures.
    const Page weapons{"Glossary_Pg1Weapons", {"Glossary_WeaponsSelected", "Glossary_WeaponsSelected"},
                       {"Glossary_EnviroDefault", "Glossary_EnviroHover"}};
    const Page enviro{"Glossary_Pg2Environment_B", {"Glossary_WeaponsDefault", "Glossary_WeaponsHover"},
                      {"Glossary_EnviroSelected", "Glossary_EnviroSelected"}};
    // A tab is a Button whose click name equals its object name, so Run finds the action by that
    // name.
    const auto tab = [](const std::string& name, const std::string& screen) {
        return Record(name, {{"Transform", TransformAt(0, 0, 100, 50)}, {"Render", RenderWith("T")}, {"AudioSource"},
                             {"Button", ButtonWith(name, screen)}});
    };
    // Checks the page picture and both tabs' textures against one Page.
    const auto expect_page = [this](const std::string& prefix, const Page& page) {
        EXPECT_EQ(RenderOf(prefix + "_glossary_img")->m_tex, page.page);
        Button* w = Get<Button>(prefix + "_glossary_weapons");
        Button* e = Get<Button>(prefix + "_glossary_enviro");
        EXPECT_EQ(w->m_default_tex, page.weapons[0]);
        EXPECT_EQ(w->m_highlight_tex, page.weapons[1]);
        EXPECT_EQ(e->m_default_tex, page.enviro[0]);
        EXPECT_EQ(e->m_highlight_tex, page.enviro[1]);
    };
    Start();

    // In a level the tabs search their own parent's children.
    LoadLevel({Record("Glossary", {{"Transform", TransformAt(0, 0)}},
                      {Record("ui_pause_glossary_img", {{"Transform", TransformAt(0, 0)}, {"Render", RenderWith("P")}}),
                       tab("ui_pause_glossary_weapons", "ui_pause_glossary"),
                       tab("ui_pause_glossary_enviro", "ui_pause_glossary")})});
    Level()->m_ui_screen = "ui_pause_glossary";
    Run("ui_pause_glossary_enviro");
    expect_page("ui_pause", enviro);
    Run("ui_pause_glossary_weapons");
    expect_page("ui_pause", weapons);
    EXPECT_EQ(Level()->m_ui_screen, "ui_pause_glossary");

    // In the menu they search the menu controller's children.
    LoadMenu({Record("menu_glossary_img", {{"Transform", TransformAt(0, 0)}, {"Render", RenderWith("P")}}),
              tab("menu_glossary_weapons", "menu_glossary"), tab("menu_glossary_enviro", "menu_glossary")});
    // In the menu the image and the tabs are direct children of MenuRoot, with no Glossary parent.
    Menu()->m_ui_screen = "menu_glossary";
    Run("menu_glossary_enviro");
    expect_page("menu", enviro);
    Run("menu_glossary_weapons");
    expect_page("menu", weapons);
    EXPECT_EQ(Menu()->m_ui_screen, "menu_glossary");
}
