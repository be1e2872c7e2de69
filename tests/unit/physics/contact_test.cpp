// Contact resolution: impulses and corrections, pass-through, one-sided
// contacts, callback counts per contact point, pauses and destroyed objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/message.h"
#include "physicstest.h"

using namespace VelkEngine;

namespace {

// A logic component that counts its contact callbacks and can run a hook in
// its stay callback.
class ContactCounter : public LogicComponent {
public:
    explicit ContactCounter(GameObject* owner) : LogicComponent(owner) {}
    ContactCounter(const ContactCounter&) = default;
    void Deserialize(const JsonValue&) override {}
    void Serialize(JsonSerializer&) override {}
    void Init() override { m_initialized = true; }
    void Update(float) override {}
    void Destroy() override {}
    void HandleMessage(Message*) override {}
    void OnCollisionEnter(CollisionManifold*) override { ++enter; }
    void OnCollisionStay(CollisionManifold* m) override {
        ++stay;
        if (on_stay) on_stay(m);
    }
    void OnCollisionExit(CollisionManifold* m) override {
        ++exit;
        exit_names.push_back(m->m_object_a);
        if (on_exit) on_exit(m);
    }

    int enter = 0, stay = 0, exit = 0;
    std::vector<std::uint32_t> exit_names;
    std::function<void(CollisionManifold*)> on_stay;
    std::function<void(CollisionManifold*)> on_exit;
};

class ContactTest : public VelkTest::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        GameObjFactory::RegisterComponent<ContactCounter>("ContactCounter");
    }

    // A body (or a plain collider object) with a counter, its collider centred on pos.
    GameObject* Unit(Vector3D pos, bool body = true) {
        GameObject* o = Make(pos, body);
        AddCollider(o, pos);
        GameObject::AddComponent<ContactCounter>(o);
        return o;
    }
    static ContactCounter& Counter(GameObject* o) { return *o->GetComponent<ContactCounter>(); }

    // A record of a and b touching along normal (from b towards a).
    static CollisionManifold Record(GameObject* a, GameObject* b, Vector3D normal, float penetration,
                                    std::vector<Vector3D> contacts) {
        CollisionManifold m;
        m.m_hit = true;
        m.m_object_a = a->m_index;
        m.m_object_b = b->m_index;
        m.m_normal = normal;
        m.m_penetration = penetration;
        m.m_contacts = std::move(contacts);
        return m;
    }
    // Delivers one CollidedObjects with the given records.
    void Report(std::vector<CollisionManifold> records) {
        CollidedObjects message(std::move(records));
        physics->HandleMessage(&message);
    }
};

}  // namespace

