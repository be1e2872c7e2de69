// LogicSystem: the fourth system. It owns the game-state machine, registers
// the logic component types with the factory, loads every archetype at
// start-up, creates the game states and loads the first one. Every step it
// advances the state machine and then calls Update on every logic component,
// type by type in the fixed order of the turns (a reduced pass while the core
// is paused), and it hands every broadcast message to the current state.
//
// The logic types, the states and the order of both are given by the code
// built on the engine and join by name and id, so this system needs none of
// their headers. A logic type spells its name once, in its class, and every
// registration and the order take it from there:
//
//   // camera.h: the one name of the type, which is also the name of its turn
//   static constexpr char kTypeName[] = "Camera";
//
//   // camera.cpp: the Camera components get turn "Camera" (and, being in the
//   // order's registration list, are registered with the factory by it)
//   static LogicTypeRegistration s_logic_camera(LogicTypeHooksFor<Camera>());
//
//   // a reflected logic type registers its turn and its reflection entry at
//   // once, in its file's reflection registration
//   RTTR_REGISTRATION { VelkEngine::RegisterLogicType<VelkEngine::Player>().Fields(...); }
//
//   // splashstate.cpp: the splash state is created by Initialize under id 5
//   static GameStateRegistration s_splash(STATE_SPLASH, [] () -> State* { return new SplashState; });
//
//   // the game's set-up: the order of turns and states, the types by class
//   //   order.turns = LogicTypeNames<ParticleSystemC, Waypoint, ...>();
//   static const bool s_order = (GameLogicOrder() = TheGamesOrder(), true);
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/component.h"
#include "core/componentmanager.h"
#include "core/factory.h"
#include "core/gamestatemachine.h"
#include "core/system.h"

namespace VelkEngine {

// How the logic system reaches one logic type without knowing it.
struct LogicTypeHooks {
    std::string name;  // the registered name, which is also the name of its turn
    // Registers the type with the factory under name (GameObjFactory::RegisterComponent<T>).
    void (*register_component)(const std::string& name) = nullptr;
    // The type's manager in the factory's registry, or null when it is not registered.
    std::shared_ptr<ComponentManagerBase> (*fetch_manager)() = nullptr;
    // Appends manager's dense list, in order, to out.
    void (*copy_components)(ComponentManagerBase& manager, std::vector<LogicComponent*>& out) = nullptr;
};

// The hooks of logic type T under name.
template <typename T>
LogicTypeHooks LogicTypeHooksFor(const std::string& name) {
    LogicTypeHooks hooks;
    hooks.name = name;
    hooks.register_component = [](const std::string& type_name) { GameObjFactory::RegisterComponent<T>(type_name); };
    hooks.fetch_manager = []() -> std::shared_ptr<ComponentManagerBase> {
        auto found = g_factory->m_component_managers.find(typeid(T));
        if (found == g_factory->m_component_managers.end()) return nullptr;
        return found->second;
    };
    hooks.copy_components = [](ComponentManagerBase& manager, std::vector<LogicComponent*>& out) {
        const std::vector<T*>& components = static_cast<ComponentManager<T>&>(manager).Components();
        out.assign(components.begin(), components.end());
    };
    return hooks;
}

// The hooks of logic type T under its one name, T::kTypeName.
template <typename T>
LogicTypeHooks LogicTypeHooksFor() {
    return LogicTypeHooksFor<T>(T::kTypeName);
}

// The names of logic types Types, in the order given (for the logic order).
template <typename... Types>
std::vector<std::string> LogicTypeNames() {
    return {Types::kTypeName...};
}

// Adds a logic type to those the logic system knows by name (static
// initialisers of the types' own code; a later entry for a name replaces an
// earlier one).
class LogicTypeRegistration {
public:
    explicit LogicTypeRegistration(LogicTypeHooks hooks);
    // The hooks of name, or null.
    static const LogicTypeHooks* Find(const std::string& name);
    static std::vector<LogicTypeHooks>& All();
};

// The one registration of a reflected logic type T, called in its file's
// RTTR_REGISTRATION: both its turn hooks and its reflection entry take the
// type's one name, T::kTypeName. Files the hooks and returns the reflection
// entry (inspect as for ReflectComponent), to which the caller adds the
// type's fields and methods.
template <typename T>
ReflectedClass<T> RegisterLogicType(bool inspect = true) {
    LogicTypeRegistration turn(LogicTypeHooksFor<T>());
    return ReflectComponent<T>(T::kTypeName, inspect);
}

// The order of the logic system's work, handed over by the code built on the
// engine before the system is created.
struct LogicOrder {
    std::vector<std::string> registered_types;  // registered with the factory by the constructor, in order
    std::vector<std::string> turns;             // the turns of a logic pass, in order
    std::vector<std::string> paused_init;       // turns whose uninitialised components get Init in a paused pass
    std::vector<std::string> paused_turns;      // the turns a paused pass updates, in order
    std::vector<std::int32_t> states;           // the states Initialize creates first, in this order
    std::int32_t start_state = 0;               // the state Initialize loads
};

// The order every LogicSystem takes when it is created (empty until set).
LogicOrder& GameLogicOrder();

// Adds a game state that LogicSystem::Initialize creates under id (a later
// entry for an id replaces an earlier one).
class GameStateRegistration {
public:
    using Create = State* (*)();
    GameStateRegistration(std::int32_t id, Create create);
    // The creator of id, or null.
    static Create Find(std::int32_t id);
    static std::vector<std::pair<std::int32_t, Create>>& All();
};

class LogicSystem : public System {
public:
    // Empty state machine; takes its turns and start state from
    // GameLogicOrder(), sets g_logic_system, then registers with the factory
    // each type of the order's registration list whose code is linked in.
    LogicSystem();
    // Releases the managers and deletes every state without its Exit.
    ~LogicSystem() override;

