#include "ui/menufile.h"

#include <iostream>

#include "core/files.h"
#include "core/jsonunserializer.h"
#include "core/objectsfile.h"
#include "graphics/rendersystem.h"

namespace VelkEngine {

void LoadMenuFile(const std::string& path) {
    // 1. The screen file; one that does not parse reads as an object without
    //    keys. A missing file is reported and leaves the scene empty.
    if (!FileExists(path)) {
        std::cout << path << " file not found" << std::endl;
        return;
    }
    JsonUnserializer file;
    file.Open(path);
    file.Parse();

    // 2-3. Both keys are read before any object is loaded.
    std::string objects;
    std::string background;
    ReadString(file.Root(), "Objects", objects);
    ReadString(file.Root(), "Background", background);

    // 4. The scene. Without an objects path there is nothing to load (the
    //    missing key is already reported); a missing objects file is reported.
    if (FileExists(objects))
        LoadLevelObjects(objects);
    else if (!objects.empty())
        std::cout << objects << " file not found" << std::endl;

    // 5. The background drawn behind the scene.
    if (g_render_system) g_render_system->m_background = background;
}

}  // namespace VelkEngine
