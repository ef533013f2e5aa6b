/*
 * Runs FileUtils against a small pack of real files that SetUp builds afresh in a scratch
 * directory for each test. A lookup turns a bare name or a path relative to the pack into a full
 * path, and an empty string stands for a name that was not found or was refused. The tests then
 * compare the results with the traces a lookup or read leaves behind: the list of missing names,
 * the read count of a file and the log lines. The log is shared by the whole process, so it is
 * cleared before lines are counted.
 */
#include "engine/storage/FileUtils.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "storage/ScratchDir.hpp"

namespace lumi {
namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setEchoToStderr(false);
        logging::clear();
        // The pack sits one level down so that names can try to climb out of it.
        root.write("secret.txt", "outside the pack");
        root.write("pack/Other button.mp3", "tap");
        // The space before the extension here and the double space in the next name are
        // deliberate: the lookup test asks for both names with a space dropped and expects no
        // match.
        root.write("pack/sounds/LET'S PUT THE PROSTESIS INTO THE NOSE TRILL WITH THE HELP OF TONGS .mp3", "voice");
        root.write("pack/sounds/TAP ON THE GLASSE  AND TAKE IT OFF.mp3", "two spaces");
        root.write("pack/images/a..b.png", "dots inside a name");
        // The deeper Girl.atlas is written before the shallower one, so taking whichever was
        // created first would pick the wrong file.
        root.write("pack/images/deep/Girl.atlas", "deep copy");
        root.write("pack/skeletons/Girl.atlas", "shallow copy");
        root.write("pack/skeletons/Girl.json", "{}");
        // Set after all the writes, so the files above are found whether the pack is listed now or
        // at the first lookup.
        files.setAssetsDirectory(root.file("pack"));
    }
    // The echo switch outlives the fixture, so it is turned on again for whichever test runs next.
    void TearDown() override { logging::setEchoToStderr(true); }

    std::string pack(std::string_view rel) const { return root.file("pack/" + std::string(rel)); }

    // Declared before files, hence destroyed after it: the directory object outlives the FileUtils
    // that points into it.
    test::ScratchDir root;
    FileUtils files;
};

TEST_F(FileUtilsTest, FindsContentFilesByTheirExactNamesAnywhereInThePack) {
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"Other button.mp3", pack("Other button.mp3")},
        {"LET'S PUT THE PROSTESIS INTO THE NOSE TRILL WITH THE HELP OF TONGS .mp3",
         pack("sounds/LET'S PUT THE PROSTESIS INTO THE NOSE TRILL WITH THE HELP OF TONGS .mp3")},
        {"TAP ON THE GLASSE  AND TAKE IT OFF.mp3", pack("sounds/TAP ON THE GLASSE  AND TAKE IT OFF.mp3")},
        {"sounds/TAP ON THE GLASSE  AND TAKE IT OFF.mp3", pack("sounds/TAP ON THE GLASSE  AND TAKE IT OFF.mp3")},
        {"a..b.png", pack("images/a..b.png")},
        // One name in two folders: the shallower file, whatever order the directory lists them in.
        {"Girl.atlas", pack("skeletons/Girl.atlas")},
        {"images/deep/Girl.atlas", pack("images/deep/Girl.atlas")},
        // Spelling counts: one space, other case, a missing trailing space.
        {"TAP ON THE GLASSE AND TAKE IT OFF.mp3", ""},
        {"other button.mp3", ""},
        {"LET'S PUT THE PROSTESIS INTO THE NOSE TRILL WITH THE HELP OF TONGS.mp3", ""},
        {"sounds/Other button.mp3", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << c.name;
    // The clash between the two copies is reported, not settled silently, and gives one line only.
    EXPECT_EQ(test::countLogLines("\"Girl.atlas\" exists as"), 1);
}

TEST_F(FileUtilsTest, AMissingNameIsLoggedOnceAndRecordedInOrder) {
    // Five lookups of two names: the repeats must add neither a log line nor a list entry, and the
    // list keeps the order of first request.
    for (const char* name : {"p1_cotton2.png", "Shower.mp3", "p1_cotton2.png", "Shower.mp3", "p1_cotton2.png"})
        EXPECT_EQ(files.fullPathForFilename(name), "");
    EXPECT_EQ(files.getMissingAssets(), (std::vector<std::string>{"p1_cotton2.png", "Shower.mp3"}));
    EXPECT_EQ(test::countLogLines("files: missing asset \"p1_cotton2.png\""), 1);
    EXPECT_EQ(test::countLogLines("files: missing asset \"Shower.mp3\""), 1);

    // Quiet checks neither log nor record; reads do both, once.
    EXPECT_FALSE(files.fileExists("quiet.png"));
    EXPECT_FALSE(files.readFile("read.png"));
    // Second read of the same absent name through the other read method; both share one record, so
    // the counts below stay at one.
    EXPECT_FALSE(files.readTextFile("read.png"));
    EXPECT_EQ(files.getMissingAssets(), (std::vector<std::string>{"p1_cotton2.png", "Shower.mp3", "read.png"}));
    EXPECT_EQ(test::countLogLines("quiet.png"), 0);
    EXPECT_EQ(test::countLogLines("read.png"), 1);

    files.resetRecords();
    EXPECT_TRUE(files.getMissingAssets().empty());
}

