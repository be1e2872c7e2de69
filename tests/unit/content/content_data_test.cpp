// The shipped game data: the splash screen, the main menu and the four
// levels as the loaders read them. Checks the authoring rules the gameplay
// and menu code rely on (controller first, unit children by name, screens
// reachable, texture and sound names resolving to files) and that every
// scene loads through the real component readers without a console
// complaint. Runs in data/ (the tests' working directory) and writes nothing.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/factory.h"
#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"
#include "core/logicsystem.h"
#include "core/objectsfile.h"
#include "game/objectnames.h"
#include "game/units/enemy.h"
#include "game/units/player.h"
#include "game/units/selectioncircle.h"
#include "game/units/unitweapon.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/colliderholder.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "ui/buttonactions.h"
#include "ui/uielement.h"

using namespace VelkEngine;
namespace fs = std::filesystem;

namespace {

const std::string kLevels = "Level Editor/Levels/";
const std::vector<std::string> kLevelNames = {"Level01", "Level02", "Level03", "Level04"};

// A parsed JSON file kept alive with its document.
struct Doc {
    explicit Doc(const std::string& path) {
        ok = fs::exists(path);
        if (!ok) return;
        file.Open(path);
        file.Parse();
        ok = file.Root().IsObject();
    }
    const JsonValue& Root() const { return file.Root(); }
    JsonUnserializer file;
    bool ok = false;
};

std::string Str(const JsonValue& v, const std::string& key) {
    const JsonValue* m = FindMember(v, key);
    return m && m->IsString() ? m->GetString() : "";
}

bool Has(const JsonValue& object, const std::string& component) {
    const JsonValue* list = FindMember(object, "components");
    if (!list || !list->IsArray()) return false;
    for (const JsonValue& c : list->GetArray())
        if (c.IsString() && component == c.GetString()) return true;
    return false;
}

const JsonValue* Comp(const JsonValue& object, const std::string& component) {
    return Has(object, component) ? FindMember(object, component) : nullptr;
}

std::vector<const JsonValue*> Children(const JsonValue& object) {
    std::vector<const JsonValue*> out;
    const JsonValue* childs = FindMember(object, "Childs");
    if (childs && childs->IsArray())
        for (const JsonValue& c : childs->GetArray()) out.push_back(&c);
    return out;
}

std::vector<const JsonValue*> Roots(const Doc& doc) {
    std::vector<const JsonValue*> out;
    const JsonValue* list = FindMember(doc.Root(), "GameObjFactory");
    if (list && list->IsArray())
        for (const JsonValue& o : list->GetArray()) out.push_back(&o);
    return out;
}

// Every object of the tree below (and including) each root, in pre-order.
void Walk(const JsonValue& object, const std::function<void(const JsonValue&, const JsonValue*)>& visit,
          const JsonValue* parent = nullptr) {
    visit(object, parent);
    for (const JsonValue* child : Children(object)) Walk(*child, visit, &object);
}

void WalkAll(const Doc& doc, const std::function<void(const JsonValue&, const JsonValue*)>& visit) {
    for (const JsonValue* root : Roots(doc)) Walk(*root, visit);
}

std::vector<float> Floats(const JsonValue& v, const std::string& key) {
    std::vector<float> out;
    const JsonValue* m = FindMember(v, key);
    if (m && m->IsArray())
        for (const JsonValue& x : m->GetArray())
            if (x.IsNumber()) out.push_back(x.GetFloat());
    return out;
}

float Num(const JsonValue& v, const std::string& key, float fallback = 0.0f) {
    const JsonValue* m = FindMember(v, key);
    return m && m->IsNumber() ? m->GetFloat() : fallback;
}

const JsonValue* Child(const JsonValue& object, const std::string& name) {
    for (const JsonValue* c : Children(object))
        if (Str(*c, "name") == name) return c;
    return nullptr;
}

std::vector<float> Scale(const JsonValue& object) {
    const JsonValue* t = Comp(object, "Transform");
    return t ? Floats(*t, "m_scale") : std::vector<float>{};
}

// The texture keys graphics.json lists, named as the render system names them.
std::set<std::string> TextureKeys() {
    std::set<std::string> keys;
    Doc settings("Resources/Textures/graphics.json");
    const JsonValue* paths = FindMember(settings.Root(), "texPath");
    if (!paths || !paths->IsArray()) return keys;
    for (const JsonValue& p : paths->GetArray()) keys.insert(TextureKey(p.GetString()));
    return keys;
}

const std::vector<std::string> kScreens = {"SplashScreen/SplashScreen.json", "MainMenu/MainMenu.json"};

std::string ObjectsFileOf(const std::string& scene_file) {
    Doc doc(kLevels + scene_file);
    return Str(doc.Root(), "Objects");
}

std::vector<std::string> AllObjectsFiles() {
    std::vector<std::string> out;
    for (const std::string& s : kScreens) out.push_back(ObjectsFileOf(s));
    for (const std::string& l : kLevelNames) out.push_back(ObjectsFileOf(l + "/" + l + ".json"));
    return out;
}

// Every texture key that an objects file names: sprites, highlight pictures,
// sheets, button pictures and particles.
void CollectTextures(const JsonValue& object, std::set<std::string>& out) {
    if (const JsonValue* r = Comp(object, "Render")) {
        out.insert(Str(*r, "m_tex"));
        out.insert(Str(*r, "m_hl_tex"));
    }
    if (const JsonValue* a = Comp(object, "Animation"))
        for (const char* key : {"m_spawn", "m_death", "m_once", "m_loop"})
            if (!Str(*a, key).empty()) out.insert(Str(*a, key));
    if (const JsonValue* b = Comp(object, "Button"))
        for (const char* key : {"m_default_tex", "m_highlight_tex", "m_click_tex"}) out.insert(Str(*b, key));
    if (const JsonValue* p = Comp(object, "ParticleSystemC")) out.insert(Str(*p, "particle_tex"));
}

const std::vector<std::string> kProjectileKinds = {"ProjectileDefault",   "ProjectilePierce",  "ProjectilePush",
                                                   "ProjectileSwap",      "ProjectileBounce", "ProjectileExplosion",
                                                   "ProjectileVacuum"};

int ProjectileComponents(const JsonValue& object) {
    int n = 0;
    for (const std::string& kind : kProjectileKinds) n += Has(object, kind) ? 1 : 0;
    return n;
}

// Registers every component type the program registers with the factory.
void RegisterProgramComponents() {
    GameObjFactory::RegisterComponent<Transform>("Transform");
    GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
    GameObjFactory::RegisterComponent<ColliderHolder>("ColliderHolder");
    GameObjFactory::RegisterComponent<Render>("Render");
    GameObjFactory::RegisterComponent<Animation>("Animation");
    GameObjFactory::RegisterComponent<Font>("Font");
    for (const LogicTypeHooks& hooks : LogicTypeRegistration::All())
        if (hooks.register_component) hooks.register_component(hooks.name);
}

std::string RecordText(GameObject* object) {
    JsonSerializer out;
    out.Open("unused.json");
    WriteGameObject(out, object);
    return out.Text();
}

// What a clone of the archetype loses: the first line of the archetype's
// record that its clone writes otherwise, with the clone's line; empty when
// the clone is the archetype. Whether a clone is drawn follows the switch
// its caller gives it, so "m_visible" is not compared. Content that a clone does not keep (a
// collider's category, layer or switch) is content the running game never
// sees.
std::string CloneLoss(GameObjFactory& factory, GameObject* archetype) {
    GameObject* clone = factory.CloneGameObject(archetype, archetype->m_active);
    const std::string source = RecordText(archetype), copy = RecordText(clone);
    std::size_t a = 0, b = 0;
    while (a < source.size() || b < copy.size()) {
        const std::size_t a_end = std::min(source.find('\n', a), source.size());
        const std::size_t b_end = std::min(copy.find('\n', b), copy.size());
        const std::string line_a = source.substr(a, a_end - a), line_b = copy.substr(b, b_end - b);
        if (line_a != line_b && line_a.find("\"m_visible\"") == std::string::npos)
            return line_a + " becomes " + line_b;
        a = a_end + 1;
        b = b_end + 1;
    }
    return "";
}

// The moment of inertia of a body's collision shape (a box m(w^2 + h^2)/12,
// a circle m r^2/2) from its world size; a body without a collider is
// measured by its drawn square.
float ShapeInertia(const JsonValue& object, const std::vector<float>& world_scale) {
    const JsonValue& body = *Comp(object, "RigidBody");
    const float mass = Num(body, "m_mass", 1.0f);
    float w = world_scale[0], h = world_scale[1];
    std::string shape = "Box";
    if (const JsonValue* c = Comp(object, "ColliderHolder")) {
        const std::vector<float> local = Floats(*c, "m_local_scale");
        if (local.size() >= 2) w *= local[0], h *= local[1];
        shape = Str(*c, "m_collider_type");
    }
    if (shape == "Circle") return mass * (w * 0.5f) * (w * 0.5f) / 2.0f;
    return mass * (w * w + h * h) / 12.0f;
}

// Calls visit with every object carrying a RigidBody below object, with its
// world scale (scales multiply down the tree).
void WalkBodies(const JsonValue& object, std::vector<float> scale,
                const std::function<void(const JsonValue&, const std::vector<float>&)>& visit) {
    const std::vector<float> own = Scale(object);
    for (std::size_t i = 0; i < scale.size() && i < own.size(); ++i) scale[i] *= own[i];
    if (Comp(object, "RigidBody")) visit(object, scale);
    for (const JsonValue* child : Children(object)) WalkBodies(*child, scale, visit);
}

// An axis-aligned box in world units.
struct Area {
    float x0, y0, x1, y1;
    bool Overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Inside(const Area& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

Area AreaAround(float x, float y, float w, float h) { return {x - w / 2, y - h / 2, x + w / 2, y + h / 2}; }

std::string Describe(const Area& b) {
    return "(" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + ") to (" + std::to_string(b.x1) + ", " +
           std::to_string(b.y1) + ")";
}

// The window shows the world's 1920 x 1080 units around the origin; the
// border walls take the outer 60 of them.
const Area kWindow = {-960.0f, -540.0f, 960.0f, 540.0f};
const Area kInsideBorder = {-900.0f, -480.0f, 900.0f, 480.0f};

// The part of a picture that shows (alpha above a trace), as fractions of its
// width from the left and of its height from the top; false when the file
// does not load.
bool ShownPart(const std::string& path, Area& part) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return false;
    int c0 = w, c1 = -1, r0 = h, r1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (pixels[(y * w + x) * 4 + 3] <= 8) continue;
            c0 = std::min(c0, x), c1 = std::max(c1, x);
            r0 = std::min(r0, y), r1 = std::max(r1, y);
        }
    stbi_image_free(pixels);
    if (c1 < 0) return false;
    part = {static_cast<float>(c0) / w, static_cast<float>(r0) / h, static_cast<float>(c1 + 1) / w,
            static_cast<float>(r1 + 1) / h};
    return true;
}

}  // namespace

