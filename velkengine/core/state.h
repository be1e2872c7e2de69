// State: the base of the game states (splash screen, main menu, the level
// being played, the level editor). The GameStateMachine owns one state per id
// and drives the current one: Load when it becomes current, Update once per
// logic pass, HandleMessage for every broadcast message, Exit when it is left.
#pragma once

namespace VelkEngine {

class Message;

class State {
public:
    // Builds the state's objects (reads its screen or level file, creates its camera).
    virtual void Load() = 0;
    // Called once per logic pass while the state is current.
    virtual void Update(float dt) = 0;
    // Called on the old state when a switch is carried out.
    virtual void Exit() = 0;
    // Receives every broadcast message while the state is current.
    virtual void HandleMessage(Message* message) = 0;
    virtual ~State() = default;
};

}  // namespace VelkEngine
