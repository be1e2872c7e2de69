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
#include "game/level/tilegrid.h"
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

// A path written with forward slashes, as the level files name their files.
std::string Generic(const fs::path& path) { return path.generic_string(); }

// True when folder lies inside the data tree once its links are followed;
// otherwise false after a console line naming it.
bool FolderInsideTree(const char* writer, const char* what, const fs::path& folder) {
    if (InsideDataTree(folder)) return true;
    std::cout << writer << ": " << what << " \"" << Generic(folder)
              << "\" leads outside the data tree; nothing saved" << std::endl;
    return false;
}

// The level's own folder, or an empty path (after a console line) when the
// level name is not safe.
fs::path LevelFolder(const char* writer) {
    if (!IsSafeLevelName(g_level_editor_level_name)) {
        std::cout << writer << ": level name \"" << g_level_editor_level_name
                  << "\" refused (letters, digits, _ and - only); nothing saved" << std::endl;
        return {};
    }
    const fs::path level = fs::path(kLevelsFolder) / g_level_editor_level_name;
    if (!FolderInsideTree(writer, "level folder", level)) return {};
    return level;
}

// Stages serializer's file in files when the folder it goes into lies inside
// the data tree: a link anywhere on the way to it leads no save out.
bool StageInsideTree(FileSet& files, const JsonSerializer& serializer, const char* writer) {
    const fs::path folder = fs::path(serializer.m_path).parent_path();
    return FolderInsideTree(writer, "folder", folder.empty() ? fs::path(".") : folder) && files.Stage(serializer);
}

// Builds one JSON object with body in a serializer on path and stages it in files.
template <typename Body>
bool StageObjectFile(FileSet& files, const fs::path& path, const char* writer, Body body) {
    JsonSerializer serializer;
    serializer.Open(path.string());
    serializer.Writer().StartObject();
    body(serializer);
    serializer.Writer().EndObject();
    return StageInsideTree(files, serializer, writer);
}

// The three writers of the save sequence: each stages its files in files and
// returns false (after a console line) when it refused or a file failed.
bool StageTileLayout(FileSet& files);
bool StageLevelUnits(FileSet& files);
bool StageLevel(FileSet& files, const std::string& bgm);

// Runs stage on a set of its own and replaces the files when it succeeded.
template <typename Stage>
bool SaveAlone(Stage stage) {
    FileSet files;
    return stage(files) && files.Commit();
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

bool InsideDataTree(const fs::path& path) {
    // Links are followed first, so a link in the tree that leads out of it
    // is outside; the parts that do not exist yet are taken as written.
    std::error_code error;
    const fs::path tree = fs::weakly_canonical(fs::current_path(error), error);
    if (error) return false;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) return false;
    const fs::path inside = resolved.lexically_relative(tree);
    return !inside.empty() && *inside.begin() != "..";
}

bool SaveTileLayout() { return SaveAlone(StageTileLayout); }
bool SaveLevelUnits() { return SaveAlone(StageLevelUnits); }
bool SaveLevel(const std::string& bgm) {
    return SaveAlone([&bgm](FileSet& files) { return StageLevel(files, bgm); });
}

bool SaveLevelSequence(const std::string& bgm) {
    // Every file of the save is written before any is replaced; the first
    // writer that fails ends the sequence and the old files all stay.
    FileSet files;
    if (!StageTileLayout(files) || !StageLevelUnits(files) || !StageLevel(files, bgm)) {
        std::cout << "Save stopped: no file was replaced" << std::endl;
        return false;
    }
    return files.Commit();
}

namespace {

bool StageTileLayout(FileSet& files) {
    const LevelEditorSettings& s = g_level_editor;
    if (s.m_map_folder.empty() || !IsSafeLevelName(s.m_map_name)) {
        std::cout << "SaveTileLayout: map folder \"" << s.m_map_folder << "\" or name \"" << s.m_map_name
                  << "\" refused; nothing saved" << std::endl;
        return false;
    }
    const fs::path folder(s.m_map_folder);
    if (!fs::is_directory(folder) || !InsideDataTree(folder)) {
        std::cout << "SaveTileLayout: map folder \"" << s.m_map_folder
                  << "\" is not a folder inside the data tree; nothing saved" << std::endl;
        return false;
    }
    if (s.m_width <= 0 || s.m_height <= 0 || s.m_tile_size <= 0) {
        std::cout << "SaveTileLayout: a grid of " << s.m_width << " x " << s.m_height << " tiles of " << s.m_tile_size
                  << " cannot be saved; nothing saved" << std::endl;
        return false;
    }
    if (!TileGridSizesInRange("SaveTileLayout", s.m_width, s.m_height, s.m_tile_size)) return false;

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

    const fs::path grid_file = folder / (s.m_map_name + ".json");
    const bool grid_staged = StageObjectFile(files, grid_file, "SaveTileLayout", [&](JsonSerializer& out) {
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
    return grid_staged && StageObjectFile(files, folder / "tiles.json", "SaveTileLayout", [&](JsonSerializer& out) {
        out.Writer().Key("GameObjFactory");
        out.Writer().StartArray();
        for (GameObject* tile : tiles) WriteGameObject(out, tile);
        out.Writer().EndArray();
    });
}

bool StageLevelUnits(FileSet& files) {
    const fs::path level = LevelFolder("SaveLevelUnits");
    if (level.empty()) return false;
    // The units folder is checked before it is made: a link standing there
    // would have it made, and written, outside.
    const fs::path entity = level / "Entity";
    if (!FolderInsideTree("SaveLevelUnits", "units folder", entity)) return false;
    std::error_code error;
    fs::create_directories(entity, error);
    JsonSerializer serializer;
    serializer.Open((entity / "Units.json").string());
    WriteFactory(serializer);
    return files.Stage(serializer);  // its folder was checked above
}

bool StageLevel(FileSet& files, const std::string& bgm) {
    const fs::path level = LevelFolder("SaveLevel");
    if (level.empty()) return false;
    const std::string& name = g_level_editor_level_name;
    const std::string background = g_render_system ? g_render_system->m_background : std::string();
    if (g_render_system) {
        JsonSerializer graphics;
        SerializeGraphicsSettings(graphics, g_render_system->m_settings_path, g_render_system->CurrentSettings());
        if (!StageInsideTree(files, graphics, "SaveLevel")) return false;
    }
    return StageObjectFile(files, level / (name + ".json"), "SaveLevel", [&](JsonSerializer& out) {
        WriteString(out, "TileMap", Generic(level / "Map" / (name + ".json")));
        WriteString(out, "Tiles", Generic(level / "Map" / "tiles.json"));
        WriteString(out, "Objects", Generic(level / "Entity" / "Units.json"));
        WriteString(out, "Background", background);
        WriteString(out, "BGM", bgm);
    });
}

}  // namespace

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
