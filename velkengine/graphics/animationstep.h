// The sprite-sheet animation step without drawing: how one step of dt moves
// an object's Animation through the strip of its StateC state ("spawn",
// "death", "once", "loop") and what the state, colour and visibility become
// when a strip ends. The render system draws the frame it returns; headless
// runs (gameplay tests) step the same logic without GL.
#pragma once

#include <string>
#include <vector>

namespace VelkEngine {

class GameObject;
class Render;

// What the drawing does with one animation step.
struct AnimationFrame {
    bool set_u = false;        // the quad's texture span becomes [u_left, u_right]
    float u_left = 0.0f;
    float u_right = 1.0f;
    // Texture key to bind (a field of the owner's components, or a fixed
    // key); null or empty: keep the bound one.
    const std::string* texture = nullptr;
    bool upload = true;        // the quad is uploaded (false: a "death" strip ended)
};

// True when render's owner is drawn from its animation strip in its sprite
// pass (hud: the pass of a camera's children): it carries Animation and
// StateC and its state is neither "default" nor the pass's static state.
bool IsAnimated(const Render& render, bool hud);

// Advances the animation of render's owner by dt (the owner carries
// Animation and StateC). A finished "spawn" or "once" returns to "default"; a
// finished "death" hides the owner and switches it off.
AnimationFrame AdvanceAnimation(Render& render, float dt);

// True when object's parent carries a Camera (a HUD object, drawn in the HUD pass).
bool IsHudObject(const GameObject& object);

// What the game tells the sprite passes about its objects, set by its own
// code at start (a null hook: no object is of that kind).
struct SpriteKindHooks {
    // A unit: a "death" strip shows it white, a finished "once" strip leaves
    // it visible in full colour (other objects are hidden and cleared).
    bool (*is_unit)(const GameObject& object) = nullptr;
    // A piece of ground drawn in the environment pass, before the other world objects.
    bool (*is_environment_piece)(const GameObject& object) = nullptr;
};
extern SpriteKindHooks g_sprite_kinds;

// True when object is drawn in the environment pass, before the other world
// objects (g_sprite_kinds.is_environment_piece).
bool IsEnvironmentPiece(const GameObject& object);

// One frame's animation steps for renders without drawing: every render the
// sprite passes would animate, in their pass order (environment pieces,
// other world objects, then the HUD), advanced by dt.
void StepAnimationsWithoutDrawing(const std::vector<Render*>& renders, float dt);

}  // namespace VelkEngine
