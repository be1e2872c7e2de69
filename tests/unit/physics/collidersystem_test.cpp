// The collision system and ColliderHolder: shapes following their objects,
// category and body filtering, one record per pair, inactive holders, the
// category file, the copy and JSON rules and the reflected SetDebug.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rttr/type>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/factory.h"
#include "core/message.h"
#include "core/objectsfile.h"
#include "physics/colliderholder.h"
#include "physics/collidersystem.h"
#include "physics/narrowphase.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "testsupport.h"

using namespace VelkEngine;

namespace {

// The smallest category file the fixture starts from: one group and one bitmask category, both
// named "Default" with the value 1.
const char* kDefaultInfo = R"({"str_grp": ["Default"], "int_grp": [1], "str_bm": ["Default"], "int_bm": [1]})";

// A core with the factory, a recorder of broadcasts and the collision system
// reading its category file from a temporary folder.
class CollisionWorld : public ::testing::Test {
protected:
    // The category file is written before any system exists, because the collision system is given
    // its path. Systems are initialised in the order they were pushed: the factory, then the
    // recorder, then the collision system.
    void StartWith(const std::string& info_text) {
        info_path = VelkTest::MakeTempDir("collision") + "/CollisionInfo.json";
        VelkTest::WriteFile(info_path, info_text);
        g_core = new Core();
        g_core->m_systems.push_back(std::make_unique<GameObjFactory>());
        GameObjFactory::RegisterComponent<Transform>("Transform");
        GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
        auto recorder = std::make_unique<VelkTest::RecordingSystem>("recorder", &log);
        // Keeps a copy of the manifolds of every CollidedObjects message and the line of every
        // DrawLine message, so broadcasts gains exactly one entry per broadcast.
        recorder->on_message = [this](Message* message) {
            if (message->m_id == MSG_COLLIDED_OBJECTS)
                broadcasts.push_back(static_cast<CollidedObjects*>(message)->m_manifolds);
            if (message->m_id == MSG_DRAW_LINE) lines.push_back(static_cast<DrawLine*>(message)->m_line);
        };
        g_core->m_systems.push_back(std::move(recorder));
        g_core->m_systems.push_back(std::make_unique<ColliderSystem>(info_path));
        for (auto& system : g_core->m_systems) system->Initialize();
    }
    void SetUp() override { StartWith(kDefaultInfo); }
    void TearDown() override { Stop(); }

    // Destroys the systems (the collision system writes its file).
    void Stop() {
        // Does nothing on a second call, so a test can call Stop itself and TearDown still runs
        // safely. Each system is reset while g_core still exists, and only then is the core
        // deleted.
        if (!g_core) return;
        for (auto& system : g_core->m_systems) system.reset();
        delete g_core;
        g_core = nullptr;
    }
    // Clears only broadcasts; log and lines keep what earlier runs recorded.
    void Restart(const std::string& info_text) {
        Stop();
        broadcasts.clear();
        StartWith(info_text);
    }

    // Reaches the collision system through g_collider_system rather than through the system list.
    ColliderSystem& Collision() { return *g_collider_system; }

