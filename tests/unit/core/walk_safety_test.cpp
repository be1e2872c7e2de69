// Walks that call out to components while those may destroy anything: the
// message walks over an object's components and children, and the logic
// pass's walk over a copied component list. Each case destroys what the walk
// would visit next; under AddressSanitizer a visit would be a use after free.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/factory.h"
#include "core/gamestatemachine.h"
#include "core/message.h"

using namespace VelkEngine;

namespace {

std::vector<std::string> g_calls;

// A logic component of kind N that logs each message under its object's name
// and runs its hook.
template <int N>
class Hooked : public LogicComponent {
public:
    explicit Hooked(GameObject* owner) : LogicComponent(owner) {}
    Hooked(const Hooked&) = default;
    void Deserialize(const JsonValue&) override {}
    void Serialize(JsonSerializer&) override {}
    void Init() override { m_initialized = true; }
    void Update(float) override { Log("Update"); }
    void Destroy() override {}
    void HandleMessage(Message*) override { Log("Handle"); }
    void Log(const std::string& what) {
        g_calls.push_back(m_owner->GetName() + "." + std::to_string(N) + "." + what);
        if (hook) hook();
    }
    std::function<void()> hook;
};

class WalkSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_core = &core;
        factory = std::make_unique<GameObjFactory>();
        GameObjFactory::RegisterComponent<Hooked<1>>("Hooked1");
        GameObjFactory::RegisterComponent<Hooked<2>>("Hooked2");
    }
    void TearDown() override {
        factory.reset();
        g_core = nullptr;
    }

    // A live object with both hooked components, linked under parent when given.
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        auto* object = new GameObject(static_cast<std::uint32_t>(factory->m_objects.size()), name, false);
        factory->m_objects.push_back(object);
        GameObject::AddComponent<Hooked<1>>(object);
        GameObject::AddComponent<Hooked<2>>(object);
        if (parent) {
            object->m_parent = parent;
            parent->m_children.push_back(object);
        }
        return object;
    }
    template <int N>
    static Hooked<N>& C(GameObject* o) {
        return *o->GetComponent<Hooked<N>>();
    }
    void Destroy(GameObject* o) { factory->DestroyGameObject(o->m_index); }

    Core core;
    std::unique_ptr<GameObjFactory> factory;
};

}  // namespace

TEST_F(WalkSafetyTest, SendMessageStopsOnceItsObjectIsDestroyed) {
    struct Case {
        const char* name;
        int destroyer;  // which component destroys: 1 or 2
        bool everything;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"first component destroys its object", 1, false, {"a.1.Handle"}},
        {"first component destroys every object", 1, true, {"a.1.Handle"}},
        {"second component destroys its object", 2, false, {"a.1.Handle", "a.2.Handle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        GameObject* a = Make("a");
        Make("bystander");
        const auto destroy = [&, a] {
            if (c.everything) factory->DestroyAll(); else Destroy(a);
        };
        if (c.destroyer == 1) C<1>(a).hook = destroy; else C<2>(a).hook = destroy;
        Message message(MSG_QUIT);
        a->SendMessage(&message);
        EXPECT_EQ(g_calls, c.calls);
        factory->DestroyAll();
    }
}

TEST_F(WalkSafetyTest, SendMessageRecursivePassesOverDestroyedDescendants) {
    // root -> (x -> (x1), y, z); x's first component destroys y, y never hears.
    GameObject* root = Make("root");
    GameObject* x = Make("x", root);
    Make("x1", x);
    GameObject* y = Make("y", root);
    Make("z", root);
    C<1>(x).hook = [&] { Destroy(y); };
    Message message(MSG_QUIT);
    root->SendMessageRecursive(&message);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.1.Handle", "root.2.Handle", "x.1.Handle", "x.2.Handle",
                                                 "x1.1.Handle", "x1.2.Handle", "z.1.Handle", "z.2.Handle"}));

    // The root's handler destroys the root with its subtree: no child is reached.
    g_calls.clear();
    C<1>(root).hook = [&] { Destroy(root); };
    GameObject* saved_root = root;
    saved_root->SendMessageRecursive(&message);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.1.Handle"}));
    EXPECT_TRUE(factory->m_objects.empty());

    // A child destroys every object.
    g_calls.clear();
    root = Make("root");
    x = Make("x", root);
    Make("y", root);
    C<2>(x).hook = [&] { factory->DestroyAll(); };
    root->SendMessageRecursive(&message);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.1.Handle", "root.2.Handle", "x.1.Handle", "x.2.Handle"}));
}

TEST_F(WalkSafetyTest, CopiedListWalkSkipsComponentsDestroyedByAnEarlierVisit) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* c = Make("c");
    C<1>(a).hook = [&] { Destroy(b); };
    std::vector<LogicComponent*> list = {&C<1>(a), &C<1>(b), &C<1>(c)};
    VisitUntilObjectsCleared(list, [](LogicComponent* component) { component->Update(kFixedStep); });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.1.Update", "c.1.Update"}));

    // A component created during the walk at a destroyed one's address is not visited either.
    g_calls.clear();
    C<1>(a).hook = [&] {
        Destroy(c);
        Make("new");
    };
    list = {&C<1>(a), &C<1>(c)};
    VisitUntilObjectsCleared(list, [](LogicComponent* component) { component->Update(kFixedStep); });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.1.Update"}));
}
