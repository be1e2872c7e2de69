// The steps that every projectile kind is built from.
#include "game/projectiles/projectile.h"

#include <cmath>
#include <vector>

#include "audio/audiosource.h"
#include "core/core.h"
#include "core/factory.h"
#include "core/message.h"
#include "core/scratchlist.h"
#include "core/view.h"
#include "game/environment/deathfield.h"
#include "game/gamemessages.h"
#include "game/objectnames.h"
#include "game/objectreports.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/gametypes.h"
#include "game/units/player.h"
#include "graphics/camera.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"
#include "physics/physicssystem.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace {

// The light pulse: a contact flares the light to this many times its base,
// and each update takes a tenth of the base off again.
constexpr float kLightFlare = 4.0f;
constexpr float kLightDecaySteps = 10.0f;

// Fills emitters with the direct children of object named name that carry a
// ParticleSystemC (a copy: the caller may switch objects on and off while
// walking it; a scratch list, so that a shot's every step allocates nothing).
void EmittersNamed(GameObject& object, const char* name, ScratchList<ParticleSystemC*>& emitters) {
    for (GameObject* child : object.m_children)
        if (child->m_name == name)
            if (ParticleSystemC* emitter = child->FindComponent<ParticleSystemC>()) emitters->push_back(emitter);
}

}  // namespace

// Looks up both manifold indices in the factory's object list; with no factory, or an index past
// its end, that side of the pair stays as the default ContactPair left it.
ContactPair PairOf(const CollisionManifold& manifold) {
    ContactPair pair;
    if (!g_factory) return pair;
    const std::vector<GameObject*>& objects = g_factory->m_objects;
    if (manifold.m_object_a < objects.size()) pair.a = objects[manifold.m_object_a];
    if (manifold.m_object_b < objects.size()) pair.b = objects[manifold.m_object_b];
    return pair;
}

// A Player component is checked first, so an object carrying both takes the damage only as a
// player. Health is not clamped: 3 health and 5 damage leave -2. False means the object is neither
// kind of unit.
bool DamageUnit(GameObject& object, std::int32_t damage) {
    if (Player* player = object.FindComponent<Player>()) {
        player->m_health -= damage;
        return true;
    }
    if (Enemy* enemy = object.FindComponent<Enemy>()) {
        enemy->m_health -= damage;
        return true;
    }
    return false;
}

// Builds a problem such as "has no Transform: retiring the shot skipped", which ReportObject
// prints only once for each object and text.
void ReportSkippedStep(const GameObject& object, const char* what, const char* step) {
    ReportObject(object, std::string("has no ") + what + ": " + step + " skipped");
}

void ProjectileShot::Fire(const Vector3D& muzzle, const Vector3D& direction) {
    // Shot start:
    // - the object, its components and children on;
    // - its body still and unturned, its range zero;
    // - placed at the muzzle, then launched by a short timed force.
    GameObject& shot = *m_owner;
    shot.SetActive(true);
    bool gone = false;
    // If the controller query tore the level down, the shot is left as it is, with no reset and no
    // launch.
    GameController* controller = ControllerByQuery("stopping the shot's body", gone);
    if (gone) return;
    if (controller) controller->StopObject(&shot);
    m_curr_range = 0.0f;
    m_slow_time = 0.0f;
    if (Transform* t = ShotTransform("placing the shot at the muzzle")) t->SetWorldPosition(muzzle);
    BeforeLaunch();
    // The force grows linearly with the shot's configured speed.
    const float force = m_speed * kShotForcePerSpeed;
    m_spent_speed = 0.0f;
    // m_spent_speed is a fraction of the speed the body reaches under this force; RangeStep counts
    // time spent below it. Without a RigidBody it stays 0, and no speed is below 0, so such a shot
    // is never retired for slowness.
    if (const RigidBody* body = shot.FindComponent<RigidBody>())
        m_spent_speed = kSpentFraction * PhysicsSystem::OpenSpeedUnder(*body, Length(direction) * force,
                                                                      kShotForceLifetime, kFixedStep);
    // The force is sent as a message and lasts kShotForceLifetime, not applied here at once.
    AddForceToObject launch(shot.m_index, direction, force, kShotForceLifetime);
    Core::BroadcastMessage(&launch);
}

