// Screen files: the small JSON files that name a menu scene's objects file
// ("Objects") and its background texture ("Background"). The main menu and
// the splash screen load their scenes through LoadMenuFile.
#pragma once

#include <string>

namespace VelkEngine {

// Reads the screen file at path, loads its objects file and sets the render
// system's background (empty when "Background" is missing). A missing key is
// reported on the console ("Cant find Key: " and the key); without "Objects"
// no objects are loaded. A missing screen or objects file is reported
// (path + " file not found") and loads nothing.
void LoadMenuFile(const std::string& path);

}  // namespace VelkEngine