    // A live object at (x, y) of size w x h with a Transform (world pose set),
    // optionally a RigidBody, and a collider of the given kind and category.
    GameObject* Object(const std::string& name, float x, float y, float w, float h, bool body,
                       const std::string& category = "Default", const std::string& type = "Box") {
        // std::to_string prints six decimals, so 0.9f becomes "0.900000". The same text fills both
        // the local and the world fields, so the world pose is set before any transform update
        // runs.
        const std::string pos = "[" + std::to_string(x) + ", " + std::to_string(y) + ", 1]";
        const std::string scale = "[" + std::to_string(w) + ", " + std::to_string(h) + ", 1]";
        const std::string text = R"({"name": ")" + name + R"(", "active": true, "components": ["Transform", )" +
                                 (body ? R"("RigidBody", )" : "") + R"("ColliderHolder"],
            "Transform": {"m_pos": )" + pos + R"(, "m_scale": )" + scale +
                                 R"(, "m_rotate": 0, "m_rotate_with_parent": true, "m_world_pos": )" + pos +
                                 R"(, "m_world_scale": )" + scale + R"(, "m_world_rotate": 0},
            "ColliderHolder": {"m_active": true, "m_layer": 0, "m_collider_type": ")" + type +
                                 R"(", "bitmask_category": ")" + category +
                                 R"(", "m_local_scale": [1, 1, 1], "m_local_pos": [0, 0, 1], "m_local_rot": 0}})";
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        EXPECT_FALSE(doc.HasParseError()) << text;
        return ReadGameObject(doc);
    }
    static ColliderHolder* Holder(GameObject* object) { return object->GetComponent<ColliderHolder>(); }

    // Runs one collision step and returns its broadcast records.
    std::vector<CollisionManifold> Step() {
        const std::size_t before = broadcasts.size();
        Collision().Update(kFixedStep);
        EXPECT_EQ(broadcasts.size(), before + 1) << "one CollidedObjects per step";
        return broadcasts.empty() ? std::vector<CollisionManifold>{} : broadcasts.back();
    }

    std::string info_path;
    std::vector<std::string> log;
    std::vector<std::vector<CollisionManifold>> broadcasts;
    std::vector<DebugLine> lines;
};

}  // namespace

