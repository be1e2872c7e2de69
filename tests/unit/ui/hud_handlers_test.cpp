// The in-level HUD on a headless level: the turn number, the energy bar, the
// weapon names and icons for every projectile kind, the boss's weapons, the
// selection circles, the area ring and the level-end chain of backdrop,
// banner and buttons. The referee is held by pausing the core after the
// level's first step (the elements run in paused steps too), so each test
// sets the controller's state itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/jsonunserializer.h"
#include "game/objectnames.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "game/projectiles/projectiles.h"
#include "gamefixture.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/transform.h"
#include "testsupport.h"
#include "ui/button.h"
#include "ui/hudhandlers.h"
#include "ui/uielement.h"
#include "uiscene.h"

using namespace VelkEngine;
using namespace VelkTest;

namespace {

// One weapon kind as the HUD shows it.
struct Kind {
    std::string component;  // the projectile component a weapon carries
    std::string name;       // the weapon's name text
    std::string green;      // its icon for a player unit
    std::string red;        // its icon for an enemy
};

// The object and texture files of the shipped game, read as JSON.
class ShippedFile {
public:
    explicit ShippedFile(const std::string& relative_path) {
        std::string error;
        if (!ParseJsonText(ReadFile((ShippedData() / relative_path).string()), m_document, error))
            ADD_FAILURE() << relative_path << ": " << error;
    }
    const JsonValue& Root() const { return m_document; }

private:
    rapidjson::Document m_document;
};

std::string StringMember(const JsonValue& value, const std::string& key) {
    const JsonValue* member = FindMember(value, key);
    return member && member->IsString() ? member->GetString() : "";
}

// Calls visit with every non-boss unit's weapon shots in the shipped levels.
void ForEachShippedWeapon(const JsonValue& object, const std::function<void(const JsonValue&)>& visit) {
    const JsonValue* children = FindMember(object, "Childs");
    if (!children || !children->IsArray()) return;
    const JsonValue* enemy = FindMember(object, "Enemy");
    const JsonValue* boss = enemy ? FindMember(*enemy, "m_boss") : nullptr;
    const bool boss_unit = boss && boss->IsBool() && boss->GetBool();
    for (const JsonValue& child : children->GetArray()) {
        const std::string name = StringMember(child, "name");
        if (!boss_unit && (name == kWeapon0Projectile || name == kWeapon1Projectile)) visit(child);
        ForEachShippedWeapon(child, visit);
    }
}

// The weapon kinds as the shipped content draws them, in the order the
// levels first show them. Each projectile component that a unit's weapon
// carries in a shipped level is a kind (the boss's shots, drawn with a
// picture of their own, aside). Its icons are named after its shot's picture
// ("Proj_Explode": "Gun_Explode_Green" and "Gun_Explode_Red"); its name is
// the word of its weapon label picture ("WeaponFloat_<word>") in capitals,
// the word being the kind's own ("Explosion" of ProjectileExplosion) or its
// picture's ("Basic" of "Proj_Basic").
std::vector<Kind> ShippedKinds() {
    ShippedFile textures("Resources/Textures/graphics.json");
    std::set<std::string> keys;
    if (const JsonValue* paths = FindMember(textures.Root(), "texPath"))
        for (const JsonValue& path : paths->GetArray()) keys.insert(TextureKey(path.GetString()));

    std::vector<Kind> kinds;
    for (const char* level : {"Level01", "Level02", "Level03", "Level04"}) {
        const std::string level_file = std::string("Level Editor/Levels/") + level + "/" + level + ".json";
        ShippedFile objects(StringMember(ShippedFile(level_file).Root(), "Objects"));
        const JsonValue* roots = FindMember(objects.Root(), "GameObjFactory");
        if (!roots || !roots->IsArray()) continue;
        for (const JsonValue& root : roots->GetArray())
            ForEachShippedWeapon(root, [&](const JsonValue& shot) {
                std::vector<std::string> components;
                ReadStringArray(shot, "components", components);
                for (const std::string& component : components) {
                    if (component.rfind("Projectile", 0) != 0) continue;
                    bool known = false;
                    for (const Kind& kind : kinds) known = known || kind.component == component;
                    if (known) continue;
                    const JsonValue* render = FindMember(shot, "Render");
                    const std::string picture = render ? StringMember(*render, "m_tex") : "";
                    const std::string base = picture.rfind("Proj_", 0) == 0 ? picture.substr(5) : "";
                    std::string word;
                    for (const std::string& candidate : {component.substr(10), base})
                        if (keys.count("WeaponFloat_" + candidate)) word = candidate;
                    std::transform(word.begin(), word.end(), word.begin(), ::toupper);
                    kinds.push_back({component, word, "Gun_" + base + "_Green", "Gun_" + base + "_Red"});
                }
            });
    }
    for (const Kind& kind : kinds) {
        EXPECT_FALSE(kind.name.empty()) << kind.component << " has no weapon label picture";
        EXPECT_TRUE(keys.count(kind.green)) << kind.green;
        EXPECT_TRUE(keys.count(kind.red)) << kind.red;
    }
    return kinds;
}

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = ShippedKinds();
    return kinds;
}