TEST_F(ContactTest, HeadOnBodiesBounceAndSeparate) {
    struct Case { const char* name; float a_vel; bool pass_through; float a_after, b_after, a_x, b_x; };
    const Case cases[] = {
        {"approaching", -10, false, -2.5f, -7.5f, 11, 9},
        {"separating: no impulse, still pushed apart", 10, false, 10, 0, 11, 9},
        {"passing through: nothing changes", -10, true, -10, 0, 10, 10},
    };
    for (const Case& c : cases) {
        GameObject* a = Unit(MakeVector3D(10, 0, 1));
        GameObject* b = Unit(MakeVector3D(10, 0, 1));
        BodyOf(a)->m_vel = MakeVector3D(c.a_vel, 0, 0);
        BodyOf(a)->m_rest = 0.5f;
        BodyOf(b)->m_rest = 0.8f;
        if (c.pass_through) Counter(a).on_stay = [](CollisionManifold* m) { m->m_ignore_response = true; };
        CollisionManifold m = Record(a, b, MakeVector3D(1, 0, 0), 2, {MakeVector3D(10, 0, 1)});
        physics->ResolveCollision(&m);
        EXPECT_FLOAT_EQ(BodyOf(a)->m_vel.x, c.a_after) << c.name;
        EXPECT_FLOAT_EQ(BodyOf(b)->m_vel.x, c.b_after) << c.name;
        EXPECT_EQ(BodyOf(a)->m_angular_vel, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(TransformOf(a)->m_local_pos.x, c.a_x) << c.name;
        EXPECT_FLOAT_EQ(TransformOf(b)->m_local_pos.x, c.b_x) << c.name;
        EXPECT_EQ(TransformOf(a)->m_prev_pos.x, TransformOf(a)->m_local_pos.x) << c.name;
        EXPECT_EQ(Counter(a).enter, 1) << c.name;
        EXPECT_EQ(Counter(b).stay, 1) << c.name;
        EXPECT_FLOAT_EQ(m.m_normal_velocity, c.a_vel) << c.name;
    }
}

// An off-centre contact turns a body by (r x J) x inverse inertia, added to
// its degrees-per-second angular velocity as it is; a body of inertia 0 takes
// no turn and leaves the impulse to the linear terms.
TEST_F(ContactTest, OffCentreContactTurnsTheBodiesByTheUnconvertedImpulse) {
    struct Case { const char* name; bool b_has_body; float a_inertia, b_inertia; float a_vel, a_turn, b_vel, b_turn; };
    // A at (0, 0) moving at (-10, 0, 0) meets B at (0, 0) along n = (1, 0, 0) at
    // the point (0, 1): r = (0, 1) for both, r x n = -1, restitution 0.
    const Case cases[] = {
        // j = 10 / (1 + 2 + 1) = 2.5; r x J = -2.5.
        {"two bodies of inertia 1", true, 1, 1, -7.5f, -2.5f, -2.5f, 2.5f},
        // j = 10 / (4 + 2 + 4) = 1; r x J = -1, times 4.
        {"two bodies of inertia 0.25", true, 0.25f, 0.25f, -9, -4, -1, 4},
        // j = 10 / (0 + 2 + 0) = 5: a head-on split, no turn.
        {"two bodies of inertia 0", true, 0, 0, -5, 0, -5, 0},
        // One-sided: j = 10 / (1 + 1) = 5; r x J = -5.
        {"a body of inertia 1 against a wall", false, 1, 0, -5, -5, 0, 0},
        // One-sided, no turn: j = 10 / 1; the body stops square.
        {"a body of inertia 0 against a wall", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GameObject* a = Unit(MakeVector3D(0, 0, 1));
        GameObject* b = Unit(MakeVector3D(0, 0, 1), c.b_has_body);
        BodyOf(a)->SetInertia(c.a_inertia);
        if (c.b_has_body) BodyOf(b)->SetInertia(c.b_inertia);
        BodyOf(a)->m_vel = MakeVector3D(-10, 0, 0);
        CollisionManifold m = Record(a, b, MakeVector3D(1, 0, 0), 0, {MakeVector3D(0, 1, 1)});
        physics->ResolveCollision(&m);
        EXPECT_FLOAT_EQ(BodyOf(a)->m_vel.x, c.a_vel) << c.name;
        EXPECT_FLOAT_EQ(BodyOf(a)->m_angular_vel, c.a_turn) << c.name;
        if (!c.b_has_body) continue;
        EXPECT_FLOAT_EQ(BodyOf(b)->m_vel.x, c.b_vel) << c.name;
        EXPECT_FLOAT_EQ(BodyOf(b)->m_angular_vel, c.b_turn) << c.name;
    }
}

TEST_F(ContactTest, TwoImmovableBodiesAreLeftAlone) {
    GameObject* a = Unit(MakeVector3D(0, 0, 1));
    GameObject* b = Unit(MakeVector3D(1, 0, 1));
    for (GameObject* o : {a, b}) {
        BodyOf(o)->SetMass(0);
        BodyOf(o)->SetInertia(0);
    }
    BodyOf(a)->m_vel = MakeVector3D(-3, 0, 0);
    CollisionManifold m = Record(a, b, MakeVector3D(1, 0, 0), 2, {MakeVector3D(0.5f, 0, 1)});
    physics->ResolveCollision(&m);
    EXPECT_EQ(BodyOf(a)->m_vel.x, -3.0f);
    EXPECT_EQ(BodyOf(b)->m_vel.x, 0.0f);
    EXPECT_EQ(TransformOf(a)->m_local_pos.x, 0.0f);
    EXPECT_EQ(TransformOf(b)->m_local_pos.x, 1.0f);
    EXPECT_EQ(Counter(a).enter, 1) << "callbacks still run";
}

TEST_F(ContactTest, OneSidedContactMovesOnlyTheBody) {
    struct Case { const char* name; bool body_is_a; float vel; float penetration; float vel_after; float x_after; };
    // The normal (1, 0, 0) points from B to A; the contact is at the body's centre.
    const Case cases[] = {
        {"body B moving into A", false, 10, 1, 0, 4},
        {"body B moving away", false, -10, 1, -10, 4},
        {"body A moving into B", true, -10, 1, 0, 6},
        {"negative depth moves the body towards the wall", true, 0, -1, 0, 4},
    };
    for (const Case& c : cases) {
        GameObject* body = Unit(MakeVector3D(5, 0, 1));
        GameObject* wall = Unit(MakeVector3D(0, 0, 1), false);
        BodyOf(body)->m_vel = MakeVector3D(c.vel, 0, 0);
        GameObject* first = c.body_is_a ? body : wall;
        GameObject* second = c.body_is_a ? wall : body;
        CollisionManifold m = Record(first, second, MakeVector3D(1, 0, 0), c.penetration, {MakeVector3D(5, 0, 1)});
        physics->ResolveCollision(&m);
        EXPECT_FLOAT_EQ(BodyOf(body)->m_vel.x, c.vel_after) << c.name;
        EXPECT_FLOAT_EQ(TransformOf(body)->m_local_pos.x, c.x_after) << c.name;
        EXPECT_EQ(TransformOf(body)->m_prev_pos.x, c.x_after) << c.name;
        EXPECT_EQ(TransformOf(wall)->m_local_pos.x, 0.0f) << c.name;
        EXPECT_EQ(Counter(body).enter + Counter(wall).enter, 2) << c.name;
    }

    // An immovable body against a wall takes no impulse (no division by zero).
    GameObject* still = Unit(MakeVector3D(5, 0, 1));
    GameObject* wall = Unit(MakeVector3D(0, 0, 1), false);
    BodyOf(still)->SetMass(0);
    BodyOf(still)->SetInertia(0);
    BodyOf(still)->m_vel = MakeVector3D(-1, 0, 0);
    CollisionManifold m = Record(still, wall, MakeVector3D(1, 0, 0), 0, {MakeVector3D(5, 0, 1)});
    physics->ResolveCollision(&m);
    EXPECT_EQ(BodyOf(still)->m_vel.x, -1.0f);
}

TEST_F(ContactTest, CallbacksArePerContactPointAndExitComesTwoStepsAfterTheLastReport) {
    GameObject* a = Unit(MakeVector3D(0, 0, 1));
    GameObject* b = Unit(MakeVector3D(0, 0, 1));
    const auto record = [&] {
        return Record(a, b, MakeVector3D(0, 1, 0), 0, {MakeVector3D(-1, 0, 1), MakeVector3D(1, 0, 1)});
    };
    // Step order: physics update (turnover), then the collision report.
    for (int step = 1; step <= 3; ++step) {
        Steps(1);
        Report({record()});
    }
    Steps(1);  // step 4: no report
    for (GameObject* o : {a, b}) {
        EXPECT_EQ(Counter(o).stay, 6);
        EXPECT_EQ(Counter(o).enter, 2);
        EXPECT_EQ(Counter(o).exit, 0);
    }
    Steps(1);  // step 5: the exits of the last report
    for (GameObject* o : {a, b}) EXPECT_EQ(Counter(o).exit, 2);
    EXPECT_TRUE(physics->m_previous_pairs.empty());
}

TEST_F(ContactTest, RecordWithoutContactPointsPassesThroughSilently) {
    GameObject* a = Unit(MakeVector3D(0, 0, 1));
    GameObject* b = Unit(MakeVector3D(3, 0, 1));
    BodyOf(a)->m_vel = MakeVector3D(-10, 0, 0);
    for (int step = 0; step < 3; ++step) {
        Steps(1);
        CollisionManifold m = Record(a, b, MakeVector3D(1, 0, 0), 5, {});
        physics->ResolveCollision(&m);
        EXPECT_TRUE(m.m_ignore_response);
    }
    Steps(2);
    EXPECT_EQ(Counter(a).stay + Counter(a).enter + Counter(a).exit, 0);
    EXPECT_TRUE(physics->m_current_pairs.empty());
    EXPECT_FLOAT_EQ(BodyOf(a)->m_vel.x, -10.0f);
}

TEST_F(ContactTest, ContactAcrossAPauseEntersOnceAndKeepsTheListsBounded) {
    GameObject* a = Unit(MakeVector3D(0, 0, 1));
    GameObject* b = Unit(MakeVector3D(0, 0, 1));
    const auto report = [&] { Report({Record(a, b, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)})}); };
    Steps(1);
    report();
    for (int i = 0; i < 60; ++i) {
        physics->PausedUpdate(kFixedStep);
        report();
        EXPECT_LE(physics->m_current_pairs.size() + physics->m_previous_pairs.size(), 2u);
    }
    Steps(1);
    report();
    EXPECT_EQ(Counter(a).enter, 1);
    EXPECT_EQ(Counter(a).stay, 62);
    Steps(2);
    EXPECT_EQ(Counter(a).exit, 1);
}

