#pragma once
// Texture atlas for skeletons: pages (one image each) and the named regions packed into them.
//
// Text layout read here (one entry per line, leading and trailing blanks ignored):
//
//   <blank line>            optional before the first page; between pages it starts a new page
//   Girl.png                page line: the image file, relative to the atlas file's folder
//   size: 1024, 512         page image size in pixels (required, both > 0)
//   format: RGBA8888        storage hint, kept as text
//   filter: Linear, Linear  minification, magnification (Nearest, Linear, MipMap...)
//   repeat: none            none | x | y | xy
//   head                    region line: the region's name (a line without ':')
//     rotate: false         true: packed turned 90 degrees counter-clockwise (page rect is height x width)
//     xy: 2, 2              top-left corner of the packed rect in the page, y downwards
//     size: 100, 120        packed size (after whitespace stripping, before rotation)
//     orig: 110, 130        original image size (defaults to size)
//     offset: 4, 6          packed image's offset from the original's bottom-left corner
//     index: -1             frame number of a numbered image, -1 if none
//
// Other "key: value" lines (split, pad, ...) are accepted and ignored. Any malformed line, a region
// before the first page, a region outside its page or a file without pages fails the whole load:
// the loaders log "skeleton: atlas <where>: <cause>" and then "Error reading atlas file." and return
// an empty handle. The parser is bounded and never trusts numbers it reads.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RefCounted.hpp"

namespace lumi {

struct AtlasPage {
    std::string name;       // image file name as written in the atlas
    std::string imagePath;  // name joined to the atlas file's folder
    int width = 0, height = 0;
    std::string format = "RGBA8888";
    bool linearFilter = false;  // true when magnification is not Nearest
    bool repeatX = false, repeatY = false;
};

struct AtlasRegion {
    std::string name;
    int page = 0;               // index into Atlas::pages()
    int x = 0, y = 0;           // packed rect's top-left corner in the page
    int width = 0, height = 0;  // packed size, unrotated
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;  // from the original's bottom-left corner
    bool rotate = false;
    int index = -1;
    // Page texture coordinates of the packed rect as it lies in the page (v downwards).
    float u = 0, v = 0, u2 = 0, v2 = 0;

    // Page coordinates of a point of the packed image, given as (s, t) in [0, 1] across its width
    // (left to right) and height (top to bottom), taking the page rotation into account.
    void mapUV(float s, float t, float& outU, float& outV) const;
};

class Atlas : public RefCounted {
public:
    // Parses atlas text; imageDir is prefixed to page image names ("" or a folder ending in '/').
    // Empty on failure (logged). `where` names the source in log lines.
    static Ref<Atlas> parse(std::string_view text, std::string_view imageDir = {},
                            std::string_view where = "text");
    // Reads and parses a file; page images are looked up beside it.
    static Ref<Atlas> loadFile(const std::string& path);

    const std::vector<AtlasPage>& pages() const { return m_pages; }
    const std::vector<AtlasRegion>& regions() const { return m_regions; }
    // First region of that name, or null.
    const AtlasRegion* findRegion(std::string_view name) const;
    // The file it came from ("" when parsed from text).
    const std::string& sourcePath() const { return m_source; }

private:
    std::vector<AtlasPage> m_pages;
    std::vector<AtlasRegion> m_regions;
    std::string m_source;
};

}  // namespace lumi
