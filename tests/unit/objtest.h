// Test components and a factory fixture for the object-model tests.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/message.h"
#include "core/objectsfile.h"

namespace VelkTest {

// A plain component with a few fields of its own.
class Probe : public VelkEngine::GameComponentBase {
public:
    explicit Probe(VelkEngine::GameObject* owner) : GameComponentBase(owner) {}
    Probe(const Probe&) = default;
    void Deserialize(const VelkEngine::JsonValue& value) override {
        VelkEngine::ReadFloat(value, "m_speed", m_speed);
        VelkEngine::ReadInt(value, "m_count", m_count);
    }
    void Serialize(VelkEngine::JsonSerializer& s) override {
        VelkEngine::WriteFloat(s, "m_speed", m_speed);
        VelkEngine::WriteInt(s, "m_count", m_count);
    }
    float m_speed = 1.0f;
    int m_count = 7;
    RTTR_ENABLE(VelkEngine::GameComponentBase)
};

// A component without fields.
class Empty : public VelkEngine::GameComponentBase {
public:
    explicit Empty(VelkEngine::GameObject* owner) : GameComponentBase(owner) {}
    Empty(const Empty&) = default;
    void Deserialize(const VelkEngine::JsonValue&) override {}
    void Serialize(VelkEngine::JsonSerializer&) override {}
};

// A logic component that logs each message and contact with its owner's name.
class Listener : public VelkEngine::LogicComponent {
public:
    explicit Listener(VelkEngine::GameObject* owner) : LogicComponent(owner) {}
    Listener(const Listener&) = default;
    void Deserialize(const VelkEngine::JsonValue&) override {}
    void Serialize(VelkEngine::JsonSerializer&) override {}
    void Init() override { m_initialized = true; }
    void Update(float) override {}
    void Destroy() override {}
    void HandleMessage(VelkEngine::Message*) override { Log().push_back(m_owner->m_name); }
    void OnCollisionEnter(VelkEngine::CollisionManifold*) override { Log().push_back("enter " + m_owner->m_name); }
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
};

// A fresh factory with Probe, Empty and Listener registered under their names.
class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        factory = std::make_unique<VelkEngine::GameObjFactory>();
        VelkEngine::GameObjFactory::RegisterComponent<Probe>("Probe");
        VelkEngine::GameObjFactory::RegisterComponent<Empty>("Empty");
        VelkEngine::GameObjFactory::RegisterComponent<Listener>("Listener");
    }

    // Parses text (which must be valid JSON) into doc.
    const VelkEngine::JsonValue& Parse(const std::string& text) {
        doc.Parse(text.c_str());
        EXPECT_FALSE(doc.HasParseError()) << text;
        return doc;
    }
    VelkEngine::GameObject* ReadLive(const std::string& text) { return VelkEngine::ReadGameObject(Parse(text)); }
    VelkEngine::GameObject* ReadArchetype(const std::string& text) { return VelkEngine::ReadArchetype(Parse(text)); }

    std::shared_ptr<VelkEngine::ComponentManager<Probe>> Probes() { return factory->GetManager<Probe>(); }
    VelkEngine::GameObject* Live(std::size_t i) { return factory->m_objects.at(i); }
    // The names of the live objects in list order.
    std::vector<std::string> LiveNames() const {
        std::vector<std::string> names;
        for (auto* o : factory->m_objects) names.push_back(o->m_name);
        return names;
    }

    std::unique_ptr<VelkEngine::GameObjFactory> factory;
    rapidjson::Document doc;
};

}  // namespace VelkTest