// Every case reads the data tree from the working directory; elsewhere they
// fail at once instead of reading past missing files.
class ContentData : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory("Resources") && fs::is_directory(kLevels))
            << "the content tests run in the game's data folder, not in " << fs::current_path();
    }
};

TEST_F(ContentData, EveryTextureFileLiesInTheTextureFolderAndLoadsByItsKey) {
    Doc settings("Resources/Textures/graphics.json");
    ASSERT_TRUE(settings.ok);
    const JsonValue* paths = FindMember(settings.Root(), "texPath");
    ASSERT_TRUE(paths && paths->IsArray());
    std::set<std::string> keys;
    for (const JsonValue& p : paths->GetArray()) {
        const std::string path = p.GetString();
        EXPECT_EQ(path.rfind("Resources/Textures/", 0), 0u) << path;
        EXPECT_EQ(path.find('/', 19), std::string::npos) << path << " is not directly in the texture folder";
        ASSERT_GE(path.size(), 23u);
        EXPECT_EQ(path[path.size() - 4], '.') << path << " needs a three-letter extension";
        EXPECT_TRUE(fs::exists(path)) << path;
        EXPECT_TRUE(keys.insert(TextureKey(path)).second) << "two files give the key " << TextureKey(path);
    }
    // Every image in the folder is listed, so nothing is shipped unused by mistake.
    for (const auto& entry : fs::directory_iterator("Resources/Textures"))
        if (entry.path().extension() == ".png") {
            EXPECT_TRUE(keys.count(entry.path().stem().string())) << entry.path() << " is not in graphics.json";
        }
}

