#include "engine/runtime/StateDump.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace lumi {
namespace {

// A damaged atlas puts its raw bytes into a log line; the dump must still be written and read back.
TEST(StateDump, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    logging::setEchoToStderr(false);
    logging::clear();
    logLine("skeleton: region '%s' lacks xy or size", "T\x9d\xff/x\xc3");
    std::string path = (std::filesystem::temp_directory_path() / "lumi_dump_utf8.json").string();
    ASSERT_TRUE(StateDump::writeFile(path));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto dump = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    bool found = false;
    for (const auto& line : dump["log"])
        found =
            found || line["text"] == "skeleton: region 'T\xef\xbf\xbd\xef\xbf\xbd/x\xef\xbf\xbd' lacks xy or size";
    EXPECT_TRUE(found) << dump["log"].dump();
    std::filesystem::remove(path);
    logging::setEchoToStderr(true);
}

}  // namespace
}  // namespace lumi
