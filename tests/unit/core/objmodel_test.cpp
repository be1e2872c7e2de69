// Game objects, component managers, the factory's cloning and destruction,
// and the reflection of components.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/core.h"
#include "core/stats.h"
#include "objtest.h"
#include "testsupport.h"

using namespace VelkEngine;
using namespace VelkTest;

// Only m_speed is registered here, with "float" as its typeinfo and "Speed" as its label; the
// reflection test below also expects an m_active entry on Probe.
RTTR_REGISTRATION {
    ReflectComponent<Probe>("Probe").Field("m_speed", &Probe::m_speed, "float", "Speed");
}

namespace {

// "a(b(c),d)"-style records: a root with two children, the first with one child.
const char* kTree = R"({"name":"root","components":["Probe","Listener"],"Probe":{"m_count":1},
    "Childs":[{"name":"a","components":["Probe"],"Childs":[{"name":"a1","components":["Listener"]}]},
              {"name":"b","components":["Listener"]}]})";

}  // namespace

using ManagerTest = FactoryTest;

// The manager keeps a dense component vector and a key lookup. Removing from the middle moves the
// last component into the hole and updates its m_index, so every slot stays filled and m_index
// stays equal to the slot.
TEST_F(ManagerTest, SwapRemovalKeepsLookupsRight) {
    auto probes = Probes();
    GameObject objects[] = {{0, "A", false}, {1, "B", false}, {2, "C", false}, {3, "D", false}};
    for (auto& o : objects) probes->Add(&o);
    Probe* d = probes->Get(3);
    // A component's m_index is its slot in the dense vector.
    EXPECT_EQ(probes->Components()[0]->m_index, 0u);

    // Dense [A,B,C,D] becomes [A,D,C]: D leaves slot 3 for slot 1.
    probes->Remove(1);  // B: D moves into the hole
    ASSERT_EQ(probes->Components().size(), 3u);
    EXPECT_EQ(probes->Components()[0]->m_owner, &objects[0]);
    EXPECT_EQ(probes->Components()[1], d);
    EXPECT_EQ(probes->Components()[2]->m_owner, &objects[2]);
    EXPECT_EQ(d->m_index, 1u);
    // Looking up by owner still finds D at its new slot.
    EXPECT_EQ(probes->Get(&objects[3]), d);
    // An absent key makes both Get and Remove throw std::out_of_range rather than return or
    // ignore.
    EXPECT_THROW(probes->Get(1), std::out_of_range);
    EXPECT_THROW(probes->Remove(1), std::out_of_range);

    // Dense [A,D,C] becomes [A,D] and D keeps slot 1.
    probes->Remove(2);  // C stands last: nothing moves
    EXPECT_EQ(probes->Components().size(), 2u);
    EXPECT_EQ(probes->Components()[1], d);
    probes->Clear();
    EXPECT_TRUE(probes->Components().empty());
}

// ReKey only changes the key under which an entry is found. The dense vector, compared with a copy
// taken beforehand, stays as it was.
TEST_F(ManagerTest, ReKeyMovesTheEntryOnly) {
    auto probes = Probes();
    GameObject a(5, "A", false), b(1, "B", false);
    probes->Add(&a);
    probes->Add(&b);
    const auto dense = probes->Components();
    probes->ReKey(5, 2);
    EXPECT_EQ(probes->Get(2)->m_owner, &a);
    EXPECT_THROW(probes->Get(5), std::out_of_range);
    EXPECT_EQ(probes->Components(), dense);
    // ReKey with an absent old key neither throws nor files anything under the new key, as the Has
    // checks confirm.
    probes->ReKey(9, 3);  // absent: nothing happens
    EXPECT_TRUE(probes->Has(2));
    EXPECT_TRUE(probes->Has(1));
    EXPECT_FALSE(probes->Has(9));
    EXPECT_FALSE(probes->Has(3));
    probes->Clear();
}