TEST_F(ContentData, EveryTextureTheCodeAndTheScenesNameIsListed) {
    const std::set<std::string> keys = TextureKeys();
    // Names the gameplay and menu code asks for by itself.
    std::vector<std::string> named = {"Sheet_Env_DestructibleA", "Sheet_Env_DestructibleB", "Sheet_Env_Damaging",
                                      "Env_MovableBarrier", "UI_CircleGreen", "UI_CirclePurple", "UI_CircleRed",
                                      "UnitBeetle_SelectedOutline", "Gun_Boss", "Menu_Options_On",
                                      "Menu_Options_Off", "Glossary_Pg1Weapons", "Glossary_Pg2Environment_B",
                                      "Glossary_WeaponsDefault", "Glossary_WeaponsHover", "Glossary_WeaponsSelected",
                                      "Glossary_EnviroDefault", "Glossary_EnviroHover", "Glossary_EnviroSelected",
                                      "Crosshair"};
    for (const char* kind : {"Basic", "Push", "Swap", "Bounce", "Explode", "Vacuum", "Pierce"}) {
        named.push_back(std::string("Gun_") + kind + "_Green");
        named.push_back(std::string("Gun_") + kind + "_Red");
    }
    for (const char* word : {"Bounce", "Basic", "Explosion", "Pierce", "Push", "Swap", "Vacuum"})
        named.push_back(std::string("WeaponFloat_") + word);
    for (int n = 1; n <= 4; ++n) named.push_back("Menu_Preview_Level0" + std::to_string(n));
    for (const std::string& key : named) EXPECT_TRUE(keys.count(key)) << key;

    // Names the scenes give.
    for (const std::string& s : kScreens) {
        Doc screen(kLevels + s);
        EXPECT_TRUE(keys.count(Str(screen.Root(), "Background"))) << s;
    }
    for (const std::string& path : AllObjectsFiles()) {
        Doc doc(path);
        ASSERT_TRUE(doc.ok) << path;
        std::set<std::string> used;
        WalkAll(doc, [&](const JsonValue& o, const JsonValue*) { CollectTextures(o, used); });
        for (const std::string& key : used) EXPECT_TRUE(keys.count(key)) << path << ": texture " << key;
    }
}

TEST_F(ContentData, EverySoundNameResolvesToAFileOfItsType) {
    std::set<std::string> files;
    for (const std::string& path : AllObjectsFiles()) {
        Doc doc(path);
        WalkAll(doc, [&](const JsonValue& o, const JsonValue*) {
            const JsonValue* a = Comp(o, "AudioSource");
            if (!a) return;
            std::vector<std::string> names, types;
            ReadStringArray(*a, "sounds", names);
            ReadStringArray(*a, "sound_type", types);
            ASSERT_EQ(names.size(), types.size()) << Str(o, "name");
            for (std::size_t i = 0; i < names.size(); ++i) {
                ASSERT_TRUE(types[i] == "SFX" || types[i] == "BGM") << names[i];
                files.insert("Resources/Sound/" + types[i] + "/" + names[i]);
            }
        });
    }
    // Sounds the code requests by name; each must be listed with a file.
    for (const char* sfx : {"button_click.ogg", "unit_spawn.ogg", "unit_fire.ogg", "unit_death.ogg",
                            "default_hit.ogg", "push_hit.ogg", "bullet_bounce.ogg", "bullet_bounce1.ogg",
                            "bullet_bounce2.ogg", "bullet_bounce3.ogg"})
        EXPECT_TRUE(files.count(std::string("Resources/Sound/SFX/") + sfx)) << sfx;
    for (const char* bgm : {"maintheme01.ogg", "victory.ogg", "defeat.ogg", "tank_move.ogg"})
        EXPECT_TRUE(files.count(std::string("Resources/Sound/BGM/") + bgm)) << bgm;
    for (const std::string& f : files) EXPECT_TRUE(fs::exists(f)) << f;
}

