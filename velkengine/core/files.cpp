#include "core/files.h"

#include <filesystem>
#include <system_error>

namespace VelkEngine {

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace VelkEngine
