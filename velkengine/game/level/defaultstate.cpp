#include "game/level/defaultstate.h"

#include <iostream>
#include <vector>

#include "core/core.h"
#include "core/files.h"
#include "core/gamestatemachine.h"
#include "core/jsonunserializer.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "core/objectsfile.h"
#include "core/scratchlist.h"
#include "game/gamestates.h"
#include "game/level/gamecontroller.h"
#include "ui/button.h"

using namespace VelkEngine;

void DefaultState::Load() { LoadLevelFile(*this, g_current_level_path); }

void LoadLevelFile(DefaultState& state, std::string path) {
    // A level file without "Objects" must not load the previous level again.
    state.m_tile_map_path.clear();
    state.m_objects_path.clear();
    if (!FileExists(path)) {
        std::cout << path << " file not found" << std::endl;
        return;
    }
    JsonUnserializer level;
    level.Open(path);
    level.Parse();
    ReadString(level.Root(), "TileMap", state.m_tile_map_path);
    ReadString(level.Root(), "Objects", state.m_objects_path);
    if (!FileExists(state.m_objects_path)) {
        std::cout << state.m_objects_path << " file not found" << std::endl;
        return;
    }
    LoadLevelObjects(state.m_objects_path);
}

void DefaultState::HandleMessage(Message* message) {
    if (!g_logic_system) return;
    // Copies, taken one after the other: a controller's handler may add
    // components; a walk stops once its objects are gone.
    for (const char* type : {GameController::kTypeName, Button::kTypeName}) {
        ScratchList<LogicComponent*> receivers;
        g_logic_system->CopyComponents(type, *receivers);
        const std::uint64_t before = g_factory ? g_factory->m_destroy_all_count : 0;
        VisitUntilObjectsCleared(*receivers, [message](LogicComponent* receiver) { receiver->HandleMessage(message); });
        if (g_factory && g_factory->m_destroy_all_count != before) return;
    }
}

namespace {
// The play state is created by the logic system under id 0.
const GameStateRegistration s_default_state(STATE_DEFAULT, []() -> State* { return new DefaultState; });
}  // namespace
