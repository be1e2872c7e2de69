// Enemy: the logic component that makes an object one of the enemy's units;
// one enemy of a level may be the boss (m_boss). It holds the unit's health,
// its selected weapon, the aim the level's GameController chose for it,
// whether it has fired and moved in the current enemy turn, its waypoint
// patrol, the boss's shield phases and death sequence, and the bookkeeping of
// its visual effects. The controller selects enemies one after another in the
// enemy turn; AIComp drives the patrol; projectiles and environment pieces
// lower its health or mark its ground; the HUD reads it. Its per-step
// behaviour lives in enemyupdate.cpp, firing in enemyfiring.cpp.
//
// Named children (exact names): those of a player unit ("Weapon0Barrel",
// "Weapon1Barrel", "Weapon0Projectile", "Weapon1Projectile", the health bar,
// "hp_font", "electricvfx", "ui_selected", "WeaponText", "unit_fire",
// "unit_damaged", "turn_font", "bullet_hit"), and for the boss "MiddleProj",
// "LeftProjPhase1", "RightProjPhase1", "LeftProjPhase2", "RightProjPhase2",
// "ShieldPhase1", "ShieldPhase2" and "DeathExplosion00" to "DeathExplosion10".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/fields.h"
#include "core/mathlib.h"

namespace VelkEngine {

class Enemy : public LogicComponent {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "Enemy";

    // A living, ordinary enemy with the record's defaults.
    explicit Enemy(GameObject* owner) : LogicComponent(owner) {}
    // Member-wise copy, waypoints included (cloning objects and archetypes).
    Enemy(const Enemy&) = default;

    // The stored and reflected fields: nine JSON keys, four editor properties.
    static const FieldList<Enemy>& Fields();
    // Reads "m_health", "m_max_health", "m_alive", "m_selected_first_weapon",
    // "m_boss", "m_waypoints", "m_move_speed", "m_move_limit", "m_snap_range".
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    // Writes the same nine keys in the same order.
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // First-update set-up: marks the component initialised, starts the
    // "spawn" state and sound, measures the health bar, stops the damage
    // smoke; for the boss shows shield 1, hides shield 2 and switches the
    // death explosions off.
    void Init() override;
    // The unit's per-step behaviour (turning, flash, boss phases, death,
    // health bar); runs Init first while not initialised.
    void Update(float dt) override;
    // Prints "Enemy Destroy"; nothing calls it.
    void Destroy() override;
    // A unit answers no message.
    void HandleMessage(Message* message) override { (void)message; }

    // Fires the selected weapon (or the boss's barrels) along the unit's
    // heading and sets m_fired; nothing while m_target is null or a boss is dying.
    void Fire();
    // Picks the label of the selected weapon and starts showing it.
    void ShowWeaponFloat();
    // Advances the weapon-name label by m_dt; called by Update while it runs.
    void UpdateWeaponText();

    float m_dt = 0.0f;                        // the step length last passed to Update
    std::int32_t m_health = 1;                // "m_health"; dies at 0 or below
    std::int32_t m_max_health = 1;            // "m_max_health"; the boss turns at half
    float m_hp_bar_full_width = 0.0f;         // world scale x of "ui_hp_frame_filled"
    float m_hp_bar_full_scale = 0.0f;         // its local scale x
    float m_hp_bar_left = 0.0f;               // local x of the full bar's left edge
    bool m_show_weapon_text = false;          // the weapon-name label is running
    std::string m_weapon_float_tex = "BASIC";  // texture key of the label
    std::string m_env_state = "default";      // "default", "damaged" or "slowed"
    float m_weapon_float_scale[2] = {0.0f, 0.0f};  // label scale (x, y)
    float m_flash_timer = 0.0f;               // seconds the hit flash has shown
    float m_weapon_text_timer = 0.0f;         // seconds since the label was shown
    bool m_alive = true;                      // "m_alive"; cleared once, at the end of death
    bool m_turning = false;                   // turning toward m_aim_angle
    float m_aim_angle = 0.0f;                 // degrees about Z to turn to
    bool m_selected_first_weapon = true;      // "m_selected_first_weapon"; weapon 0 when set
    bool m_fired = false;                     // has fired in this enemy turn
    bool m_boss = false;                      // "m_boss"
    bool m_boss_phase2 = false;               // second boss phase (set once, at half health)
    bool m_phase2_fading = false;             // the second phase's fade-in has begun
    bool m_phase2_faded = false;              // the fade-in is complete
    bool m_death_started = false;             // the boss's death sequence has begun
    bool m_death_sequence_done = false;       // the death explosions have finished
    float m_death_timer = 0.0f;               // seconds into the death sequence
    bool m_acted = false;                     // has finished its move in this enemy turn
    std::vector<Vector3D> m_waypoints;        // "m_waypoints"; patrol points (world)
    float m_snap_range = 10.0f;               // "m_snap_range"; a point closer counts as reached
    float m_move_timer = 0.0f;                // seconds driving toward the current point
    float m_move_limit = 0.001f;              // "m_move_limit"; seconds per point before the move ends
    std::uint32_t m_waypoint_index = 0;       // the point being driven to
    float m_move_speed = 1000.0f;             // "m_move_speed"; force is 100 times this
    GameObject* m_target = nullptr;           // the player unit chosen by the aim phase

    RTTR_ENABLE(LogicComponent)
};

// The names of the boss's eleven death explosion children, in order.
extern const char* const kDeathExplosionNames[11];

}  // namespace VelkEngine
