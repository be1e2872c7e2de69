/*
 * Steps sprite-sheet animations without drawing. AdvanceAnimation picks the strip of the owner's
 * StateC state and returns the span and texture for the renderer; at a strip's end it rewrites
 * state, colour, visibility or activity. The kind tests read the g_sprite_kinds hooks set by game
 * code. StepAnimationsWithoutDrawing sorts renders into the three sprite passes before advancing
 * each animated one.
 */
#include "graphics/animationstep.h"

#include "core/gameobj.h"
#include "graphics/camera.h"
#include "graphics/rendercomponents.h"

namespace VelkEngine {

SpriteKindHooks g_sprite_kinds;

namespace {

// An unset hook makes every object a non-unit.
bool IsUnit(const GameObject& object) { return g_sprite_kinds.is_unit && g_sprite_kinds.is_unit(object); }

}  // namespace

bool IsEnvironmentPiece(const GameObject& object) {
    return g_sprite_kinds.is_environment_piece && g_sprite_kinds.is_environment_piece(object);
}

bool IsHudObject(const GameObject& object) {
    // Only the direct parent is tested; a camera's grandchildren count as world objects.
    return object.m_parent != nullptr && object.m_parent->HasComponent<Camera>();
}

bool IsAnimated(const Render& render, bool hud) {
    const GameObject& owner = *render.m_owner;
    if (!owner.HasComponent<Animation>() || !owner.HasComponent<StateC>()) return false;
    const std::string& state = owner.GetComponent<StateC>()->m_state;
    // A HUD object in "move" or a world object in "damaged" is not animated. A world object in
    // "move" is animated, but AdvanceAnimation has no branch for it, so only m_timer grows.
    return state != "default" && state != (hud ? "move" : "damaged");
}

AnimationFrame AdvanceAnimation(Render& render, float dt) {
    // The damaging floor's looping strip, whatever its Animation names.
    static const std::string kDamagingSheet = "Sheet_Env_Damaging";
    GameObject* owner = render.m_owner;
    Animation& a = *owner->GetComponent<Animation>();
    StateC& s = *owner->GetComponent<StateC>();
    AnimationFrame out;
    a.m_timer += dt;

    // The frame a.m_currStep selects, 1/frames wide (a count of 0 is one frame).
    auto frame = [&](std::uint32_t frames) {
        const float step = 1.0f / static_cast<float>(frames == 0 ? 1 : frames);
        out.set_u = true;
        // The span is taken before the tick below: with 4 frames the step is 0.25, and at
        // m_currStep 0.5 the span is [0.5, 0.75].
        out.u_left = a.m_currStep;
        out.u_right = a.m_currStep + step;
        return step;
    };
    // The tick after the period; true when the strip has ended.
    auto tick = [&](float step) {
        if (a.m_timer >= a.m_time_per_frame) {
            a.m_timer = 0.0f;
            a.m_currStep += step;
        }
        return a.m_currStep >= 1.0f;
    };
    // Back to the whole static texture and the "default" state.
    auto to_default = [&] {
        out.set_u = true;
        out.u_left = 0.0f;
        out.u_right = 1.0f;
        out.texture = &render.m_tex;
        a.m_timer = 0.0f;
        a.m_currStep = 0.0f;
        s.m_state = "default";
    };

    if (s.m_state == "spawn") {
        const float step = frame(a.m_spawn_frames);
        out.texture = &a.m_spawn;
        if (tick(step)) to_default();
    } else if (s.m_state == "death") {
        // A unit's colour is forced back to white on each death step, so a running hit flash does
        // not tint the strip.
        if (IsUnit(*owner)) render.m_colour[0] = render.m_colour[1] = render.m_colour[2] = 1.0f;
        const float step = frame(a.m_death_frames);
        out.texture = &a.m_death;
        if (tick(step)) {
            // A finished death zeroes all four colour channels, hides and switches off the owner,
            // returns it to "default" and uploads no quad.
            render.m_colour.assign(4, 0.0f);
            a.m_timer = 0.0f;
            a.m_currStep = 0.0f;
            render.m_visible = false;
            owner->SetActive(false);
            s.m_state = "default";
            out.upload = false;
        }
    } else if (s.m_state == "once") {
        const float step = frame(a.m_once_frames);
        if (tick(step)) {
            const bool unit = IsUnit(*owner);
            // Only units stay visible in full colour after a finished "once"; any other owner is
            // hidden with every channel at 0.
            render.m_visible = unit;
            render.m_colour.assign(4, unit ? 1.0f : 0.0f);
            to_default();
        } else {
            render.m_colour.assign(4, 1.0f);
            render.m_visible = true;
            out.texture = &a.m_once;
        }
    } else if (s.m_state == "loop") {
        render.m_visible = true;
        const float step = frame(a.m_loop_frames);
        // An object named exactly "EnvDamage" shows the fixed damaging sheet instead of its own
        // loop texture.
        out.texture = owner->m_name == "EnvDamage" ? &kDamagingSheet : &a.m_loop;
        if (tick(step)) {
            a.m_timer = 0.0f;
            a.m_currStep = 0.0f;
        }
    }
    return out;
}

void StepAnimationsWithoutDrawing(const std::vector<Render*>& renders, float dt) {
    // The sprite passes in drawing order: environment pieces, other world objects, HUD.
    enum class Pass { Environment, Objects, Hud };
    for (Pass pass : {Pass::Environment, Pass::Objects, Pass::Hud}) {
        for (Render* render : renders) {
            const GameObject& owner = *render->m_owner;
            const bool hud = IsHudObject(owner);
            // Tile renders are never stepped here; each other render matches exactly one pass, and
            // HUD objects skip the environment test.
            if (render->m_tile || hud != (pass == Pass::Hud)) continue;
            if (!hud && IsEnvironmentPiece(owner) != (pass == Pass::Environment)) continue;
            if (!render->m_visible || !IsAnimated(*render, hud)) continue;
            AdvanceAnimation(*render, dt);
        }
    }
}

}  // namespace VelkEngine
