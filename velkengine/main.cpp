// The program's entry point: builds the Core, has AssembleSystems make its
// systems in their fixed order, initialises them, runs the main loop and tears everything down.
// "--editor" on the command line starts the level editor instead of the
// splash screen.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "core/core.h"
#include "core/logicsystem.h"
#include "core/velkassert.h"
#include "game/gamestates.h"
#include "game/gamesystems.h"

using namespace VelkEngine;

int main(int argc, char** argv) {
    bool editor = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--editor") == 0) editor = true;
    try {
        g_core = new Core();
        AssembleSystems(*g_core);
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
