#pragma once
// Which 32-pixel tiles of a picture may show anything. A tile is blank when every pixel in it and within one
// pixel round it is fully transparent (linear filtering reads no further), so a picture drawn over its
// other tiles alone, with a blend that keeps what is under transparent black, gives the same pixels: the
// hole inside a frame of hair is not filled.

#include <cstdint>
#include <vector>

#include "engine/platform/Image.hpp"

namespace lumi {

struct VisibleTiles {
    static constexpr int kTile = 32;
    int columns = 0;
    std::vector<uint8_t> tiles;  // row by row, 1 where the tile may show anything; empty when none is blank
};

VisibleTiles findVisibleTiles(const Image& image);

}  // namespace lumi