TEST_F(ContentData, LevelsHoldOneControllerFirstWithCameraHudAndUnits) {
    for (const std::string& name : kLevelNames) {
        SCOPED_TRACE(name);
        Doc level(kLevels + name + "/" + name + ".json");
        ASSERT_TRUE(level.ok);
        for (const char* key : {"TileMap", "Objects"}) EXPECT_TRUE(fs::exists(Str(level.Root(), key))) << key;
        Doc doc(Str(level.Root(), "Objects"));
        ASSERT_TRUE(doc.ok);
        const std::vector<const JsonValue*> roots = Roots(doc);
        ASSERT_FALSE(roots.empty());
        const JsonValue& controller = *roots[0];
        ASSERT_TRUE(Has(controller, "GameController"));
        EXPECT_TRUE(Has(controller, "AudioSource"));
        const JsonValue* t = Comp(controller, "Transform");
        ASSERT_TRUE(t);
        const std::vector<float> pos = Floats(*t, "m_pos"), scale = Floats(*t, "m_scale");
        EXPECT_EQ(pos[0], 0.0f);
        EXPECT_EQ(pos[1], 0.0f);
        EXPECT_EQ(scale, (std::vector<float>{1.0f, 1.0f, 1.0f}));
        int controllers = 0;
        WalkAll(doc, [&](const JsonValue& o, const JsonValue*) { controllers += Has(o, "GameController"); });
        EXPECT_EQ(controllers, 1);

        // The map file, its tiles and its 32 x 18 grid of 60.
        Doc map(Str(*Comp(controller, "GameController"), "m_level_map"));
        ASSERT_TRUE(map.ok);
        EXPECT_TRUE(fs::exists(Str(map.Root(), "Tiles")));
        Doc grid(Str(map.Root(), "TileMap"));
        ASSERT_TRUE(grid.ok);
        EXPECT_EQ(Num(grid.Root(), "Width"), 32);
        EXPECT_EQ(Num(grid.Root(), "Height"), 18);
        EXPECT_EQ(Num(grid.Root(), "TileSize"), 60);
        EXPECT_TRUE(FindMember(grid.Root(), "Width")->IsInt());

        int cameras = 0, players = 0, enemies = 0;
        for (const JsonValue* child : Children(controller)) {
            if (Has(*child, "Camera")) {
                ++cameras;
                EXPECT_GT(Children(*child).size(), 10u) << "the HUD lies below the camera";
            }
            players += Has(*child, "Player");
            enemies += Has(*child, "Enemy");
        }
        EXPECT_EQ(cameras, 1);
        EXPECT_GE(players, 1);
        EXPECT_GE(enemies, 1);
        // Units live nowhere but directly below the controller.
        int all_units = 0;
        WalkAll(doc, [&](const JsonValue& o, const JsonValue*) { all_units += Has(o, "Player") || Has(o, "Enemy"); });
        EXPECT_EQ(all_units, players + enemies);
    }
}

TEST_F(ContentData, UnitsCarryTheChildrenTheirCodeLooksUp) {
    const std::vector<std::string> every_unit = {"Weapon0Barrel", "Weapon1Barrel", "Weapon0Projectile",
                                                 "Weapon1Projectile", "ui_hp_frame_filled", "ui_hp_frame",
                                                 "ui_hp_frame_empty", "hp_font", "turn_font", "electricvfx",
                                                 "ui_selected", "WeaponText", "unit_fire", "unit_damaged"};
    std::vector<std::string> boss_only = {"MiddleProj",      "LeftProjPhase1", "RightProjPhase1", "LeftProjPhase2",
                                          "RightProjPhase2", "ShieldPhase1",   "ShieldPhase2"};
    for (int n = 0; n <= 10; ++n) boss_only.push_back((n < 10 ? "DeathExplosion0" : "DeathExplosion") + std::to_string(n));
    int bosses = 0;
    for (const std::string& name : kLevelNames) {
        Doc doc(ObjectsFileOf(name + "/" + name + ".json"));
        const JsonValue& controller = *Roots(doc)[0];
        bool boss_level = false;
        for (const JsonValue* u : Children(controller)) {
            const bool player = Has(*u, "Player");
            const JsonValue* data = player ? Comp(*u, "Player") : Comp(*u, "Enemy");
            if (!data) continue;
            const std::string unit = name + "/" + Str(*u, "name");
            SCOPED_TRACE(unit);
            for (const char* c : {"Transform", "RigidBody", "ColliderHolder", "Render", "StateC", "Animation"})
                EXPECT_TRUE(Has(*u, c)) << c;
            for (const std::string& c : every_unit) EXPECT_TRUE(Child(*u, c)) << c;
            if (player) { EXPECT_TRUE(Child(*u, "pierce_fire")); }
            // Health: whole numbers, a maximum of at least 1.
            EXPECT_TRUE(FindMember(*data, "m_health")->IsInt());
            EXPECT_TRUE(FindMember(*data, "m_max_health")->IsInt());
            EXPECT_GE(FindMember(*data, "m_max_health")->GetInt(), 1);
            // Spawn and death sheets.
            const JsonValue& anim = *Comp(*u, "Animation");
            EXPECT_FALSE(Str(anim, "m_spawn").empty());
            EXPECT_FALSE(Str(anim, "m_death").empty());
            // The selection circle, authored switched off and at rest.
            int circles = 0;
            for (const JsonValue* c : Children(*u)) {
                const JsonValue* e = Comp(*c, "UIElement");
                if (!e) continue;
                EXPECT_NE(Str(*e, "m_ui_element_name"), "ui_selection_circle");
                if (Str(*e, "m_ui_element_name") != "ui_selection_circle_off") continue;
                ++circles;
                EXPECT_LE(Scale(*c)[0], 2.0f);
            }
            EXPECT_EQ(circles, 1);
            const bool boss = !player && FindMember(*data, "m_boss")->GetBool();
            if (boss) {
                ++bosses;
                boss_level = true;
                EXPECT_EQ(Str(*u, "name"), "Boss");
                for (const std::string& c : boss_only) EXPECT_TRUE(Child(*u, c)) << c;
            }
            // Patrols: two or more points farther apart than the snap range, at the unit's z.
            if (!player && Has(*u, "AIComp")) {
                std::vector<Vector3D> points;
                ReadVector3DArray(*data, "m_waypoints", points);
                ASSERT_GE(points.size(), 2u);
                const float snap = Num(*data, "m_snap_range");
                const float z = Floats(*Comp(*u, "Transform"), "m_pos")[2];
                for (std::size_t i = 0; i < points.size(); ++i) {
                    EXPECT_EQ(points[i].z, z);
                    if (i == 0) continue;
                    const float d = std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
                    EXPECT_GT(d, snap);
                }
            }
        }
        // Death fields: below the controller, inactive and transparent until the boss's second phase.
        for (const JsonValue* c : Children(controller)) {
            if (Str(*c, "name") != "DeathField") continue;
            EXPECT_TRUE(boss_level);
            EXPECT_FALSE(FindMember(*c, "active")->GetBool());
            EXPECT_EQ(Floats(*Comp(*c, "Render"), "m_colour")[3], 0.0f);
            EXPECT_TRUE(Has(*c, "DeathField"));
        }
    }
    EXPECT_EQ(bosses, 1);
}

