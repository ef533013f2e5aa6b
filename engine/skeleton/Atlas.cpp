/*
 * Turns atlas text into pages and regions with ready texture coordinates. Atlas::loadFile() reads
 * the file and hands it to Atlas::parse(), which runs an AtlasParser and takes over its vectors
 * only if the whole text is accepted. The parser goes line by line: a blank line closes the open
 * region and makes the next line a page name, a line without a colon names a page or region, and
 * other lines set properties on whichever was opened last. Checks that need several properties
 * wait until the region or page is complete, so its keys may come in any order.
 */
#include "engine/skeleton/Atlas.hpp"

#include <charconv>
#include <cstdint>

#include "engine/core/Log.hpp"
#include "engine/skeleton/detail/FileText.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {
namespace {

// parseInt() applies this limit to both signs. Sums such as x + width then stay at 131072 or less,
// far inside int, so the bounds test in finishRegion() cannot overflow.
constexpr int kMaxPixels = 1 << 16;  // no page or region coordinate beyond this makes sense
constexpr const char* kAtlasError = "Error reading atlas file.";

// Dropping '\r' matters for text with CRLF line ends: a line holding nothing else must count as
// blank, since blank lines separate pages. The result views the same memory as s.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Splits "a, b, c" into at most `max` trimmed parts; returns the count (max + 1 means "too many").
int splitValues(std::string_view value, std::string_view* out, int max) {
    int n = 0;
    for (;;) {
        size_t comma = value.find(',');
        std::string_view part = trim(value.substr(0, comma));
        // Tested before the write, so out never gets more than max parts: "1, 2, 3" with max 2
        // returns 3. An empty value still counts as one empty part, and "1," as two.
        if (n == max) return max + 1;
        out[n++] = part;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return n;
}

bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    // std::from_chars accepts a minus sign but no plus, so a plus is removed first.
    if (s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be consumed, so "12px" fails, as does a number too large for int. On
    // failure out is left untouched.
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    if (v < -kMaxPixels || v > kMaxPixels) return false;
    out = v;
    return true;
}

// Reads exactly `count` integers from a value like "12, 34".
bool parseInts(std::string_view value, int* out, int count) {
    std::string_view parts[4];
    if (splitValues(value, parts, count) != count) return false;
    for (int i = 0; i < count; ++i)
        if (!parseInt(parts[i], out[i])) return false;
    return true;
}

class AtlasParser {
public:
    AtlasParser(std::string_view imageDir, std::string_view where) : m_dir(imageDir), m_where(where) {}

    bool run(std::string_view text) {
        bool pageNext = true;  // the next non-blank line names a page
        size_t pos = 0;
        // With "<=", text ending in a newline yields one last empty line, which closes the open
        // region. Without a final newline, end becomes text.size(), pos moves past it and the loop
        // stops; the region is then closed below.
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = trim(text.substr(pos, end - pos));
            pos = end + 1;
            ++m_line;
            if (line.empty()) {
                if (!finishRegion()) return false;
                pageNext = true;
                continue;
            }
            size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                if (!finishRegion()) return false;
                if (pageNext) {
                    if (!startPage(line)) return false;
                    pageNext = false;
                } else {
                    startRegion(line);
                }
                continue;
            }
            // Besides rejecting the line, this ensures that pageProperty() finds a page in
            // pages.back(), because pageNext turns false only after a page was pushed.
            if (pageNext) return fail("a property line where a page name was expected");
            std::string_view key = trim(line.substr(0, colon));
            std::string_view value = trim(line.substr(colon + 1));
            // Once a region has been named, properties no longer reach its page, so a page's size
            // has to stand before its first region.
            bool ok = m_inRegion ? regionProperty(key, value) : pageProperty(key, value);
            if (!ok) return false;
        }
        if (!finishRegion()) return false;
        if (!checkPage()) return false;
        if (pages.empty()) return fail("no pages");
        return true;
    }

private:
    bool fail(std::string_view cause) {
        logLine("skeleton: atlas %.*s line %d: %.*s", static_cast<int>(m_where.size()), m_where.data(), m_line,
                static_cast<int>(cause.size()), cause.data());
        return false;
    }

    bool checkPage() {
        if (pages.empty()) return true;
        const AtlasPage& page = pages.back();
        if (page.width <= 0 || page.height <= 0) return fail("page has no size");
        return true;
    }

    bool startPage(std::string_view name) {
        // Checks the page before this one, whose properties are complete by now; run() does the
        // same for the last page.
        if (!checkPage()) return false;
        AtlasPage page;
        page.name = std::string(name);
        // A page is a file of the pack beside the atlas, never a path elsewhere: such a page draws nothing.
        if (FileUtils::isContentName(page.name))
            page.imagePath = std::string(m_dir) + page.name;
        else
            logLine("skeleton: atlas %.*s line %d: page \"%s\" leaves the content pack; refused",
                    static_cast<int>(m_where.size()), m_where.data(), m_line,
                    logging::printable(page.name, 200).c_str());
        // A refused page is still stored, with an empty imagePath, so region page indices stay
        // right and loading goes on.
        pages.push_back(std::move(page));
        m_inRegion = false;
        return true;
    }

    void startRegion(std::string_view name) {
        AtlasRegion region;
        region.name = std::string(name);
        region.page = static_cast<int>(pages.size()) - 1;
        regions.push_back(std::move(region));
        m_inRegion = true;
        m_hasXY = m_hasSize = m_hasOrig = false;
    }

