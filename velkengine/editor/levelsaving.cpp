#include "editor/levelsaving.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>

#include "core/factory.h"
#include "core/gameobj.h"
#include "core/jsonserializer.h"
#include "core/objectsfile.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace fs = std::filesystem;

LevelEditorSettings g_level_editor;
std::string g_level_editor_level_name;
const char* const kLevelsFolder = "Level Editor/Levels";

namespace {

// True when object is a map tile: its Render has m_tile set.
bool IsTile(const GameObject* object) {
    const Render* render = object->FindComponent<Render>();
    return render && render->m_tile;
}

// True when path, made absolute against the working directory, lies inside
// folder (also made absolute), after "." and ".." are resolved.
bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path p = fs::absolute(path).lexically_normal();
    const fs::path f = fs::absolute(folder).lexically_normal();
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty()) continue;  // the trailing separator of a folder
        if (pi == p.end() || *pi != *fi) return false;
    }
    return true;
}

// The level's own folder, or an empty path (after a console line) when the
// level name is not safe.
fs::path LevelFolder(const char* writer) {
    if (!IsSafeLevelName(g_level_editor_level_name)) {
        std::cout << writer << ": level name \"" << g_level_editor_level_name
                  << "\" refused (letters, digits, _ and - only); nothing saved" << std::endl;
        return {};
    }
    return fs::path(kLevelsFolder) / g_level_editor_level_name;
}

// A path written with forward slashes, as the level files name their files.
std::string Generic(const fs::path& path) { return path.generic_string(); }

// Writes one JSON object built by body to path; false on failure.
template <typename Body>
bool WriteObjectFile(const fs::path& path, Body body) {
    JsonSerializer serializer;
    serializer.Open(path.string());
    serializer.Writer().StartObject();
    body(serializer);
    serializer.Writer().EndObject();
    return serializer.Save();
}

}  // namespace

bool IsSafeLevelName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

bool SaveTileLayout() {
    const LevelEditorSettings& s = g_level_editor;
    if (s.m_map_folder.empty() || !IsSafeLevelName(s.m_map_name)) {
        std::cout << "SaveTileLayout: map folder \"" << s.m_map_folder << "\" or name \"" << s.m_map_name
                  << "\" refused; nothing saved" << std::endl;
        return false;
    }
    const fs::path folder(s.m_map_folder);
    if (!IsInside(folder, fs::current_path()) || !fs::is_directory(folder)) {
        std::cout << "SaveTileLayout: map folder \"" << s.m_map_folder
                  << "\" is not a folder inside the data tree; nothing saved" << std::endl;
        return false;
    }
    if (s.m_width <= 0 || s.m_height <= 0 || s.m_tile_size <= 0) {
        std::cout << "SaveTileLayout: a grid of " << s.m_width << " x " << s.m_height << " tiles of " << s.m_tile_size
                  << " cannot be saved; nothing saved" << std::endl;
        return false;
    }

    // The active tiles, in live-list order, and the grid they fill: each
    // tile object name gets a code (1, 2, ... in order of first use), and a
    // tile marks the cell its centre lies in.
    std::vector<GameObject*> tiles;
    std::map<std::string, int> codes;
    std::vector<std::vector<int>> rows(static_cast<size_t>(s.m_height), std::vector<int>(s.m_width, 0));
    const std::vector<GameObject*> live = g_factory->m_objects;
    for (GameObject* object : live) {
        if (!IsTile(object) || !object->m_active) continue;
        tiles.push_back(object);
        auto code = codes.emplace(object->m_name, static_cast<int>(codes.size()) + 1).first->second;
        Transform* transform = object->FindComponent<Transform>();
        if (!transform) continue;
        const Vector3D& p = transform->m_world_pos;
        const float left = -0.5f * static_cast<float>(s.m_width * s.m_tile_size);
        const float top = 0.5f * static_cast<float>(s.m_height * s.m_tile_size);
        const float column = std::floor((p.x - left) / static_cast<float>(s.m_tile_size));
        const float row = std::floor((top - p.y) / static_cast<float>(s.m_tile_size));
        if (column >= 0 && row >= 0 && column < s.m_width && row < s.m_height)
            rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = code;
    }

    const bool grid_saved = WriteObjectFile(folder / (s.m_map_name + ".json"), [&](JsonSerializer& out) {
        WriteInt(out, "Width", s.m_width);
        WriteInt(out, "Height", s.m_height);
        WriteInt(out, "TileSize", s.m_tile_size);
        out.Writer().Key("TileObjects");
        out.Writer().StartObject();
        std::vector<std::pair<int, std::string>> by_code;
        for (const auto& [name, code] : codes) by_code.emplace_back(code, name);
        std::sort(by_code.begin(), by_code.end());
        for (const auto& [code, name] : by_code) WriteString(out, std::to_string(code), name);
        out.Writer().EndObject();
        out.Writer().Key("TileMap");
        out.Writer().StartArray();
        for (const std::vector<int>& row : rows) {
            out.Writer().StartArray();
            for (int code : row) out.Writer().Int(code);
            out.Writer().EndArray();
        }
        out.Writer().EndArray();
    });
    const bool tiles_saved = WriteObjectFile(folder / "tiles.json", [&](JsonSerializer& out) {
        out.Writer().Key("GameObjFactory");
        out.Writer().StartArray();
        for (GameObject* tile : tiles) WriteGameObject(out, tile);
        out.Writer().EndArray();
    });
    return grid_saved && tiles_saved;
}

bool SaveLevelUnits() {
    const fs::path level = LevelFolder("SaveLevelUnits");
    if (level.empty()) return false;
    std::error_code error;
    fs::create_directories(level / "Entity", error);
    JsonSerializer serializer;
    serializer.Open((level / "Entity" / "Units.json").string());
    WriteFactory(serializer);
    return serializer.Save();
}

bool SaveLevel(const std::string& bgm) {
    const fs::path level = LevelFolder("SaveLevel");
    if (level.empty()) return false;
    const std::string& name = g_level_editor_level_name;
    const std::string background = g_render_system ? g_render_system->m_background : std::string();
    if (g_render_system) g_render_system->SaveGraphicsConfig();
    return WriteObjectFile(level / (name + ".json"), [&](JsonSerializer& out) {
        WriteString(out, "TileMap", Generic(level / "Map" / (name + ".json")));
        WriteString(out, "Tiles", Generic(level / "Map" / "tiles.json"));
        WriteString(out, "Objects", Generic(level / "Entity" / "Units.json"));
        WriteString(out, "Background", background);
        WriteString(out, "BGM", bgm);
    });
}

bool SaveLevelSequence(const std::string& bgm) {
    const bool tiles = SaveTileLayout();
    const bool units = SaveLevelUnits();
    const bool level = SaveLevel(bgm);
    return tiles && units && level;
}

void ClearTiles() {
    // Destroying an object destroys its children and moves the last live
    // object into its index: walk a copy, skip what is already gone, and
    // look each object's index up again.
    std::vector<std::pair<GameObject*, std::uint64_t>> live;
    for (GameObject* object : g_factory->m_objects) live.emplace_back(object, object->m_serial);
    for (const auto& [object, serial] : live) {
        if (!GameObject::StillAlive(object, serial) || !IsTile(object)) continue;
        g_factory->DestroyGameObject(object->m_index);
    }
}

}  // namespace VelkEngine