// Archetype and live objects each take their indices from their own store, so both first objects
// get index 0.
TEST_F(ManagerTest, ArchetypeAndLiveStoresAreSeparate) {
    GameObject* archetype = ReadArchetype(R"({"name":"arch","components":["Probe"]})");
    GameObject* live = ReadLive(R"({"name":"live","components":["Probe"]})");
    auto probes = Probes();
    EXPECT_EQ(archetype->m_index, 0u);
    EXPECT_EQ(live->m_index, 0u);
    EXPECT_EQ(probes->ArchetypeComponents().size(), 1u);
    EXPECT_EQ(probes->Components().size(), 1u);
    EXPECT_NE(archetype->GetComponent<Probe>(), live->GetComponent<Probe>());

    // Cloning copies from the archetype store into the live one.
    archetype->GetComponent<Probe>()->m_count = 42;
    // The clone's Probe is a copy of the archetype's Probe: m_count comes across, but m_owner
    // becomes the clone. It is the second live component, so its m_index is 1.
    GameObject* clone = factory->CloneGameObject(archetype, true);
    Probe* copy = clone->GetComponent<Probe>();
    EXPECT_EQ(copy->m_count, 42);
    EXPECT_EQ(copy->m_owner, clone);
    EXPECT_EQ(copy->m_index, 1u);
    EXPECT_EQ(probes->ArchetypeComponents().size(), 1u);

    // Removing the live object's component leaves the archetype's alone.
    factory->DestroyGameObject(live->m_index);
    EXPECT_EQ(probes->ArchetypeComponents().size(), 1u);
    EXPECT_EQ(Live(0)->GetComponent<Probe>(), copy);
}

TEST_F(ManagerTest, AbsentComponentThrowsAndHasComponentIsFalse) {
    GameObject* o = ReadLive(R"({"name":"o","components":["Empty"]})");
    EXPECT_TRUE(o->HasComponent<Empty>());
    EXPECT_FALSE(o->HasComponent<Probe>());
    EXPECT_THROW(o->GetComponent<Probe>(), std::out_of_range);
    // A local type that is never registered, so no manager exists for it.
    struct Unregistered : Empty {
        using Empty::Empty;
    };
    // A type without a manager behaves like an absent component: HasComponent is false and
    // GetComponent throws.
    EXPECT_FALSE(o->HasComponent<Unregistered>());
    EXPECT_THROW(o->GetComponent<Unregistered>(), std::out_of_range);
    // A component built directly, without being added to a manager, carries kUnfiledIndex.
    EXPECT_EQ(Probe(o).m_index, kUnfiledIndex);
}

// A repeated type in the "components" list prints one line and is skipped. The single Probe still
// gets m_count 3 from the record.
TEST_F(ManagerTest, DuplicateComponentIsSkippedWithAConsoleLine) {
    testing::internal::CaptureStdout();
    GameObject* o = ReadLive(R"({"name":"twice","components":["Probe","Probe"],"Probe":{"m_count":3}})");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Duplicate component Probe in object \"twice\" skipped"), std::string::npos) << out;
    EXPECT_EQ(o->m_component_types.size(), 1u);
    EXPECT_EQ(Probes()->Components().size(), 1u);
    EXPECT_EQ(o->GetComponent<Probe>()->m_count, 3);
    // The type was filed once, so DestroyAll empties the store without a second removal.
    factory->DestroyAll();  // removes the one component exactly once
    EXPECT_TRUE(Probes()->Components().empty());
}

TEST_F(ManagerTest, NullObjectForAddComponentIsFatal) {
    // Adding a component to a null object ends the process, and that message appears in its
    // output.
    EXPECT_DEATH(GameObject::AddComponent<Probe>(nullptr), "Game Object cannot be null ptr");
}

// The hook is a plain function pointer, so the lambda cannot capture anything. It records into a
// static vector instead, and ScopedValue puts the old hook back at the end of the test.
TEST_F(FactoryTest, SetActiveReachesComponentsChildrenAndVisibility) {
    static std::vector<std::pair<std::string, bool>> shown;
    VelkTest::ScopedValue<void (*)(GameObject&, bool)> hook(
        g_object_hooks.set_visible, [](GameObject& o, bool v) { shown.emplace_back(o.m_name, v); });
    GameObject* root = ReadLive(kTree);
    // In pre-order, index 3 is "b". Its hook calls happen before the clear, so they do not count
    // toward the total checked below.
    Live(3)->SetActive(true);
    shown.clear();

    // Deactivating the root reaches every object of the tree and every component of each one.
    root->SetActive(false);
    for (GameObject* o : factory->m_objects) {
        EXPECT_FALSE(o->m_active) << o->m_name;
        for (const std::type_info* t : o->m_component_types) EXPECT_FALSE(o->ComponentOfType(*t)->m_active);
    }
    // There is one visibility call for each of the tree's four objects.
    EXPECT_EQ(shown.size(), 4u);
    root->SetActive(true);
    for (GameObject* o : factory->m_objects) EXPECT_TRUE(o->m_active) << o->m_name;
}