TEST_F(ContentData, ProjectilesFireFromOutsideTheShooterAndReachTheirRange) {
    std::set<std::string> kinds_in_levels;
    for (const std::string& name : kLevelNames) {
        Doc doc(ObjectsFileOf(name + "/" + name + ".json"));
        for (const JsonValue* u : Children(*Roots(doc)[0])) {
            if (!Has(*u, "Player") && !Has(*u, "Enemy")) continue;
            const float unit_scale = Scale(*u)[0];
            const std::vector<float> box = Floats(*Comp(*u, "ColliderHolder"), "m_local_scale");
            const float half_diagonal = unit_scale * std::hypot(box[0], box[1]) * 0.5f;
            for (const JsonValue* c : Children(*u)) {
                if (ProjectileComponents(*c) == 0 && Str(*c, "name").find("Proj") == std::string::npos) continue;
                const std::string shot = name + "/" + Str(*u, "name") + "/" + Str(*c, "name");
                SCOPED_TRACE(shot);
                ASSERT_EQ(ProjectileComponents(*c), 1);
                for (const std::string& kind : kProjectileKinds)
                    if (Has(*c, kind)) kinds_in_levels.insert(kind);
                // Kinds that line their trail up with the flight need a trail.
                if (Has(*c, "ProjectilePush") || Has(*c, "ProjectileSwap") || Has(*c, "ProjectileExplosion")) {
                    const JsonValue* trail = Child(*c, "bullet_trail");
                    ASSERT_TRUE(trail);
                    EXPECT_TRUE(Has(*trail, "ParticleSystemC"));
                }
                // The muzzle (barrel world height / 1.2 from the centre) clears the shooter's box.
                const JsonValue* barrel = Child(*u, "Weapon0Barrel");
                const float muzzle = Scale(*barrel)[1] * unit_scale / 1.2f;
                const float shot_half = Scale(*c)[0] * unit_scale * 0.75f;
                EXPECT_GT(muzzle, half_diagonal + shot_half);
                // Launch: 10 x speed for 0.1 s; with drag d the shot coasts about v / d.
                const JsonValue* body = Comp(*c, "RigidBody");
                ASSERT_TRUE(body);
                std::string kind;
                for (const std::string& k : kProjectileKinds)
                    if (Has(*c, k)) kind = k;
                const JsonValue& data = *Comp(*c, kind);
                const float v = Num(data, "m_speed") / std::max(Num(*body, "m_mass", 1.0f), 1e-3f);
                const float drag = Num(*body, "m_drag");
                if (drag > 0.0f) { EXPECT_GE(v / drag, Num(data, "m_max_range")); }
                EXPECT_GT(v, 0.0f);
            }
        }
    }
    EXPECT_EQ(kinds_in_levels.size(), kProjectileKinds.size()) << "every projectile kind appears in a level";
}

