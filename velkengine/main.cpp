// The program's entry point: builds the Core and its systems in their fixed
// order, initialises them, runs the main loop and tears everything down.
// The command line is ignored.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "core/core.h"
#include "core/factory.h"
#include "core/velkassert.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"

using namespace VelkEngine;

namespace {

// Creates the systems in their fixed order and appends them to the core.
void CreateSystems(Core& core) {
    core.m_systems.push_back(std::make_unique<GameObjFactory>());

    auto physics = std::make_unique<PhysicsSystem>();
    GameObjFactory::RegisterComponent<Transform>("Transform");
    GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
    core.m_systems.push_back(std::move(physics));

    core.m_systems.push_back(std::make_unique<ColliderSystem>());
}

}  // namespace

int main(int, char**) {
    try {
        g_core = new Core();
        CreateSystems(*g_core);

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
