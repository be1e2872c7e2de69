#include "core/gamestatemachine.h"

#include <cstdio>

#include "core/factory.h"

namespace VelkEngine {

GameStateMachine* g_state_machine = nullptr;

GameStateMachine::GameStateMachine() {
    m_states.max_load_factor(1.0f);
    m_states.rehash(8);
}

GameStateMachine::~GameStateMachine() {
    for (auto& entry : m_states) delete entry.second;
    m_states.clear();
}

void GameStateMachine::AddState(std::int32_t id, State* state) {
    auto found = m_states.find(id);
    if (found != m_states.end()) {
        delete found->second;
        found->second = state;
        return;
    }
    m_states.emplace(id, state);
}

State* GameStateMachine::FindState(std::int32_t id) const {
    auto found = m_states.find(id);
    return found == m_states.end() ? nullptr : found->second;
}

void GameStateMachine::Update(float dt) {
    // At most one switch per pass: leave the current state, then load the new one.
    if (m_requested_id != m_current_id) {
        if (State* old_state = FindState(m_current_id)) old_state->Exit();
        if (m_requested_id == STATE_RELOAD)
            m_requested_id = m_current_id;
        else
            m_current_id = m_requested_id;
        if (State* new_state = FindState(m_current_id)) new_state->Load();
    }
    if (State* state = FindState(m_current_id)) state->Update(dt);
}

void ChangeState(std::int32_t id, std::string path) {
    GameStateMachine* machine = g_state_machine;
    // Refuse before destroying anything: a request that cannot be carried out
    // would otherwise leave an empty world with no state to rebuild it.
    if (machine == nullptr) {
        std::printf("ChangeState(%d) ignored: no game state is registered yet\n", static_cast<int>(id));
        return;
    }
    if (id != STATE_RELOAD && machine->FindState(id) == nullptr) {
        std::printf("ChangeState(%d) ignored: no game state has this id\n", static_cast<int>(id));
        return;
    }
    // Asking for the state that is already current means building it again.
    if (id == machine->m_current_id) id = STATE_RELOAD;

    machine->m_requested_id = id;
    if (!path.empty()) machine->m_level_path = path;

    g_factory->DestroyAll();
}

}  // namespace VelkEngine
