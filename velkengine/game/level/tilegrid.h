// TileGrid: the tile grid of a level, read from its tile-grid file. The
// level's GameController holds one and builds the tiles' merged colliders from
// its three sizes; the level editor writes it. The grid is centred on the
// world origin with y growing upward; cells are indexed column first.
//
// Tile-grid file: {"Width", "Height", "TileSize" (integers), "TileObjects":
// {"<code>": "<tile object name>", ...}, "TileMap": [[codes of the top row],
// ...]}.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace VelkEngine {

// The largest grid a tile-grid file or the editor may give: far beyond any
// level, and small enough that the cells fit in memory, a level starts
// quickly and no cell arithmetic overflows (kMaxTileGridSide x kMaxTileSize
// is 2^28).
constexpr std::int32_t kMaxTileGridSide = 4096;  // columns or rows
constexpr std::int32_t kMaxTileSize = 65536;     // world units per cell side

// True when a grid of width x height cells of tile_size fits the bounds
// above (sizes from 0 up); otherwise false after a console line that starts
// with whose sizes they are.
bool TileGridSizesInRange(const std::string& whose, std::int32_t width, std::int32_t height, std::int32_t tile_size);

struct TileGrid {
    // An empty grid: sizes 0, no columns, an empty name table.
    TileGrid();

    // Reads the tile-grid file at path into this grid and prints the grid on
    // standard output (one line per row, each code followed by ", "). A
    // missing size key is reported and keeps the size; negative widths and
    // heights count as 0; rows and entries beyond "Height" and "Width" are
    // ignored. Returns false when the file cannot be read (the grid is then
    // left as it was) or its sizes are out of range (reported; the grid is
    // then empty).
    bool Load(const std::string& path);

    // The centre of the cell in row (0 at the top) and column (0 at the left),
    // in integer world units.
    void CellCentre(std::int32_t row, std::int32_t column, std::int32_t& x, std::int32_t& y) const;

    // The grid as Load prints it.
    std::string Printed() const;

    std::int32_t m_width = 0;      // number of columns ("Width")
    std::int32_t m_height = 0;     // number of rows ("Height")
    std::int32_t m_tile_size = 0;  // cell side in world units ("TileSize")
    std::vector<std::vector<std::uint32_t>> m_cells;  // [column][row] codes
    std::unordered_map<int, std::string> m_tile_names;  // "TileObjects": code to object name
};

}  // namespace VelkEngine