    bool pageProperty(std::string_view key, std::string_view value) {
        AtlasPage& page = pages.back();
        if (key == "size") {
            int v[2];
            if (!parseInts(value, v, 2) || v[0] <= 0 || v[1] <= 0) return fail("bad page size");
            page.width = v[0];
            page.height = v[1];
        } else if (key == "format") {
            page.format = std::string(value);
        } else if (key == "filter") {
            std::string_view parts[2];
            if (splitValues(value, parts, 2) != 2) return fail("bad filter");
            // Only the second part, magnification, counts: "Linear, Nearest" sets this to false.
            page.linearFilter = parts[1] != "Nearest";
        } else if (key == "repeat") {
            if (value == "x")
                page.repeatX = true;
            else if (value == "y")
                page.repeatY = true;
            else if (value == "xy")
                page.repeatX = page.repeatY = true;
            else if (value != "none")
                return fail("bad repeat");
        }
        return true;  // other page keys are hints we do not need
    }

    bool regionProperty(std::string_view key, std::string_view value) {
        AtlasRegion& r = regions.back();
        int v[2];
        if (key == "rotate") {
            if (value == "true" || value == "90")
                r.rotate = true;
            else if (value == "false" || value == "0")
                r.rotate = false;
            else
                return fail("bad rotate");
        } else if (key == "xy") {
            // Negative corners must be refused here, because finishRegion() tests only the right
            // and bottom edges.
            if (!parseInts(value, v, 2) || v[0] < 0 || v[1] < 0) return fail("bad xy");
            r.x = v[0];
            r.y = v[1];
            m_hasXY = true;
        } else if (key == "size") {
            if (!parseInts(value, v, 2) || v[0] < 0 || v[1] < 0) return fail("bad region size");
            r.width = v[0];
            r.height = v[1];
            m_hasSize = true;
        } else if (key == "orig") {
            if (!parseInts(value, v, 2) || v[0] < 0 || v[1] < 0) return fail("bad orig");
            r.originalWidth = v[0];
            r.originalHeight = v[1];
            m_hasOrig = true;
        } else if (key == "offset") {
            if (!parseInts(value, v, 2)) return fail("bad offset");
            r.offsetX = v[0];
            r.offsetY = v[1];
        } else if (key == "index") {
            if (!parseInts(value, v, 1)) return fail("bad index");
            r.index = v[0];
        }
        return true;  // split, pad and later keys are not used for skeletons
    }

    bool finishRegion() {
        if (!m_inRegion) return true;
        m_inRegion = false;
        AtlasRegion& r = regions.back();
        if (!m_hasXY || !m_hasSize) return fail("region '" + r.name + "' lacks xy or size");
        const AtlasPage& page = pages[static_cast<size_t>(r.page)];
        if (page.width <= 0 || page.height <= 0) return fail("page has no size");
        // With size 100, 120 at xy 2, 2 and rotate true, the rect is 120 wide and 100 high; on a
        // 1024 x 512 page u2 becomes 122 / 1024 and v2 becomes 102 / 512.
        int pw = r.rotate ? r.height : r.width;  // the rect as it lies in the page
        int ph = r.rotate ? r.width : r.height;
        if (r.x + pw > page.width || r.y + ph > page.height)
            return fail("region '" + r.name + "' lies outside its page");
        if (!m_hasOrig) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        r.u = static_cast<float>(r.x) / static_cast<float>(page.width);
        r.v = static_cast<float>(r.y) / static_cast<float>(page.height);
        r.u2 = static_cast<float>(r.x + pw) / static_cast<float>(page.width);
        r.v2 = static_cast<float>(r.y + ph) / static_cast<float>(page.height);
        return true;
    }

public:
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;

private:
    // Views into the caller's strings, which must outlive the parser.
    std::string_view m_dir, m_where;
    int m_line = 0;
    bool m_inRegion = false;
    bool m_hasXY = false, m_hasSize = false, m_hasOrig = false;
};

}  // namespace

void AtlasRegion::mapUV(float s, float t, float& outU, float& outV) const {
    // Rotation swaps the axes: t moves along u, and s moves against v. The image's top-left corner
    // (0, 0) maps to (u, v2) and its top-right corner (1, 0) to (u, v).
    if (rotate) {
        // Turned counter-clockwise in the page: the image's top edge runs down the rect's left side.
        outU = u + t * (u2 - u);
        outV = v + (1 - s) * (v2 - v);
    } else {
        outU = u + s * (u2 - u);
        outV = v + t * (v2 - v);
    }
}

// The result points into m_regions, so it must not be used after the atlas is gone. The scan is
// linear in the number of regions.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    for (const auto& r : m_regions)
        if (r.name == name) return &r;
    return nullptr;
}

Ref<Atlas> Atlas::parse(std::string_view text, std::string_view imageDir, std::string_view where) {
    AtlasParser parser(imageDir, where);
    if (!parser.run(text)) {
        logLine("%s", kAtlasError);
        return nullptr;
    }
    auto atlas = makeRef<Atlas>();
    atlas->m_pages = std::move(parser.pages);
    atlas->m_regions = std::move(parser.regions);
    return atlas;
}

Ref<Atlas> Atlas::loadFile(const std::string& path) {
    auto text = detail::readContentFile(path);
    if (!text) {
        logLine("skeleton: cannot read atlas file '%s'", path.c_str());
        logLine("%s", kAtlasError);
        return nullptr;
    }
    Ref<Atlas> atlas = parse(*text, detail::folderOf(path), path);
    if (atlas) atlas->m_source = path;
    return atlas;
}

}  // namespace lumi
