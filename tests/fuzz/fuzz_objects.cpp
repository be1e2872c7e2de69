// Fuzz target for the objects-file reader: the input is an objects file (or
// a single object record). Every engine component type reads its member;
// the objects then go through a physics and a collision step, are written
// back, and the written text must load again. Crashes, sanitizer reports and
// an unloadable save are findings. scripts/fuzz builds and runs it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/core.h"
#include "core/factory.h"
#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"
#include "core/objectsfile.h"
#include "fuzzobjects.h"
#include "graphics/rendercomponents.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"

using namespace VelkEngine;

namespace {

struct World {
    Core core;
    std::unique_ptr<GameObjFactory> factory;
    std::unique_ptr<PhysicsSystem> physics;
    std::unique_ptr<ColliderSystem> collider;

    World() {
        g_core = &core;
        factory = std::make_unique<GameObjFactory>();
        factory->Initialize();
        physics = std::make_unique<PhysicsSystem>();
        GameObjFactory::RegisterComponent<Transform>("Transform");
        GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
        GameObjFactory::RegisterComponent<Render>("Render");
        GameObjFactory::RegisterComponent<Animation>("Animation");
        GameObjFactory::RegisterComponent<Font>("Font");
        collider = std::make_unique<ColliderSystem>(VelkFuzz::WriteCategoryFile());
        physics->Initialize();
        collider->Initialize();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World;
    if (!VelkFuzz::ReadObjects(data, size)) return 0;
    VelkFuzz::StepObjects(*world->physics, *world->collider, nullptr);

    JsonSerializer writer;
    writer.Open("/dev/null");
    WriteFactory(writer);
    rapidjson::Document back;
    std::string error;
    if (!ParseJsonText(writer.Text(), back, error)) {
        std::fprintf(stderr, "written objects do not load again: %s\n", error.c_str());
        std::abort();
    }
    g_factory->DestroyAll();
    return 0;
}
