// System: the base of the eight engine systems that the Core owns and drives.
// The Core creates, initialises, updates, messages and destroys its systems in
// one fixed order; the reflection hook lets a method be invoked by name on
// every system (BroadcastInvoke).
#pragma once

#include <rttr/type>

namespace VelkEngine {

class Message;

class System {
public:
    // One fixed step of the system (dt is always 1/60 s).
    virtual void Update(float dt) = 0;
    // Called instead of Update while the core is paused; does nothing by default.
    virtual void PausedUpdate(float dt) { (void)dt; }
    // Called once for every system, after all of them exist.
    virtual void Initialize() = 0;
    // Receives every broadcast message; may run before Initialize.
    virtual void HandleMessage(Message* message) = 0;
    virtual ~System() = default;

    RTTR_ENABLE()
};

}  // namespace VelkEngine
