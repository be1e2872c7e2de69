// Small file-system questions the loaders ask before they open a file that
// may legitimately be absent (a level's tile objects, an import destination),
// so that an absent file is a reported case and never the fatal open path.
#pragma once

#include <string>

namespace VelkEngine {

// True when path names an existing regular file (a folder is no file).
bool FileExists(const std::string& path);

}  // namespace VelkEngine