TEST_F(ContentData, ScreensUseTheirOwnFamilyAndEveryActionAndHandler) {
    // The names the game answers to, from its own tables, less those no
    // authored object names: the fallback action and handler, and the
    // selection circle's running name, which the controller gives a circle
    // authored as "ui_selection_circle_off" when it selects the unit.
    const std::set<std::string> unauthored_actions = {"default"};
    const std::set<std::string> unauthored_handlers = {"ui_element_default", kSelectionCircle};
    std::set<std::string> actions, handlers;
    for (const auto& entry : ButtonActions())
        if (!unauthored_actions.count(entry.first)) actions.insert(entry.first);
    for (const auto& entry : UIElementHandlers())
        if (!unauthored_handlers.count(entry.first)) handlers.insert(entry.first);
    for (const std::string& name : unauthored_actions) EXPECT_TRUE(FindButtonAction(name)) << name;
    for (const std::string& name : unauthored_handlers) EXPECT_TRUE(FindUIElementHandler(name)) << name;
    const std::set<std::string> main_buttons = {"menu_play", "menu_howtoplay", "menu_glossary", "menu_quit",
                                                "menu_credits"};
    std::set<std::string> used_actions, used_handlers;
    for (const std::string& path : AllObjectsFiles()) {
        const bool menu = path.find("MainMenu") != std::string::npos;
        const bool level = path.find("/Level0") != std::string::npos;
        Doc doc(path);
        WalkAll(doc, [&](const JsonValue& o, const JsonValue* parent) {
            const std::string name = Str(o, "name");
            const JsonValue* b = Comp(o, "Button");
            const JsonValue* e = Comp(o, "UIElement");
            // Option pictures and buttons are separate objects.
            EXPECT_FALSE(b && e) << path << ": " << name;
            if (b) {
                const std::string click = Str(*b, "m_click_name");
                EXPECT_TRUE(actions.count(click)) << path << ": " << click;
                used_actions.insert(click);
                if (menu) { EXPECT_EQ(click.rfind("ui_", 0), std::string::npos) << click; }
                if (level) { EXPECT_EQ(click.rfind("menu_", 0), std::string::npos) << click; }
                if (click.rfind("ui_end_", 0) == 0) {
                    EXPECT_EQ(name, click);
                    EXPECT_EQ(Floats(*Comp(o, "Render"), "m_colour")[3], 0.0f) << click;
                }
                if (click.find("glossary") != std::string::npos) { EXPECT_TRUE(parent) << click; }
            }
            if (e) {
                const std::string handler = Str(*e, "m_ui_element_name");
                EXPECT_TRUE(handlers.count(handler)) << path << ": " << handler;
                used_handlers.insert(handler);
                if (menu) { EXPECT_EQ(handler.rfind("ui_", 0), std::string::npos) << handler; }
                if (level) { EXPECT_EQ(handler.rfind("menu_", 0), std::string::npos) << handler; }
                if (handler.find("_anim") != std::string::npos) { EXPECT_TRUE(parent) << name; }
            }
            if (menu && main_buttons.count(name)) { EXPECT_TRUE(b) << name << " is a main button's name"; }
        });
    }
    for (const std::string& a : actions) EXPECT_TRUE(used_actions.count(a)) << "no button clicks " << a;
    for (const std::string& h : handlers) EXPECT_TRUE(used_handlers.count(h)) << "no element runs " << h;
}

TEST_F(ContentData, ObjectsAuthoredSwitchedOffAreAuthoredHidden) {
    // Switching an object on shows it; one authored off but visible would be
    // drawn before anything switched it on.
    for (const std::string& path : AllObjectsFiles()) {
        Doc doc(path);
        WalkAll(doc, [&](const JsonValue& o, const JsonValue*) {
            const JsonValue* active = FindMember(o, "active");
            const JsonValue* r = Comp(o, "Render");
            if (active && !active->GetBool() && r) {
                EXPECT_FALSE(FindMember(*r, "m_visible")->GetBool()) << path << ": " << Str(o, "name");
            }
        });
    }
}

TEST_F(ContentData, SplashAndMenuCarryTheirControllersAndNamedChildren) {
    Doc splash(ObjectsFileOf("SplashScreen/SplashScreen.json"));
    ASSERT_TRUE(splash.ok);
    const JsonValue& s = *Roots(splash)[0];
    EXPECT_TRUE(Has(s, "SplashController"));
    for (const char* c : {"mirel_logo", "team_logo", "game_logo", "start"}) {
        const JsonValue* child = Child(s, c);
        ASSERT_TRUE(child) << c;
        EXPECT_EQ(Floats(*Comp(*child, "Render"), "m_colour")[3], 0.0f) << c;
    }
    Doc menu(ObjectsFileOf("MainMenu/MainMenu.json"));
    ASSERT_TRUE(menu.ok);
    const JsonValue& m = *Roots(menu)[0];
    EXPECT_TRUE(Has(m, "MainMenuController"));
    EXPECT_TRUE(Has(m, "AudioSource"));
    for (const char* c : {"game_logo", "menu_play", "menu_howtoplay", "menu_glossary", "menu_quit", "menu_credits",
                          "EnvDestructible", "EnvDamage", "EnvBlackhole", "menu_glossary_img"})
        EXPECT_TRUE(Child(m, c)) << c;
}

TEST_F(ContentData, EveryShippedSceneLoadsWithoutAConsoleComplaint) {
    GameObjFactory factory;
    RegisterProgramComponents();
    testing::internal::CaptureStdout();
    LoadArchetypeFolder("Resources/Archetypes/GameObjects");
    std::vector<std::string> files = AllObjectsFiles();
    for (const std::string& name : kLevelNames) {
        Doc level(kLevels + name + "/" + name + ".json");
        Doc map(Str(*Comp(*Roots(Doc(Str(level.Root(), "Objects")))[0], "GameController"), "m_level_map"));
        files.push_back(Str(map.Root(), "Tiles"));
    }
    std::size_t objects = 0;
    for (const std::string& path : files) {
        LoadLevelObjects(path);
        objects = factory.m_objects.size();
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("Cant find Key"), std::string::npos) << printed.substr(0, 2000);
    EXPECT_EQ(printed.find("Not Object"), std::string::npos) << printed.substr(0, 2000);
    EXPECT_GT(objects, 1000u);
}

TEST_F(ContentData, EveryArchetypeTheGameClonesIsWhatItsClonesGet) {
    // The tile map, the particle emitters and the editor clone archetypes
    // while the game runs; a cloned collider keeps only its shape, so an
    // archetype that names a category, a layer or a switch would promise its
    // clones what they never get.
    GameObjFactory factory;
    RegisterProgramComponents();
    testing::internal::CaptureStdout();
    LoadArchetypeFolder("Resources/Archetypes/GameObjects");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(factory.m_archetypes.count("tilecollider"));
    ASSERT_TRUE(factory.m_archetypes.count("particle_test"));
    for (const auto& [name, archetype] : factory.m_archetypes) EXPECT_EQ(CloneLoss(factory, archetype), "") << name;

    // The check refuses a wall box that names a category of its own.
    std::string text = RecordText(factory.m_archetypes["tilecollider"]);
    const std::size_t at = text.find("\"Default\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 9, "\"Tile\"");
    rapidjson::Document doc;
    std::string error;
    ASSERT_TRUE(ParseJsonText(text, doc, error)) << error;
    EXPECT_NE(CloneLoss(factory, ReadArchetype(doc)), "");
}

