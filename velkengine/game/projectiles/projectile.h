// Projectile: the base that the seven shot kinds of a unit's weapons share.
// A shot is a pooled child object of its unit: the unit's Fire switches it on
// at the muzzle and launches it with a short timed force; from then on it
// flies under the physics system, and its kind's logic component (driven by
// the logic pass and by the physics system's contact callbacks) turns it,
// counts its range, reacts to what it touches and switches it off again.
//
// The steps every kind is built from are written here once: shot start
// (Fire), switch-off, retire, range step, heading step, light pulse,
// level-end check, pass-through filter, unit hit (health loss, hit flash,
// camera shake), feedback burst, impact animation, hit-sound guard and trail
// alignment. Each kind's own file says which of them it runs, in what order.
//
// Components a step needs but that level data may lack (the shot's Transform
// and RigidBody, the level's controller, its camera's Camera, an impact
// child's StateC and Render) are tested first: a missing one skips that step
// with one console line naming the object.
#pragma once

#include <cstdint>
#include <string>

#include "core/component.h"
#include "core/fields.h"
#include "core/gameobj.h"
#include "core/mathlib.h"
#include "game/gamemessages.h"
#include "game/units/unitsteps.h"
#include "physics/collisionmanifold.h"

namespace VelkEngine {

class GameController;
class RigidBody;
class Transform;

// The magnitude of the launch force per unit of m_speed, and how long it acts.
constexpr float kShotForcePerSpeed = 10.0f;
constexpr float kShotForceLifetime = 0.1f;
// How long a hit shakes the level camera, and the two shake strengths.
constexpr float kShotShakeDuration = 0.5f;
constexpr float kShakeLight = 3.0f;
constexpr float kShakeStrong = 6.0f;
// A shot slower than kSpentFraction of its launch speed for kSpentTime
// seconds is spent (pressed into a corner, crawling after its bounces, or
// launched from inside a body that took up its launch): it would take minutes
// to use up its range while keeping the turn waiting, so it retires as at the
// end of its range. The launch speed is the one the weapon's launch gives the
// shot in the open, fixed when it is fired: what the shot meets after (a body
// at the muzzle, a black hole's pull) moves no floor, and a slow weapon still
// flies its range. A shot fired with no direction has no floor: it stays
// where it was fired, at rest, and so holds no turn.
constexpr float kSpentFraction = 0.1f;
constexpr float kSpentTime = 1.0f;
// Bodies closer than this to a blast or a pull have no direction to be
// moved in and are left alone.
constexpr float kAreaMinDistance = 1.0e-3f;

// The two objects of a contact, looked up by the manifold's indices; null
// when an index names no live object.
struct ContactPair {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    bool Valid() const { return a != nullptr && b != nullptr; }
};
ContactPair PairOf(const CollisionManifold& manifold);


// Takes damage from the unit's Player (tested first) or else its Enemy; no
// lower bound. Returns false when object is no unit.
bool DamageUnit(GameObject& object, std::int32_t damage);

// Reports (once per object, step and what; see game/objectreports.h) that
// step was skipped because object lacks what.
void ReportSkippedStep(const GameObject& object, const char* what, const char* step);

class ProjectileShot : public LogicComponent {
public:
    // A shot of owner with the shared defaults (range max_range, speed 1000).
    explicit ProjectileShot(GameObject* owner, float max_range = 2000.0f)
        : LogicComponent(owner), m_max_range(max_range) {}
    ProjectileShot(const ProjectileShot&) = default;
    ProjectileShot& operator=(const ProjectileShot&) = default;

    // Shot start: switches the shot object and its children on, stops its
    // body, zeroes m_curr_range, places it at muzzle (a world point) and
    // broadcasts a force along direction of m_speed x 10 for 0.1 s; the
    // spent floor becomes kSpentFraction of the speed that force gives the
    // body in the open. Called by the firing unit; restarts a shot from any
    // state.
    void Fire(const Vector3D& muzzle, const Vector3D& direction);

    // The shots take no messages and keep nothing to release.
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }

    float m_max_range;           // world units the shot may fly before it retires
    float m_curr_range = 0.0f;   // world units flown since the last Fire
    float m_speed = 1000.0f;     // launch strength
    float m_spent_speed = 0.0f;  // the spent floor, fixed by Fire (0: no floor)
    float m_slow_time = 0.0f;    // seconds flown without a break below the spent floor

protected:
    // Runs inside Fire after the shot is placed, before the launch force.
    virtual void BeforeLaunch() {}

