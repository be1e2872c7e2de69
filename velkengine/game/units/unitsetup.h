// Set-up steps that the player and enemy units share at their first update:
// the spawn state with its sound, and the measuring of the health bar and the
// stopping of the damage smoke among the unit's children.
#pragma once

namespace VelkEngine {

class GameObject;

// Puts unit's StateC in "spawn" and, with an AudioSource, requests
// "unit_spawn.ogg"; without a StateC neither happens.
void StartUnitSpawn(GameObject* unit);

// Measures the "ui_hp_frame_filled" children (the last one wins) into the
// three bar values, and clears the emitting flag of every "unit_damaged"
// child's particle system. Children lacking the component they need are
// reported and skipped.
void MeasureUnitChildren(GameObject* unit, float& bar_full_width, float& bar_full_scale, float& bar_left);

}  // namespace VelkEngine
