// Atlas text beside each skeleton: pages and the regions packed into them. An atlas that loads must
// only hold regions inside their pages, so every texture coordinate drawn from it stays on the page.
#include "engine/skeleton/Atlas.hpp"

#include <cstdint>
#include <string_view>

#include "engine/storage/FileUtils.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* rawData, size_t rawSize) {
    const lumi::fuzz::TargetInput input(rawData, rawSize);
    const uint8_t* data = input.data();
    const size_t size = input.size();
    lumi::fuzz::QuietLog quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    lumi::Ref<lumi::Atlas> atlas = lumi::Atlas::parse(text, "pages/", "fuzz.atlas");
    if (!atlas) return 0;

    FUZZ_REQUIRE(!atlas->pages().empty());
    for (const lumi::AtlasPage& page : atlas->pages()) {
        FUZZ_REQUIRE(page.width > 0 && page.height > 0);
        // A page that would leave the content pack (absolute, "..") draws nothing: it has no path at all.
        FUZZ_REQUIRE(page.imagePath == (lumi::FileUtils::isContentName(page.name) ? "pages/" + page.name : ""));
    }
    for (const lumi::AtlasRegion& r : atlas->regions()) {
        FUZZ_REQUIRE(r.page >= 0 && static_cast<size_t>(r.page) < atlas->pages().size());
        FUZZ_REQUIRE(r.width >= 0 && r.height >= 0);
        FUZZ_REQUIRE(atlas->findRegion(r.name) != nullptr);
        for (float s : {0.0f, 0.5f, 1.0f})
            for (float t : {0.0f, 0.5f, 1.0f}) {
                float u = -1, v = -1;
                r.mapUV(s, t, u, v);
                FUZZ_REQUIRE(u >= 0 && u <= 1 && v >= 0 && v <= 1);
            }
    }
    return 0;
}