TEST_F(FileUtilsTest, NamesThatLeaveThePackAreRefused) {
    const std::string outside = root.file("secret.txt");
    // Covers climbing at the start, climbing after a valid folder, the parent itself, a path that
    // resolves to the pack's own root, and absolute paths. The array holds a pointer into outside,
    // which must stay alive and unchanged while it is used.
    const char* names[] = {"../secret.txt", "sounds/../../secret.txt", "..",
                           "images/..",     outside.c_str(),           "/etc/passwd"};
    for (const char* name : names) {
        logging::clear();
        EXPECT_EQ(files.fullPathForFilename(name), "") << name;
        // With the prefix, "../secret.txt" becomes "sounds/../secret.txt", which stays within the
        // pack but names no file there. The single log line expected next must come from the
        // lookup above, so this check has to be silent.
        EXPECT_FALSE(files.fileExists(std::string("sounds/") + name)) << name;
        EXPECT_EQ(test::countLogLines("refused a file name that leaves the assets directory"), 1) << name;
    }
    auto missing = files.getMissingAssets();
    // Clearing the log leaves the missing list alone, so it has grown by one entry for each
    // refused name.
    EXPECT_EQ(missing.size(), std::size(names));
    EXPECT_EQ(missing.front(), "../secret.txt");
    // Reading by a relative name goes through the same lookup.
    EXPECT_FALSE(files.readFile("../secret.txt"));
    EXPECT_FALSE(files.readFile("sounds/../../secret.txt"));
}

TEST_F(FileUtilsTest, ReadsCountEveryLoadOfAFile) {
    auto bytes = files.readFile("Girl.json");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "{}");
    EXPECT_EQ(files.readTextFile("skeletons/Girl.json"), "{}");
    EXPECT_EQ(files.readTextFile(pack("skeletons/Girl.json")), "{}");  // absolute paths are read as they are
    // The file was read by bare name, by relative path and by absolute path. A count of 3 shows
    // that reads are tallied per resolved file, not per spelling.
    EXPECT_EQ(files.getReadCount("Girl.json"), 3);
    EXPECT_EQ(files.getReadCount(pack("skeletons/Girl.json")), 3);
    EXPECT_EQ(files.getReadCount("Girl.atlas"), 0);

    // A folder or an absent absolute path is no file.
    EXPECT_FALSE(files.readFile(pack("sounds")));
    EXPECT_FALSE(files.readFile(root.file("nothing here")));
    // One line for the folder and one for the absent path.
    EXPECT_EQ(test::countLogLines("files: no file at"), 2);
    EXPECT_TRUE(files.fileExists(pack("skeletons/Girl.json")));
    EXPECT_FALSE(files.fileExists(pack("sounds")));
    EXPECT_TRUE(files.readFile("Other button.mp3"));
    EXPECT_EQ(files.getReadCount("Other button.mp3"), 1);
}

TEST_F(FileUtilsTest, FilesAddedLaterAreFoundAfterARescan) {
    // Finding this file means looking into subfolders, so the pack has been listed before the new
    // files appear.
    EXPECT_EQ(files.fullPathForFilename("Girl.atlas"), pack("skeletons/Girl.atlas"));
    root.write("pack/late.png", "top level: found directly");
    root.write("pack/images/later.png", "in a folder: needs a rescan");
    EXPECT_TRUE(files.fileExists("late.png"));
    EXPECT_FALSE(files.fileExists("later.png"));
    files.refreshAssetIndex();
    // The same name has just failed, so the rescan must also override any miss remembered from
    // that check.
    EXPECT_TRUE(files.fileExists("later.png"));
}

TEST_F(FileUtilsTest, DirectoriesAreKeptWithATrailingSlash) {
    files.setWritablePath("/home/someone/.local/share/tobrenza/lumivessa");
    EXPECT_EQ(files.getWritablePath(), "/home/someone/.local/share/tobrenza/lumivessa/");
    // A slash that is already there must not be doubled, because callers append file names
    // directly, as the next line does.
    files.setWritablePath("/data/");
    EXPECT_EQ(files.getWritablePath() + "Image_Save.png", "/data/Image_Save.png");
    EXPECT_EQ(files.getAssetsDirectory(), root.file("pack") + "/");

    // A relative pack (the game's default) is held from the current directory, so the full paths it
    // hands out can be read back as paths.
    FileUtils relative;
    relative.setAssetsDirectory(std::filesystem::relative(root.file("pack")).string());
    EXPECT_EQ(relative.getAssetsDirectory(), root.file("pack") + "/");
    std::string full = relative.fullPathForFilename("Other button.mp3");
    EXPECT_EQ(full, pack("Other button.mp3"));
    EXPECT_TRUE(relative.readFile(full));
    EXPECT_TRUE(relative.getMissingAssets().empty());

    // With no directory set, a lookup fails with an empty string and a log line of its own.
    FileUtils none;
    EXPECT_EQ(none.fullPathForFilename("Other button.mp3"), "");
    EXPECT_EQ(test::countLogLines("no assets directory set"), 1);
}

}  // namespace
}  // namespace lumi