TEST_F(CollisionWorld, ShapesFollowTheirObjects) {
    // Before the first step a box spans its object's local scale around the origin.
    GameObject* box = Object("box", 100, 50, 64, 32, true);
    // Before any step the box spans half its 64 x 32 scale on each side, ±32 and ±16. Along z the
    // local position of 1 and a scale of 1 give 0.5 to 1.5.
    const iCollider& fresh = *Holder(box)->m_collider;
    EXPECT_FLOAT_EQ(fresh.m_aabb_min.x, -32);
    EXPECT_FLOAT_EQ(fresh.m_aabb_min.y, -16);
    EXPECT_FLOAT_EQ(fresh.m_aabb_min.z, 0.5f);
    EXPECT_FLOAT_EQ(fresh.m_aabb_max.z, 1.5f);

    GameObject* circle = Object("circle", 0, 0, 40, 80, false, "Default", "Circle");
    Transform* ct = circle->GetComponent<Transform>();
    ct->m_world_rotate = 90;
    Holder(circle)->m_collider->m_local_pos = MakeVector3D(10, 0, 1);
    Step();

    // The world vertices are 100 ± 32 by 50 ± 16, listed from top-left clockwise: (68, 66), (132,
    // 66), (132, 34), (68, 34).
    const auto& poly = static_cast<const PolygonCollider&>(*Holder(box)->m_collider);
    const float expected[4][2] = {{68, 66}, {132, 66}, {132, 34}, {68, 34}};
    ASSERT_EQ(poly.m_world_vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(poly.m_world_vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(poly.m_world_vertices[i].y, expected[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(poly.m_centre.x, 100);
    EXPECT_FLOAT_EQ(poly.m_aabb_min.y, 34);

    const auto& round = static_cast<const CircleCollider&>(*Holder(circle)->m_collider);
    // The radius of 20 is half of the circle's width of 40. The 90-degree turn moves the local
    // offset (10, 0) to (0, 10), and the box width of 40 is twice the radius.
    EXPECT_FLOAT_EQ(round.m_radius, 20);
    EXPECT_NEAR(round.m_centre.x, 0, 1e-5);
    EXPECT_NEAR(round.m_centre.y, 10, 1e-5);
    EXPECT_NEAR(round.m_aabb_max.x - round.m_aabb_min.x, 40, 1e-5);
}

TEST_F(CollisionWorld, CategoriesAndBodiesDecideWhichPairsAreTested) {
    // Masks: Default 1, P 3, W 2, Two 2, Four 4, Six 6. The expected results match a nonzero AND
    // of the two masks: P & Default = 1, P & W = 2 and Two & Six = 2 touch, while W & Default = 0
    // and Two & Four = 0 do not.
    Restart(R"({"str_grp": ["Default"], "int_grp": [1],
                "str_bm": ["Default", "P", "W", "Two", "Four", "Six"], "int_bm": [1, 3, 2, 2, 4, 6]})");
    struct Case {
        const char* name;
        const char* category_a;
        bool body_a;
        const char* category_b;
        bool body_b;
        bool touches;
    };
    const Case cases[] = {
        {"P against Default", "P", true, "Default", false, true},
        {"P against W", "P", true, "W", false, true},
        {"W against Default", "W", true, "Default", false, false},
        {"bitmask 2 against bitmask 4", "Two", true, "Four", false, false},
        {"bitmask 2 against bitmask 6", "Two", true, "Six", false, true},
        {"no body on either object", "Default", false, "Default", false, false},
        {"category missing from the file", "Ghost", true, "Default", true, false},
    };
    for (const Case& c : cases) {
        // Two unit boxes at y 0.9 and y 0 overlap by 0.1, so only the category or body rules can
        // keep a pair out. DestroyAll clears the objects before the next case.
        GameObject* a = Object("a", 0, 0.9f, 1, 1, c.body_a, c.category_a);
        GameObject* b = Object("b", 0, 0, 1, 1, c.body_b, c.category_b);
        EXPECT_EQ(Step().size(), c.touches ? 1u : 0u) << c.name;
        g_factory->DestroyAll();
        (void)a;
        (void)b;
    }
    // The category met at run time is listed with 0 when the file is written.
    EXPECT_EQ(Collision().m_bitmasks.at("Ghost"), 0);
    Stop();
    // The file is written after Stop, with the names in sorted order. Ghost is among them with 0,
    // and each number stays paired with its own name.
    const std::string text = VelkTest::ReadFile(info_path);
    EXPECT_NE(text.find(R"("str_bm": ["Default", "Four", "Ghost", "P", "Six", "Two", "W"])"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("int_bm": [1, 4, 0, 3, 6, 2, 2])"), std::string::npos) << text;
}

TEST_F(CollisionWorld, OneRecordPerTouchingPair) {
    // Each box is one unit tall, so the overlap is 1 - 0.9 = 0.1 and the normal points +y, from
    // lower (B) towards upper (A). "far", at 300, is out of reach.
    GameObject* upper = Object("upper", 0, 0.9f, 1, 1, true);
    GameObject* lower = Object("lower", 0, 0, 1, 1, true);
    Object("far", 300, 300, 1, 1, true);
    const std::vector<CollisionManifold> records = Step();
    ASSERT_EQ(records.size(), 1u);
    const CollisionManifold& r = records[0];
    EXPECT_TRUE(r.m_hit);
    EXPECT_EQ(r.m_object_a, upper->m_index);  // the earlier holder is A
    EXPECT_EQ(r.m_object_b, lower->m_index);
    EXPECT_NEAR(r.m_normal.y, 1.0f, 1e-5);
    EXPECT_NEAR(r.m_penetration, 0.1f, 1e-5);
    EXPECT_EQ(r.m_contacts.size(), 2u);
    EXPECT_EQ(r.m_normal_velocity, 0.0f);
    EXPECT_FALSE(r.m_ignore_response);

    // Paused steps still run and broadcast.
    const std::size_t before = broadcasts.size();
    // PausedUpdate still broadcasts the same single touching pair.
    Collision().PausedUpdate(kFixedStep);
    EXPECT_EQ(broadcasts.size(), before + 1);
    EXPECT_EQ(broadcasts.back().size(), 1u);
}

TEST_F(CollisionWorld, InactiveHoldersAndHoldersWithoutShapesTakeNoPart) {
    GameObject* a = Object("a", 0, 0.9f, 1, 1, true);
    GameObject* b = Object("b", 0, 0, 1, 1, true);
    Step();
    // Once a is inactive, moving it does not update its shape, and only b stays in the quadtree.
    Holder(a)->m_active = false;
    a->GetComponent<Transform>()->m_world_pos = MakeVector3D(50, 50, 1);
    EXPECT_TRUE(Step().empty());  // an empty list is still broadcast
    EXPECT_NEAR(Holder(a)->m_collider->m_centre.y, 0.9f, 1e-6) << "the shape keeps its last pose";
    EXPECT_TRUE(Collision().m_quadtree.m_objects.size() == 1u);

    Holder(a)->m_active = true;
    a->GetComponent<Transform>()->m_world_pos = MakeVector3D(0, 0.9f, 1);
    // With b's shape removed and a active again, no pair is possible and the quadtree holds only
    // a.
    Holder(b)->m_collider.reset();
    EXPECT_TRUE(Step().empty());
    EXPECT_TRUE(Collision().m_quadtree.m_objects.size() == 1u);
}

TEST_F(CollisionWorld, HolderReadBeforeItsTransformGetsItsPoseAtTheFirstStep) {
    rapidjson::Document doc;
    // Transform is listed last, so the holder is read before its transform. A shape still exists
    // right after reading.
    doc.Parse(R"({"name": "late", "components": ["RigidBody", "ColliderHolder", "Transform"],
                  "ColliderHolder": {"m_active": true, "m_layer": 0, "m_collider_type": "Circle",
                                     "bitmask_category": "Default"},
                  "Transform": {"m_pos": [5, 0, 1], "m_world_pos": [5, 0, 1], "m_world_scale": [4, 4, 1]}})");
    GameObject* late = ReadGameObject(doc);
    ASSERT_NE(late, nullptr);
    // The 8 x 8 box at the origin spans -4..4. The circle at x 5 with radius 2 (half its world
    // scale of 4) spans 3..7, so the two overlap.
    Object("other", 0, 0, 8, 8, false);
    ASSERT_NE(Holder(late)->m_collider, nullptr);
    EXPECT_EQ(Holder(late)->m_collider_type, "Circle");
    EXPECT_EQ(Step().size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<CircleCollider&>(*Holder(late)->m_collider).m_radius, 2.0f);
}

TEST_F(CollisionWorld, HolderKindsCopiesAndJson) {
    GameObject* object = Object("poly", 0, 0, 1, 1, true, "Enemy", "Polygon");
    ColliderHolder* holder = Holder(object);

    // An unknown kind keeps the previous kind and shape.
    const std::shared_ptr<iCollider> before = holder->m_collider;
    // SetColliderType ignores an unknown kind and keeps both the kind name and the same shape
    // object.
    holder->SetColliderType("Hexagon");
    EXPECT_EQ(holder->m_collider_type, "Polygon");
    EXPECT_EQ(holder->m_collider, before);

    // A polygon's local vertices survive writing and reading.
    auto polygon = std::dynamic_pointer_cast<PolygonCollider>(holder->m_collider);
    ASSERT_TRUE(polygon);
    polygon->SetVertices({MakeVector3D(0, 1, 1), MakeVector3D(1, -1, 1), MakeVector3D(-1, -1, 1)});
    JsonSerializer writer;
    // The writer's text is parsed straight back into a fresh holder.
    writer.Open(info_path + ".holder");
    writer.Writer().StartObject();
    holder->Serialize(writer);
    writer.Writer().EndObject();
    rapidjson::Document doc;
    doc.Parse(writer.Text().c_str());
    ASSERT_TRUE(doc.IsObject()) << writer.Text();
    ColliderHolder reread(object);
    reread.Deserialize(doc);
    EXPECT_EQ(reread.m_collider_type, "Polygon");
    EXPECT_EQ(reread.bitmask_category, "Enemy");
    auto reread_polygon = std::dynamic_pointer_cast<PolygonCollider>(reread.m_collider);
    ASSERT_TRUE(reread_polygon);
    ASSERT_EQ(reread_polygon->GetVertices().size(), 3u);
    EXPECT_FLOAT_EQ(reread_polygon->GetVertices()[1].x, 1.0f);

    // A copy starts in "Default" with debug off and owns its own shape.
    holder->SetDebug(true);
    // The copy resets its category and debug flag but keeps the kind. It gets its own shape, so
    // moving the copy leaves the original's vertices unchanged.
    ColliderHolder copy(*holder);
    EXPECT_EQ(copy.bitmask_category, "Default");
    EXPECT_FALSE(copy.m_debug);
    EXPECT_EQ(copy.m_collider_type, "Polygon");
    ASSERT_NE(copy.m_collider, holder->m_collider);
    copy.m_collider->SetPosition(MakeVector3D(5, 0, 1));
    EXPECT_FLOAT_EQ(polygon->GetVertices()[0].x, 0.0f);
}

TEST_F(CollisionWorld, EveryTwoShapeKindsMeetThroughTheirOwnPairTest) {
    // The kind names of the data become the shapes' kinds; two 40-unit shapes
    // 30 apart overlap by 10 along x, whatever their kinds, and the normal
    // runs from B towards A.
    const struct {
        const char* name;
        ColliderKind kind;
    } kinds[] = {{"Box", ColliderKind::kBox}, {"Circle", ColliderKind::kCircle}, {"Polygon", ColliderKind::kPolygon}};
    const auto make = [this](const char* object, float x, bool body, const char* kind) {
        GameObject* o = Object(object, x, 0, 40, 40, body, "Default", kind);
        // Boxes also cast to PolygonCollider, as the first test shows, so the Kind check makes
        // sure only real polygons get the unit-square outline. Scaled by 40, that outline matches
        // a box.
        if (auto polygon = std::dynamic_pointer_cast<PolygonCollider>(Holder(o)->m_collider);
            polygon && Holder(o)->m_collider->Kind() == ColliderKind::kPolygon)
            polygon->SetVertices({MakeVector3D(-0.5f, 0.5f, 1), MakeVector3D(0.5f, 0.5f, 1),
                                  MakeVector3D(0.5f, -0.5f, 1), MakeVector3D(-0.5f, -0.5f, 1)});
        return o;
    };
    for (const auto& a : kinds) {
        for (const auto& b : kinds) {
            // Restarting for every pair gives each pair a fresh world with fresh indexes.
            Restart(kDefaultInfo);
            GameObject* oa = make("a", 0, true, a.name);
            // A spans -20..20 and B spans 10..50, so they overlap by 10 along x, with the normal
            // -x from B towards A.
            GameObject* ob = make("b", 30, false, b.name);
            make("far", 300, false, b.name);
            EXPECT_EQ(Holder(oa)->m_collider->Kind(), a.kind);
            EXPECT_EQ(Holder(ob)->m_collider->Clone()->Kind(), b.kind);
            const std::vector<CollisionManifold> records = Step();
            ASSERT_EQ(records.size(), 1u) << a.name << " against " << b.name;
            const CollisionManifold& m = records[0];
            EXPECT_EQ(m.m_object_a, oa->m_index) << a.name << " against " << b.name;
            EXPECT_EQ(m.m_object_b, ob->m_index) << a.name << " against " << b.name;
            EXPECT_NEAR(m.m_normal.x, -1.0f, 1e-5f) << a.name << " against " << b.name;
            EXPECT_NEAR(m.m_normal.y, 0.0f, 1e-5f) << a.name << " against " << b.name;
            EXPECT_NEAR(m.m_penetration, 10.0f, 1e-4f) << a.name << " against " << b.name;
        }
    }
}

TEST_F(CollisionWorld, CrowdedNodesRecordExactlyTheTouchingPairs) {
    // Circles crowd the root (across the vertical midline) and a corner leaf
    // beyond the quadtree's area; every pair with a body whose circles
    // overlap is recorded once, whichever way the candidates are searched,
    // also after some of them moved.
    std::vector<GameObject*> objects;
    unsigned state = 7u;
    // A linear congruential generator seeded with 7. Bits 8..23 are divided by 65535, so the
    // values lie in 0..1 and repeat on every run.
    const auto next = [&state] {  // 0..1
        state = state * 1103515245u + 12345u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 120; ++i) {
        const bool beyond = i % 3 == 0;
        // Every third circle lies in x 1500..2500, y 700..900. The rest crowd x -20..20 across the
        // midline and y -500..500. Sizes run from 10 to 60, and only even indexes get a body.
        const float x = beyond ? 1500 + 1000 * next() : -20 + 40 * next();
        const float y = beyond ? 700 + 200 * next() : -500 + 1000 * next();
        const float size = 10 + 50 * next();
        objects.push_back(Object("c" + std::to_string(i), x, y, size, size, i % 2 == 0, "Default", "Circle"));
    }
    using Pair = std::pair<std::uint32_t, std::uint32_t>;
    // Brute force over every pair with at least one body, using the same circle test the system
    // uses on the shapes the last step updated.
    const auto expected = [&] {
        std::vector<Pair> pairs;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            for (std::size_t j = i + 1; j < objects.size(); ++j) {
                if (!objects[i]->HasComponent<RigidBody>() && !objects[j]->HasComponent<RigidBody>()) continue;
                const auto& a = static_cast<const CircleCollider&>(*Holder(objects[i])->m_collider);
                const auto& b = static_cast<const CircleCollider&>(*Holder(objects[j])->m_collider);
                CollisionManifold m;
                if (CollideCircleCircle(a, b, &m)) pairs.emplace_back(objects[i]->m_index, objects[j]->m_index);
            }
        }
        return pairs;
    };
    const auto recorded = [](const std::vector<CollisionManifold>& records) {
        std::vector<Pair> pairs;
        for (const CollisionManifold& m : records)
            pairs.emplace_back(std::min(m.m_object_a, m.m_object_b), std::max(m.m_object_a, m.m_object_b));
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    };
    for (int round = 0; round < 3; ++round) {
        const std::vector<CollisionManifold> records = Step();
        const std::vector<Pair> want = expected();
        EXPECT_GT(want.size(), 20u) << "round " << round;
        EXPECT_EQ(recorded(records), want) << "round " << round;
        // Move every fifth circle; the others keep their poses.
        for (std::size_t i = static_cast<std::size_t>(round); i < objects.size(); i += 5) {
            Transform* t = objects[i]->GetComponent<Transform>();
            t->m_world_pos.x += 15;
            t->m_world_pos.y -= 10;
        }
    }
}

TEST_F(CollisionWorld, ShapesAreRecomputedWhenAnythingTheyReadOrWroteChanged) {
    // The box at (100, 50), 20 x 10, spans 90..110 in x, and its first vertex is at y 55.
    GameObject* box = Object("box", 100, 50, 20, 10, true);
    auto& shape = static_cast<PolygonCollider&>(*Holder(box)->m_collider);
    Step();
    EXPECT_FLOAT_EQ(shape.m_aabb_min.x, 90);
    // Outputs written from outside are put right by the next update.
    shape.m_aabb_min.x = 0;
    shape.m_world_vertices[0].y = 0;
    Step();
    EXPECT_FLOAT_EQ(shape.m_aabb_min.x, 90);
    EXPECT_FLOAT_EQ(shape.m_world_vertices[0].y, 55);
    // The shape's own offset, scale and outline are read again.
    shape.m_local_scale.x = 2;
    Step();
    EXPECT_FLOAT_EQ(shape.m_aabb_min.x, 80);
    // The leftmost vertex at -1, scaled by 20 x 2 = 40, reaches 100 - 40 = 60.
    shape.SetVertices({MakeVector3D(-1, 0.5f, 1), MakeVector3D(0.5f, 0.5f, 1), MakeVector3D(0.5f, -0.5f, 1),
                       MakeVector3D(-0.5f, -0.5f, 1)});
    Step();
    EXPECT_FLOAT_EQ(shape.m_aabb_min.x, 60);
    // A turn of the object turns the outline.
    box->GetComponent<Transform>()->m_world_rotate = 90;
    Step();
    EXPECT_NEAR(shape.m_aabb_max.y, 70, 1e-3f);
    EXPECT_NEAR(shape.m_aabb_min.y, 10, 1e-3f);
}

TEST_F(CollisionWorld, ReflectedSetDebugDrawsEveryOutline) {
    // Looks the system up through rttr by its registered name and calls SetDebug on the System
    // base, without a typed pointer.
    const rttr::type type = rttr::type::get_by_name("VelkEngine::ColliderSystem");
    ASSERT_TRUE(type.is_valid());
    EXPECT_EQ(type.get_metadata("systemname").to_string(), "ColliderSystem");
    Object("box", 0, 0, 10, 10, true);
    Object("circle", 100, 0, 10, 10, true, "Default", "Circle");
    const rttr::method set_debug = type.get_method("SetDebug");
    ASSERT_TRUE(set_debug.is_valid());
    rttr::instance system = *static_cast<System*>(&Collision());
    ASSERT_TRUE(set_debug.invoke(system, true).is_valid());
    Step();
    // Twelve lines in all: eight for the box and four for the circle.
    EXPECT_EQ(lines.size(), 8u + 4u);  // box: outline and four edges; circle: outline
}

TEST_F(CollisionWorld, CategoryFileRules) {
    struct Case {
        const char* name;
        const char* text;
        // A mask of -1 means "Default" is missing after loading. rewritten is whether the file
        // text changed after Stop.
        std::int32_t default_mask;  // -1: missing
        bool rewritten;
    };
    const Case cases[] = {
        {"clean, names out of order", R"({"str_grp": ["Default"], "int_grp": [1],
            "str_bm": ["W", "Default"], "int_bm": [2, 1]})", 1, true},
        {"a name without a number", R"({"str_grp": ["Default"], "int_grp": [1],
            "str_bm": ["Default", "W"], "int_bm": [1]})", 1, false},
        {"numbers without names", R"({"str_grp": ["Default"], "int_grp": [1, 2],
            "str_bm": ["Default"], "int_bm": [1]})", 1, false},
        {"a number that is not an integer", R"({"str_grp": ["Default"], "int_grp": [1],
            "str_bm": ["Default"], "int_bm": [1.5]})", -1, false},
        {"a name listed twice", R"({"str_grp": ["Default"], "int_grp": [1],
            "str_bm": ["Default", "Default"], "int_bm": [1, 4]})", 1, false},
        {"a missing array", R"({"str_grp": ["Default"], "int_grp": [1], "str_bm": ["Default"]})", -1, false},
        {"not JSON", "{\"str_bm\": [", -1, false},
    };
    // A clean file has its names sorted on writing. The faulty files keep their text unchanged,
    // whether or not Default was read from them.
    for (const Case& c : cases) {
        Restart(c.text);
        const auto found = Collision().m_bitmasks.find("Default");
        EXPECT_EQ(found == Collision().m_bitmasks.end() ? -1 : found->second, c.default_mask) << c.name;
        Stop();
        const std::string after = VelkTest::ReadFile(info_path);
        EXPECT_EQ(after != c.text, c.rewritten) << c.name << ": " << after;
    }
    // The clean file comes back in name order.
    Restart(cases[0].text);
    Stop();
    const std::string text = VelkTest::ReadFile(info_path);
    EXPECT_NE(text.find(R"("str_bm": ["Default", "W"])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("int_bm": [1, 2])"), std::string::npos) << text;
}

