// The HUD and the pause screens of a shipped level played headless: no
// glossary sample shows in play, the weapon names follow the selected unit's
// weapon kinds, the glossary's second page shows the samples, and a won level
// runs the level-end chain to the buttons. The data is copied into the
// fixture's temporary folder, so nothing under data/ is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "gamefixture.h"
#include "graphics/rendercomponents.h"
#include "testsupport.h"
#include "ui/button.h"
#include "ui/buttonactions.h"
#include "ui/hudhandlers.h"

using namespace VelkEngine;
namespace fs = std::filesystem;

namespace {


const char* const kGlossarySamples[] = {"EnvDestructible", "EnvDamage", "EnvBlackhole"};

class ShippedHudTest : public VelkTest::GameFixture {
protected:
    Render* RenderOf(const std::string& name) { return Get<Render>(name); }
    bool SampleShown(const std::string& name) { return Find(name)->m_active || RenderOf(name)->m_visible; }
    // The name of the selected unit's weapon in slot first (or second).
    std::string WeaponName(bool first) {
        for (GameObject* child : Controller()->m_selected_unit->m_children)
            if (child->m_name == (first ? "Weapon0Projectile" : "Weapon1Projectile"))
                if (const WeaponKindLook* look = WeaponKindOf(child)) return look->name;
        return "";
    }
};

}  // namespace

TEST_F(ShippedHudTest, Level01HudPauseGlossaryAndLevelEnd) {
    LoadShippedLevel("Level01");
    for (int step = 0; step < 240; ++step) {
        for (const char* sample : kGlossarySamples) ASSERT_FALSE(SampleShown(sample)) << sample << " at step " << step;
        Step();
    }
    GameController* gc = Controller();
    ASSERT_NE(gc->m_selected_unit, nullptr);
    EXPECT_EQ(Get<Font>("hud_turn_number")->m_text, std::to_string(gc->m_round + 1));
    EXPECT_EQ(Get<Font>("hud_turn_number")->m_colour[3], 1.0f);
    EXPECT_EQ(Get<Font>("hud_weapon0_name")->m_text, WeaponName(true));
    EXPECT_EQ(Get<Font>("hud_weapon1_name")->m_text, WeaponName(false));
    EXPECT_FALSE(RenderOf("ui_pause_fade")->m_visible);
    EXPECT_FALSE(RenderOf("ui_victory_banner")->m_visible);
    EXPECT_FALSE(RenderOf("ui_defeat_banner")->m_visible);

    // Paused on the glossary: page 1, then the samples on page 2.
    core.m_paused = true;
    gc->m_ui_screen = "ui_pause_glossary";
    Step();
    EXPECT_TRUE(RenderOf("ui_pause_glossary_img")->m_visible);
    EXPECT_EQ(Get<Font>("hud_turn_number")->m_colour[3], 0.0f);
    for (const char* sample : kGlossarySamples) EXPECT_FALSE(SampleShown(sample)) << sample;
    FindButtonAction("ui_pause_glossary_enviro")(*Get<Button>("ui_pause_glossary_enviro"));
    Step();
    for (const char* sample : kGlossarySamples) EXPECT_TRUE(RenderOf(sample)->m_visible) << sample;
    gc->m_ui_screen = "ui_default";
    core.m_paused = false;
    Step();
    for (const char* sample : kGlossarySamples) EXPECT_FALSE(SampleShown(sample)) << sample;

    // Every enemy gone: backdrop, victory banner, then the buttons.
    for (GameObject* enemy : gc->m_enemies) enemy->GetComponent<Enemy>()->m_alive = false;
    Step(300);
    EXPECT_EQ(gc->m_phase, PHASE_LEVEL_END);
    EXPECT_EQ(gc->m_ui_screen, "ui_level_end");
    EXPECT_TRUE(gc->m_end_fade_done);
    EXPECT_TRUE(gc->m_end_banner_done);
    EXPECT_EQ(RenderOf("ui_pause_fade")->m_colour[3], 1.0f);
    EXPECT_TRUE(RenderOf("ui_victory_banner")->m_visible);
    EXPECT_EQ(RenderOf("ui_victory_banner")->m_colour[3], 1.0f);
    EXPECT_FALSE(RenderOf("ui_defeat_banner")->m_visible);
    EXPECT_FALSE(RenderOf("ui_pause_panel")->m_visible);
    EXPECT_TRUE(RenderOf("ui_end_restart")->m_visible);
    EXPECT_GT(RenderOf("ui_end_restart")->m_colour[3], 0.5f);
}

namespace {

constexpr std::uint64_t kEscape = 27;

// The alphas of the health numbers and turn labels of one side's units.
std::vector<float> UnitTextAlphas(GameController& gc, bool players) {
    std::vector<float> alphas;
    for (GameObject* unit : players ? gc.m_players : gc.m_enemies)
        for (GameObject* child : unit->m_children)
            if ((child->m_name == "hp_font" || child->m_name == "turn_font") && child->HasComponent<Font>())
                alphas.push_back(child->GetComponent<Font>()->m_colour[3]);
    return alphas;
}

}  // namespace

// Every way of pausing and resuming hides the units' health numbers and turn
// labels while paused and shows them again in play, on both sides.
TEST_F(ShippedHudTest, UnitTextsShowAgainAfterEveryKindOfPause) {
    enum Pause { kEscEsc, kFocusLost, kOptions };
    const struct {
        const char* name;
        Pause pause;
    } cases[] = {
        {"Esc, Esc", kEscEsc},
        {"focus lost, Esc", kFocusLost},
        {"Esc, Options, back, Resume", kOptions},
    };
    auto click = [this](const std::string& name) { FindButtonAction(name)(*Get<Button>(name)); };
    ASSERT_NO_FATAL_FAILURE(UseShippedContent());
    for (const auto& c : cases) {
        LoadLevel(VelkTest::ReadFile(dir + "/Level Editor/Levels/Level01/Entity/Units.json"));
        Step(240);
        GameController* gc = Controller();
        ASSERT_NE(gc, nullptr);

        if (c.pause == kFocusLost)
            Queue<GameLoseFocus>(true);
        else
            Queue<KeyUp>(kEscape);
        Step(5);
        ASSERT_TRUE(core.m_paused) << c.name;
        for (bool players : {true, false})
            for (float alpha : UnitTextAlphas(*gc, players))
                EXPECT_EQ(alpha, 0.0f) << c.name << (players ? ", player units" : ", enemies") << ", paused";

        if (c.pause == kOptions) {
            click("ui_pause_options");
            Step(3);
            click("ui_options_back");
            Step(3);
            click("ui_pause_resume");
        } else {
            Queue<KeyUp>(kEscape);
        }
        Step(5);
        ASSERT_FALSE(core.m_paused) << c.name;
        for (bool players : {true, false}) {
            const std::vector<float> alphas = UnitTextAlphas(*gc, players);
            EXPECT_EQ(alphas.size(), 4u) << c.name;
            for (float alpha : alphas)
                EXPECT_EQ(alpha, 1.0f) << c.name << (players ? ", player units" : ", enemies") << ", resumed";
        }
    }
}