// The position of the kind carrying component in Kinds() (fails the test
// when the shipped levels carry none).
int KindIndex(const std::string& component) {
    for (std::size_t i = 0; i < Kinds().size(); ++i)
        if (Kinds()[i].component == component) return static_cast<int>(i);
    ADD_FAILURE() << "no shipped weapon carries " << component;
    return 0;
}
int KindCount() { return static_cast<int>(Kinds().size()); }

// The loose unit of a side ('P' or 'E') whose first weapon is kind i (its
// second is kind i + 1).
std::string KindUnit(char side, int i) { return side + std::to_string((i + KindCount()) % KindCount()); }

ObjectBuilder Element(const std::string& name, const std::string& handler, const std::vector<Comp>& look) {
    std::vector<Comp> components = look;
    components.push_back({"UIElement", ElementNamed(handler)});
    return Record(name, components);
}
Comp Pic(const std::string& tex = "Pic", float alpha = 1.0f) { return {"Render", RenderWith(tex, alpha)}; }
Comp Text(const std::string& text = "T", float alpha = 1.0f) {
    return {"Font", Json::Object({{"m_text", text}, {"m_colour", {1.0f, 1.0f, 1.0f, alpha}}})};
}
Comp At(float x, float y, float sx = 1.0f, float sy = 1.0f) { return {"Transform", TransformAt(x, y, sx, sy)}; }

// A weapon child of the given kind, switched off as in the levels' files.
ObjectBuilder Weapon(int slot, const Kind& kind) {
    return ObjectRecord(slot == 0 ? kWeapon0Projectile : kWeapon1Projectile, {"Transform", kind.component}, "", {},
                        false);
}
ObjectBuilder Circle(const std::string& name) {
    return Element(name, "ui_selection_circle_off", {At(0, 0, 20, 20), Pic("UI_CircleGreen")});
}

