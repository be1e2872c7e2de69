// Player: the logic component that makes an object one of the player's units.
// It holds the unit's health, its movement budget for a turn, which of its two
// weapons is selected, whether it has acted this turn and whether it is alive,
// plus the bookkeeping of its visual effects. The level's GameController
// selects, drives, aims and fires player units through this record;
// projectiles, environment pieces and the death field lower its health or
// mark its ground; the HUD reads it. Its per-step behaviour lives in
// playerupdate.cpp, aiming and firing in playerfiring.cpp.
//
// Named children of a unit object (matched by exact name): "Weapon0Barrel",
// "Weapon1Barrel", "Weapon0Projectile", "Weapon1Projectile",
// "ui_hp_frame_filled", "ui_hp_frame", "ui_hp_frame_empty", "hp_font",
// "electricvfx", "ui_selected", "WeaponText", "pierce_fire", "unit_fire",
// "unit_damaged", "turn_font", and "bullet_hit" below a child.
#pragma once

#include <cstdint>
#include <string>

#include "core/component.h"
#include "core/fields.h"
#include "core/mathlib.h"

namespace VelkEngine {

class Player : public LogicComponent {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "Player";

    // A living unit with the record's defaults: unfiled, active, not initialised.
    explicit Player(GameObject* owner) : LogicComponent(owner) {}
    // Member-wise copy (cloning objects and archetypes).
    Player(const Player&) = default;

    // The stored and reflected fields: seven JSON keys, six editor properties.
    static const FieldList<Player>& Fields();
    // Reads "m_health", "m_max_health", "m_movement_curr", "m_movement_limit",
    // "m_movement_mag", "m_alive", "m_selected_first_weapon" (a missing key
    // is reported and keeps the field).
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    // Writes the same seven keys in the same order.
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // First-update set-up: marks the component initialised, clears m_acted,
    // starts the "spawn" state and sound, measures the health bar and stops
    // the damage smoke.
    void Init() override;
    // The unit's per-step behaviour (flash, sparks, label, spawn wait, death,
    // health bar); runs Init first while not initialised.
    void Update(float dt) override;
    // Prints "Player Destroy"; nothing calls it.
    void Destroy() override;
    // A unit answers no message.
    void HandleMessage(Message* message) override { (void)message; }

    // Turns the unit so that its local +y points at target (world units).
    void AimAt(const Vector3D& target);
    // Fires the selected weapon's projectile toward target from the muzzle,
    // starts the "unit_fire" flash and requests "unit_fire.ogg".
    void Fire(const Vector3D& target);
    // Picks the label of the selected weapon and starts showing it.
    void ShowWeaponFloat();
    // Advances the weapon-name label by m_dt; called by Update while it runs.
    void UpdateWeaponText();

    float m_dt = 0.0f;                        // the step length last passed to Update
    std::int32_t m_health = 1;                // "m_health"; dies at 0 or below
    std::int32_t m_max_health = 1;            // "m_max_health"; health-bar divisor
    bool m_acted = false;                     // has had its turn in this player turn
    float m_movement_curr = 2.0f;             // "m_movement_curr"; budget left this turn
    float m_movement_limit = 2.0f;            // "m_movement_limit"; budget per turn
    float m_movement_mag = 25000.0f;          // "m_movement_mag"; driving force
    bool m_alive = true;                      // "m_alive"; cleared once, at the end of death
    bool m_show_weapon_text = false;          // the weapon-name label is running
    std::string m_weapon_float_tex = "BASIC";  // texture key of the label
    float m_weapon_float_scale[2] = {0.0f, 0.0f};  // label scale (x, y)
    std::string m_env_state = "default";      // "default", "damaged" or "slowed"
    float m_flash_timer = 0.0f;               // seconds the hit flash has shown
    float m_weapon_text_timer = 0.0f;         // seconds since the label was shown
    float m_hp_bar_full_width = 0.0f;         // world scale x of "ui_hp_frame_filled"
    float m_hp_bar_full_scale = 0.0f;         // its local scale x
    float m_hp_bar_left = 0.0f;               // local x of the full bar's left edge
    bool m_selected_first_weapon = true;      // "m_selected_first_weapon"; weapon 0 when set
    bool m_pierce_fired = false;              // a pierce shot awaits its muzzle effect
    float m_pierce_fire_timer = 0.0f;         // seconds since that shot

    RTTR_ENABLE(LogicComponent)
};

}  // namespace VelkEngine
