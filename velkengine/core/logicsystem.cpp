#include "core/logicsystem.h"

#include <algorithm>

#include "core/core.h"
#include "core/objectsfile.h"
#include "core/scratchlist.h"
#include "core/stats.h"

namespace VelkEngine {

LogicSystem* g_logic_system = nullptr;

LogicOrder& GameLogicOrder() {
    static LogicOrder order;
    return order;
}

// ---------------------------------------------------------------------------
// Registries filled by static initialisers
// ---------------------------------------------------------------------------

LogicTypeRegistration::LogicTypeRegistration(LogicTypeHooks hooks) {
    std::vector<LogicTypeHooks>& all = All();
    auto same = std::find_if(all.begin(), all.end(), [&](const LogicTypeHooks& h) { return h.name == hooks.name; });
    if (same != all.end())
        *same = std::move(hooks);
    else
        all.push_back(std::move(hooks));
}

const LogicTypeHooks* LogicTypeRegistration::Find(const std::string& name) {
    for (const LogicTypeHooks& hooks : All())
        if (hooks.name == name) return &hooks;
    return nullptr;
}

std::vector<LogicTypeHooks>& LogicTypeRegistration::All() {
    static std::vector<LogicTypeHooks> registrations;
    return registrations;
}

GameStateRegistration::GameStateRegistration(std::int32_t id, Create create) {
    auto& all = All();
    auto same = std::find_if(all.begin(), all.end(), [&](const auto& entry) { return entry.first == id; });
    if (same != all.end())
        same->second = create;
    else
        all.emplace_back(id, create);
}

GameStateRegistration::Create GameStateRegistration::Find(std::int32_t id) {
    for (const auto& entry : All())
        if (entry.first == id) return entry.second;
    return nullptr;
}

std::vector<std::pair<std::int32_t, GameStateRegistration::Create>>& GameStateRegistration::All() {
    static std::vector<std::pair<std::int32_t, Create>> registrations;
    return registrations;
}

// ---------------------------------------------------------------------------
// LogicSystem
// ---------------------------------------------------------------------------

LogicSystem::LogicSystem() : m_start_state(GameLogicOrder().start_state), m_order(GameLogicOrder()) {
    g_logic_system = this;
    m_turns.resize(m_order.turns.size());
    for (std::size_t i = 0; i < m_turns.size(); ++i) m_turns[i].name = m_order.turns[i];
    // Types whose code is not linked in stay unregistered; objects files that
    // name them skip those components.
    for (const std::string& name : m_order.registered_types)
        if (const LogicTypeHooks* hooks = LogicTypeRegistration::Find(name)) hooks->register_component(name);
}

LogicSystem::~LogicSystem() {
    for (Turn& turn : m_turns) turn.manager.reset();
    if (g_state_machine == &m_state_machine) g_state_machine = nullptr;
    if (g_logic_system == this) g_logic_system = nullptr;
}

void LogicSystem::Initialize() {
    // 1. Keep the manager of every logic type that the factory knows.
    for (Turn& turn : m_turns) {
        if (const LogicTypeHooks* hooks = LogicTypeRegistration::Find(turn.name)) {
            turn.manager = hooks->fetch_manager();
            turn.copy_components = hooks->copy_components;
        }
    }

    // 2. Every component type is registered by now: load the archetypes.
    LoadArchetypes("Resources/Archetypes/GameObjects");

    // 3. Create the registered states: those of the order first, in its
    //    order, then any others in the order they were registered.
    const std::vector<std::int32_t>& first = m_order.states;
    for (std::int32_t id : first)
        if (GameStateRegistration::Create create = GameStateRegistration::Find(id)) m_state_machine.AddState(id, create());
    for (const auto& entry : GameStateRegistration::All())
        if (std::find(first.begin(), first.end(), entry.first) == first.end())
            m_state_machine.AddState(entry.first, entry.second());

    // 4. The start state is current from the start, with no switch pending.
    g_state_machine = &m_state_machine;
    m_state_machine.m_requested_id = m_start_state;
    m_state_machine.m_current_id = m_start_state;

    // 5. Its objects are created now, before the later systems initialise.
    if (State* start = m_state_machine.FindState(m_start_state)) start->Load();

    // 6. No level path is kept from start-up.
    m_state_machine.m_level_path.clear();
}

void LogicSystem::LoadArchetypes(std::string folder) { LoadArchetypeFolder(folder); }

void LogicSystem::CopyOf(const Turn& turn, std::vector<LogicComponent*>& out) {
    out.clear();
    if (turn.manager && turn.copy_components) turn.copy_components(*turn.manager, out);
}

const LogicSystem::Turn* LogicSystem::FindTurn(const std::string& name) const {
    for (const Turn& turn : m_turns)
        if (name == turn.name) return &turn;
    return nullptr;
}

std::vector<LogicComponent*> LogicSystem::CopyComponents(const std::string& name) const {
    std::vector<LogicComponent*> copy;
    CopyComponents(name, copy);
    return copy;
}

void LogicSystem::CopyComponents(const std::string& name, std::vector<LogicComponent*>& out) const {
    out.clear();
    if (const Turn* turn = FindTurn(name)) CopyOf(*turn, out);
}

void LogicSystem::Update(float dt) {
    const std::int64_t start = SteadyClockNanoseconds();

    // A pending switch happens here, so a newly loaded state's objects take
    // part in the rest of this pass.
    m_state_machine.Update(dt);

    // Each turn walks a copy taken when the turn begins: components created
    // during the turn wait for the next pass, and a state change requested by
    // a component ends the walk over the destroyed rest of the list.
    for (const Turn& turn : m_turns) {
        ScratchList<LogicComponent*> copy;
        CopyOf(turn, *copy);
        VisitUntilObjectsCleared(*copy, [dt](LogicComponent* component) { component->Update(dt); });
    }

    RecordStat("Logic", ElapsedSeconds(start, SteadyClockNanoseconds()), true);
}

void LogicSystem::PausedUpdate(float dt) {
    const std::int64_t start = SteadyClockNanoseconds();

    m_state_machine.Update(dt);

    ScratchList<LogicComponent*> copy;
    for (const std::string& name : m_order.paused_init) {
        CopyComponents(name, *copy);
        VisitUntilObjectsCleared(*copy, [](LogicComponent* component) {
            if (!component->m_initialized) component->Init();
        });
    }
    for (const std::string& name : m_order.paused_turns) {
        CopyComponents(name, *copy);
        VisitUntilObjectsCleared(*copy, [dt](LogicComponent* component) { component->Update(dt); });
    }

    RecordStat("Logic", ElapsedSeconds(start, SteadyClockNanoseconds()), true);
}

void LogicSystem::HandleMessage(Message* message) {
    if (m_state_machine.m_states.empty()) return;
    if (State* state = m_state_machine.FindState(m_state_machine.m_current_id)) state->HandleMessage(message);
}

}  // namespace VelkEngine
