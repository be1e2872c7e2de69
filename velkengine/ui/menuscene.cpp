#include "ui/menuscene.h"

#include "core/factory.h"
#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "core/scratchlist.h"
#include "ui/menufile.h"

namespace VelkEngine {

MenuSceneState::MenuSceneState(const char* screen_file, std::vector<std::string> handler_types)
    : m_file_to_load(screen_file), m_handler_types(std::move(handler_types)) {}

void MenuSceneState::Load() {
    m_screen_file = m_file_to_load;
    LoadMenuFile(m_screen_file);
}

void MenuSceneState::HandleMessage(Message* message) {
    if (!g_logic_system) return;
    // Each type's list is copied only when its turn comes: a handler that
    // ended the scene leaves nothing for the later types to reach.
    for (const std::string& type : m_handler_types) {
        const std::uint64_t before = g_factory ? g_factory->m_destroy_all_count : 0;
        ScratchList<LogicComponent*> handlers;
        g_logic_system->CopyComponents(type, *handlers);
        VisitUntilObjectsCleared(*handlers, [message](LogicComponent* handler) { handler->HandleMessage(message); });
        if (g_factory && g_factory->m_destroy_all_count != before) return;
    }
}

}  // namespace VelkEngine
