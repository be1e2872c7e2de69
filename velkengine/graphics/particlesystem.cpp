#include "graphics/particlesystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <unordered_set>

#include "core/core.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "core/random.h"
#include "core/velkassert.h"
#include "graphics/particle.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {
namespace {

// ParticleSystemC is registered by the factory's Initialize (as is Particle,
// beside its class); emitters take the first turn of the logic pass, paused
// passes included.
const FactoryRegistration s_emitter_registration([] {
    GameObjFactory::RegisterComponent<ParticleSystemC>(ParticleSystemC::kTypeName);
});
const LogicTypeRegistration s_logic_particles(LogicTypeHooksFor<ParticleSystemC>());

// Particles held by the pools of every live emitter.
std::size_t g_pooled_particles = 0;

// The force and torque records a pooled particle's body has room for.
constexpr std::size_t kKickRecords = 2;

// The most particles all pools may hold: one instanced draw's matrix store.
constexpr std::size_t kMaxPooledParticles = RenderSystem::kInstanceCapacity;

// x truncated toward zero as an int, held within the int range (NaN gives 0).
int TruncateToInt(float x) {
    if (!(x == x)) return 0;
    if (x >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (x <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

// x rounded to the nearest whole number, halves away from zero, as an int
// held within the int range.
int RoundToInt(float x) { return TruncateToInt(std::round(x)); }

// The Particle of a pooled object; a missing object is fatal.
Particle* ParticleOf(GameObject* object) {
    if (object == nullptr) VelkAssert("gameobj", 121, "Game Object cannot be null ptr");
    return object->GetComponent<Particle>();
}

// Reads an emission range: two whole numbers, each taken as stored.
void ReadRatePair(const JsonValue& value, const std::string& key, int* out) {
    std::vector<unsigned> pair;
    ReadUIntArray(value, key, pair);
    if (pair.size() < 2) return;
    out[0] = static_cast<int>(pair[0]);
    out[1] = static_cast<int>(pair[1]);
}

// Writes an emission range as an array of two whole numbers.
void WriteRatePair(JsonSerializer& serializer, const std::string& key, const int* pair) {
    WriteUIntArray(serializer, key, {static_cast<unsigned>(pair[0]), static_cast<unsigned>(pair[1])});
}

// A lifetime bound of 0 means no limit; one below 0 (or not a number)
// cannot be a lifetime and becomes 0 too, with a line.
void CorrectLifetimeBound(float& bound) {
    if (bound >= 0.0f) return;
    std::cout << "m_lifetime_max: lifetime " << bound << " is below 0, set to 0 (no limit)" << std::endl;
    bound = 0.0f;
}

}  // namespace

float UniformFromDraw(float a, float b, int r) {
    if (a == b) return a;
    const float value = a + static_cast<float>(r) / (32767.0f / (b - a));
    const float low = std::min(a, b);
    const float high = std::max(a, b);
    return std::min(std::max(value, low), high);
}

float UniformDraw(float a, float b) { return UniformFromDraw(a, b, rand()); }

std::size_t ParticleSystemC::PooledParticles() { return g_pooled_particles; }

ParticleSystemC::ParticleSystemC(GameObject* owner) : LogicComponent(owner) {}

ParticleSystemC::ParticleSystemC(const ParticleSystemC& other)
    : LogicComponent(other.m_owner),
      m_duration(other.m_duration),
      m_delay(other.m_delay),
      m_looping(other.m_looping),
      m_prewarm(other.m_prewarm),
      m_num_of_particles(other.m_num_of_particles),
      m_emitter_offset(other.m_emitter_offset),
      m_emitter(other.m_emitter),
      m_arc(other.m_arc),
      m_emit_accumulator(other.m_emit_accumulator),
      m_playing(other.m_playing),
      m_play_timer(other.m_play_timer),
      particle_tex(other.particle_tex) {
    std::copy(other.m_max_distance, other.m_max_distance + 2, m_max_distance);
    std::copy(other.m_lifetime_max, other.m_lifetime_max + 2, m_lifetime_max);
    std::copy(other.m_start_force_mag, other.m_start_force_mag + 2, m_start_force_mag);
    std::copy(other.m_start_torque_mag, other.m_start_torque_mag + 2, m_start_torque_mag);
    std::copy(other.m_start_size, other.m_start_size + 6, m_start_size);
    std::copy(other.m_start_force, other.m_start_force + 2, m_start_force);
    std::copy(other.m_start_torque, other.m_start_torque + 2, m_start_torque);
    std::copy(other.m_start_rot, other.m_start_rot + 2, m_start_rot);
    std::copy(other.m_emitter_num_particles, other.m_emitter_num_particles + 2, m_emitter_num_particles);
    std::copy(other.m_particle_size, other.m_particle_size + 6, m_particle_size);
    std::copy(other.m_particle_color_min, other.m_particle_color_min + 4, m_particle_color_min);
    std::copy(other.m_particle_color_max, other.m_particle_color_max + 4, m_particle_color_max);
    std::copy(other.m_start_color_min, other.m_start_color_min + 4, m_start_color_min);
    std::copy(other.m_start_color_max, other.m_start_color_max + 4, m_start_color_max);
}

ParticleSystemC::~ParticleSystemC() {
    DeactivatePool();
    g_pooled_particles -= m_particles.size();
}

const FieldList<ParticleSystemC>& ParticleSystemC::Fields() {
    using P = ParticleSystemC;
    static const FieldList<P> fields =
        FieldList<P>()
            .Stored("m_duration", &P::m_duration)
            .Stored("m_delay", &P::m_delay)
            .Stored("m_max_distance", &P::m_max_distance)
            .Stored("m_lifetime_max", &P::m_lifetime_max)
            .Stored("m_looping", &P::m_looping)
            .Stored("m_prewarm", &P::m_prewarm)
            .Stored("m_start_force_mag", &P::m_start_force_mag)
            .Stored("m_start_size", &P::m_start_size)
            .Stored("m_start_force", &P::m_start_force)
            .Stored("m_start_rot", &P::m_start_rot)
            .Stored("m_arc", &P::m_arc)
            .Stored("m_start_color_min", &P::m_start_color_min)
            .Stored("m_start_color_max", &P::m_start_color_max)
            .Custom("m_emitter_num_particles",
                    [](const JsonValue& value, P& p) {
                        ReadRatePair(value, "m_emitter_num_particles", p.m_emitter_num_particles);
                    },
                    [](JsonSerializer& serializer, const P& p) {
                        WriteRatePair(serializer, "m_emitter_num_particles", p.m_emitter_num_particles);
                    })
            .Stored("m_particle_size", &P::m_particle_size)
            .Stored("m_particle_color_min", &P::m_particle_color_min)
            .Stored("m_particle_color_max", &P::m_particle_color_max)
            .Stored("m_num_of_particles", &P::m_num_of_particles)
            .Stored("m_start_torque", &P::m_start_torque)
            .Stored("m_start_torque_mag", &P::m_start_torque_mag)
            .Stored("particle_tex", &P::particle_tex)
            .AfterRead([](P& p) { p.CorrectConfiguration(); });
    return fields;
}

void ParticleSystemC::CorrectConfiguration() {
    // An emission range must hold at least one whole rate: the rate draw
    // divides by its width.
    int* rate = m_emitter_num_particles;
    if (static_cast<std::int64_t>(rate[1]) < rate[0]) {
        std::cout << "m_emitter_num_particles: upper rate " << rate[1] << " is below lower rate " << rate[0]
                  << ", set to " << rate[0] << std::endl;
        rate[1] = rate[0];
    }
    // A lifetime of 0 is no limit (the spawn's rate divisions skip it).
    CorrectLifetimeBound(m_lifetime_max[0]);
    CorrectLifetimeBound(m_lifetime_max[1]);
    // No pool may be larger than one instanced draw can hold.
    if (m_num_of_particles > 0 && static_cast<std::size_t>(m_num_of_particles) > kMaxPooledParticles) {
        std::cout << "m_num_of_particles: pool of " << m_num_of_particles << " is above the instance store, set to "
                  << kMaxPooledParticles << std::endl;
        m_num_of_particles = static_cast<int>(kMaxPooledParticles);
    }
}

void ParticleSystemC::Init() {
    // 1. The template: an inactive live clone of the particle archetype. A
    //    missing archetype, or a template that lacks a part every particle
    //    needs, builds no pool.
    m_template = g_factory->CreateFromArchetype("particle_test", false);
    m_particle_manager = g_factory->GetManager<Particle>();
    if (m_template == nullptr) {
        g_factory->ReportMissingArchetype("particle_test", "No \"particle_test\" archetype: no emitter has particles");
        m_pool_built = true;
        return;
    }
    if (!(m_template->HasComponent<Particle>() && m_template->HasComponent<Transform>() &&
          m_template->HasComponent<Render>() && m_template->HasComponent<RigidBody>())) {
        std::cout << "particle_test lacks a Particle, Transform, Render or RigidBody: no particles for \""
                  << m_owner->m_name << "\"" << std::endl;
        m_pool_built = true;
        return;
    }

    // 2. The pool, cut to what is left of the instance store.
    std::size_t count = m_num_of_particles > 0 ? static_cast<std::size_t>(m_num_of_particles) : 0;
    const std::size_t room = kMaxPooledParticles - g_pooled_particles;
    if (count > room) {
        std::cout << "m_num_of_particles: pool of " << count << " cut to " << room
                  << ", the room left in the instance store" << std::endl;
        count = room;
    }
    //    Each body has room for the kick of its spawns (one force and one
    //    torque, and those of a spawn while the last one's still act), so
    //    that emitting allocates nothing.
    m_particles.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* clone = g_factory->CloneGameObject(m_template, false);
        RigidBody* body = clone->GetComponent<RigidBody>();
        body->m_forces.reserve(kKickRecords);
        body->m_torques.reserve(kKickRecords);
        m_particles.push_back(ParticleOf(clone));
        ++g_pooled_particles;
    }

    // 3. Built once.
    m_pool_built = true;
}

int ParticleSystemC::DrawEmissionRate() const {
    const std::int64_t low = m_emitter_num_particles[0];
    const std::int64_t width = static_cast<std::int64_t>(m_emitter_num_particles[1]) - low + 1;
    if (width <= 0) return m_emitter_num_particles[0];
    return static_cast<int>(rand() % width + low);
}

void ParticleSystemC::Update(float dt) {
    // 0. The emitter follows its object's Transform: without one it stays idle.
    if (!m_owner->HasComponent<Transform>()) {
        if (!m_reported_without_transform)
            std::cout << "Object \"" << m_owner->m_name << "\" has a ParticleSystemC but no Transform: it emits nothing"
                      << std::endl;
        m_reported_without_transform = true;
        return;
    }

    // 1. The pool is built in the first update.
    if (!m_pool_built) Init();

    // 2. The play timer; a play that ends starts over or stops.
    if (m_playing) {
        m_play_timer += dt;
        if (m_play_timer >= m_duration) {
            if (!m_looping) m_playing = false;
            m_play_timer = 0.0f;
        }
    }

    // 3. Particles owed this step; an inactive or stopped emitter owes none.
    if (m_active && m_playing) {
        m_emit_accumulator += static_cast<float>(DrawEmissionRate()) * dt;
        UpdateEmitter();
    } else {
        m_emit_accumulator = 0.0f;
    }

    // 4. Free particles start while more than one is owed; particles out
    //    age, grow, fade and die (or start over at once when owed).
    for (Particle* p : m_particles) {
        if (!p->m_active) {
            if (m_emit_accumulator > 1.0f) {
                Spawn(p);
                m_emit_accumulator -= 1.0f;
            }
            continue;
        }
        Transform* t = p->m_owner->GetComponent<Transform>();
        Render* r = p->m_owner->GetComponent<Render>();
        p->m_age += dt;
        t->m_local_scale += p->m_size_rate * dt;
        r->m_tex = particle_tex;
        const float dx = t->m_prev_pos.x - t->m_world_pos.x;
        const float dy = t->m_prev_pos.y - t->m_world_pos.y;
        const float dz = t->m_prev_pos.z - t->m_world_pos.z;
        p->m_travelled += std::sqrt(dx * dx + dy * dy + dz * dz);
        const std::size_t channels = std::min<std::size_t>(4, r->m_colour.size());
        for (std::size_t i = 0; i < channels; ++i) r->m_colour[i] += dt * p->m_colour_rate[i];

        const bool aged_out = p->m_lifetime != 0.0f && p->m_age >= p->m_lifetime;
        const bool went_far = p->m_max_travel != 0.0f && p->m_travelled >= p->m_max_travel;
        if (aged_out || went_far) {
            if (m_emit_accumulator > 1.0f) {
                Spawn(p);
                m_emit_accumulator -= 1.0f;
            } else {
                p->m_owner->SetActive(false);
            }
        }
    }
}

void ParticleSystemC::UpdateEmitter() {
    const Transform* owner = m_owner->GetComponent<Transform>();
    m_emitter.m_pos = MakeVector3D(owner->m_world_pos.x + m_emitter_offset.m_pos.x,
                                   owner->m_world_pos.y + m_emitter_offset.m_pos.y, m_emitter_offset.m_pos.z);
    m_emitter.m_scale = MakeVector3D(owner->m_world_scale.x * m_emitter_offset.m_scale.x,
                                     owner->m_world_scale.y * m_emitter_offset.m_scale.y,
                                     owner->m_world_scale.z * m_emitter_offset.m_scale.z);
}

void ParticleSystemC::Spawn(Particle* p) {
    GameObject* object = p->m_owner;
    RigidBody* body = object->GetComponent<RigidBody>();
    Transform* t = object->GetComponent<Transform>();
    Render* r = object->GetComponent<Render>();
    const Transform* owner = m_owner->GetComponent<Transform>();

    // 1. Switch the particle on, fresh.
    object->SetActive(true);
    p->m_travelled = 0.0f;
    p->m_age = 0.0f;

    // 2. Limits.
    p->m_lifetime = UniformDraw(m_lifetime_max[0], m_lifetime_max[1]);
    p->m_max_travel = UniformDraw(m_max_distance[0], m_max_distance[1]);

    // 3. A body at rest.
    body->m_prev_vel = MakeVector3D(0.0f, 0.0f, 0.0f);
    body->m_vel = MakeVector3D(0.0f, 0.0f, 0.0f);
    body->m_accel = MakeVector3D(0.0f, 0.0f, 0.0f);
    body->m_angular_vel = 0.0f;

    // 4. Distance from the centre: 0.01 plus whole units within half the
    //    emitter's width.
    const int steps = RoundToInt(m_emitter.m_scale.x * 0.5f);
    const float distance = steps != 0 ? static_cast<float>(rand() % steps) + 0.01f : 0.01f;

    // 5. Angle: from the owner's rotation, whole degrees across the arc.
    float degrees = owner->m_world_rotate;
    if (TruncateToInt(m_arc) != 0) degrees += static_cast<float>(rand() % RoundToInt(m_arc));
    const float radians = DegreesToRadians(degrees);

    // 6. Position on the arc. The previous position moves with it, so the
    //    jump to the emitter is not counted as travel.
    t->SetLocalPosition(MakeVector3D(m_emitter.m_pos.x + std::cos(radians) * distance,
                                     m_emitter.m_pos.y + std::sin(radians) * distance, m_emitter.m_pos.z));

    // 7. and 8. Rotation and scale.
    t->m_local_rotate = UniformDraw(m_start_rot[0], m_start_rot[1]);
    t->m_local_scale.x = UniformDraw(m_start_size[0], m_start_size[3]);
    t->m_local_scale.y = UniformDraw(m_start_size[1], m_start_size[4]);
    t->m_local_scale.z = UniformDraw(m_start_size[2], m_start_size[5]);

    // 9. Direction of travel: outward from the emitter.
    Vector3D direction = MakeVector3D(t->m_local_pos.x - m_emitter.m_pos.x, t->m_local_pos.y - m_emitter.m_pos.y,
                                      t->m_local_pos.z - m_emitter.m_pos.z);

    // 10. Start colour.
    float colour[4];
    for (int i = 0; i < 4; ++i) colour[i] = UniformDraw(m_start_color_min[i], m_start_color_max[i]);
    r->m_colour.assign(colour, colour + 4);

    // 11. Rates that reach the end colour and size at the end of life; a
    //     particle without a lifetime keeps its looks.
    const float lifetime = p->m_lifetime;
    for (int i = 0; i < 4; ++i)
        p->m_colour_rate[i] = lifetime != 0.0f ? (m_particle_color_max[i] - colour[i]) / lifetime : 0.0f;
    for (int i = 0; i < 3; ++i)
        p->m_size_rate.v[i] = lifetime != 0.0f ? (m_particle_size[3 + i] - t->m_local_scale.v[i]) / lifetime : 0.0f;

    // 12. and 13.
    direction = Normalize(direction);
    r->m_tex = particle_tex;

    // 14. The kick.
    const float magnitude = UniformDraw(m_start_force_mag[0], m_start_force_mag[1]);
    const float force_lifetime = UniformDraw(m_start_force[0], m_start_force[1]);
    const float torque = UniformDraw(m_start_torque_mag[0], m_start_torque_mag[1]);
    const float torque_lifetime = UniformDraw(m_start_torque[0], m_start_torque[1]);

    // 15. Sent to the physics system, which files them on the body at once.
    AddForceToObject force(object->m_index, direction, magnitude, force_lifetime);
    Core::BroadcastMessage(&force);
    AddTorqueToObject spin(object->m_index, torque, torque_lifetime);
    Core::BroadcastMessage(&spin);
}

void ParticleSystemC::Destroy() { DeactivatePool(); }

void ParticleSystemC::HandleMessage(Message*) {}

void ParticleSystemC::Play() { m_playing = true; }

void ParticleSystemC::DeactivatePool() {
    if (m_particles.empty() || !m_particle_manager) return;
    // Pooled objects may already be gone at a teardown: only particles still
    // in the Particle store are switched off.
    const std::unordered_set<const Particle*> live(m_particle_manager->Components().begin(),
                                                   m_particle_manager->Components().end());
    for (Particle* p : m_particles)
        if (live.count(p) != 0) p->m_owner->SetActive(false);
}

}  // namespace VelkEngine