    // Switch-off: the shot object, its components (this one's m_active
    // included), its children and its Render go off; range and place kept.
    void SwitchOff();
    // Retire: switch-off, then m_curr_range 0 and the local and previous
    // position (0, 0, 0).
    void Retire();
    // Range step: while m_curr_range < m_max_range and the shot is not
    // spent adds |v| x dt and returns true; otherwise retires and returns
    // false.
    bool RangeStep(float dt);
    // The heading of the shot's flight in degrees: atan2(v.y, v.x) in
    // degrees less 90, so the sprite's up axis points along v (-90 at rest).
    float FlightHeading() const;
    // Heading step: writes FlightHeading to the local and previous rotation
    // and returns it.
    float HeadingStep();
    // Trail alignment: every "bullet_trail" child with a ParticleSystemC
    // turns to heading - 90 and emits at start rotation heading.
    void AlignTrail(float heading);
    // The length of the shot's velocity (0 without a RigidBody).
    float Speed() const;
    // Light pulse, at Init: the Light's strength becomes base, when there is one.
    void ReadBaseLight(float& base) const;
    // Light pulse on a processed contact: the Light flares to base x 4.
    void FlareLight(float base);
    // Light pulse at every update: back toward base by a tenth of it per step.
    void DecayLight(float base);
    // Level-end check: the controller found through CurrGC from the shot
    // upward; true when it is in phase 9 (the caller retires the shot).
    // False, touching nothing more, when the query destroyed every object.
    bool LevelIsOver();
    // The level's controller found through CurrGC (null, reported, when none
    // answers). The query reaches other components' handlers: when one of
    // them destroyed every object, gone is set and the caller, itself
    // destroyed, must return at once.
    GameController* ControllerByQuery(const char* step, bool& gone);
    // The controller of the shot's grandparent (the unit's parent; null,
    // reported, when missing).
    GameController* ControllerByAncestry(const char* step);
    // Camera shake: the grandparent controller's camera shakes for 0.5 s at
    // magnitude.
    void ShakeCamera(float magnitude);
    // Pass-through filter shared by every kind: true (and the manifold made
    // pass-through) when the pair is not valid, either object carries an
    // EnvironmentRough, an EnvironmentDamage or a DeathField, or either is
    // inactive.
    bool PassThrough(CollisionManifold* manifold, const ContactPair& pair) const;
    // The struck unit when one object of the pair is a unit and the other
    // carries Kind (A examined as the unit first); null otherwise. shot
    // receives the other object's Kind.
    template <typename Kind>
    GameObject* StruckUnit(const ContactPair& pair, Kind*& shot) const {
        if (Kind* kind = pair.b->FindComponent<Kind>(); kind && IsUnit(*pair.a)) {
            shot = kind;
            return pair.a;
        }
        if (Kind* kind = pair.a->FindComponent<Kind>(); kind && IsUnit(*pair.b)) {
            shot = kind;
            return pair.b;
        }
        return nullptr;
    }
    // Unit hit: damage off the unit's health, hit flash, camera shake at
    // magnitude (through the grandparent's controller).
    void HitUnit(GameObject& unit, std::int32_t damage, float shake);
    // Feedback burst: every "bullet_feedback" child with a ParticleSystemC is
    // switched on and plays.
    void FeedbackBurst();
    // Impact animation: every child with an Animation plays it once, shown in
    // its plain colours.
    void ImpactAnimation();
    // Hit-sound guard, judged only with an AudioSource (false without one,
    // as there is nothing to request from): false while "default_hit.ogg"
    // plays with a play request still pending.
    bool HitSoundGuard() const;
    // Requests sound from the shot's AudioSource, when it has one.
    void RequestSound(const std::string& sound);
    // The shot's own Transform and RigidBody, or null (reported for step).
    Transform* ShotTransform(const char* step) const;
    RigidBody* ShotBody(const char* step) const;

    RTTR_ENABLE(LogicComponent)
};

// The fields every damaging shot (default, pierce, push, explosion, vacuum)
// begins its list with: files hold range, flown range, damage and speed; the
// editor shows range, speed and damage. A kind appends its own fields.
template <typename T>
FieldList<T> DamagingShotFields() {
    return FieldList<T>()
        .template Field<float>("m_max_range", &T::m_max_range, "float", "Max Range")
        .template Stored<float>("m_curr_range", &T::m_curr_range)
        .Stored("m_damage", &T::m_damage)
        .template Stored<float>("m_speed", &T::m_speed)
        .template Reflected<float>("m_speed", &T::m_speed, "float", "Speed")
        .Reflected("m_damage", &T::m_damage, "int", "Damage");
}

}  // namespace VelkEngine