// A shot has inertia 0 (inverse 0): no contact turns it or puts any of its
// impulse into spin, so it leaves a wall at its restitution; it faces its
// flight every step anyway. Every other body turns as its shape does.
TEST_F(ContentData, ShotsHaveNoInertiaAndOtherBodiesTheInertiaOfTheirShape) {
    std::vector<std::string> files = AllObjectsFiles();
    for (const auto& entry : fs::directory_iterator("Resources/Archetypes/GameObjects")) files.push_back(entry.path());
    int shots = 0, others = 0;
    for (const std::string& path : files) {
        Doc doc(path);
        ASSERT_TRUE(doc.ok) << path;
        std::vector<const JsonValue*> roots = Roots(doc);
        if (!FindMember(doc.Root(), "GameObjFactory")) roots = {&doc.Root()};
        for (const JsonValue* root : roots)
            WalkBodies(*root, {1.0f, 1.0f, 1.0f}, [&](const JsonValue& o, const std::vector<float>& scale) {
                const float inertia = Num(*Comp(o, "RigidBody"), "m_inertia", 1.0f);
                if (ProjectileComponents(o) > 0) {
                    ++shots;
                    EXPECT_EQ(inertia, 0.0f) << path << ": shot " << Str(o, "name");
                    return;
                }
                ++others;
                const float expected = ShapeInertia(o, scale);
                EXPECT_NEAR(inertia, expected, expected * 1e-4f) << path << ": " << Str(o, "name");
            });
    }
    EXPECT_GT(shots, 40);
    EXPECT_GT(others, 20);
}

TEST_F(ContentData, PiecesThatMatterToPlayLieClearOfTheHudPanels) {
    // The HUD's panels are the pictures the camera shows over the level on
    // the play screen; the level's units (at their starts and patrol
    // points), pieces and inner walls must all show beside them.
    for (const std::string& name : kLevelNames) {
        SCOPED_TRACE(name);
        Doc doc(ObjectsFileOf(name + "/" + name + ".json"));
        ASSERT_TRUE(doc.ok);
        const JsonValue& controller = *Roots(doc)[0];
        std::vector<std::pair<std::string, Area>> panels, pieces;
        auto add = [](std::vector<std::pair<std::string, Area>>& to, const std::string& what, const JsonValue& o,
                      float x, float y) {
            const std::vector<float> scale = Scale(o);
            if (scale.size() >= 2 && scale[0] > 0.0f && scale[1] > 0.0f)
                to.emplace_back(what, AreaAround(x, y, scale[0], scale[1]));
        };
        for (const JsonValue* child : Children(controller)) {
            const std::vector<float> at = Floats(*Comp(*child, "Transform"), "m_pos");
            if (Has(*child, "Camera")) {
                for (const JsonValue* hud : Children(*child)) {
                    const JsonValue* r = Comp(*hud, "Render");
                    if (!r || !FindMember(*r, "m_visible")->GetBool() || !FindMember(*hud, "active")->GetBool())
                        continue;
                    const std::vector<float> p = Floats(*Comp(*hud, "Transform"), "m_pos");
                    add(panels, Str(*hud, "name"), *hud, at[0] + p[0], at[1] + p[1]);
                }
            }
            const JsonValue* data = Has(*child, "Player") ? Comp(*child, "Player") : Comp(*child, "Enemy");
            if (!data) continue;
            add(pieces, Str(*child, "name"), *child, at[0], at[1]);
            std::vector<Vector3D> patrol;
            if (FindMember(*data, "m_waypoints")) ReadVector3DArray(*data, "m_waypoints", patrol);
            for (const Vector3D& p : patrol) add(pieces, Str(*child, "name") + " on patrol", *child, p.x, p.y);
        }
        ASSERT_GE(panels.size(), 3u);
        for (std::size_t i = 1; i < Roots(doc).size(); ++i) {
            const JsonValue& o = *Roots(doc)[i];
            const JsonValue* r = Comp(o, "Render");
            if (!r || !FindMember(o, "active")->GetBool()) continue;
            const std::vector<float> at = Floats(*Comp(o, "Transform"), "m_pos");
            add(pieces, Str(o, "name"), o, at[0], at[1]);
        }
        // The inner walls: every wall cell of the grid but the border, which
        // is every wall cell joined to the grid's edge through wall cells.
        Doc map(Str(*Comp(controller, "GameController"), "m_level_map"));
        Doc grid(Str(map.Root(), "TileMap"));
        ASSERT_TRUE(grid.ok);
        const JsonValue& rows = *FindMember(grid.Root(), "TileMap");
        const int height = static_cast<int>(rows.Size()), width = static_cast<int>(rows[0].Size());
        std::vector<std::vector<bool>> border(height, std::vector<bool>(width, false));
        std::vector<std::pair<int, int>> reached;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                if ((r == 0 || c == 0 || r + 1 == height || c + 1 == width) && rows[r][c].GetInt() != 0)
                    border[r][c] = true, reached.emplace_back(r, c);
        while (!reached.empty()) {
            const auto [r, c] = reached.back();
            reached.pop_back();
            for (const auto& [dr, dc] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int nr = r + dr, nc = c + dc;
                if (nr < 0 || nc < 0 || nr >= height || nc >= width || border[nr][nc] || rows[nr][nc].GetInt() == 0)
                    continue;
                border[nr][nc] = true;
                reached.emplace_back(nr, nc);
            }
        }
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                if (rows[r][c].GetInt() != 0 && !border[r][c])
                    pieces.emplace_back("the wall in row " + std::to_string(r) + ", column " + std::to_string(c),
                                        AreaAround(-930.0f + 60.0f * c, 510.0f - 60.0f * r, 60.0f, 60.0f));
        for (const auto& [piece, box] : pieces)
            for (const auto& [panel, area] : panels)
                EXPECT_FALSE(box.Overlaps(area)) << piece << " at " << Describe(box) << " lies under " << panel;
    }
}

