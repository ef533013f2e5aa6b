#pragma once
// Which 4 x 4 blocks of a picture are wholly opaque (every pixel at alpha 255), one bit each, kept after the
// pixels are freed: an atlas page's regions each find their own opaque part in it (a skeleton's parts hide
// what is under them), at a cost of one bit per sixteen pixels.

#include <cstdint>
#include <vector>

#include "engine/platform/GpuTypes.hpp"
#include "engine/platform/Image.hpp"

namespace lumi {

class OpaqueBlocks {
public:
    static constexpr int kBlock = 4;

    OpaqueBlocks() = default;
    explicit OpaqueBlocks(const Image& image);

    bool empty() const { return m_columns == 0 || m_rows == 0; }
    // The largest rectangle of whole opaque blocks lying wholly inside `area` (pixels, top-left origin):
    // Image::opaqueCore is this over the whole picture. Empty when there is none.
    PixelRect largestWithin(PixelRect area) const;
    // Up to `most` rectangles of opaque blocks that do not overlap, the largest first, each the largest
    // left once the ones before it are taken out, and none under `fewestPixels`: a picture whose opaque
    // part is no rectangle (hair round a face, a frame) hides more with several.
    std::vector<PixelRect> largestRects(int most, long fewestPixels) const;
    // What a picture keeps: a few, none smaller than 48 x 48 pixels (smaller ones hide too little to pay
    // for the cuts they make).
    std::vector<PixelRect> picturesCores() const { return largestRects(4, 48 * 48); }

private:
    bool opaque(int column, int row) const {
        const size_t bit = size_t(row) * size_t(m_columns) + size_t(column);
        return (m_bits[bit / 64] >> (bit % 64)) & 1;
    }

    void clear(PixelRect r);

    int m_columns = 0, m_rows = 0;
    std::vector<uint64_t> m_bits;  // row by row
};

}  // namespace lumi
