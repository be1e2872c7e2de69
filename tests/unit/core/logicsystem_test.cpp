// The logic pass (turn order, paused pass), the game-state machine driven by
// it (switches, reloads, refused requests, walks cut short by a state change)
// and BroadcastInvoke, with small test components and states standing in for
// the game's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/broadcastinvoke.h"
#include "core/core.h"
#include "core/factory.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "core/stats.h"
#include "testsupport.h"

using namespace VelkEngine;

namespace {

std::vector<std::string> g_log;

// The turns of the order the tests hand the logic system, the game's 24
// (tests/unit/game/logic_order_test.cpp pins the game's own).
constexpr const char* kTurns[24] = {
    "ParticleSystemC",      "Waypoint",          "GameController",    "SplashController",
    "MainMenuController",   "UIElement",         "Button",            "Camera",
    "Pathfinding",          "EnvironmentBlackhole", "EnvironmentRough", "EnvironmentDamage",
    "EnvironmentDestructible", "DeathField",     "ProjectileDefault", "ProjectilePush",
    "ProjectileSwap",       "ProjectileBounce",  "ProjectileExplosion", "ProjectileVacuum",
    "ProjectilePierce",     "Enemy",             "Player",            "AIComp",
};

// A logic component of turn N that logs its calls under the turn's type name.
template <std::size_t N>
class TurnComp : public LogicComponent {
public:
    explicit TurnComp(GameObject* owner) : LogicComponent(owner) {}
    TurnComp(const TurnComp&) = default;
    void Deserialize(const JsonValue&) override {}
    void Serialize(JsonSerializer&) override {}
    void Init() override {
        m_initialized = true;
        g_log.push_back(Name() + ".Init");
    }
    void Update(float) override {
        g_log.push_back(Name() + ".Update");
        if (on_update) on_update(this);
    }
    void Destroy() override {}
    void HandleMessage(Message*) override {
        g_log.push_back(Name() + ".Handle");
        if (on_message) on_message(this);
    }
    static std::string Name() { return kTurns[N]; }

    static inline std::function<void(LogicComponent*)> on_update;
    static inline std::function<void(LogicComponent*)> on_message;
};

constexpr std::size_t kParticles = 0, kWaypoint = 1, kController = 2, kSplashController = 3,
                      kButton = 6;

// The state ids of the tests' order: the first to load, and another.
constexpr std::int32_t kSplash = 5, kMainMenu = 3;

// The order the tests hand the logic system: the game's. Every turn but the
// particles and the waypoints is registered by the logic system.
LogicOrder TestOrder() {
    LogicOrder order;
    for (std::size_t i = 0; i < std::size(kTurns); ++i) {
        order.turns.push_back(kTurns[i]);
        if (i != kParticles && i != kWaypoint) order.registered_types.push_back(kTurns[i]);
    }
    order.paused_init = {"GameController"};
    order.paused_turns = {"ParticleSystemC", "UIElement", "Button"};
    order.states = {kSplash, 0, 4, kMainMenu};
    order.start_state = kSplash;
    return order;
}

template <std::size_t... N>
void RegisterTurnComps(std::index_sequence<N...>) {
    (LogicTypeRegistration(LogicTypeHooksFor<TurnComp<N>>(TurnComp<N>::Name())), ...);
    ((TurnComp<N>::on_update = nullptr, TurnComp<N>::on_message = nullptr), ...);
}

// A state that logs its calls under its id and can run a hook on Load and on messages.
class TestState : public State {
public:
    explicit TestState(int id) : m_name("S" + std::to_string(id)) {}
    void Load() override {
        g_log.push_back(m_name + ".Load");
        if (on_load) on_load();
    }
    void Update(float) override { g_log.push_back(m_name + ".Update"); }
    void Exit() override { g_log.push_back(m_name + ".Exit"); }
    void HandleMessage(Message* message) override {
        g_log.push_back(m_name + ".Handle");
        if (on_message) on_message(message);
    }
    std::function<void()> on_load;
    std::function<void(Message*)> on_message;

private:
    std::string m_name;
};

// A core with the factory and the logic system, every turn served by a TurnComp.
class LogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_core = &core;
        // The test's turn components replace the real logic types; the real
        // registrations come back at TearDown for the tests that follow.
        saved_types = LogicTypeRegistration::All();
        saved_states = GameStateRegistration::All();
        saved_order = GameLogicOrder();
        GameLogicOrder() = TestOrder();
        GameStateRegistration::All().clear();
        RegisterTurnComps(std::make_index_sequence<24>());
        core.m_systems.push_back(std::make_unique<GameObjFactory>());
        // The factory's own Initialize registers these two in the game.
        GameObjFactory::RegisterComponent<TurnComp<kParticles>>("ParticleSystemC");
        GameObjFactory::RegisterComponent<TurnComp<kWaypoint>>("Waypoint");
        core.m_systems.push_back(std::make_unique<LogicSystem>());
        logic = g_logic_system;
    }
    void TearDown() override {
        for (auto& system : core.m_systems) system.reset();
        GameStateRegistration::All() = saved_states;
        LogicTypeRegistration::All() = saved_types;
        GameLogicOrder() = saved_order;
        g_core = nullptr;
    }

    // Initialises the logic system with states ids registered directly, the first current.
    void StartWithStates(std::vector<int> ids) {
        logic->Initialize();
        for (int id : ids) {
            auto* state = new TestState(id);
            states[id] = state;
            logic->m_state_machine.AddState(id, state);
        }
        logic->m_state_machine.m_current_id = logic->m_state_machine.m_requested_id = ids.front();
        g_log.clear();
    }

    // A new live object carrying a component of the named logic type.
    GameObject* Spawn(const std::string& type) {
        GameObject* object = new GameObject(static_cast<std::uint32_t>(g_factory->m_objects.size()), type, false);
        g_factory->m_objects.push_back(object);
        g_factory->Adder(type)(object);
        return object;
    }

    Core core;
    LogicSystem* logic = nullptr;
    std::map<int, TestState*> states;
    std::vector<LogicTypeHooks> saved_types;
    std::vector<std::pair<std::int32_t, GameStateRegistration::Create>> saved_states;
    LogicOrder saved_order;
};

}  // namespace