class HudTest : public GameFixture {
protected:
    // The small level with the HUD under the camera, circles under both units
    // (the player's weapons: vacuum then explosion), and, as loose roots, one
    // player unit and one enemy per projectile kind ("P<i>", "E<i>": first
    // weapon kind i, second kind i + 1).
    void LoadHud(const std::vector<ObjectBuilder>& extra_hud = {}) {
        ASSERT_GE(KindCount(), 2);
        std::vector<ObjectBuilder> hud = {
            Element("Turn", "ui_turn", {At(0, 0), Text("?")}),
            Element("HudText", "ui_font", {At(0, 0), Text()}),
            Element("Energy", "ui_energy", {At(-480, -400, 125, 10), Pic("Bar")}),
            Element("W0Text", "ui_weapon0_font", {At(0, 0), Text("-")}),
            Element("W1Text", "ui_weapon1_font", {At(0, 0), Text("-")}),
            Element("W0Icon", "ui_weapon0_tex", {At(0, 0), Pic("-")}),
            Element("W1Icon", "ui_weapon1_tex", {At(0, 0), Pic("-")}),
            Element("Ring", "aoe_indicator", {At(0, 0), Pic("Ring")}),
            Element("Fade", "ui_pause_fade", {At(0, 0), Pic("Black", 0.6f)}),
            Element("Victory", "ui_victory", {At(0, 0), Pic("Victory", 0.2f)}),
            Element("Defeat", "ui_defeat", {At(0, 0), Pic("Defeat", 0.2f)}),
        };
        hud.insert(hud.end(), extra_hud.begin(), extra_hud.end());
        ObjectBuilder level = SmallLevelRoot();
        level.Find("Camera")->ChildrenFirst(hud);
        level.Find("Player1")->ChildrenFirst({Circle("PlayerCircle"), Weapon(0, Kinds()[KindIndex("ProjectileVacuum")]),
                                              Weapon(1, Kinds()[KindIndex("ProjectileExplosion")])});
        level.Find("Enemy1")->ChildrenFirst({Circle("EnemyCircle")});
        std::vector<ObjectBuilder> roots = {level};
        for (int i = 0; i < KindCount(); ++i) {
            const std::vector<ObjectBuilder> weapons = {Weapon(0, Kinds()[i]), Weapon(1, Kinds()[(i + 1) % KindCount()])};
            roots.push_back(ObjectRecord(KindUnit('P', i), {"Transform", "Render", "Player"}, "", weapons));
            roots.push_back(ObjectRecord(KindUnit('E', i), {"Transform", "Render", "Enemy"}, "", weapons));
        }
        const Kind& basic = Kinds()[KindIndex("ProjectileDefault")];
        roots.push_back(ObjectRecord("Boss", {"Transform", "Render"}, "", {Weapon(0, basic), Weapon(1, basic)})
                            .With("Enemy", {{"m_boss", true}}));
        LoadLevel(ObjectsFile(roots));
        core.m_paused = true;  // the referee stands still; the HUD runs on
        Controller()->m_phase = PHASE_PLAYER_MOVES;
        Controller()->m_ui_screen = "ui_default";
    }
    void Select(const std::string& unit) { Controller()->m_selected_unit = Find(unit); }
    float FontAlpha(const std::string& name) { return Get<Font>(name)->m_colour[3]; }
    float PicAlpha(const std::string& name) { return Get<Render>(name)->m_colour[3]; }
    const std::string& TextOf(const std::string& name) { return Get<Font>(name)->m_text; }
    const std::string& TexOf(const std::string& name) { return Get<Render>(name)->m_tex; }
    Transform* TransformOf(const std::string& name) { return Get<Transform>(name); }
    GameObject* ChildOf(const std::string& unit, const std::string& name) {
        for (GameObject* child : Find(unit)->m_children)
            if (child->m_name == name) return child;
        ADD_FAILURE() << unit << " has no " << name;
        return nullptr;
    }
};

}  // namespace

TEST_F(HudTest, TurnTextCountsFromOneAndShowsOnlyDuringPlay) {
    LoadHud();
    struct Case {
        int round;
        const char* screen;
        std::uint32_t phase;
        const char* text;
        float alpha;
    };
    const Case cases[] = {
        {0, "ui_default", PHASE_PLAYER_MOVES, "1", 1.0f},
        {9, "ui_default", PHASE_ENEMY_MOVES, "10", 1.0f},
        {9, "ui_pause", PHASE_PLAYER_MOVES, "10", 0.0f},
        {2, "ui_pause_glossary", PHASE_PLAYER_MOVES, "3", 0.0f},
        {2, "ui_default", PHASE_LEVEL_END, "3", 0.0f},  // the level is over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " round " + std::to_string(c.round));
        Controller()->m_round = c.round;
        Controller()->m_ui_screen = c.screen;
        Controller()->m_phase = c.phase;
        Step();
        EXPECT_EQ(TextOf("Turn"), c.text);
        EXPECT_EQ(FontAlpha("Turn"), c.alpha);
        EXPECT_EQ(FontAlpha("HudText"), c.alpha);
    }
}