// The recursive send walks root, a, a1, b in pre-order. Only objects with a Listener log, and "a"
// has none.
TEST_F(FactoryTest, MessagesReachLogicComponentsInPreOrder) {
    GameObject* root = ReadLive(kTree);
    Listener::Log().clear();
    Message m(MSG_MUTE);
    root->SendMessageRecursive(&m);
    EXPECT_EQ(Listener::Log(), (std::vector<std::string>{"root", "a1", "b"}));

    Listener::Log().clear();
    Live(1)->SendMessage(&m);  // "a": only a Probe
    // OnCollisionEnter reaches only the object it is called on, not its children.
    Live(1)->OnCollisionEnter(nullptr);
    EXPECT_TRUE(Listener::Log().empty());
    root->OnCollisionEnter(nullptr);
    EXPECT_EQ(Listener::Log(), std::vector<std::string>{"enter root"});
}

// The live object "before" takes index 0, so the first clone fills indices 1..4 and the second
// fills 5..8, each in pre-order.
TEST_F(FactoryTest, CloningAnArchetypeTreeGivesPreOrderIds) {
    ReadLive(R"({"name":"before"})");
    GameObject* archetype = ReadArchetype(kTree);
    for (bool active : {false, true}) {
        // n is 1 on the first pass and 5 on the second.
        const std::uint32_t n = static_cast<std::uint32_t>(factory->m_objects.size());
        GameObject* clone = factory->CloneGameObject(archetype, active);
        ASSERT_EQ(factory->m_objects.size(), n + 4);
        const char* names[] = {"root", "a", "a1", "b"};
        for (std::uint32_t i = 0; i < 4; ++i) {
            GameObject* o = Live(n + i);
            EXPECT_EQ(o->m_name, names[i]);
            EXPECT_EQ(o->m_index, n + i);
            EXPECT_FALSE(o->m_archetype);
            EXPECT_EQ(o->m_active, active);
            // The active flag given to CloneGameObject is set on each cloned object and on each of
            // its components.
            for (const std::type_info* t : o->m_component_types) EXPECT_EQ(o->ComponentOfType(*t)->m_active, active);
        }
        EXPECT_EQ(clone, Live(n));
        EXPECT_EQ(clone->m_parent, nullptr);
        EXPECT_EQ(clone->m_children, (std::vector<GameObject*>{Live(n + 1), Live(n + 3)}));
        EXPECT_EQ(Live(n + 1)->m_children, std::vector<GameObject*>{Live(n + 2)});
        EXPECT_EQ(Live(n + 2)->m_parent, Live(n + 1));
        EXPECT_EQ(Live(n + 3)->m_parent, clone);
        EXPECT_EQ(clone->GetComponent<Probe>()->m_count, 1);
    }
    // Cloning a live object copies from the live store.
    Live(1)->GetComponent<Probe>()->m_count = 9;
    // Live(1) is the first clone's root. Cloning it copies from the live store, so the changed
    // m_count of 9 comes across.
    EXPECT_EQ(factory->CloneGameObject(Live(1), true)->GetComponent<Probe>()->m_count, 9);
}

TEST_F(FactoryTest, DestroyingTheFirstRootReKeysTheMovedOne) {
    for (const char* name : {"r0", "r1", "r2"})
        ReadLive(std::string(R"({"name":")") + name + R"(","components":["Probe","Empty"]})");
    Probe* moved = Live(2)->GetComponent<Probe>();
    // Destroying index 0 moves r2 into slot 0. Its components in both managers are re-keyed from 2
    // to 0.
    factory->DestroyGameObject(0);
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"r2", "r1"}));
    EXPECT_EQ(Live(0)->m_index, 0u);
    EXPECT_EQ(Probes()->Get(0u), moved);
    EXPECT_THROW(Probes()->Get(2u), std::out_of_range);
    EXPECT_NO_THROW(factory->GetManager<Empty>()->Get(0u));
}

// Before any destruction, x is at 0, the tree's root, a, a1, b are at 1..4, and y is at 5.
TEST_F(FactoryTest, DestroyingASubtreeKeepsTheListDense) {
    ReadLive(R"({"name":"x","components":["Probe"]})");
    ReadLive(kTree);  // root, a, a1, b at 1..4
    ReadLive(R"({"name":"y","components":["Probe"]})");
    factory->DestroyGameObject(2);  // "a" and its child
    // Six objects minus "a" and "a1" leaves four, and each component's owner still matches after
    // the moves.
    EXPECT_EQ(factory->m_objects.size(), 4u);
    for (std::size_t i = 0; i < factory->m_objects.size(); ++i) {
        EXPECT_EQ(Live(i)->m_index, i);
        for (const std::type_info* t : Live(i)->m_component_types)
            EXPECT_EQ(Live(i)->ComponentOfType(*t)->m_owner, Live(i));
    }
    GameObject* root = Live(1);
    ASSERT_EQ(root->m_children.size(), 1u);
    EXPECT_EQ(root->m_children[0]->m_name, "b");
    factory->DestroyGameObject(root->m_index);  // a root whose child stands last
    // Destroying the root also destroys its child "b", leaving only x and y.
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Probes()->Components().size(), 2u);
}

