/*
 * Does the set-up that player and enemy units share at their first update. StartUnitSpawn puts the
 * unit's state into "spawn", which WaitForSpawn in unitsteps.cpp then honours each step, and
 * requests the spawn sound. MeasureUnitChildren makes one pass over the direct children, recording
 * the full health-bar dimensions and halting the damage smoke.
 */
#include "game/units/unitsetup.h"

#include <cstdio>

#include "audio/audiosource.h"
#include "core/gameobj.h"
#include "game/objectnames.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"

namespace VelkEngine {

void StartUnitSpawn(GameObject* unit) {
    StateC* state = unit->FindComponent<StateC>();
    // Without a StateC the sound is skipped too, so a stateless unit neither spawns nor plays the
    // spawn sound.
    if (!state) return;
    state->m_state = "spawn";
    if (AudioSource* audio = unit->FindComponent<AudioSource>()) audio->Play("unit_spawn.ogg");
}

void MeasureUnitChildren(GameObject* unit, float& bar_full_width, float& bar_full_scale, float& bar_left) {
    for (GameObject* child : unit->m_children) {
        if (child->m_name == "ui_hp_frame_filled") {
            const Transform* bar = child->FindComponent<Transform>();
            if (!bar) {
                std::printf("Unit \"%s\": its health bar has no Transform\n", unit->m_name.c_str());
                continue;
            }
            bar_full_width = bar->m_world_scale.x;
            bar_full_scale = bar->m_local_scale.x;
            // The left edge is the bar's centre minus half its world width. For example, local x
            // 10 and world scale x 40 give -10.
            bar_left = bar->m_local_pos.x - bar->m_world_scale.x / 2.0f;
        } else if (child->m_name == kUnitDamaged) {
            ParticleSystemC* smoke = child->FindComponent<ParticleSystemC>();
            if (!smoke) {
                std::printf("Unit \"%s\": its damage smoke has no ParticleSystemC\n", unit->m_name.c_str());
                continue;
            }
            // Only the playing flag is cleared here. UpdateLivingUnit starts the smoke again with
            // Play on every step in which the unit is hurt.
            smoke->m_playing = false;
        }
    }
}

}  // namespace VelkEngine