TEST_F(HudTest, EnergyBarFollowsTheMovementLeftAndEasesBackToItsLeftEdge) {
    LoadHud();
    Player* player = Get<Player>("Player1");
    Select("Player1");
    player->m_movement_curr = 1.0f;
    player->m_movement_limit = 2.0f;
    Step();
    EXPECT_EQ(TransformOf("Energy")->m_local_scale.x, 62.5f);
    EXPECT_FLOAT_EQ(TransformOf("Energy")->m_local_pos.x, -494.0625f);
    Step(40);
    EXPECT_NEAR(TransformOf("Energy")->m_local_pos.x, -511.25f, 1e-3f);
    EXPECT_EQ(PicAlpha("Energy"), 1.0f);

    struct Case {
        float curr, limit, width;
    };
    const Case cases[] = {
        {-0.5f, 2.0f, 0.0f},   // overspent: no bar
        {3.0f, 2.0f, 187.5f},  // more than the limit: wider than the frame
        {1.0f, 0.0f, 0.0f},    // no budget at all: no bar (and no division by zero)
        {1.0f, -2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.curr) + " of " + std::to_string(c.limit));
        player->m_movement_curr = c.curr;
        player->m_movement_limit = c.limit;
        Step(60);
        EXPECT_EQ(TransformOf("Energy")->m_local_scale.x, c.width);
        EXPECT_NEAR(TransformOf("Energy")->m_local_pos.x, -542.5f + c.width * 0.5f, 1e-3f);  // left edge settled
    }

    // An enemy selected: the bar keeps its width; faint off the play screen.
    Select("Enemy1");
    Controller()->m_ui_screen = "ui_pause";
    Step();
    EXPECT_EQ(TransformOf("Energy")->m_local_scale.x, 0.0f);
    EXPECT_EQ(PicAlpha("Energy"), 0.3f);
}

TEST_F(HudTest, WeaponNamesAndIconsFollowTheKindsTheSideAndTheSelectedWeapon) {
    LoadHud();
    for (int i = 0; i < KindCount(); ++i) {
        const Kind& first = Kinds()[i];
        const Kind& second = Kinds()[(i + 1) % KindCount()];
        for (const char* side : {"P", "E"}) {
            for (bool first_selected : {true, false}) {
                const std::string unit = side + std::to_string(i);
                SCOPED_TRACE(unit + (first_selected ? " first" : " second") + " weapon selected");
                GameObject* object = Find(unit);
                if (object->HasComponent<Player>())
                    object->GetComponent<Player>()->m_selected_first_weapon = first_selected;
                else
                    object->GetComponent<Enemy>()->m_selected_first_weapon = first_selected;
                Select(unit);
                Controller()->m_ui_screen = "ui_default";
                Step();
                const bool player = *side == 'P';
                EXPECT_EQ(TextOf("W0Text"), first.name);
                EXPECT_EQ(TextOf("W1Text"), second.name);
                EXPECT_EQ(FontAlpha("W0Text"), 1.0f);
                EXPECT_EQ(FontAlpha("W1Text"), 1.0f);
                EXPECT_EQ(TexOf("W0Icon"), player ? first.green : first.red);
                EXPECT_EQ(TexOf("W1Icon"), player ? second.green : second.red);
                EXPECT_EQ(PicAlpha("W0Icon"), first_selected ? 1.0f : 0.3f);
                EXPECT_EQ(PicAlpha("W1Icon"), first_selected ? 0.3f : 1.0f);

                // Behind a pause screen: names gone, icons faint.
                Controller()->m_ui_screen = "ui_pause";
                Step();
                EXPECT_EQ(FontAlpha("W0Text"), 0.0f);
                EXPECT_EQ(FontAlpha("W1Text"), 0.0f);
                EXPECT_EQ(PicAlpha("W0Icon"), 0.3f);
                EXPECT_EQ(PicAlpha("W1Icon"), 0.3f);
            }
        }
    }

    // Nobody selected: everything stays as it was.
    Controller()->m_selected_unit = nullptr;
    Controller()->m_ui_screen = "ui_default";
    Step();
    EXPECT_EQ(FontAlpha("W0Text"), 0.0f);
    EXPECT_EQ(PicAlpha("W1Icon"), 0.3f);
}

TEST_F(HudTest, BossShowsItsOwnIconsAndItsSecondWeaponChangesInThePhaseTwo) {
    LoadHud();
    Select("Boss");
    Step();
    EXPECT_EQ(TexOf("W0Icon"), "Gun_Boss");
    EXPECT_EQ(TexOf("W1Icon"), "Gun_Boss");
    EXPECT_EQ(PicAlpha("W0Icon"), 1.0f);
    EXPECT_EQ(PicAlpha("W1Icon"), 1.0f);
    EXPECT_EQ(TextOf("W0Text"), "EXPLOSION");
    EXPECT_EQ(TextOf("W1Text"), "BASIC");
    EXPECT_EQ(TransformOf("Ring")->m_local_scale.x, 0.0f);
    Get<Enemy>("Boss")->m_boss_phase2 = true;
    Controller()->m_ui_screen = "ui_pause";
    Step();
    EXPECT_EQ(TextOf("W1Text"), "EXPLOSION");
    EXPECT_EQ(PicAlpha("W0Icon"), 0.3f);
}

