// The settings file the store reads at start-up. Whatever is on disk, the store must start (with the
// file's values or with defaults), keep an unusable file aside byte for byte, and write a file that
// reads back to the same values.
#include "engine/storage/UserDefault.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <variant>

#include "tests/fuzz/FuzzSupport.hpp"

namespace {

namespace fs = std::filesystem;

// One private folder per fuzzing process, on tmpfs when there is one (every input writes files).
const fs::path& scratchDir() {
    static const fs::path kDir = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string templ = (base / "lumi-settings-fuzz-XXXXXX").string();
        FUZZ_REQUIRE(mkdtemp(templ.data()) != nullptr);
        // Removed at exit; a crash leaves it for inspection.
        static const std::string kKeep = templ;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(kKeep, ignored);
        });
        return fs::path(templ);
    }();
    return kDir;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Values equal as stored, a NaN equal to itself (a file may hold <real>nan</real>).
bool sameValue(const lumi::UserDefault::Value& a, const lumi::UserDefault::Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        return (std::isnan(*fa) && std::isnan(fb)) || *fa == fb;
    }
    return a == b;
}

bool sameValues(const lumi::UserDefault::Values& a, const lumi::UserDefault::Values& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !sameValue(ia->second, ib->second)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* rawData, size_t rawSize) {
    const lumi::fuzz::TargetInput input(rawData, rawSize);
    const uint8_t* data = input.data();
    const size_t size = input.size();
    lumi::fuzz::QuietLog quiet;
    const fs::path file = scratchDir() / lumi::UserDefault::kFileName;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        FUZZ_REQUIRE(out.good());
    }

    lumi::UserDefault::Values loaded;
    {
        lumi::UserDefault store(file.string());
        if (!store.getBadCopyPath().empty()) {
            // Refused: the original bytes are kept aside and the store starts empty.
            FUZZ_REQUIRE(store.allValues().empty());
            FUZZ_REQUIRE(readAll(store.getBadCopyPath()) == bytes);
        }
        // The game always writes something back soon after start; that write must succeed.
        store.setIntegerForKey("fuzz.marker", 7);
        FUZZ_REQUIRE(store.flush());
        loaded = store.allValues();
    }
    {
        lumi::UserDefault again(file.string());
        FUZZ_REQUIRE(again.getBadCopyPath().empty());
        FUZZ_REQUIRE(sameValues(again.allValues(), loaded));
    }

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scratchDir(), ec)) fs::remove(entry.path(), ec);
    return 0;
}
