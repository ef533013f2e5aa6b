#include "engine/runtime/StateDump.hpp"
#include "engine/storage/UserDefault.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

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
    UserDefault::getInstance()->setStringForKey("region note", "T\x9d\xff/x\xc3");
    std::string path = (std::filesystem::temp_directory_path() / "lumi_dump_utf8.json").string();
    ASSERT_TRUE(StateDump::writeFile(path));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto dump = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["store"]["region note"], "T\xef\xbf\xbd\xef\xbf\xbd/x\xef\xbf\xbd");
    UserDefault::getInstance()->removeKey("region note");
    // Log lines never get that far: the log itself writes such bytes as \xNN.
    bool found = false;
    for (const auto& line : dump["log"])
        found = found || line["text"] == "skeleton: region 'T\\x9d\\xff/x\\xc3' lacks xy or size";
    EXPECT_TRUE(found) << dump["log"].dump();
    std::filesystem::remove(path);
    logging::setEchoToStderr(true);
}

}  // namespace
}  // namespace lumi

namespace lumi {
namespace {

// A link planted under the name the dump used to write through (FILE.tmp) must not be followed.
TEST(StateDump, APlantedLinkBesideTheDumpIsNeverFollowed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lumi_dump_link_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string victim = (dir / "victim.txt").string();
    std::ofstream(victim) << "keep me";
    const std::string dumpPath = (dir / "d.json").string();
    for (const char* planted : {"d.json.tmp", "d.json.tmp-0", "d.json.part"})
        fs::create_symlink(victim, dir / planted);

    ASSERT_TRUE(StateDump::writeFile(dumpPath));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dumpPath)));
    std::ifstream dump(dumpPath);
    EXPECT_FALSE(nlohmann::json::parse(dump, nullptr, false).is_discarded());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lumi