TEST_F(CollisionWorld, TheStepRecordsExactlyThePairsTestCollisionFinds) {
    // A crowd of every shape kind, with and without bodies, in categories
    // that meet, that do not, and one missing from the file: the step's own
    // pair tests (box check first, masks kept per entry) record a pair
    // exactly when the public TestCollision finds contact from the recorded
    // side, and with the same manifold.
    Restart(R"({"str_grp": ["Default", "Wall"], "int_grp": [1, 2],
                "str_bm": ["Default", "Wall", "Ghost"], "int_bm": [3, 1, 0]})");
    const char* kinds[] = {"Box", "Circle", "Polygon"};
    const char* categories[] = {"Default", "Wall", "Ghost", "Unlisted"};
    std::vector<GameObject*> objects;
    unsigned state = 11u;
    const auto next = [&state] {  // 0..1
        state = state * 1103515245u + 12345u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 90; ++i) {
        const float size = 20 + 60 * next();
        // Objects with i % 3 != 0 get a body. The category cycles every object, and the kind
        // changes every four objects.
        GameObject* o = Object("o" + std::to_string(i), -200 + 400 * next(), -200 + 400 * next(), size, size,
                               i % 3 != 0, categories[i % 4], kinds[(i / 4) % 3]);
        if (auto polygon = std::dynamic_pointer_cast<PolygonCollider>(Holder(o)->m_collider);
            polygon && Holder(o)->m_collider->Kind() == ColliderKind::kPolygon)
            polygon->SetVertices({MakeVector3D(-0.5f, 0.5f, 1), MakeVector3D(0.5f, 0.4f, 1),
                                  MakeVector3D(0.4f, -0.5f, 1), MakeVector3D(-0.5f, -0.3f, 1)});
        objects.push_back(o);
    }
    const std::vector<CollisionManifold> records = Step();

    // Each recorded pair: TestCollision from the recorded side agrees, manifold and all.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> recorded;
    for (const CollisionManifold& m : records) {
        CollisionManifold again;
        // Looks objects up by m_index, which works because in this fresh world each index equals
        // the object's position in objects. Floats are compared exactly, so the step and
        // TestCollision must compute identical manifolds.
        ASSERT_TRUE(TestCollision(Holder(objects[m.m_object_a]), Holder(objects[m.m_object_b]), &again))
            << m.m_object_a << " " << m.m_object_b;
        EXPECT_EQ(again.m_normal.x, m.m_normal.x);
        EXPECT_EQ(again.m_normal.y, m.m_normal.y);
        EXPECT_EQ(again.m_penetration, m.m_penetration);
        EXPECT_EQ(again.m_contacts.size(), m.m_contacts.size());
        recorded.emplace_back(std::min(m.m_object_a, m.m_object_b), std::max(m.m_object_a, m.m_object_b));
    }
    std::sort(recorded.begin(), recorded.end());
    // After sorting, two equal neighbours would mean the same pair was recorded twice.
    EXPECT_TRUE(std::adjacent_find(recorded.begin(), recorded.end()) == recorded.end()) << "one record per pair";

    // Every pair TestCollision finds from either side is recorded.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        for (std::uint32_t j = i + 1; j < objects.size(); ++j) {
            CollisionManifold m;
            // The pair counts if either order finds contact, so found covers every pair the step
            // could have recorded from either side.
            if (TestCollision(Holder(objects[i]), Holder(objects[j]), &m) ||
                TestCollision(Holder(objects[j]), Holder(objects[i]), &m))
                found.emplace_back(i, j);
        }
    }
    EXPECT_GT(found.size(), 20u);
    EXPECT_EQ(recorded, found);
}
