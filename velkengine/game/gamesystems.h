// The program's systems in the order the core steps them: the object factory,
// window, input, logic, physics, collision, render and audio. The program
// assembles the standard ones; a test or benchmark replaces the makers of the
// slots it stands in for and keeps the order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace VelkEngine {

class Core;
class System;

// Makes the system of one slot; a maker that returns null leaves its slot out.
using SystemMaker = std::function<std::unique_ptr<System>()>;

// One maker per slot; an unset maker makes the standard system.
struct SystemMakers {
    SystemMaker factory;
    SystemMaker window;
    SystemMaker input;
    SystemMaker logic;
    SystemMaker physics;
    SystemMaker colliders;
    SystemMaker render;
    std::vector<SystemMaker> after_render;  // extra systems between render and audio
    SystemMaker audio;
};

// Makes the systems slot by slot, in order, and appends them to core. The
// Transform and RigidBody component types are registered right after the
// physics system is made (the physics system drives them).
void AssembleSystems(Core& core, const SystemMakers& makers = SystemMakers());

}  // namespace VelkEngine
