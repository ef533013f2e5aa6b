/*
 * Keeps one bit per whole 4 x 4 pixel block, set when all its pixels have alpha 255, and finds the
 * largest rectangles of such blocks. The constructor gathers the bits from the image in one pass.
 * largestRects then calls largestWithin repeatedly on a scratch copy, clearing each rectangle it
 * takes.
 */
#include "engine/platform/OpaqueBlocks.hpp"

#include <algorithm>

namespace lumi {

// The divisions drop leftover pixels at the right and bottom: a width of 10 gives 2 columns.
OpaqueBlocks::OpaqueBlocks(const Image& image)
    : m_columns(image.width() / kBlock), m_rows(image.height() / kBlock) {
    if (empty()) return;
    m_bits.assign((size_t(m_columns) * size_t(m_rows) + 63) / 64, 0);
    std::vector<uint8_t> all(static_cast<size_t>(m_columns));
    for (int row = 0; row < m_rows; ++row) {
        std::fill(all.begin(), all.end(), uint8_t{1});
        for (int y = row * kBlock; y < (row + 1) * kBlock; ++y) {
            const uint8_t* line = image.data() + size_t(y) * size_t(image.width()) * 4;
            for (int c = 0; c < m_columns; ++c) {
                const uint8_t* p = line + size_t(c) * kBlock * 4;
                // The AND is 255 only if all four alphas are, and a block that fails on one line
                // stays failed.
                all[size_t(c)] &= (p[3] & p[7] & p[11] & p[15]) == 255;
            }
        }
        for (int c = 0; c < m_columns; ++c)
            if (all[size_t(c)]) {
                const size_t bit = size_t(row) * size_t(m_columns) + size_t(c);
                m_bits[bit / 64] |= uint64_t{1} << (bit % 64);
            }
    }
}

PixelRect OpaqueBlocks::largestWithin(PixelRect area) const {
    // Blocks wholly inside the area (and the picture).
    const int c0 = std::max(0, (area.x + kBlock - 1) / kBlock), r0 = std::max(0, (area.y + kBlock - 1) / kBlock);
    // The near edge rounds up and the far edge down: x = 5 with width 10 leaves only block 2,
    // pixels 8 to 11.
    const int c1 = std::min(m_columns, (area.x + area.width) / kBlock);
    const int r1 = std::min(m_rows, (area.y + area.height) / kBlock);
    if (c0 >= c1 || r0 >= r1) return {};
    const int columns = c1 - c0;
    // heights[c]: opaque blocks up from this row, this one included; the largest rectangle under that
    // skyline, row by row, is the largest rectangle of opaque blocks.
    std::vector<int> heights(size_t(columns) + 1, 0), stack;
    stack.reserve(size_t(columns) + 1);
    PixelRect best;
    long bestArea = 0;
    for (int row = r0; row < r1; ++row) {
        for (int c = 0; c < columns; ++c) heights[size_t(c)] = opaque(c0 + c, row) ? heights[size_t(c)] + 1 : 0;
        stack.clear();
        // The extra last column keeps height 0, which empties the stack.
        for (int c = 0; c <= columns; ++c) {
            // Stacked heights rise, so a popped column's rectangle ends just before c. Heights 2,
            // 3, 1 give areas 3 and then 4 at c = 2.
            while (!stack.empty() && heights[size_t(stack.back())] >= heights[size_t(c)]) {
                const int h = heights[size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long blockArea = long(h) * (c - left);
                if (blockArea > bestArea) {
                    bestArea = blockArea;
                    best = {(c0 + left) * kBlock, (row - h + 1) * kBlock, (c - left) * kBlock, h * kBlock};
                }
            }
            stack.push_back(c);
        }
    }
    return best;
}

// Expects a rectangle on block boundaries, as largestWithin returns.
void OpaqueBlocks::clear(PixelRect r) {
    for (int row = r.y / kBlock; row < (r.y + r.height) / kBlock; ++row)
        for (int c = r.x / kBlock; c < (r.x + r.width) / kBlock; ++c) {
            const size_t bit = size_t(row) * size_t(m_columns) + size_t(c);
            m_bits[bit / 64] &= ~(uint64_t{1} << (bit % 64));
        }
}

std::vector<PixelRect> OpaqueBlocks::largestRects(int most, long fewestPixels) const {
    std::vector<PixelRect> rects;
    if (empty()) return rects;
    OpaqueBlocks left = *this;
    const PixelRect whole{0, 0, m_columns * kBlock, m_rows * kBlock};
    while (int(rects.size()) < most) {
        const PixelRect r = left.largestWithin(whole);
        // Clearing blocks never makes a larger rectangle, so nothing after the first one too small
        // can qualify.
        if (r.empty() || long(r.width) * r.height < fewestPixels) break;
        rects.push_back(r);
        left.clear(r);
    }
    return rects;
}

}  // namespace lumi
