// The program's entry point: builds the Core and its systems in their fixed
// order, initialises them, runs the main loop and tears everything down.
// "--editor" on the command line starts the level editor instead of the
// splash screen.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "audio/audiosystem.h"
#include "core/core.h"
#include "core/factory.h"
#include "core/logicsystem.h"
#include "core/velkassert.h"
#include "game/gamestates.h"
#include "graphics/rendersystem.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"
#include "platform/inputsystem.h"
#include "platform/windowsystem.h"

using namespace VelkEngine;

namespace {

// Creates the systems in their fixed order and appends them to the core.
void CreateSystems(Core& core) {
    // 1. the object factory
    core.m_systems.push_back(std::make_unique<GameObjFactory>());
    // 2. the window system
    core.m_systems.push_back(std::make_unique<WindowSystem>());
    // 3. the input system
    core.m_systems.push_back(std::make_unique<InputSystem>());
    // 4. the logic system
    core.m_systems.push_back(std::make_unique<LogicSystem>());
    // 5. the physics system, with the two component types it drives
    auto physics = std::make_unique<PhysicsSystem>();
    GameObjFactory::RegisterComponent<Transform>("Transform");
    GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
    core.m_systems.push_back(std::move(physics));
    // 6. the collision system
    core.m_systems.push_back(std::make_unique<ColliderSystem>());
    // 7. the render system
    core.m_systems.push_back(std::make_unique<RenderSystem>());
    // 8. the audio system
    core.m_systems.push_back(std::make_unique<AudioSystem>());
}

}  // namespace

int main(int argc, char** argv) {
    bool editor = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--editor") == 0) editor = true;
    try {
        g_core = new Core();
        CreateSystems(*g_core);
        if (editor && g_logic_system != nullptr) g_logic_system->m_start_state = STATE_LEVEL_EDITOR;

        // The count is taken once: Initialize may not add systems.
        const std::size_t count = g_core->m_systems.size();
        for (std::size_t i = 0; i < count; ++i) g_core->m_systems[i]->Initialize();

        g_core->MainLoop();

        // Destroy in creation order: the factory (and every game object) first.
        for (auto& system : g_core->m_systems) system.reset();
        g_core->m_systems.clear();
        delete g_core;
        g_core = nullptr;
    } catch (const std::exception& e) {
        VelkAssert("main.cpp", __LINE__, std::string("Unhandled exception: ") + e.what());
    } catch (...) {
        VelkAssert("main.cpp", __LINE__, "Unhandled exception");
    }
    std::printf("Program Ending\n");
    return 0;
}
