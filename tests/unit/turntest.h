// Shared pieces of the turn tests: a level fixture that also records the
// forces, lines and selections broadcast while a level plays, and small
// level records for units built in code.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/message.h"
#include "core/system.h"
#include "gamefixture.h"

namespace VelkTest {

// Keeps a copy of every AddForceToObject, DrawLine and SelectedUnit broadcast.
class BroadcastLog : public VelkEngine::System {
public:
    void Update(float) override {}
    void Initialize() override {}
    void HandleMessage(VelkEngine::Message* message) override {
        using namespace VelkEngine;
        if (auto* force = MessageAs<AddForceToObject>(message)) forces.push_back(*force);
        if (auto* line = MessageAs<DrawLine>(message)) lines.push_back(line->m_line);
        if (auto* selection = MessageAs<SelectedUnit>(message)) selections.push_back(selection->m_object);
    }
    // The forces sent to object, in order.
    std::vector<VelkEngine::AddForceToObject> ForcesOn(std::uint32_t object) const {
        std::vector<VelkEngine::AddForceToObject> found;
        for (const auto& force : forces)
            if (force.m_object == object) found.push_back(force);
        return found;
    }
    void Clear() {
        forces.clear();
        lines.clear();
        selections.clear();
    }

    std::vector<VelkEngine::AddForceToObject> forces;
    std::vector<VelkEngine::DebugLine> lines;
    std::vector<std::uint32_t> selections;
};

class TurnFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto owned = std::make_unique<BroadcastLog>();
        log = owned.get();
        core.m_systems.push_back(std::move(owned));
    }

    // Steps until done() holds (checked after each step), at most max steps;
    // true when it held.
    bool StepUntil(const std::function<bool()>& done, int max = 600) {
        for (int i = 0; i < max; ++i) {
            Step();
            if (done()) return true;
        }
        return false;
    }

    // The lines of the turn flow printed so far, in order.
    std::vector<std::string> TurnLines() {
        static const std::vector<std::string> kTurnLines = {
            "Enemy Turn Begin", "Enemy Turn End", "Enemy Unit Select", "Enemy Shoot", "Enemy Aim",
            "Player Turn Begin", "Player Turn End", "Player Unit Select", "Player Move", "Player Shoot"};
        std::vector<std::string> lines;
        std::istringstream in(Output());
        for (std::string line; std::getline(in, line);)
            for (const std::string& known : kTurnLines)
                if (line == known) lines.push_back(line);
        return lines;
    }
    // How many times line was printed so far.
    int Count(const std::string& line) {
        int n = 0;
        for (const std::string& printed : TurnLines()) n += printed == line ? 1 : 0;
        return n;
    }

    BroadcastLog* log = nullptr;
};

// A bare unit: Transform at (x, y), RigidBody, the unit component with its
// members (as the body of a JSON object; empty: the defaults), optional
// further components and children.
inline ObjectBuilder BareUnit(const std::string& name, const std::string& type, const std::string& member, float x,
                              float y, const std::vector<std::string>& extra = {},
                              const std::vector<ObjectBuilder>& children = {}) {
    ObjectBuilder unit(name);
    unit.With("Transform", {{"m_pos", {x, y, 1.0f}},
                            {"m_scale", {50.0f, 50.0f, 1.0f}},
                            {"m_world_pos", {x, y, 1.0f}},
                            {"m_world_scale", {50.0f, 50.0f, 1.0f}}})
        .With("RigidBody", {{"m_mass", 1.0f}, {"m_drag", 0.9f}})
        .WithJson(type, member.empty() ? Json::Object() : Json::Parse(member));
    for (const std::string& component : extra) unit.With(component);
    return unit.Children(children);
}

// A level root "Level" (Transform, AudioSource, GameController, no tile map)
// whose first child is a camera, followed by children.
inline std::string LevelOf(const std::vector<ObjectBuilder>& children) {
    return ObjectsFile({ObjectBuilder("Level")
                            .With("Transform")
                            .With("AudioSource")
                            .With("GameController", {{"m_level_map", ""}})
                            .Child(ObjectBuilder("Camera").With("Transform").With("Camera"))
                            .Children(children)});
}

}  // namespace VelkTest