TEST_F(ContentData, EveryWeaponLabelStaysInsideTheWindow) {
    // A unit shows the name of its selected weapon beside it when it is
    // selected, wherever it can be selected: at its start and at each end
    // of its patrol. The label is placed and stepped through its rise by the
    // game's own label code; what of it shows is read from its picture. It
    // starts clear of the border walls and stays inside the window while it
    // shows.
    GameObjFactory factory;
    RegisterProgramComponents();
    // The loaders' console lines are caught so that they do not hide the test's own.
    testing::internal::CaptureStdout();
    LoadArchetypeFolder("Resources/Archetypes/GameObjects");
    std::map<std::string, std::vector<GameObject*>> loaded;
    for (const std::string& name : kLevelNames) {
        const std::size_t first = factory.m_objects.size();
        LoadLevelObjects(ObjectsFileOf(name + "/" + name + ".json"));
        loaded[name].assign(factory.m_objects.begin() + static_cast<std::ptrdiff_t>(first), factory.m_objects.end());
    }
    testing::internal::GetCapturedStdout();
    std::map<std::string, Area> shown_parts;
    int labels = 0;
    for (const std::string& name : kLevelNames) {
        SCOPED_TRACE(name);
        for (GameObject* unit : loaded[name]) {
            Enemy* enemy = unit->FindComponent<Enemy>();
            if (!enemy && !unit->HasComponent<Player>()) continue;
            Transform* placement = unit->FindComponent<Transform>();
            GameObject* label = FirstChildNamed(unit, kWeaponText);
            ASSERT_TRUE(placement && label) << unit->m_name;
            std::vector<Vector3D> places = {placement->m_local_pos};
            if (enemy) places.insert(places.end(), enemy->m_waypoints.begin(), enemy->m_waypoints.end());
            for (const char* weapon : {kWeapon0Projectile, kWeapon1Projectile}) {
                GameObject* projectile = FirstChildNamed(unit, weapon);
                std::string texture;
                float scale[2] = {0.0f, 0.0f};
                if (projectile) PickWeaponLabel(projectile, texture, scale);
                if (texture.empty()) continue;
                if (!shown_parts.count(texture)) {
                    ASSERT_TRUE(ShownPart("Resources/Textures/" + texture + ".png", shown_parts[texture])) << texture;
                }
                const Area part = shown_parts[texture];
                for (const Vector3D& place : places) {
                    placement->m_local_pos = place;
                    ShowWeaponLabel(unit, texture, scale);
                    // The label where it starts, and the first place of its rise out of the window.
                    float timer = 0.0f;
                    std::string start, outside;
                    ++labels;
                    do {
                        const Render* render = label->FindComponent<Render>();
                        if (!label->m_active || render->m_colour[3] <= 0.0f) continue;
                        const WorldPose pose = ComposeWorldPose(*label->FindComponent<Transform>());
                        const float left = pose.pos.x - pose.scale.x / 2, top = pose.pos.y + pose.scale.y / 2;
                        const Area box = {left + part.x0 * pose.scale.x, top - part.y1 * pose.scale.y,
                                          left + part.x1 * pose.scale.x, top - part.y0 * pose.scale.y};
                        if (start.empty()) start = box.Inside(kInsideBorder) ? "inside" : Describe(box);
                        if (outside.empty() && !box.Inside(kWindow)) outside = Describe(box);
                    } while (AdvanceWeaponLabel(unit, timer, 1.0f / 60.0f));
                    const std::string where = unit->m_name + "'s " + texture + " at (" + std::to_string(place.x) +
                                              ", " + std::to_string(place.y) + ")";
                    EXPECT_EQ(start, "inside") << where << " starts over a border wall";
                    EXPECT_EQ(outside, "") << where << " leaves the window";
                }
            }
        }
    }
    EXPECT_GT(labels, 20);
}

TEST_F(ContentData, LevelPreviewsShowTheBottomWallAboveTheirCaption) {
    // Every level's bottom border is a full row of wall, which the preview
    // draws as a band of the wall colour across the map. It must show: some
    // row in the lowest fifth of the picture, above the caption band, is
    // mostly wall colour across the middle half.
    const unsigned char wall[3] = {104, 116, 148};
    for (const std::string& name : kLevelNames) {
        SCOPED_TRACE(name);
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels =
            stbi_load(("Resources/Textures/Menu_Preview_" + name + ".png").c_str(), &w, &h, &channels, 4);
        ASSERT_TRUE(pixels);
        int lowest_wall_row = -1;
        for (int y = 0; y < h; ++y) {
            int walls = 0;
            for (int x = w / 4; x < 3 * w / 4; ++x) {
                const unsigned char* p = pixels + (y * w + x) * 4;
                walls += p[0] == wall[0] && p[1] == wall[1] && p[2] == wall[2];
            }
            if (walls * 10 >= (w / 2) * 7) lowest_wall_row = y;
        }
        stbi_image_free(pixels);
        EXPECT_GE(lowest_wall_row, h * 4 / 5)
            << "the bottom wall is hidden; the lowest row of wall colour is " << lowest_wall_row;
    }
}
