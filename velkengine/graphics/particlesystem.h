// ParticleSystemC: the particle emitter, a logic component updated first in
// every logic pass, paused passes included. On its first update it clones a
// fixed pool of particle objects from the "particle_test" archetype; while it
// plays it owes particles at a random whole rate per second, starts each owed
// particle on a free pooled object around its owner with a random lifetime,
// travel limit, size, rotation and colour, kicks it with a timed force and
// torque (AddForceToObject, AddTorqueToObject to the physics system) and
// moves its size and colour linearly to the end values over its life.
// Particles are switched on and off, never created or destroyed, while it runs.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/fields.h"
#include "core/mathlib.h"

namespace VelkEngine {

class Particle;
template <typename T>
class ComponentManager;

// A uniform draw from the range a, b: a + r / (32767 / (b - a)) with r a draw
// of the engine's rand (0 to 32767), kept within the range's bounds (the f32
// formula can round past its upper end); a = b gives a.
float UniformFromDraw(float a, float b, int r);
// The same with the next number of the engine's rand.
float UniformDraw(float a, float b);

class ParticleSystemC : public LogicComponent {
public:
    // Its one name: as a component and as a turn of the logic pass.
    static constexpr char kTypeName[] = "ParticleSystemC";

    // An emitter of owner with the default configuration; it plays at once.
    explicit ParticleSystemC(GameObject* owner);
    // Copies the configuration and the play state; the copy is unfiled,
    // active and uninitialised and builds its own pool on its first update.
    ParticleSystemC(const ParticleSystemC& other);
    ParticleSystemC& operator=(const ParticleSystemC&) = delete;
    // Switches the pooled particles off (those still alive).
    ~ParticleSystemC() override;

    // The stored configuration; nothing is reflected. Reading corrects
    // values that cannot be emitted (reported on standard output, naming the
    // key) once every field is read.
    static const FieldList<ParticleSystemC>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Builds the pool from the "particle_test" archetype.
    void Init() override;
    // One step: builds the pool if needed, runs the play timer, owes and
    // starts particles, and ages, fades, moves the limits of and retires the
    // particles already out.
    void Update(float dt) override;
    // Switches every pooled particle off.
    void Destroy() override;
    // The emitter takes no messages.
    void HandleMessage(Message* message) override;

    // Starts playing (the play timer keeps its value).
    void Play();
    // Starts one particle on the pooled particle p: switches it on, resets its
    // body, places it on the emission arc, draws its looks and limits, and
    // sends its force and torque.
    void Spawn(Particle* p);
    // Recomputes the emitter's world shape from the owner's Transform.
    void UpdateEmitter();

    // Particles pooled by all emitters together: the pools never hold more
    // than the render system can draw in one instanced pass.
    static std::size_t PooledParticles();

    // An emitter shape: position and scale.
    struct Shape {
        Vector3D m_pos;
        Vector3D m_scale;
    };

    float m_duration = 3.0f;                         // seconds one play lasts
    float m_delay = 3.0f;                            // stored and saved only
    bool m_pool_built = false;                       // Init has built the pool
    float m_max_distance[2] = {0.0f, 0.0f};          // travel limit range (0 = none)
    float m_lifetime_max[2] = {1.0f, 3.0f};          // lifetime range, seconds
    bool m_looping = true;                           // a play starts over at its end
    bool m_prewarm = false;                          // stored and saved only
    float m_start_force_mag[2] = {100.0f, 100.0f};   // initial force magnitude
    float m_start_torque_mag[2] = {10000.0f, 10000.0f};  // initial torque
    float m_start_size[6] = {1.0f, 1.0f, 1.0f, 3.0f, 3.0f, 3.0f};  // lower, upper scale
    float m_start_force[2] = {0.2f, 0.2f};           // initial force lifetime
    float m_start_torque[2] = {3.2f, 3.2f};          // initial torque lifetime
    float m_start_rot[2] = {0.0f, 0.0f};             // initial rotation, degrees
    int m_emitter_num_particles[2] = {0, 5};         // particles per second, whole
    float m_particle_size[6] = {};                   // upper triple: scale at the end of life
    float m_particle_color_min[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // stored and saved only
    float m_particle_color_max[4] = {1.0f, 0.0f, 0.0f, 1.0f};  // colour at the end of life
    float m_start_color_min[4] = {1.0f, 1.0f, 1.0f, 1.0f};     // lower corner of the start colour
    float m_start_color_max[4] = {1.0f, 1.0f, 1.0f, 1.0f};     // upper corner of the start colour
    int m_num_of_particles = 100;                    // pool size
    std::vector<Particle*> m_particles;              // the pool, in creation order
    GameObject* m_template = nullptr;                // inactive clone of "particle_test"
    bool m_reported_without_transform = false;       // the missing Transform was reported
    Shape m_emitter_offset{MakeVector3D(0.0f, 0.0f, 1.0f), MakeVector3D(1.0f, 1.0f, 1.0f)};
    Shape m_emitter{MakeVector3D(0.0f, 0.0f, 1.0f), MakeVector3D(1.0f, 1.0f, 1.0f)};
    float m_arc = 60.0f;                             // emission arc width, degrees
    float m_emit_accumulator = 0.0f;                 // particles owed
    bool m_playing = true;                           // Play sets it
    float m_play_timer = 0.0f;                       // seconds into the current play
    std::string particle_tex = "default";            // texture key of every particle

private:
    // Draws this step's emission rate from m_emitter_num_particles.
    int DrawEmissionRate() const;
    // Corrects configuration that would divide by zero or overflow the pool.
    void CorrectConfiguration();
    // Switches off the pooled particles whose objects still exist.
    void DeactivatePool();

    // The Particle store, kept to tell live pooled particles at teardown.
    std::shared_ptr<ComponentManager<Particle>> m_particle_manager;
};

}  // namespace VelkEngine
