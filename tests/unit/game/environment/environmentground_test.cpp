// Damaging and rough ground: the ground status a unit gets while it touches a
// piece and after it leaves, pass-through contacts, and the pieces switching
// their objects on at their first logic pass.
#include <gtest/gtest.h>

#include <string>

#include "core/objectsfile.h"
#include "environmenttest.h"
#include "game/gametypes.h"
#include "graphics/rendercomponents.h"
#include "testsupport.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class GroundTest : public EnvironmentTest {
protected:
    // A unit of the given kind ("Player" or "Enemy") at pos.
    GameObject* Unit(const std::string& kind, Vector3D pos) {
        GameObject* unit = Make(kind, pos);
        AddCollider(unit);
        if (kind == "Player")
            Add<Player>(unit);
        else
            Add<Enemy>(unit);
        return unit;
    }
    // A piece of the given kind ("EnvironmentDamage" or "EnvironmentRough") at pos.
    GameObject* Piece(const std::string& kind, Vector3D pos) {
        GameObject* piece = Make(kind, pos);
        AddCollider(piece);
        if (kind == "EnvironmentDamage")
            Add<EnvironmentDamage>(piece);
        else
            Add<EnvironmentRough>(piece);
        return piece;
    }
    static std::string StatusOf(GameObject* unit) {
        return unit->HasComponent<Player>() ? unit->GetComponent<Player>()->m_env_state
                                            : unit->GetComponent<Enemy>()->m_env_state;
    }
};

TEST_F(GroundTest, UnitStatusWhileTouchingAPieceAndOneStepAfterLeaving) {
    struct Case {
        const char* unit;
        const char* piece;
        bool unit_first;  // the unit is object A of the contact
        const char* status;
    };
    const Case cases[] = {
        {"Player", "EnvironmentDamage", true, "damaged"}, {"Player", "EnvironmentDamage", false, "damaged"},
        {"Enemy", "EnvironmentDamage", true, "damaged"},  {"Enemy", "EnvironmentDamage", false, "damaged"},
        {"Player", "EnvironmentRough", true, "slowed"},   {"Player", "EnvironmentRough", false, "slowed"},
        {"Enemy", "EnvironmentRough", true, "slowed"},    {"Enemy", "EnvironmentRough", false, "slowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " / " + c.piece + (c.unit_first ? " / unit first" : " / piece first"));
        GameObject* unit = Unit(c.unit, MakeVector3D(0, 0, 1));
        GameObject* piece = Piece(c.piece, MakeVector3D(0, 0, 1));
        BodyOf(unit)->m_vel = MakeVector3D(-50, 0, 0);  // driving into the piece
        const CollisionManifold contact = c.unit_first ? Contact(unit, piece) : Contact(piece, unit);

        PhysicsStep({contact});  // enters
        EXPECT_EQ(StatusOf(unit), c.status);
        ASSERT_EQ(Resolved().size(), 1u);
        EXPECT_TRUE(Resolved()[0].m_ignore_response);
        EXPECT_EQ(BodyOf(unit)->m_vel.x, -50.0f) << "no impulse from a piece";
        EXPECT_FLOAT_EQ(TransformOf(unit)->m_local_pos.x, -50.0f * kFixedStep) << "only its own motion, no correction";

        PhysicsStep({contact});  // stays
        EXPECT_EQ(StatusOf(unit), c.status);
        PhysicsStep({});  // stopped touching: reported one step later
        EXPECT_EQ(StatusOf(unit), c.status);
        PhysicsStep({});
        EXPECT_EQ(StatusOf(unit), "default");

        factory->DestroyAll();
    }
}

TEST_F(GroundTest, ContactsWithoutAUnitOrWithAnInactiveObjectChangeNoStatus) {
    GameObject* unit = Unit("Player", MakeVector3D(0, 0, 1));
    GameObject* damage = Piece("EnvironmentDamage", MakeVector3D(0, 0, 1));
    GameObject* rock = Make("rock", MakeVector3D(0, 0, 1));
    AddCollider(rock);

    // A body that is no unit still passes through.
    PhysicsStep({Contact(rock, damage)});
    EXPECT_TRUE(Resolved()[0].m_ignore_response);

    // A dead (inactive) unit lying in the field keeps its last status after the contact ends.
    PhysicsStep({Contact(unit, damage)});
    EXPECT_EQ(StatusOf(unit), "damaged");
    unit->SetActive(false);
    PhysicsStep({});
    PhysicsStep({});
    EXPECT_EQ(StatusOf(unit), "damaged");
}

TEST_F(GroundTest, OverlappingPiecesEndEachStepWithTheLastCallback) {
    GameObject* unit = Unit("Player", MakeVector3D(0, 0, 1));
    GameObject* first = Piece("EnvironmentDamage", MakeVector3D(0, 0, 1));
    GameObject* second = Piece("EnvironmentDamage", MakeVector3D(10, 0, 1));
    GameObject* rough = Piece("EnvironmentRough", MakeVector3D(20, 0, 1));

    // Leaving one of two damaging fields: the exit writes "default", the
    // other field's stay in the same step writes "damaged" again.
    PhysicsStep({Contact(unit, first), Contact(unit, second)});
    PhysicsStep({Contact(unit, second)});
    PhysicsStep({Contact(unit, second)});
    EXPECT_EQ(StatusOf(unit), "damaged");

    // In a field and on rough ground at once: the last callback of the step wins.
    PhysicsStep({Contact(unit, second), Contact(unit, rough)});
    EXPECT_EQ(StatusOf(unit), "slowed");
    PhysicsStep({Contact(unit, rough), Contact(unit, second)});
    EXPECT_EQ(StatusOf(unit), "damaged");
}

TEST_F(GroundTest, PiecesInactiveInTheirFileSwitchOnWithTheirChildrenAtTheFirstPass) {
    const std::string path = MakeTempDir("ground") + "/Units.json";
    WriteFile(path, R"({"GameObjFactory": [
        {"name": "EnvDamage", "active": false, "components": ["Transform", "Render", "StateC", "EnvironmentDamage"],
         "StateC": {"m_state": "default"}, "EnvironmentDamage": {},
         "Childs": [{"name": "glow", "active": false, "components": ["Render"]}]},
        {"name": "EnvRough", "active": false, "components": ["Transform", "StateC", "EnvironmentRough"],
         "StateC": {"m_state": "default"}, "EnvironmentRough": {},
         "Childs": [{"name": "pebbles", "active": false, "components": []}]}
    ]})");
    LoadLevelObjects(path);
    ASSERT_EQ(factory->m_objects.size(), 4u);
    for (GameObject* object : factory->m_objects) ASSERT_FALSE(object->m_active) << object->m_name;

    LogicTurn<EnvironmentRough>();
    LogicTurn<EnvironmentDamage>();
    for (GameObject* object : factory->m_objects) EXPECT_TRUE(object->m_active) << object->m_name;
    GameObject* damage = factory->m_objects[0];
    GameObject* rough = factory->m_objects[2];
    EXPECT_TRUE(damage->GetComponent<EnvironmentDamage>()->m_active);
    EXPECT_TRUE(damage->GetComponent<Render>()->m_visible);
    EXPECT_EQ(damage->GetComponent<StateC>()->m_state, "loop");
    EXPECT_EQ(rough->GetComponent<StateC>()->m_state, "default") << "rough ground has no loop state";
    EXPECT_TRUE(rough->GetComponent<EnvironmentRough>()->m_initialized);
}

}  // namespace
}  // namespace VelkTest