void ProjectileShot::SwitchOff() { m_owner->SetActive(false); }

// Setting m_prev_pos with m_local_pos leaves no step from the old place recorded for the parked
// shot.
void ProjectileShot::Retire() {
    SwitchOff();
    m_curr_range = 0.0f;
    if (Transform* t = ShotTransform("retiring the shot")) {
        t->m_local_pos = MakeVector3D(0.0f, 0.0f, 0.0f);
        t->m_prev_pos = t->m_local_pos;
    }
}

float ProjectileShot::Speed() const {
    const RigidBody* body = ShotBody("measuring the shot's flight");
    return body ? Length(body->m_vel) : 0.0f;
}

// Slow time builds only while the speed stays below m_spent_speed and drops to zero as soon as it
// does not. Example: speed 50 and dt 0.02 add 1 range per step, so a max range of 100 retires the
// shot after 100 steps. False means the shot was just retired.
bool ProjectileShot::RangeStep(float dt) {
    const float speed = Speed();
    m_slow_time = speed < m_spent_speed ? m_slow_time + dt : 0.0f;
    if (m_curr_range < m_max_range && m_slow_time < kSpentTime) {
        m_curr_range += speed * dt;
        return true;
    }
    Retire();
    return false;
}

// The 90-degree offset makes flight along +y a heading of 0: velocity (0, 5) gives 90 - 90 = 0.
// With no body the velocity is zero, atan2 gives 0 and the heading is -90.
float ProjectileShot::FlightHeading() const {
    const RigidBody* body = ShotBody("turning the shot");
    const Vector3D v = body ? body->m_vel : MakeVector3D(0.0f, 0.0f, 0.0f);
    return RadiansToDegrees(std::atan2(v.y, v.x)) - 90.0f;
}

// Writing m_prev_rotate too sets the new heading in both stored rotations.
float ProjectileShot::HeadingStep() {
    const float heading = FlightHeading();
    if (Transform* t = ShotTransform("turning the shot")) {
        t->m_local_rotate = heading;
        t->m_prev_rotate = heading;
    }
    return heading;
}

// Each trail object is turned 90 degrees less than the shot, while new particles start at the full
// heading.
void ProjectileShot::AlignTrail(float heading) {
    ScratchList<ParticleSystemC*> trails;
    EmittersNamed(*m_owner, kBulletTrail, trails);
    for (ParticleSystemC* trail : trails) {
        if (Transform* t = trail->m_owner->FindComponent<Transform>()) {
            t->m_local_rotate = heading - 90.0f;
            t->m_prev_rotate = heading - 90.0f;
        }
        trail->m_start_rot[0] = heading;
        trail->m_start_rot[1] = heading;
    }
}

// Without a Light, base is left untouched, so the caller's value stands.
void ProjectileShot::ReadBaseLight(float& base) const {
    if (Light* light = m_owner->FindComponent<Light>()) base = light->m_diffuseStr;
}

void ProjectileShot::FlareLight(float base) {
    if (Light* light = m_owner->FindComponent<Light>()) light->m_diffuseStr = base * kLightFlare;
}

// Example: base 2 flares to 8, each call takes 0.2 off, and about 30 calls bring it back; any step
// that lands at or below base is set to base exactly.
void ProjectileShot::DecayLight(float base) {
    Light* light = m_owner->FindComponent<Light>();
    if (!light) return;
    float& strength = light->m_diffuseStr;
    if (strength <= base)
        strength = base;
    else
        strength -= base / kLightDecaySteps;
}

// The factory's destroy-all count is compared before and after CurrentController; a change means
// every object was destroyed during the call, so gone is set and neither shot nor this is used
// again.
GameController* ProjectileShot::ControllerByQuery(const char* step, bool& gone) {
    const std::uint64_t generation = g_factory ? g_factory->m_destroy_all_count : 0;
    GameObject* shot = m_owner;
    GameController* controller = CurrentController(shot);
    gone = g_factory && g_factory->m_destroy_all_count != generation;
    if (gone) return nullptr;
    if (!controller) ReportSkippedStep(*shot, "level controller answering CurrGC", step);
    return controller;
}

