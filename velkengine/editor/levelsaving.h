// Level saving: the level editor writes a level back to disk in one save
// sequence of three writers, always in this order: SaveTileLayout (the tile
// grid file and the tile objects file), SaveLevelUnits (every other root
// object of the scene) and SaveLevel (the graphics settings and the level
// file that names the others). The editor runs the sequence only while its
// modified flag is set. Every file of a save is first written to a new
// temporary file beside its target, and the targets are replaced only once
// all of them were written, so a failed save leaves the old files whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace VelkEngine {

// The level editor's settings: where the tile layout goes and the grid's size.
struct LevelEditorSettings {
    std::string m_map_folder;   // folder of the tile-layout files, under the data tree
    std::string m_map_name;     // base name of the tile-grid file
    std::int32_t m_width = 0;   // grid width in tiles
    std::int32_t m_height = 0;  // grid height in tiles
    std::int32_t m_tile_size = 0;
    std::string m_tool_name = "Draw Single";
    std::vector<std::string> m_tool_names{"Draw Single", "Erase", "Draw Row", "Draw Column", "Rotate Tile"};
};

extern LevelEditorSettings g_level_editor;
// The level name the units and level writers use ("Level Editor/Levels/" + name).
extern std::string g_level_editor_level_name;

// The folder every level lives in.
extern const char* const kLevelsFolder;

// True when name may name a level or map: one or more of A-Z a-z 0-9 _ -.
bool IsSafeLevelName(const std::string& name);
// True when path lies inside the data tree (the working folder) once every
// link on the way is followed.
bool InsideDataTree(const std::filesystem::path& path);

// The save sequence's three writers. Each returns false (after a console
// line) when it refused the save or a file could not be written; the old
// files then stay as they were.
// Writes the tile-grid file (m_map_folder + m_map_name + ".json": "Width",
// "Height", "TileSize", "TileObjects", "TileMap" as the game loads them) and
// "tiles.json" (every active tile object) into the map folder.
bool SaveTileLayout();
// Writes "Level Editor/Levels/<name>/Entity/Units.json": every root object
// that is not a tile, "tile", "tile_collider", "particle_test" or "LECamera".
bool SaveLevelUnits();
// Writes the graphics settings and "Level Editor/Levels/<name>/<name>.json"
// with "TileMap", "Tiles", "Objects", "Background" and "BGM" (bgm: the
// scene's music name).
bool SaveLevel(const std::string& bgm);
// Runs the three writers in order as one save: the first that fails stops
// the sequence and no file is replaced; true when every file was replaced.
bool SaveLevelSequence(const std::string& bgm);

// Destroys every tile object (a Render with m_tile set), active or not; an
// object destroyed as another's child is not visited again.
void ClearTiles();

}  // namespace VelkEngine
