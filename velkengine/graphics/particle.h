// Particle: the state of one pooled particle object. A ParticleSystemC clones
// its pool of particle objects from the "particle_test" archetype and keeps a
// pointer to each object's Particle; every field is set when the emitter
// spawns the particle and then advanced by the emitter's update. The
// component has no data of its own in files.
#pragma once

#include "core/component.h"
#include "core/fields.h"
#include "core/mathlib.h"

namespace VelkEngine {

class Particle : public GameComponentBase {
public:
    // A particle of owner that has not been spawned yet (every field 0).
    explicit Particle(GameObject* owner) : GameComponentBase(owner) {}
    Particle(const Particle&) = default;

    // Particles are never read from or written to files: the list is empty.
    static const FieldList<Particle>& Fields() {
        static const FieldList<Particle> none;
        return none;
    }
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    float m_age = 0.0f;               // seconds since the spawn
    float m_lifetime = 0.0f;          // seconds the particle lives; 0 = no limit
    Vector3D m_size_rate{};           // change of the local scale per second
    float m_colour_rate[4] = {};      // change of the Render colour per second
    float m_travelled = 0.0f;         // world distance covered since the spawn
    float m_max_travel = 0.0f;        // travel limit; 0 = no limit
};

}  // namespace VelkEngine