TEST_F(ContactTest, DestroyedObjectsTakeTheirContactsAlong) {
    GameObject* a = Unit(MakeVector3D(0, 0, 1));   // index 0, destroyed
    GameObject* b = Unit(MakeVector3D(0, 0, 1));   // index 1
    GameObject* c = Unit(MakeVector3D(0, 0, 1));   // index 2, moves to 0
    Steps(1);
    Report({Record(a, b, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)}),
            Record(c, b, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)})});
    factory->DestroyGameObject(0);
    ASSERT_EQ(c->m_index, 0u);
    Steps(2);  // both contacts end
    EXPECT_EQ(Counter(b).exit, 1) << "only the contact with the surviving object ends with a callback";
    EXPECT_EQ(Counter(c).exit, 1);
    EXPECT_EQ(Counter(c).exit_names, std::vector<std::uint32_t>{0u}) << "the stored record names c's new index";

    Report({Record(c, b, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)})});
    factory->DestroyAll();
    EXPECT_TRUE(physics->m_current_pairs.empty());
    EXPECT_TRUE(physics->m_previous_pairs.empty());
}

TEST_F(ContactTest, LaterRecordsFollowAnObjectDestroyedByACallback) {
    GameObject* a = Unit(MakeVector3D(0, 0, 1));   // index 0, destroyed by b's callback
    GameObject* b = Unit(MakeVector3D(0, 0, 1));   // index 1
    GameObject* c = Unit(MakeVector3D(0, 0, 1));   // index 2
    GameObject* d = Unit(MakeVector3D(0, 0, 1));   // index 3, moves to 0
    Steps(1);
    bool destroyed = false;
    Counter(b).on_stay = [&](CollisionManifold*) {
        if (!destroyed) { destroyed = true; factory->DestroyGameObject(0); }
    };
    Report({Record(b, c, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)}),
            Record(a, c, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)}),
            Record(d, c, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)})});
    ASSERT_EQ(d->m_index, 0u);
    EXPECT_EQ(Counter(d).enter, 1) << "the record after the destroyed one is still resolved";
    EXPECT_EQ(Counter(c).enter, 2) << "contacts with b and d, none with the destroyed object";
    ASSERT_EQ(physics->m_current_pairs.size(), 2u) << "b's and d's pairs; none for the destroyed object";
    EXPECT_EQ(physics->m_current_pairs[1].m_object_a, 0u) << "d's pair names its new index";
}

