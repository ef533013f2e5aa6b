#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumi {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setEchoToStderr(false);
        logging::clear();
    }
    void TearDown() override { logging::setEchoToStderr(true); }
};

std::string lastLine() { return logging::entries().empty() ? std::string() : logging::entries().back().text; }

// Whatever a caller hands the log (a host method's name, a region name out of a damaged atlas), what is
// kept and printed holds no control byte, no byte that is not UTF-8, and stays short.
TEST_F(LogTest, OutsideBytesAreEscapedAtTheSink) {
    struct Case {
        const char* name;
        std::string text;
        std::string kept;
    } cases[] = {
        {"plain text", "host: unknown method Foo", "host: unknown method Foo"},
        {"an escape sequence", "host: \x1b]0;owned\x07\x1b[2J", "host: \\x1b]0;owned\\x07\\x1b[2J"},
        {"a line break and a carriage return inside", "a\nb\rc", "a\\x0ab\\x0dc"},
        {"a NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"UTF-8 stays", "text: \"Zorodo’s clinic\" é 日本", "text: \"Zorodo’s clinic\" é 日本"},
        {"bytes that are not UTF-8", "x\xff\xfe\xc3(", "x\\xff\\xfe\\xc3("},
        {"a cut sequence at the end", "x\xe6\x97", "x\\xe6\\x97"},
        {"an overlong slash", "x\xc0\xaf", "x\\xc0\\xaf"},
        {"a C1 control (CSI) written as UTF-8",
         "x\xc2\x9b"
         "31m",
         "x\\xc2\\x9b31m"},
        {"trailing line breaks are dropped", "done\n\n", "done"},
    };
    for (const auto& c : cases) {
        logMessage("t", c.text);
        EXPECT_EQ(lastLine(), "t: " + c.kept) << c.name;
        logLine("%s", c.text.c_str());
        if (c.text.find('\0') == std::string::npos) {
            EXPECT_EQ(lastLine(), c.kept) << c.name << " (logLine)";
        }
    }
}

TEST_F(LogTest, AHugeLineIsCutAndSaysHowMuchWasLeftOut) {
    const std::string name(100 * 1024, 'n');
    logLine("host: unknown method %s", name.c_str());
    const std::string& line = lastLine();
    EXPECT_LT(line.size(), 4200u);
    EXPECT_EQ(line.rfind("host: unknown method nnnn", 0), 0u);
    EXPECT_NE(line.find("more bytes)"), std::string::npos) << line.substr(line.size() - 40);
    // Escapes count towards the cap: a name of control bytes is cut as well.
    logLine("%s", std::string(100 * 1024, '\x1b').c_str());
    EXPECT_LT(lastLine().size(), 4200u);
}

}  // namespace
}  // namespace lumi
