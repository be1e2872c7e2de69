// One frame of a typical level at 1280 x 720: about 1,000 tiles, 50 world
// sprites, 60 HUD sprites, 500 instanced particles, 600 characters of text and
// 8 lights, drawn by RenderSystem::Update and presented. Reports wall and
// main-thread CPU time per frame, the CPU time of all threads (Mesa's
// software rasteriser draws on threads of its own), draw calls and bytes
// uploaded per frame. VELK_BENCH_FRAME=path saves the frame's pixels. Run
// under a display (e.g. xvfb-run) from the build folder or the source folder
// (it looks for data/).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/factory.h"
#include "core/gameobj.h"
#include "game/gametypes.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/transform.h"
#include "platform/windowsystem.h"

using namespace VelkEngine;

namespace {

// Moves into the data folder, wherever the benchmark is started from.
bool EnterDataFolder() {
    for (const char* dir : {"data", "../data", "../../data"})
        if (access((std::string(dir) + "/Resources/Textures/graphics.json").c_str(), R_OK) == 0) return chdir(dir) == 0;
    return false;
}

// A live object at (x, y) of size w x h with a sprite.
GameObject* AddSprite(float x, float y, float w, float h, const char* texture) {
    GameObject* object = g_factory->CreateGameObject(0);
    GameObject::AddComponent<iModel>(object);
    Transform* t = object->GetComponent<Transform>();
    t->m_local_pos = t->m_world_pos = MakeVector3D(x, y, 1.0f);
    t->m_world_scale = MakeVector3D(w, h, 1.0f);
    object->GetComponent<Render>()->m_tex = texture;
    return object;
}

void BuildLevel() {
    // Tiles: a 40 x 25 grid of 48-unit tiles.
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 40; ++column) {
            GameObject* tile = AddSprite(-960.0f + 48.0f * column, -600.0f + 48.0f * row, 48, 48, "default");
            tile->GetComponent<Render>()->m_tile = true;
        }
    for (int i = 0; i < 50; ++i) AddSprite(-800.0f + 32.0f * i, 100.0f, 64, 64, "yellow");
    GameObject* camera = AddSprite(0, 0, 1, 1, "default");
    camera->GetComponent<Render>()->m_visible = false;
    GameObject::AddComponent<Camera>(camera);
    camera->GetComponent<Camera>()->m_active = true;
    for (int i = 0; i < 60; ++i) {
        GameObject* hud = AddSprite(-900.0f + 30.0f * i, 480.0f, 28, 28, "default");
        hud->m_parent = camera;
    }
    for (int i = 0; i < 500; ++i) {
        GameObject* particle = AddSprite(-500.0f + 2.0f * i, -200.0f + (i % 50) * 4.0f, 8, 8, "default");
        GameObject::AddComponent<Particle>(particle);
        particle->GetComponent<Render>()->m_shader = "instanced";
        particle->GetComponent<Render>()->m_tile = true;  // instanced only, not again as an object
        particle->GetComponent<Render>()->m_visible = true;
    }
    for (int i = 0; i < 20; ++i) {  // 20 texts of 30 characters
        GameObject* label = AddSprite(-900.0f, -500.0f + 40.0f * i, 1, 1, "default");
        label->GetComponent<Render>()->m_visible = false;
        label->GetComponent<Transform>()->m_local_pos = MakeVector3D(0.0f, 0.0f, 0.0f);
        label->GetComponent<Transform>()->m_world_scale = MakeVector3D(0.5f, 0.5f, 1.0f);
        GameObject::AddComponent<Font>(label);
        label->GetComponent<Font>()->m_text = "Turn 12: Player unit selected";
        label->GetComponent<Font>()->m_text.resize(30, '.');
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* lamp = AddSprite(-800.0f + 200.0f * i, 0.0f, 1, 1, "default");
        lamp->GetComponent<Render>()->m_visible = true;
        lamp->GetComponent<Render>()->m_tile = true;
        GameObject::AddComponent<Light>(lamp);
    }
}

// Draws one more frame with the crosshair at rest in the window centre and
// writes its pixels (RGBA, bottom row first) to path: two builds that draw
// the same give the same file.
void SaveFrame(RenderSystem& render, WindowSystem& window, const char* path) {
    g_window_system = nullptr;  // no cursor, no buffer swap
    render.m_crosshair_angle = 0.0f;
    render.Update(1.0f / 60.0f);
    g_window_system = &window;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(window.m_winwidth) * window.m_winheight * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, window.m_winwidth, window.m_winheight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (FILE* file = std::fopen(path, "wb")) {
        std::fwrite(pixels.data(), 1, pixels.size(), file);
        std::fclose(file);
    }
}

void BM_RenderFrame(benchmark::State& state) {
    if (!EnterDataFolder()) {
        state.SkipWithError("data folder not found");
        return;
    }
    auto factory = std::make_unique<GameObjFactory>();
    auto window = std::make_unique<WindowSystem>();
    factory->Initialize();
    GameObjFactory::RegisterComponent<Transform>("Transform");
    GameObjFactory::RegisterComponent<Camera>("Camera");
    auto render = std::make_unique<RenderSystem>();
    window->LoadSettings(kWindowSettingsPath);
    window->m_winwidth = 1280;
    window->m_winheight = 720;
    window->m_fullscreen = false;
    window->OpenWindow();
    render->Initialize();
    BuildLevel();

    // CPU time of every thread of the process, the rasteriser's included.
    auto process_cpu_ms = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    };
    const double cpu_start = process_cpu_ms();
    for (auto _ : state) render->Update(1.0f / 60.0f);
    state.counters["all_threads_cpu_ms"] =
        (process_cpu_ms() - cpu_start) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["draw_calls"] = render->m_draw_calls;
    state.counters["bytes_uploaded"] = static_cast<double>(render->m_bytes_uploaded);
    if (const char* path = std::getenv("VELK_BENCH_FRAME")) SaveFrame(*render, *window, path);

    factory.reset();  // objects first, while the managers exist
    render.reset();   // GL objects while the context is current
    window.reset();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
