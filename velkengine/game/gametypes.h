// The gameplay component types the render passes test for by presence: the
// player and enemy units (death and "once" strips end differently for units)
// and the damaging and rough environment pieces (drawn by the environment
// pass). The units are the real records; the environment pieces are
// registered logic types without behaviour until their own code replaces them.
#pragma once

#include "core/component.h"
#include "game/enemy.h"
#include "game/player.h"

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

struct EnvironmentDamageTag {};
struct EnvironmentRoughTag {};

using EnvironmentDamage = MarkerComponent<EnvironmentDamageTag>;
using EnvironmentRough = MarkerComponent<EnvironmentRoughTag>;

}  // namespace VelkEngine
