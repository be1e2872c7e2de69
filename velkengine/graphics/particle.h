// Particle: the component on each pooled particle object. The instanced pass
// draws the visible particles whose Render asks for "instanced"; the particle
// system gives the component its state and behaviour.
#pragma once

#include "core/component.h"

namespace VelkEngine {

class Particle : public GameComponentBase {
public:
    explicit Particle(GameObject* owner) : GameComponentBase(owner) {}
    Particle(const Particle&) = default;
    void Deserialize(const JsonValue& value) override { (void)value; }
    void Serialize(JsonSerializer& serializer) override { (void)serializer; }
};

}  // namespace VelkEngine
