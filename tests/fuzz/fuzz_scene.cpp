// Fuzz target for a scene from load to frame: the input is an objects file
// (or a single object record) read with every component type the game
// registers; the objects then go through a physics and a collision step and
// two frames of the real render system, so that every draw pass meets
// whatever the file left out. Needs an X display for its GL context
// (scripts/fuzz runs it under xvfb-run, in a copy of data/ for the shaders,
// textures and font). Crashes and sanitizer reports are findings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/core.h"
#include "core/factory.h"
#include "core/logicsystem.h"
#include "fuzzobjects.h"
#include "glcontext.h"
#include "graphics/rendersystem.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"

using namespace VelkEngine;

namespace {

struct Scene {
    Core core;
    std::unique_ptr<VelkTest::TestGLContext> gl;
    std::unique_ptr<GameObjFactory> factory;
    std::unique_ptr<PhysicsSystem> physics;
    std::unique_ptr<ColliderSystem> collider;
    std::unique_ptr<RenderSystem> render;

    Scene() {
        g_core = &core;
        gl = std::make_unique<VelkTest::TestGLContext>(320, 180);
        if (!gl->ok()) {
            std::fprintf(stderr, "fuzz_scene needs an X display for its GL context\n");
            std::abort();
        }
        factory = std::make_unique<GameObjFactory>();
        factory->Initialize();
        physics = std::make_unique<PhysicsSystem>();
        GameObjFactory::RegisterComponent<Transform>("Transform");
        GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
        for (const LogicTypeHooks& hooks : LogicTypeRegistration::All())
            if (hooks.register_component) hooks.register_component(hooks.name);
        collider = std::make_unique<ColliderSystem>(VelkFuzz::WriteCategoryFile());
        render = std::make_unique<RenderSystem>();
        physics->Initialize();
        collider->Initialize();
        render->Initialize();
        render->m_debug_draw = true;  // the collider outlines are a pass too
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene* scene = new Scene;
    if (!VelkFuzz::ReadObjects(data, size)) return 0;
    VelkFuzz::StepObjects(*scene->physics, *scene->collider, scene->render.get());
    g_factory->DestroyAll();
    return 0;
}