TEST_F(HudTest, AreaRingFollowsTheMouseSizedToTheSelectedAreaWeaponAndSpins) {
    LoadHud();
    const float vacuum = ChildOf("Player1", "Weapon0Projectile")->GetComponent<ProjectileVacuum>()->m_aoe;
    const int explosion_kind = KindIndex("ProjectileExplosion");
    const std::string explosion_first = KindUnit('P', explosion_kind), explosion_second = KindUnit('P', explosion_kind - 1);
    const std::string basic_first = KindUnit('P', KindIndex("ProjectileDefault"));
    const std::string enemy_explosion_first = KindUnit('E', explosion_kind);
    const float explosion = ChildOf(explosion_first, "Weapon0Projectile")->GetComponent<ProjectileExplosion>()->m_aoe;
    SetMouseWorld(MakeVector3D(40.0f, -25.0f, 1.0f));
    struct Case {
        std::string unit;
        bool first;
        float size;
    };
    const Case cases[] = {
        {"Player1", true, vacuum * 1.75f},
        {explosion_first, true, explosion * 1.6f},
        {explosion_second, false, explosion * 1.6f},  // the second weapon, an explosion
        {basic_first, true, 0.0f},                    // basic: no area
        {enemy_explosion_first, true, 0.0f},          // enemies show no ring
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit + (c.first ? " first" : " second"));
        GameObject* unit = Find(c.unit);
        if (unit->HasComponent<Player>()) unit->GetComponent<Player>()->m_selected_first_weapon = c.first;
        Select(c.unit);
        const float before = TransformOf("Ring")->m_local_rotate;
        Step();
        EXPECT_EQ(TransformOf("Ring")->m_local_pos.x, 40.0f);
        EXPECT_EQ(TransformOf("Ring")->m_local_pos.y, -25.0f);
        EXPECT_FLOAT_EQ(TransformOf("Ring")->m_local_scale.x, c.size);
        EXPECT_FLOAT_EQ(TransformOf("Ring")->m_local_scale.y, c.size);
        EXPECT_FLOAT_EQ(TransformOf("Ring")->m_local_rotate, unit->HasComponent<Player>() ? before + 0.3f : before);
    }
}

TEST_F(HudTest, SelectionCircleShrinksOntoItsUnitThenShowsTheWeaponFloatOnce) {
    LoadHud();
    struct Case {
        const char* unit;
        const char* circle;
        bool boss;
        int steps;
        const char* colour;
    };
    const Case cases[] = {
        {"Player1", "PlayerCircle", false, 28, "UI_CircleGreen"},
        {"Enemy1", "EnemyCircle", false, 28, "UI_CircleRed"},
        {"Enemy1", "EnemyCircle", true, 48, "UI_CirclePurple"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.circle) + (c.boss ? " (boss)" : ""));
        GameObject* unit = Find(c.unit);
        bool* float_shown = unit->HasComponent<Player>() ? &unit->GetComponent<Player>()->m_show_weapon_text
                                                         : &unit->GetComponent<Enemy>()->m_show_weapon_text;
        if (unit->HasComponent<Enemy>()) unit->GetComponent<Enemy>()->m_boss = c.boss;
        UIElement* circle = Get<UIElement>(c.circle);
        Render* render = Get<Render>(c.circle);
        circle->m_ui_element_name = "ui_selection_circle_off";
        Step();
        EXPECT_EQ(TransformOf(c.circle)->m_local_scale.x, 20.0f);
        EXPECT_FALSE(render->m_visible);

        circle->m_ui_element_name = "ui_selection_circle";
        *float_shown = false;
        int steps = 0;
        while (TransformOf(c.circle)->m_local_scale.x > 1.0f - 1e-6f && steps < 100) {
            Step();
            ++steps;
            if (TransformOf(c.circle)->m_local_scale.x > 1.0f) {
                EXPECT_EQ(render->m_tex, c.colour);
                EXPECT_TRUE(render->m_visible);
                EXPECT_FALSE(*float_shown);
            }
            if (render->m_tex == "UnitBeetle_SelectedOutline") break;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(TransformOf(c.circle)->m_local_scale.x, 1.0f);
        EXPECT_EQ(TransformOf(c.circle)->m_local_scale.y, 1.0f);
        EXPECT_EQ(render->m_visible, !c.boss);  // the boss shows no outline
        EXPECT_TRUE(*float_shown);
        // Settled: the float is not shown again while the circle stays on.
        *float_shown = false;
        Step(5);
        EXPECT_FALSE(*float_shown);
        EXPECT_EQ(TransformOf(c.circle)->m_local_scale.x, 1.0f);
    }

    // A dead unit's circle shrinks unseen.
    Get<Player>("Player1")->m_alive = false;
    Get<UIElement>("PlayerCircle")->m_ui_element_name = "ui_selection_circle_off";
    Step();
    Get<UIElement>("PlayerCircle")->m_ui_element_name = "ui_selection_circle";
    Step(3);
    EXPECT_FLOAT_EQ(TransformOf("PlayerCircle")->m_local_scale.x, 20.0f - 3 * 0.7f);
    EXPECT_FALSE(Get<Render>("PlayerCircle")->m_visible);
    EXPECT_FALSE(Get<Render>("PlayerCircle")->m_active);
}