TEST_F(FactoryTest, DestroyAllKeepsArchetypesAndClearsContacts) {
    int cleared = 0;
    // The contact-clearing callback counts its calls, so the test can check it runs exactly once.
    factory->m_clear_contacts = [&] { ++cleared; };
    // Storing directly into m_archetypes makes "tree" available to CreateFromArchetype without
    // reading a file.
    factory->m_archetypes["tree"] = ReadArchetype(kTree);
    factory->CreateFromArchetype("tree", true);
    factory->DestroyAll();
    EXPECT_TRUE(factory->m_objects.empty());
    EXPECT_TRUE(Probes()->Components().empty());
    EXPECT_EQ(cleared, 1);
    // DestroyAll leaves archetypes in place, so the name still works, and live indices restart at
    // 0.
    EXPECT_EQ(factory->CreateFromArchetype("tree", true)->m_index, 0u);
}

// The archetype folder may lack a file: the caller gets null and reports it,
// and the name stays free for a later load.
TEST_F(FactoryTest, UnknownArchetypeGivesNullAndAddsNoName) {
    EXPECT_EQ(factory->CreateFromArchetype("missing_thing", true), nullptr);
    // The failed lookup leaves no entry in m_archetypes.
    EXPECT_EQ(factory->m_archetypes.count("missing_thing"), 0u);
    EXPECT_TRUE(factory->m_objects.empty());
}

// The name is already present, so LoadArchetype returns without opening the path. The archetype
// objects stay at the tree's four.
TEST_F(FactoryTest, LoadedArchetypeNameIsNotReadAgain) {
    factory->m_archetypes["tree"] = ReadArchetype(kTree);
    factory->LoadArchetype("tree", "no/such/file.json");  // would be fatal if opened
    EXPECT_EQ(factory->m_archetype_objects.size(), 4u);
}

TEST_F(FactoryTest, UpdateRecordsTheLiveCountAndOrdersCreateObjects) {
    factory->Initialize();
    ObjectOrder order({{0, 2}});
    factory->HandleMessage(&order);
    factory->Update(kFixedStep);
    // After the order is handled and Update runs, the "GameObject" stats entry holds the live
    // count, 2.
    EXPECT_EQ(g_performance_stats.at("GameObject").value, 2.0f);
    EXPECT_EQ(Live(1)->m_index, 1u);
    EXPECT_TRUE(Live(1)->m_component_types.empty());  // none of its types registered here
}

// The base class is registered in a source file that holds nothing else and that
// nothing refers to, so finding it also shows that static registrations in
// unreferenced files are linked into the program.
TEST(ReflectionTest, ComponentsCarryTheSixFieldEntries) {
    // The base type is looked up by its fully qualified name. Its metadata keys ("isInspect",
    // "componentname") are spelled differently from the property-level keys checked below.
    rttr::type base = rttr::type::get_by_name("VelkEngine::GameComponentBase");
    ASSERT_TRUE(base.is_valid());
    EXPECT_EQ(base.get_metadata("isInspect").to_bool(), true);
    EXPECT_EQ(base.get_metadata("componentname").to_string(), "GameComponentBase");

    rttr::type probe = rttr::type::get_by_name("VelkEngine::Probe");
    ASSERT_TRUE(probe.is_valid());
    struct Expected { const char* property; const char* typeinfo; const char* label; };
    // Each reflected field carries the same six metadata entries; only typeinfo and name differ
    // between the fields.
    for (Expected e : {Expected{"m_active", "bool", "Active"}, Expected{"m_speed", "float", "Speed"}}) {
        rttr::property p = probe.get_property(e.property);
        ASSERT_TRUE(p.is_valid()) << e.property;
        EXPECT_EQ(p.get_metadata("is_inspect").to_bool(), true);
        EXPECT_TRUE(p.get_metadata("max").is_type<int>());
        EXPECT_EQ(p.get_metadata("min").to_int(), 0);
        EXPECT_EQ(p.get_metadata("DisplayMode").get_value<std::string>(), "default");
        EXPECT_EQ(p.get_metadata("typeinfo").get_value<std::string>(), e.typeinfo);
        EXPECT_EQ(p.get_metadata("name").get_value<std::string>(), e.label);
    }

    // The most derived type is found from a base pointer.
    GameObject owner(0, "o", false);
    Probe component(&owner);
    GameComponentBase* as_base = &component;
    // rttr::type::get on an object reached through a base reference resolves the dynamic type,
    // Probe.
    EXPECT_EQ(rttr::type::get(*as_base), probe);
}