TEST_F(LogicTest, PassUpdatesEveryTypeInTurnOrderActiveOrNot) {
    StartWithStates({0});
    // Created in reverse turn order, every other one inactive: neither matters.
    for (std::size_t i = std::size(kTurns); i-- > 0;) {
        GameObject* object = Spawn(kTurns[i]);
        if (i % 2) object->SetActive(false);
    }
    g_performance_stats.clear();

    logic->Update(kFixedStep);

    std::vector<std::string> expected = {"S0.Update"};
    for (const char* name : kTurns) expected.push_back(std::string(name) + ".Update");
    EXPECT_EQ(g_log, expected);
    ASSERT_EQ(g_performance_stats.count("Logic"), 1u);
    EXPECT_TRUE(g_performance_stats["Logic"].is_time);
}

TEST_F(LogicTest, ComponentsCreatedDuringATurnWaitForTheirTypesNextTurn) {
    StartWithStates({0});
    Spawn("ParticleSystemC");
    TurnComp<kParticles>::on_update = [&](LogicComponent*) {
        TurnComp<kParticles>::on_update = nullptr;
        Spawn("ParticleSystemC");  // same turn: not visited in this pass
        Spawn("Button");           // later turn: visited in this pass
    };
    logic->Update(kFixedStep);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S0.Update", "ParticleSystemC.Update", "Button.Update"}));
}

TEST_F(LogicTest, PausedPassInitialisesControllersAndUpdatesOnlyParticlesUIAndButtons) {
    StartWithStates({0});
    for (const char* name : kTurns) Spawn(name);
    GameObject* ready = Spawn("GameController");
    static_cast<LogicComponent*>(ready->ComponentOfType(typeid(TurnComp<kController>)))->m_initialized = true;
    g_performance_stats.clear();

    logic->PausedUpdate(kFixedStep);
    logic->PausedUpdate(kFixedStep);

    const std::vector<std::string> pass = {"S0.Update", "GameController.Init", "ParticleSystemC.Update",
                                           "UIElement.Update", "Button.Update"};
    std::vector<std::string> expected = pass;
    expected.insert(expected.end(), {"S0.Update", "ParticleSystemC.Update", "UIElement.Update", "Button.Update"});
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(g_performance_stats.count("Logic"), 1u);
}