TEST_F(HudTest, LevelEndChainsBackdropThenBannerThenButtons) {
    const ObjectBuilder button = Record("ui_end_restart", {At(0, -200, 200, 80), Pic("Restart", 0.0f), {"AudioSource"},
                                                         {"Button", ButtonWith("ui_end_restart", "ui_level_end")}});
    LoadHud({button});
    core.m_paused = false;  // the referee ends the level itself
    Controller()->m_ui_screen = "ui_default";
    Get<Enemy>("Enemy1")->m_alive = false;
    Step();
    ASSERT_EQ(Controller()->m_phase, PHASE_LEVEL_END);
    EXPECT_EQ(Controller()->m_ui_screen, "ui_level_end");
    // First step of the level end: the backdrop drops to 0 and starts; the banner shows at its file alpha.
    EXPECT_EQ(PicAlpha("Fade"), 0.0f);
    EXPECT_TRUE(Get<Render>("Fade")->m_visible);
    EXPECT_TRUE(Get<Render>("Victory")->m_visible);
    EXPECT_FALSE(Get<Render>("Defeat")->m_visible);

    int steps = 0;
    while (!Controller()->m_end_fade_done && steps < 1000) {
        EXPECT_EQ(PicAlpha("Victory"), 0.2f);
        Step();
        ++steps;
    }
    EXPECT_NEAR(steps, 121, 1);  // 120 rises of dt / 2, then the settling step
    EXPECT_EQ(PicAlpha("Fade"), 1.0f);

    int banner_steps = 0;
    while (!Controller()->m_end_banner_done && banner_steps < 1000) {
        EXPECT_EQ(PicAlpha("ui_end_restart"), 0.0f);
        Step();
        ++banner_steps;
    }
    EXPECT_NEAR(banner_steps, 50, 2);  // from 0.2 to 1.0 at one unit a second, after the start step
    EXPECT_EQ(PicAlpha("Victory"), 1.0f);
    Step(3);
    EXPECT_GT(PicAlpha("ui_end_restart"), 0.0f);  // the buttons follow the banner
    EXPECT_EQ(PicAlpha("Victory"), 1.0f);
    EXPECT_EQ(PicAlpha("Fade"), 1.0f);
}

TEST_F(HudTest, BothSidesGoneShowsTheDefeatBannerAndAPauseDuringTheEndKeepsTheEndScreen) {
    LoadHud();
    core.m_paused = false;
    Get<Enemy>("Enemy1")->m_alive = false;
    Get<Player>("Player1")->m_alive = false;
    Step();
    ASSERT_EQ(Controller()->m_phase, PHASE_LEVEL_END);
    EXPECT_FALSE(Get<Render>("Victory")->m_visible);
    EXPECT_FALSE(Get<Render>("Victory")->m_active);
    EXPECT_TRUE(Get<Render>("Defeat")->m_visible);

    // Paused on the level-end screen, the banners put the end screen back.
    core.m_paused = true;
    Controller()->m_ui_screen = "ui_pause";
    Step();
    EXPECT_EQ(Controller()->m_ui_screen, "ui_level_end");
    EXPECT_TRUE(Get<Render>("Defeat")->m_visible);
}