// Assumes the shot is a child of its unit, and the unit a child of the object carrying the
// GameController.
GameController* ProjectileShot::ControllerByAncestry(const char* step) {
    GameObject* unit = m_owner->m_parent;
    GameObject* level = unit ? unit->m_parent : nullptr;
    GameController* controller = FindComponent<GameController>(level);
    if (!controller) ReportSkippedStep(*m_owner, "GameController on its unit's parent", step);
    return controller;
}

// False while the level is being torn down or no controller answers.
bool ProjectileShot::LevelIsOver() {
    bool gone = false;
    GameController* controller = ControllerByQuery("level-end check", gone);
    return !gone && controller && controller->m_phase == PHASE_LEVEL_END;
}

void ProjectileShot::ShakeCamera(float magnitude) {
    GameController* controller = ControllerByAncestry("camera shake");
    if (!controller) return;
    Camera* camera = FindComponent<Camera>(controller->m_camera);
    if (!camera) {
        ReportSkippedStep(*m_owner, "level camera with a Camera", "camera shake");
        return;
    }
    camera->StartShake(kShotShakeDuration, magnitude);
}

// Rough or damaging ground, the death field, inactive objects and unresolved pairs still collide
// but get no physical response; true tells the caller the contact was filtered this way.
bool ProjectileShot::PassThrough(CollisionManifold* manifold, const ContactPair& pair) const {
    const auto filtered = [](const GameObject& o) {
        return o.HasComponent<EnvironmentRough>() || o.HasComponent<EnvironmentDamage>() ||
               o.HasComponent<DeathField>() || !o.m_active;
    };
    if (!pair.Valid() || filtered(*pair.a) || filtered(*pair.b)) {
        manifold->m_ignore_response = true;
        return true;
    }
    return false;
}

// DamageUnit's result is ignored, so a non-unit still flashes and shakes the camera.
void ProjectileShot::HitUnit(GameObject& unit, std::int32_t damage, float shake) {
    DamageUnit(unit, damage);
    HitFlash(unit);
    ShakeCamera(shake);
}

void ProjectileShot::FeedbackBurst() {
    ScratchList<ParticleSystemC*> bursts;
    EmittersNamed(*m_owner, kBulletFeedback, bursts);
    for (ParticleSystemC* burst : bursts) {
        burst->m_active = true;
        burst->Play();
    }
}

// The children are copied into a scratch list before the walk. Each animated child is set to play
// once, shown, and reset to opaque white.
void ProjectileShot::ImpactAnimation() {
    ScratchList<GameObject*> children(m_owner->m_children);
    for (GameObject* child : children) {
        if (!child->HasComponent<Animation>()) continue;
        StateC* state = child->FindComponent<StateC>();
        Render* render = child->FindComponent<Render>();
        if (!state || !render) {
            ReportSkippedStep(*child, "StateC and Render beside its Animation", "impact animation");
            continue;
        }
        state->m_state = "once";
        render->m_visible = true;
        render->m_colour = {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

// Without an AudioSource this returns false; otherwise true when the default hit sound is not
// playing or its play flag is off.
bool ProjectileShot::HitSoundGuard() const {
    AudioSource* audio = m_owner->FindComponent<AudioSource>();
    if (!audio) return false;
    if (!audio->IsPlaying("default_hit.ogg")) return true;
    return !audio->m_sounds["default_hit.ogg"].play;
}

void ProjectileShot::RequestSound(const std::string& sound) {
    if (AudioSource* audio = m_owner->FindComponent<AudioSource>()) audio->Play(sound);
}

// Both this and ShotBody report a missing component once per object and step, then return null for
// the caller to skip.
Transform* ProjectileShot::ShotTransform(const char* step) const {
    if (Transform* transform = m_owner->FindComponent<Transform>()) return transform;
    ReportSkippedStep(*m_owner, "Transform", step);
    return nullptr;
}

RigidBody* ProjectileShot::ShotBody(const char* step) const {
    if (RigidBody* body = m_owner->FindComponent<RigidBody>()) return body;
    ReportSkippedStep(*m_owner, "RigidBody", step);
    return nullptr;
}

}  // namespace VelkEngine
