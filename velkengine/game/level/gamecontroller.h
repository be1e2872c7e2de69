// GameController: the logic component that referees one level. The level's
// objects file places it on the level's first root object; that object's
// children are the level's units (objects carrying Player or Enemy) and the
// level camera. At its first update the controller gathers these children,
// loads the level's tile map and merges its tile colliders, and plays the
// level's theme; then it runs the turn state machine every unpaused step
// (turnmachine.cpp) and answers input (controllerinput.cpp) and queries.
// Units, projectiles, buttons and UI elements find it with CurrentController.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/componentmanager.h"
#include "core/fields.h"
#include "core/mathlib.h"
#include "game/gamemessages.h"
#include "game/level/tilegrid.h"
#include "game/level/turnphase.h"
#include "ui/screennames.h"

namespace VelkEngine {

class ColliderHolder;
class RigidBody;

class GameController : public LogicComponent {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "GameController";

    // A controller with the record's defaults: unfiled, active, not initialised.
    explicit GameController(GameObject* owner) : LogicComponent(owner) {}
    // Member-wise copy (the body store is shared; lists and the grid are copied).
    GameController(const GameController&) = default;
    // Asks the owner's AudioSource, when it still exists, to stop every sound.
    ~GameController() override;

    // The stored fields: "m_level_theme" and "m_level_map"; nothing reflected.
    static const FieldList<GameController>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Level set-up: fetches the body store, resets the turn state, plays the
    // theme (not in the level editor) and the click, loads the tile map,
    // gathers the camera and units among the owner's children, seeds rand.
    void Init() override;
    // One referee step: restart and quit requests, unit numbers, level end,
    // holds, then the phase action (turnmachine.cpp).
    void Update(float dt) override;
    // Empties the unit lists and forgets the camera and the selected unit.
    void Destroy() override;
    // Answers the queries (AnswerQuery), then the level's input
    // (controllerinput.cpp).
    void HandleMessage(Message* message) override;

    // Answers CurrGC (writes the owner's index) and SelectedUnit (writes the
    // selected unit's index when one is selected); true when message was one
    // of the two. HandleMessage calls it first.
    bool AnswerQuery(Message* message);

    // Numbers the living units for the turn display (turnmachine.cpp).
    void UpdateUnitNumbers();
    // Stops every sound of the owner and asks the next Update to reload the level.
    void RestartLevel();
    // Stops every sound of the owner, unpauses, and asks the next Update for the main menu.
    void QuitToMainMenu();

    // Zeroes object's body motion, forces and torques and its rotation; an
    // object without a RigidBody is left untouched.
    void StopObject(GameObject* object);
    // True when no listed enemy is alive; then the screen becomes "ui_level_end".
    bool CheckVictory();
    // True when no listed player unit is alive; then the screen becomes "ui_level_end".
    bool CheckDefeat();
    // The mouse in world units plus the camera's world x and y (z is the mouse's).
    Vector3D AimPoint() const;
    // True when no active, non-particle body moves at 3.0 or more in x, y or spin.
    bool AllBodiesAtRest() const;
    // True when every living listed enemy has acted.
    bool EnemyTurnDone() const;
    // Clears m_acted and m_fired of every living listed enemy.
    void ResetEnemyTurn();

    // Loads the tile objects and grid named by the map file at map_path and
    // builds their merged colliders (once per level). A missing file of the
    // chain or a grid out of range is reported and leaves the level without
    // tiles; a GameController among the tile objects is reported and left out.
    void LoadLevelTiles(std::string map_path);
    // Grows a box of colliders by tile, or clones a new "tilecollider" box
    // for it and appends it to colliders.
    void MergeTileCollider(std::vector<ColliderHolder*>& colliders, GameObject* tile);

    // Empty reflected methods (the reflection table lists them).
    void TESTING(int, float, char, std::string) {}
    void TESTING2(int, float, double) {}
    void CB(int, float, unsigned long) {}

    std::shared_ptr<ComponentManager<RigidBody>> m_rigidbody_manager;  // fetched by Init
    std::uint32_t m_phase = PHASE_ENEMY_TURN_CHECK;   // turn phase 0 to 9 (TurnPhase)
    std::string m_level_theme = "maintheme03.ogg";    // "m_level_theme"; music entry of the owner
    std::string m_level_map;                          // "m_level_map"; map file path
    std::vector<GameObject*> m_tile_objects;          // live objects with a tile Render
    TileGrid m_tile_map;                              // the grid of the map file
    GameObject* m_camera = nullptr;                   // the owner's child carrying a Camera
    GameObject* m_selected_unit = nullptr;            // the unit whose action is played
    std::vector<GameObject*> m_players;               // children carrying Player, in child order
    std::vector<GameObject*> m_enemies;               // children carrying Enemy, in child order
    Vector3D m_turn_start_pos = MakeVector3D(0.0f, 0.0f, 0.0f);  // selected unit's place at selection
    std::int32_t m_round = 0;                         // player turns completed
    std::string m_ui_screen = kScreenDefault;         // the in-level UI screen shown
    bool m_music_on = true;                           // music option
    bool m_sfx_on = true;                             // sound-effect option
    bool m_debug = false;                             // debug drawing (B key)
    bool m_end_fade_done = false;                     // set by the HUD
    bool m_end_banner_done = false;                   // set by the HUD
    bool m_restart_requested = false;                 // next Update reloads the level
    bool m_quit_requested = false;                    // next Update goes to the main menu

    RTTR_ENABLE(LogicComponent)
};

// The level's controller as found from object: CurrGC is sent to object and
// then to each ancestor until one answers. Null when nobody answers (or the
// answer names no live controller): the caller then does nothing this step.
GameController* CurrentController(GameObject* object);

}  // namespace VelkEngine
