// The gameplay component types the render passes test for by presence: the
// player and enemy units (death and "once" strips end differently for units)
// and the damaging and rough environment pieces (drawn by the environment
// pass). Their behaviour comes with gameplay; here they are registered logic
// types without behaviour.
#pragma once

#include "core/component.h"

namespace VelkEngine {

// A logic component type that does nothing yet: it marks its object.
template <typename Tag>
class MarkerComponent : public LogicComponent {
public:
    explicit MarkerComponent(GameObject* owner) : LogicComponent(owner) {}
    void Init() override { m_initialized = true; }
    void Update(float dt) override { (void)dt; }
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }
    void Deserialize(const JsonValue& value) override { (void)value; }
    void Serialize(JsonSerializer& serializer) override { (void)serializer; }
};

struct PlayerTag {};
struct EnemyTag {};
struct EnvironmentDamageTag {};
struct EnvironmentRoughTag {};

using Player = MarkerComponent<PlayerTag>;
using Enemy = MarkerComponent<EnemyTag>;
using EnvironmentDamage = MarkerComponent<EnvironmentDamageTag>;
using EnvironmentRough = MarkerComponent<EnvironmentRoughTag>;

}  // namespace VelkEngine
