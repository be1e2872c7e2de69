#include "game/level/tilegrid.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "core/files.h"
#include "core/jsonunserializer.h"
#include "core/velkassert.h"

namespace VelkEngine {

bool TileGridSizesInRange(const std::string& whose, std::int32_t width, std::int32_t height,
                          std::int32_t tile_size) {
    if (width >= 0 && width <= kMaxTileGridSide && height >= 0 && height <= kMaxTileGridSide && tile_size >= 0 &&
        tile_size <= kMaxTileSize)
        return true;
    std::cout << whose << ": a grid of " << width << " x " << height << " tiles of " << tile_size
              << " is out of range (at most " << kMaxTileGridSide << " x " << kMaxTileGridSide << " tiles of "
              << kMaxTileSize << ")" << std::endl;
    return false;
}

TileGrid::TileGrid() { m_tile_names.max_load_factor(1.0f); }

bool TileGrid::Load(const std::string& path) {
    // An absent grid file is reported; the level plays without a grid.
    if (!FileExists(path)) {
        std::cout << path << " file not found" << std::endl;
        return false;
    }
    JsonUnserializer file;
    file.Open(path);
    file.Parse();
    const JsonValue& root = file.Root();

    // Sizes; a negative size is an empty dimension.
    ReadInt(root, "Width", m_width);
    ReadInt(root, "Height", m_height);
    ReadInt(root, "TileSize", m_tile_size);
    m_width = std::max(m_width, 0);
    m_height = std::max(m_height, 0);
    // A grid beyond the bounds is not built at all: the level gets no tiles.
    if (!TileGridSizesInRange(path, m_width, m_height, m_tile_size)) {
        *this = TileGrid();
        return false;
    }

    // Tile names by code; a name that is no number is code 0.
    if (const JsonValue* names = FindMember(root, "TileObjects")) {
        if (names->IsObject())
            for (const auto& member : names->GetObject())
                if (member.value.IsString()) m_tile_names[std::atoi(member.name.GetString())] = member.value.GetString();
    }

    // The columns, each of m_height codes (new codes 0, kept ones kept).
    m_cells.resize(static_cast<std::size_t>(m_width));
    for (std::vector<std::uint32_t>& column : m_cells) column.resize(static_cast<std::size_t>(m_height));

    // The codes, row by row from the top; what lies beyond the grid is ignored.
    if (const JsonValue* rows = FindMember(root, "TileMap")) {
        if (rows->IsArray()) {
            const std::size_t row_count = std::min<std::size_t>(rows->Size(), static_cast<std::size_t>(m_height));
            for (std::size_t r = 0; r < row_count; ++r) {
                const JsonValue& row = (*rows)[static_cast<rapidjson::SizeType>(r)];
                if (!row.IsArray()) continue;
                const std::size_t entries = std::min<std::size_t>(row.Size(), static_cast<std::size_t>(m_width));
                for (std::size_t c = 0; c < entries; ++c) {
                    const JsonValue& code = row[static_cast<rapidjson::SizeType>(c)];
                    if (code.IsUint64())
                        m_cells[c][r] = static_cast<std::uint32_t>(code.GetUint64());
                    else if (code.IsInt64())
                        m_cells[c][r] = static_cast<std::uint32_t>(code.GetInt64());
                }
            }
        }
    }

    std::cout << Printed();
    return true;
}

void TileGrid::CellCentre(std::int32_t row, std::int32_t column, std::int32_t& x, std::int32_t& y) const {
    VELK_DEBUG_ASSERT(row >= 0 && row < m_height && column >= 0 && column < m_width, "a tile cell outside the grid");
    const std::int32_t half = m_tile_size / 2;
    x = half - (m_tile_size * m_width) / 2 + column * m_tile_size;
    y = half + (m_tile_size * m_height) / 2 - (row + 1) * m_tile_size;
}

std::string TileGrid::Printed() const {
    std::ostringstream out;
    for (std::int32_t r = 0; r < m_height; ++r) {
        out << '\n';
        for (std::int32_t c = 0; c < m_width; ++c) out << m_cells[c][r] << ", ";
    }
    out << '\n';
    return out.str();
}

}  // namespace VelkEngine