TEST_F(LogicTest, InitializeLoadsArchetypesThenTheRegisteredSplashState) {
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const std::string dir = VelkTest::MakeTempDir("logic_init");
    fs::create_directories(dir + "/Resources/Archetypes/GameObjects");
    VelkTest::WriteFile(dir + "/Resources/Archetypes/GameObjects/logo.json",
                        R"({"name": "logo", "components": ["SplashController"], "Childs": []})");
    fs::current_path(dir);

    // The splash screen builds its objects from an archetype as it loads.
    GameStateRegistration registered(kSplash, []() -> State* {
        auto* splash = new TestState(kSplash);
        splash->on_load = [] { g_factory->CreateFromArchetype("logo", true); };
        return splash;
    });
    logic->Initialize();
    fs::current_path(previous);

    ASSERT_NE(logic->m_state_machine.FindState(kSplash), nullptr);
    EXPECT_EQ(g_factory->m_objects.size(), 1u);
    EXPECT_EQ(g_state_machine, &logic->m_state_machine);
    EXPECT_EQ(logic->m_state_machine.m_current_id, kSplash);
    EXPECT_EQ(logic->m_state_machine.m_requested_id, kSplash);
    EXPECT_EQ(g_factory->m_archetypes.count("logo"), 1u);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S5.Load"}));

    // The first pass switches nothing: the splash state is loaded and current.
    logic->Update(kFixedStep);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S5.Load", "S5.Update", "SplashController.Update"}));
}

TEST_F(LogicTest, WithoutRegisteredStatesNothingFailsAndRequestsAreRefused) {
    logic->HandleMessage(nullptr);  // before Initialize: ignored
    logic->Initialize();
    Spawn("Button");
    SelectedUnit query(0);
    logic->HandleMessage(&query);
    testing::internal::CaptureStdout();
    ChangeState(kMainMenu, "");
    const std::string console = testing::internal::GetCapturedStdout();
    logic->Update(kFixedStep);

    EXPECT_NE(console.find("ChangeState(3) ignored"), std::string::npos);
    EXPECT_EQ(g_factory->m_objects.size(), 1u);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Button.Update"}));
}

TEST_F(LogicTest, RequestsDestroyObjectsAtOnceAndSwitchAtTheNextPass) {
    struct Case {
        const char* what;
        std::vector<int> requests;  // made from a component's Update, in order
        std::vector<std::string> next_pass;
        int current_after;
    };
    const Case cases[] = {
        {"another state", {3}, {"S0.Exit", "S3.Load", "S3.Update"}, 3},
        {"reload with 2", {2}, {"S0.Exit", "S0.Load", "S0.Update"}, 0},
        {"the current id reloads", {0}, {"S0.Exit", "S0.Load", "S0.Update"}, 0},
        {"the later of two wins", {3, 4}, {"S0.Exit", "S4.Load", "S4.Update"}, 4},
        {"a reload after a switch request", {3, 2}, {"S0.Exit", "S0.Load", "S0.Update"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        StartWithStates({0, 3, 4});
        Spawn("GameController");
        Spawn("Player");
        TurnComp<kController>::on_update = [&](LogicComponent*) {
            for (int id : c.requests) ChangeState(id, "");
            EXPECT_TRUE(g_factory->m_objects.empty());
        };

        logic->Update(kFixedStep);
        // The rest of the pass finds no objects; the old state stays current.
        EXPECT_EQ(g_log, (std::vector<std::string>{"S0.Update", "GameController.Update"}));
        EXPECT_EQ(logic->m_state_machine.m_current_id, 0);

        g_log.clear();
        // The new state's objects take part in the pass that loads them.
        TurnComp<kController>::on_update = nullptr;
        states[c.current_after]->on_load = [&] { Spawn("Enemy"); };
        logic->Update(kFixedStep);
        std::vector<std::string> expected = c.next_pass;
        expected.push_back("Enemy.Update");
        EXPECT_EQ(g_log, expected);
        EXPECT_EQ(logic->m_state_machine.m_current_id, c.current_after);
        EXPECT_EQ(logic->m_state_machine.m_requested_id, c.current_after);
    }
}

TEST_F(LogicTest, RequestForAnUnknownIdIsRefusedBeforeDestroyingAnything) {
    StartWithStates({0, 3});
    Spawn("Player");
    testing::internal::CaptureStdout();
    ChangeState(7, "Level Editor/Levels/Level02/Level02.json");
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_NE(console.find("ChangeState(7) ignored"), std::string::npos);
    EXPECT_EQ(g_factory->m_objects.size(), 1u);
    EXPECT_EQ(logic->m_state_machine.m_requested_id, 0);
    EXPECT_EQ(logic->m_state_machine.m_level_path, "");
    logic->Update(kFixedStep);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S0.Update", "Player.Update"}));
}

TEST_F(LogicTest, MessagesReachOnlyTheCurrentState) {
    StartWithStates({0, 3});
    KeyUp key(0x1B);
    logic->HandleMessage(&key);
    ChangeState(3, "kept.json");
    logic->HandleMessage(&key);  // the old state is current until the next pass
    logic->Update(kFixedStep);
    logic->HandleMessage(&key);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S0.Handle", "S0.Handle", "S0.Exit", "S3.Load", "S3.Update",
                                               "S3.Handle"}));
    EXPECT_EQ(logic->m_state_machine.m_level_path, "kept.json");
}

