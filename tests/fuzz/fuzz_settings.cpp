// Fuzz target for the settings readers: the first byte chooses the window
// settings (WinInit.json, followed by opening the window on the fake
// platform and a resize), the graphics settings or the collision categories;
// the rest is the file. A fourth choice reads a level's tile-grid file.
// Crashes and sanitizer reports are findings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/core.h"
#include "core/factory.h"
#include "game/level/tilegrid.h"
#include "graphics/rendersystem.h"
#include "physics/collidersystem.h"
#include "fakewindow.h"
#include "platform/windowsystem.h"

using namespace VelkEngine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::string path = [] {
        char dir[] = "/tmp/velkfuzzXXXXXX";
        return std::string(mkdtemp(dir)) + "/settings.json";
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    Core core;
    g_core = &core;
    switch (data[0] % 4) {
        case 0: {
            WindowSystem window(std::make_unique<Platform::FakeWindow>());
            window.LoadSettings(path);
            window.OpenWindow();
            window.ResizeViewport(window.m_winwidth, window.m_winheight);
            window.SetFullscreen(false, window.m_winwidth, window.m_winheight);
            break;
        }
        case 1: {
            GraphicsSettings settings;
            ReadGraphicsSettings(path, settings);
            break;
        }
        case 2: {
            TileGrid grid;
            if (grid.Load(path)) (void)grid.Printed();
            break;
        }
        default: {
            GameObjFactory factory;
            ColliderSystem collider(path);
            unlink(path.c_str());  // never rewritten into the next input
            break;
        }
    }
    g_core = nullptr;
    return 0;
}
