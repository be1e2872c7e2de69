// Stand-in for the level referee while its full record is being written on
// another branch: only the members the menus and the HUD read and call. The
// real header replaces this file when the branches meet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/core.h"
#include "core/gameobj.h"
#include "core/message.h"

namespace VelkEngine {

struct GameController : public LogicComponent {
    explicit GameController(GameObject* owner) : LogicComponent(owner) {}
    GameController(const GameController&) = default;
    void Deserialize(const JsonValue&) override {}
    void Serialize(JsonSerializer&) override {}
    void Init() override { m_initialized = true; }
    void Update(float) override {}
    void Destroy() override {}
    void HandleMessage(Message* message) override {
        if (message->m_id == MSG_CURR_GC) static_cast<CurrGC*>(message)->m_object = m_owner->m_index;
    }
    bool CheckVictory() {
        if (m_victory) m_ui_screen = "ui_level_end";
        return m_victory;
    }
    bool CheckDefeat() {
        if (m_defeat) m_ui_screen = "ui_level_end";
        return m_defeat;
    }
    void RestartLevel() { m_restart_requested = true; }
    void QuitToMainMenu() {
        m_quit_requested = true;
        if (g_core) g_core->m_paused = false;
    }

    std::uint32_t m_phase = 0;
    int m_round = 0;
    GameObject* m_selected_unit = nullptr;
    GameObject* m_camera = nullptr;
    std::string m_ui_screen = "ui_default";
    bool m_music_on = true;
    bool m_sfx_on = true;
    bool m_end_fade_done = false;
    bool m_end_banner_done = false;
    bool m_restart_requested = false;
    bool m_quit_requested = false;
    bool m_victory = false;
    bool m_defeat = false;
};

}  // namespace VelkEngine
