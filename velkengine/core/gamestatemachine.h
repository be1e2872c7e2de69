// GameStateMachine: the table of game states by id, the current state and the
// requested one. It lives inside the LogicSystem, which advances it at the
// start of every logic pass; controllers request a switch with ChangeState,
// which destroys every live object at once and leaves the switch itself (Exit
// of the old state, Load of the new one) to the next pass. Reached through
// g_state_machine once the logic system is initialised.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/factory.h"
#include "core/lifetime.h"
#include "core/state.h"

namespace VelkEngine {

// States are known by id, given by the code that registers them. Id 2 is no
// state: a request for it loads the current state again.
enum StateId : std::int32_t {
    STATE_RELOAD = 2,
};

class GameStateMachine {
public:
    // Current and requested id 0, empty level path, no states.
    GameStateMachine();
    // Deletes every state without calling its Exit.
    ~GameStateMachine();
    GameStateMachine(const GameStateMachine&) = delete;
    GameStateMachine& operator=(const GameStateMachine&) = delete;

    // Takes ownership of state under id, deleting any state stored there before.
    void AddState(std::int32_t id, State* state);
    // The state registered under id, or null.
    State* FindState(std::int32_t id) const;

    // Carries out a pending request (Exit of the current state, then Load of the
    // requested one, or of the current one again for a reload) and then calls
    // Update on the current state. Ids without a state are passed over.
    void Update(float dt);

    std::int32_t m_current_id = 0;
    std::int32_t m_requested_id = 0;
    std::string m_level_path;  // kept from the last request that named one; nothing reads it
    std::unordered_map<std::int32_t, State*> m_states;
};

extern GameStateMachine* g_state_machine;

// Requests the state with id (2: the current state again) for the next logic
// pass and destroys every live object before returning; the caller must not
// touch any object afterwards. A non-empty path is kept as the level path.
// A request for the current id reloads it like 2. A request for an id that has
// no state (other than 2), or made before the logic system is initialised, is
// refused with a console line and destroys nothing.
void ChangeState(std::int32_t id, std::string path);

// Calls visit on each entry of a copied component list in order. A visit may
// destroy anything: an entry destroyed by an earlier visit (or created at the
// same address after the walk began) is passed over, and the walk stops when a
// call destroyed every object (a state change does).
template <class T, class Visit>
void VisitUntilObjectsCleared(const std::vector<T*>& components, Visit visit) {
    const GameObjFactory* factory = g_factory;
    const std::uint64_t newest = NewestLiveSerial();
    for (T* component : components) {
        const std::uint64_t serial = LiveSerialAt(static_cast<const GameComponentBase*>(component));
        if (serial == 0 || serial > newest) continue;
        const std::uint64_t before = factory ? factory->m_destroy_all_count : 0;
        visit(component);
        if (factory && factory->m_destroy_all_count != before) return;
    }
}

}  // namespace VelkEngine