    // One logic pass: the state machine (switch, then the state's Update),
    // then Update on every logic component in turn order; records "Logic".
    void Update(float dt) override;
    // The pass used while paused: the state machine, Init for every
    // uninitialised component of the order's paused_init turns, then Update
    // on every component of its paused_turns; records "Logic".
    void PausedUpdate(float dt) override;
    // Fetches the managers, loads the archetypes, creates the registered
    // states and loads the start state when it is registered.
    void Initialize() override;
    // Hands message to the current state, when there is one.
    void HandleMessage(Message* message) override;

    // Loads every archetype file directly inside folder.
    void LoadArchetypes(std::string folder);

    // A copy of the dense list of the logic type of turn name, taken now
    // (empty while the type has no manager). The game states walk these when
    // they hand messages to their controllers and buttons.
    std::vector<LogicComponent*> CopyComponents(const std::string& name) const;
    // The same copy into out (emptied first): a walk copies into a
    // ScratchList, which keeps its room from step to step.
    void CopyComponents(const std::string& name, std::vector<LogicComponent*>& out) const;

    GameStateMachine m_state_machine;
    // The state Initialize loads first (the order's start state; the game
    // sets another when the program is started with "--editor").
    std::int32_t m_start_state = 0;

private:
    // One turn of the pass: its type's name and the manager fetched at
    // Initialize (null while the type's code is absent or not registered),
    // with the way to copy its dense list.
    struct Turn {
        std::string name;
        std::shared_ptr<ComponentManagerBase> manager;
        void (*copy_components)(ComponentManagerBase& manager, std::vector<LogicComponent*>& out) = nullptr;
    };

    const Turn* FindTurn(const std::string& name) const;
    // A copy of the turn's dense list, taken now, into out (emptied first).
    static void CopyOf(const Turn& turn, std::vector<LogicComponent*>& out);

    LogicOrder m_order;
    std::vector<Turn> m_turns;
};

extern LogicSystem* g_logic_system;

}  // namespace VelkEngine
