/*
 * Builds the core's system list in step order, taking each slot from its maker, or from the
 * standard type when that maker is unset. Physics is made first, then Transform and RigidBody are
 * registered with the factory, and only after that is physics appended. So the two registrations
 * happen even when the physics maker returns null.
 */
#include "game/gamesystems.h"

#include "audio/audiosystem.h"
#include "core/core.h"
#include "core/factory.h"
#include "core/logicsystem.h"
#include "graphics/rendersystem.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "platform/inputsystem.h"
#include "platform/windowsystem.h"

namespace VelkEngine {

namespace {

// Appends the system of maker, or of standard when maker is unset; a null
// system is left out.
template <typename Standard>
void Append(Core& core, const SystemMaker& maker) {
    std::unique_ptr<System> system = maker ? maker() : std::make_unique<Standard>();
    if (system) core.m_systems.push_back(std::move(system));
}

}  // namespace

void AssembleSystems(Core& core, const SystemMakers& makers) {
    Append<GameObjFactory>(core, makers.factory);
    Append<WindowSystem>(core, makers.window);
    Append<InputSystem>(core, makers.input);
    Append<LogicSystem>(core, makers.logic);
    // Made here rather than through Append so that the component registrations fall between making
    // and appending.
    std::unique_ptr<System> physics = makers.physics ? makers.physics() : std::make_unique<PhysicsSystem>();
    GameObjFactory::RegisterComponent<Transform>("Transform");
    GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
    if (physics) core.m_systems.push_back(std::move(physics));
    Append<ColliderSystem>(core, makers.colliders);
    Append<RenderSystem>(core, makers.render);
    // Extras are appended in vector order; an empty vector adds nothing.
    for (const SystemMaker& extra : makers.after_render)
        if (std::unique_ptr<System> system = extra()) core.m_systems.push_back(std::move(system));
    Append<AudioSystem>(core, makers.audio);
}

}  // namespace VelkEngine