// The first of two components visited in one walk requests a state change:
// the second was freed with every other object and must not be visited (under
// AddressSanitizer a visit is a use after free).
TEST_F(LogicTest, WalksStopAtAStateChangeRequestedByTheFirstOfTwoComponents) {
    StartWithStates({0, 3});

    // The logic pass.
    Spawn("GameController");
    Spawn("GameController");
    TurnComp<kController>::on_update = [](LogicComponent*) { ChangeState(3, ""); };
    logic->Update(kFixedStep);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S0.Update", "GameController.Update"}));

    // The paused pass, a request from the first of two buttons.
    g_log.clear();
    TurnComp<kController>::on_update = nullptr;
    Spawn("Button");
    Spawn("Button");
    TurnComp<kButton>::on_update = [](LogicComponent*) { ChangeState(0, ""); };
    logic->PausedUpdate(kFixedStep);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S0.Exit", "S3.Load", "S3.Update", "Button.Update"}));

    // A state's message walk over its controllers, as the menu states do it.
    g_log.clear();
    states[0]->on_message = [&](Message* message) {
        VisitUntilObjectsCleared(logic->CopyComponents("SplashController"),
                              [message](LogicComponent* c) { c->HandleMessage(message); });
    };
    TurnComp<kSplashController>::on_message = [](LogicComponent*) { ChangeState(3, ""); };
    logic->Update(kFixedStep);  // switches to state 0
    g_log.clear();
    Spawn("SplashController");
    Spawn("SplashController");
    KeyUp key(0x20);
    logic->HandleMessage(&key);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S0.Handle", "SplashController.Handle"}));
}

namespace {

// Systems for BroadcastInvoke: one reflects "SetDebug", one reflects another
// method, one is not reflected at all.
class DebugSystem : public VelkTest::RecordingSystem {
public:
    using RecordingSystem::RecordingSystem;
    void SetDebug(bool on) { debug_calls.push_back(on); }
    std::vector<bool> debug_calls;
    RTTR_ENABLE(System)
};
class OtherSystem : public VelkTest::RecordingSystem {
public:
    using RecordingSystem::RecordingSystem;
    void SetDebug(bool on) { debug_calls.push_back(on); }
    void Other(bool) {}
    std::vector<bool> debug_calls;
    RTTR_ENABLE(System)
};

}  // namespace

RTTR_REGISTRATION {
    VelkEngine::ReflectSystem<DebugSystem>("DebugSystemForTest").Method("SetDebug", &DebugSystem::SetDebug);
    VelkEngine::ReflectSystem<OtherSystem>("OtherSystemForTest").Method("Other", &OtherSystem::Other);
}

TEST(BroadcastInvokeTest, ReachesOnlySystemsThatRegisterTheMethod) {
    Core core;
    g_core = &core;
    std::vector<std::string> log;
    core.m_systems.push_back(std::make_unique<VelkTest::RecordingSystem>("plain", &log));
    auto* first = new DebugSystem("first", &log);
    auto* other = new OtherSystem("other", &log);
    auto* second = new DebugSystem("second", &log);
    core.m_systems.emplace_back(first);
    core.m_systems.emplace_back(other);
    core.m_systems.emplace_back(second);

    BroadcastInvoke("SetDebug", true);
    BroadcastInvoke("SetDebug", false);
    BroadcastInvoke("NoSuchMethod", true);

    EXPECT_EQ(first->debug_calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(second->debug_calls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(other->debug_calls.empty());
    EXPECT_TRUE(log.empty());
    g_core = nullptr;
}