// A stay callback destroys its own object, or every object: the other object
// of the pair gets no call (under AddressSanitizer a call would read freed
// memory), and the later records are resolved or dropped accordingly.
TEST_F(ContactTest, CallbackThatDestroysItsPairEndsTheRecord) {
    struct Case { const char* name; bool one_sided; bool everything; };
    for (const Case& c : {Case{"two bodies, own object", false, false}, Case{"two bodies, every object", false, true},
                          Case{"one body, own object", true, false}, Case{"one body, every object", true, true}}) {
        SCOPED_TRACE(c.name);
        GameObject* a = Unit(MakeVector3D(0, 0, 1));
        GameObject* b = Unit(MakeVector3D(0, 0, 1), !c.one_sided);
        GameObject* d = Unit(MakeVector3D(0, 0, 1));
        ContactCounter& counter_b = Counter(b);
        ContactCounter& counter_d = Counter(d);
        Counter(a).on_stay = [&](CollisionManifold*) {
            if (c.everything) factory->DestroyAll(); else factory->DestroyGameObject(a->m_index);
        };
        Report({Record(a, b, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1), MakeVector3D(1, 0, 1)}),
                Record(d, b, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)})});
        if (c.everything) {
            EXPECT_TRUE(factory->m_objects.empty());
            continue;
        }
        EXPECT_EQ(counter_b.stay, 1) << "only the contact with d reached b";
        EXPECT_EQ(counter_d.stay, 1);
        EXPECT_EQ(physics->m_current_pairs.size(), 1u) << "d's pair only";
        factory->DestroyAll();
    }
}

