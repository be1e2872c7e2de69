#include "graphics/particle.h"

#include "core/factory.h"

namespace VelkEngine {
namespace {

// "Particle" is registered by the factory's Initialize.
const FactoryRegistration s_particle_registration([] { GameObjFactory::RegisterComponent<Particle>("Particle"); });

}  // namespace
}  // namespace VelkEngine
