// LevelBot: plays a loaded level by sending what a player sends, one move
// before each main-loop step. While one of its units is being played (the
// controller has selected it, its selection circle has settled, the play
// screen shows), the bot points the mouse at the nearest living enemy,
// drives the unit with the direction keys while a wall stands between them,
// and clicks the left button (pressed one step, released the next, as the
// input system dispatches a click). A bot that means to lose only ends its
// units' actions (the F key) without firing; one that only dodges drives
// each unit a few tiles up or down in every action, then ends it with F.
// The playthrough tests play every shipped level with it, and the game
// benchmark plays its levels with it, so both measure the same games.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/message.h"
#include "core/mathlib.h"

namespace VelkEngine {
class GameController;
class GameObject;
}  // namespace VelkEngine

namespace VelkTest {

class LevelBot {
public:
    enum class Plan { Win, Lose, DodgeOnly };
    // How a message of the bot reaches the game: sent before the next step's
    // logic pass, as the input system sends its own.
    using Send = std::function<void(std::unique_ptr<VelkEngine::Message>)>;

    LevelBot(Plan plan, Send send) : m_plan(plan), m_send(std::move(send)) {}

    // The bot's move before a step of the level controller's level; false
    // (and nothing sent) once the level has ended.
    bool Move(VelkEngine::GameController& controller);

    int shots = 0;   // clicks sent
    int drives = 0;  // direction keys sent

    // True when a wall tile stands within a shot's reach of the segment.
    static bool WallBetween(VelkEngine::GameController& controller, const VelkEngine::Vector3D& from,
                            const VelkEngine::Vector3D& to);

private:
    // The dodging plan's move for unit.
    bool Dodge(VelkEngine::GameController& controller, VelkEngine::GameObject* unit);
    // The nearest living enemy of unit, or null.
    static VelkEngine::GameObject* NearestEnemy(VelkEngine::GameController& controller, VelkEngine::GameObject* unit);
    // The direction key (0 W, 1 S, 2 A, 3 D) that opens the line to target soonest.
    static std::uint32_t DriveDirection(VelkEngine::GameController& controller, const VelkEngine::Vector3D& from,
                                        const VelkEngine::Vector3D& target);

    Plan m_plan;
    Send m_send;
    bool m_button_down = false;
    int m_drove_this_turn = 0;
    int m_round = -1;
    bool m_dodge_up = false;
    VelkEngine::GameObject* m_driven = nullptr;
};

}  // namespace VelkTest