// An exit callback destroys a bystander: every later ended pair still gets
// its exit callbacks, under its objects' new ids; a pair naming the
// destroyed object gets none.
TEST_F(ContactTest, ExitCallbackThatDestroysABystanderLeavesLaterExitsIntact) {
    GameObject* a = Unit(MakeVector3D(0, 0, 1));  // 0
    GameObject* b = Unit(MakeVector3D(0, 0, 1));  // 1
    GameObject* c = Unit(MakeVector3D(0, 0, 1));  // 2, destroyed by a's exit
    GameObject* d = Unit(MakeVector3D(0, 0, 1));  // 3
    GameObject* e = Unit(MakeVector3D(0, 0, 1));  // 4, moves to 2
    Steps(1);
    Report({Record(a, b, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)}),
            Record(d, c, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)}),
            Record(e, d, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)})});
    bool done = false;
    Counter(a).on_exit = [&](CollisionManifold*) {
        if (!done) { done = true; factory->DestroyGameObject(c->m_index); }
    };
    Steps(2);  // every contact ends
    EXPECT_EQ(Counter(a).exit, 1);
    EXPECT_EQ(Counter(b).exit, 1);
    EXPECT_EQ(Counter(d).exit, 1) << "only the contact with e; the one with the destroyed c is dropped";
    EXPECT_EQ(Counter(e).exit, 1);
    EXPECT_EQ(Counter(e).exit_names, std::vector<std::uint32_t>{2u}) << "the record names e's new id";

    // An exit callback that destroys every object ends the turnover.
    Report({Record(a, b, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)}),
            Record(e, d, MakeVector3D(0, 1, 0), 0, {MakeVector3D(0, 0, 1)})});
    Counter(a).on_exit = [&](CollisionManifold*) { factory->DestroyAll(); };
    Steps(2);
    EXPECT_TRUE(factory->m_objects.empty());
    EXPECT_TRUE(physics->m_previous_pairs.empty());
}

TEST_F(ContactTest, NanNormalIsFatal) {
    GameObject* a = Unit(MakeVector3D(0, 0, 1));
    GameObject* b = Unit(MakeVector3D(0, 0, 1));
    CollisionManifold m = Record(a, b, MakeVector3D(std::nanf(""), 0, 0), 0, {MakeVector3D(0, 0, 1)});
    EXPECT_DEATH(physics->ResolveCollision(&m), "Collision Normal is NAN");
}
