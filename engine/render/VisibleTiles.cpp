/*
 * Scans a picture's alpha once, building a grid of byte flags that stays empty when skipping tiles
 * would gain nothing.
 */
#include "engine/render/VisibleTiles.hpp"

#include <algorithm>

namespace lumi {

VisibleTiles findVisibleTiles(const Image& image) {
    constexpr int T = VisibleTiles::kTile;
    const int w = image.width(), h = image.height();
    VisibleTiles found;
    if (w <= 0 || h <= 0) return found;
    const int columns = (w + T - 1) / T, rows = (h + T - 1) / T;
    std::vector<uint8_t> tiles(size_t(columns) * size_t(rows), 0);
    // Each pixel that is not fully transparent marks its tile and any tile within one pixel of it.
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = image.data() + size_t(y) * size_t(w) * 4;
        // Row 32 gives r0 = 31 / 32 = 0 and r1 = 1, so it marks both tile rows; the clamps keep
        // edge pixels inside the grid.
        const int r0 = std::max(0, (y - 1) / T), r1 = std::min(rows - 1, (y + 1) / T);
        for (int x = 0; x < w; ++x) {
            if (line[size_t(x) * 4 + 3] == 0) continue;
            const int c0 = std::max(0, (x - 1) / T), c1 = std::min(columns - 1, (x + 1) / T);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) tiles[size_t(r) * size_t(columns) + size_t(c)] = 1;
        }
    }
    // With no blank tile the result stays empty, as for an empty picture; a fully transparent one
    // returns all zeros instead.
    if (std::find(tiles.begin(), tiles.end(), uint8_t{0}) == tiles.end()) return found;
    found.columns = columns;
    found.tiles = std::move(tiles);
    return found;
}

}  // namespace lumi
