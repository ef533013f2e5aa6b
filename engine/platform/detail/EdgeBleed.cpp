/*
 * Grows colour outwards from the visible pixels, one ring of transparent neighbours per pass. A
 * byte map beside the picture records which pixels may act as sources, and every pass reads that
 * map, averages into the pixels it can reach and only then adds them to it. The work is done in
 * place, and alpha bytes are read but never written.
 */
#include "engine/platform/detail/EdgeBleed.hpp"

#include <cstddef>
#include <vector>

namespace lumi::detail {

void bleedIntoTransparent(uint8_t* rgba, int width, int height, int passes) {
    if (!rgba || width <= 0 || height <= 0) return;
    const size_t count = size_t(width) * size_t(height);
    // coloured[i]: pixel i has a colour worth spreading (visible, or filled by an earlier pass).
    std::vector<uint8_t> coloured(count);
    bool anyTransparent = false;
    for (size_t i = 0; i < count; ++i) {
        coloured[i] = rgba[i * 4 + 3] != 0;
        anyTransparent |= !coloured[i];
    }
    if (!anyTransparent) return;  // opaque backgrounds: nothing to do

    std::vector<size_t> filled;
    for (int pass = 0; pass < passes; ++pass) {
        filled.clear();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                if (coloured[i]) continue;
                // The sums run over at most eight neighbours, so 8 * 255 = 2040 is the largest.
                // With two coloured neighbours whose reds are 200 and 101, red becomes 301 / 2 =
                // 150.
                unsigned r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const int ny = y + dy;
                    if (ny < 0 || ny >= height) continue;
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        if ((dx == 0 && dy == 0) || nx < 0 || nx >= width) continue;
                        const size_t j = size_t(ny) * size_t(width) + size_t(nx);
                        if (!coloured[j]) continue;
                        r += rgba[j * 4];
                        g += rgba[j * 4 + 1];
                        b += rgba[j * 4 + 2];
                        ++n;
                    }
                }
                if (n == 0) continue;
                rgba[i * 4] = uint8_t(r / n);
                rgba[i * 4 + 1] = uint8_t(g / n);
                rgba[i * 4 + 2] = uint8_t(b / n);
                filled.push_back(i);
            }
        }
        // Nothing was in reach: either every pixel is coloured by now or the picture has no
        // visible pixel at all, so further passes would change nothing.
        if (filled.empty()) break;
        // Marked after the pass, so a pass never reads colours it wrote itself.
        for (size_t i : filled) coloured[i] = 1;
    }
}

}  // namespace lumi::detail
