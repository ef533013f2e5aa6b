/*
 * Exercises the settings store against real files: values are set, flushed, and then read through
 * a second store on the same path, so a check sees the disk and not the first store's memory.
 * Failures come from a fault hook that is called with each stage of a save and returns an errno
 * value, or 0 to let the stage proceed; damaged files are written by hand before a store is
 * opened. What the store reports is checked through its return values, the directory listing and
 * the shared log. Two tests fork, because the sweep of temporary files depends on which processes
 * are alive.
 */
#include "engine/storage/UserDefault.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/storage/FileUtils.hpp"
#include "storage/ScratchDir.hpp"

namespace lumi {
namespace {

using Stage = UserDefault::FlushStage;

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the whole process, so it is emptied here; otherwise the exact line
        // counts in the tests would include lines from an earlier test.
        logging::setEchoToStderr(false);
        logging::clear();
    }
    void TearDown() override { logging::setEchoToStderr(true); }

    std::string storePath() const { return dir.file(UserDefault::kFileName); }

    // A store on disk holding one integer, written by a previous run.
    void writeOldStore() {
        // This opens whatever is already at the path, so other keys stay in the file and oldBytes
        // can differ between calls. Compare against oldBytes only after the latest call.
        UserDefault old(storePath());
        old.setIntegerForKey("SpineIndex", 7);
        ASSERT_TRUE(old.flush());
        oldBytes = dir.read(UserDefault::kFileName);
    }

    test::ScratchDir dir;
    std::string oldBytes;
};

TEST_F(UserDefaultTest, AllFourTypesSurviveARestart) {
    // None of these is a short exact decimal, and the third is the smallest normal float, so a
    // writer that drops digits changes at least one of them.
    const float kFloats[] = {0.1f, -123456.79f, std::numeric_limits<float>::min(), 3.4e38f, 1.0f / 3.0f};
    {
        UserDefault store(storePath());
        store.setBoolForKey("IsLocalAppLanguage", true);
        store.setBoolForKey("isAdColonyAdAvailable", false);
        store.setIntegerForKey("MyMultiLanguageID", 19);
        store.setIntegerForKey("min", std::numeric_limits<std::int32_t>::min());
        store.setIntegerForKey("max", std::numeric_limits<std::int32_t>::max());
        for (int i = 0; i < 5; ++i) store.setFloatForKey("f" + std::to_string(i), kFloats[i]);
        store.setStringForKey("1000", "Girl.atlas");
        // The key holds markup characters, a CDATA terminator and non-ASCII letters, and the value
        // has an apostrophe and two spaces in a row. Escaping and whitespace both have to survive
        // the file.
        store.setStringForKey("odd <&> ]]> ünï", "LET'S PUT THE PROSTESIS INTO THE NOSE TRILL  .mp3");
        store.setStringForKey("empty", "");
        ASSERT_TRUE(store.flush());
    }
    // Searching backwards from position 0 can match only at the start, so 0 means the file begins
    // with the XML declaration.
    EXPECT_EQ(dir.read(UserDefault::kFileName).rfind("<?xml", 0), 0u);

    UserDefault store(storePath());
    EXPECT_TRUE(store.getBoolForKey("IsLocalAppLanguage"));
    // The fallback is the opposite of the stored value, so a lost key cannot pass as false. The
    // 99.0f and "fallback" arguments below serve the same purpose.
    EXPECT_FALSE(store.getBoolForKey("isAdColonyAdAvailable", true));
    EXPECT_EQ(store.getIntegerForKey("MyMultiLanguageID"), 19);
    EXPECT_EQ(store.getIntegerForKey("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.getIntegerForKey("max"), std::numeric_limits<std::int32_t>::max());
    for (int i = 0; i < 5; ++i) {
        float got = store.getFloatForKey("f" + std::to_string(i), 99.0f);
        // Comparing bytes demands the identical float, with no tolerance for a last digit that was
        // rounded differently.
        EXPECT_EQ(std::memcmp(&got, &kFloats[i], sizeof got), 0) << "float " << i << " read back as " << got;
    }
    EXPECT_EQ(store.getStringForKey("1000"), "Girl.atlas");
    EXPECT_EQ(store.getStringForKey("odd <&> ]]> ünï"), "LET'S PUT THE PROSTESIS INTO THE NOSE TRILL  .mp3");
    EXPECT_TRUE(store.contains("empty"));
    EXPECT_EQ(store.getStringForKey("empty", "fallback"), "");

    // The dump sees the values with their types.
    const auto& all = store.allValues();
    // Two booleans, three integers, five floats and three strings make 13; the empty string counts
    // as an entry.
    EXPECT_EQ(all.size(), 13u);
    EXPECT_EQ(all.at("IsLocalAppLanguage"), UserDefault::Value(true));
    EXPECT_EQ(all.at("MyMultiLanguageID"), UserDefault::Value(std::int32_t{19}));
    EXPECT_EQ(all.at("f0"), UserDefault::Value(0.1f));
    EXPECT_EQ(all.at("1000"), UserDefault::Value(std::string("Girl.atlas")));
}

TEST_F(UserDefaultTest, MissingKeysAndOtherTypesReadAsTheFallback) {
    UserDefault store(storePath());
    store.setIntegerForKey("int", 7);
    store.setFloatForKey("float", 2.75f);
    store.setBoolForKey("bool", true);
    // The text looks like a number on purpose: reading it as an integer must still give the
    // fallback, not 12.
    store.setStringForKey("string", "12");

    EXPECT_FALSE(store.getBoolForKey("never written"));
    EXPECT_EQ(store.getIntegerForKey("never written"), 0);
    EXPECT_EQ(store.getFloatForKey("never written"), 0.0f);
    EXPECT_EQ(store.getStringForKey("never written"), "");
    EXPECT_EQ(store.getIntegerForKey("never written", 1000), 1000);

    // Numbers convert among themselves; strings and numbers do not mix.
    EXPECT_EQ(store.getFloatForKey("int"), 7.0f);
    // Conversion cuts off the fraction: 2.75 gives 2, where rounding would give 3.
    EXPECT_EQ(store.getIntegerForKey("float"), 2);
    EXPECT_EQ(store.getIntegerForKey("bool"), 1);
    EXPECT_TRUE(store.getBoolForKey("int"));
    EXPECT_EQ(store.getIntegerForKey("string", -1), -1);
    EXPECT_EQ(store.getStringForKey("int", "none"), "none");

    // Writing another type replaces the old one.
    store.setStringForKey("int", "now text");
    EXPECT_EQ(store.getIntegerForKey("int", -1), -1);
    EXPECT_EQ(store.getStringForKey("int"), "now text");
}

// Each stage up to and including the rename is made to fail in turn. Until the rename succeeds,
// the old file must stay byte for byte the same and the temporary file must be gone, while the
// store keeps its new values in memory and remains dirty for the next flush.
TEST_F(UserDefaultTest, AFailedFlushLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        Stage stage;
        int error;
    } cases[] = {
        {Stage::Open, EACCES}, {Stage::Write, ENOSPC}, {Stage::Sync, EIO},
        {Stage::Close, EIO},   {Stage::Rename, EXDEV},
    };
    writeOldStore();
    for (const auto& c : cases) {
        std::string stage = detail::writeStageName(c.stage);
        logging::clear();
        UserDefault store(storePath());
        // The hook refers to the loop's current case, and it is removed again below before the
        // retry.
        store.setFlushFaultHook([&](Stage s) { return s == c.stage ? c.error : 0; });
        store.setIntegerForKey("SpineIndex", 8);
        store.setStringForKey("1000", "doctor.atlas");

        EXPECT_FALSE(store.flush()) << stage;
        EXPECT_EQ(dir.read(UserDefault::kFileName), oldBytes) << stage;
        // Comparing the full listing, not just looking for the settings file, is what shows that
        // no temporary file stayed behind.
        EXPECT_EQ(dir.list(), std::vector<std::string>{UserDefault::kFileName}) << stage;
        EXPECT_EQ(test::countLogLines("storage: could not save settings"), 1) << stage;
        EXPECT_EQ(test::countLogLines(stage + " failed: " + std::strerror(c.error)), 1) << stage;
        // The game goes on with the new values, and the next flush that works writes them.
        EXPECT_EQ(store.getIntegerForKey("SpineIndex"), 8) << stage;
        store.setFlushFaultHook(nullptr);
        EXPECT_TRUE(store.flush()) << stage;
        EXPECT_EQ(UserDefault(storePath()).getIntegerForKey("SpineIndex"), 8) << stage;
        // The successful retry left SpineIndex at 8 on disk. This puts 7 back and takes new
        // oldBytes, which from now on also contain the key 1000.
        writeOldStore();
    }
}

// The directory sync comes after the rename, so this failure differs from the ones above: flush
// reports false because the change may not be durable, yet the new file is already in place and a
// fresh store reads 9.
TEST_F(UserDefaultTest, AFailedDirectorySyncStillReplacedTheFile) {
    writeOldStore();
    UserDefault store(storePath());
    store.setFlushFaultHook([](Stage s) { return s == Stage::SyncDir ? EIO : 0; });
    store.setIntegerForKey("SpineIndex", 9);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(test::countLogLines("syncing the directory failed"), 1);
    EXPECT_EQ(dir.list(), std::vector<std::string>{UserDefault::kFileName});
    EXPECT_EQ(UserDefault(storePath()).getIntegerForKey("SpineIndex"), 9);
}

TEST_F(UserDefaultTest, FlushWritesOnlyWhenSomethingChanged) {
    writeOldStore();
    UserDefault store(storePath());
    // The hook always returns 0, so it disturbs nothing; counting Open stages counts the attempts
    // to write a file.
    int opens = 0;
    store.setFlushFaultHook([&](Stage s) {
        if (s == Stage::Open) ++opens;
        return 0;
    });
    EXPECT_TRUE(store.flush());
    store.setIntegerForKey("SpineIndex", 7);  // the value it already has
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(opens, 0);
    store.setIntegerForKey("SpineIndex", 1);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(opens, 1);
}

// A file that cannot be used must never be lost or stop the game. Its exact bytes go to a copy
// ending in .bad, the store starts with no values, and the next flush creates a valid file beside
// the copy.
TEST_F(UserDefaultTest, AnUnusableFileIsKeptAsideAndTheStoreStartsEmpty) {
    using namespace std::string_literals;
    writeOldStore();
    std::string valid = oldBytes;
    // The bytes are a std::string because one case contains zero bytes. Its literal needs the s
    // suffix: built from a plain char pointer, the string would end at the first zero and the case
    // would only test truncation.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", "\x01\x02 this is not xml at all \xff"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"empty file", ""},
        {"top level is an array",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        // A power cut can leave a run of zero bytes in a file.
        {"zero bytes inside a string",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>name</key><string>Zor\0\0odo</string></dict></plist>"s},
    };
    for (const auto& c : cases) {
        // A directory per case keeps the copy's name predictable; in a shared one the second case
        // would find .bad taken and get .bad.2.
        test::ScratchDir here;
        std::string path = here.file(UserDefault::kFileName);
        here.write(UserDefault::kFileName, c.bytes);
        logging::clear();

        UserDefault store(path);
        EXPECT_TRUE(store.allValues().empty()) << c.name;
        EXPECT_EQ(store.getIntegerForKey("SpineIndex", -1), -1) << c.name;
        EXPECT_EQ(store.getBadCopyPath(), path + ".bad") << c.name;
        EXPECT_EQ(here.read(std::string(UserDefault::kFileName) + ".bad"), c.bytes) << c.name;
        EXPECT_EQ(test::countLogLines("storage: settings file " + path + " is unusable"), 1) << c.name;

        // A fresh file replaces it; the copy stays.
        store.setIntegerForKey("SpineIndex", 1);
        EXPECT_TRUE(store.flush()) << c.name;
        EXPECT_EQ(UserDefault(path).getIntegerForKey("SpineIndex"), 1) << c.name;
        EXPECT_TRUE(here.exists(std::string(UserDefault::kFileName) + ".bad")) << c.name;
    }
}

// Tries every possible truncation, from an empty file to one missing only its last byte. The store
// may either load all four values or load none and keep the cut file aside; a partly filled store
// would silently lose settings.
TEST_F(UserDefaultTest, AFileCutAtAnyByteIsEitherWholeOrKeptAside) {
    {
        UserDefault store(storePath());
        store.setBoolForKey("IsAppOpenFirsTime_Spine", true);
        store.setIntegerForKey("SpineResetData", 1002);
        store.setFloatForKey("Scale_Ratio", 0.9f);
        store.setStringForKey("1001", "doctor.atlas");
        ASSERT_TRUE(store.flush());
    }
    const std::string full = dir.read(UserDefault::kFileName);
    int loadedWhole = 0;
    test::ScratchDir here;
    const std::string path = here.file(UserDefault::kFileName);
    for (size_t cut = 0; cut < full.size(); ++cut) {
        // Without this, copies from earlier rounds would push the new one to a numbered name and
        // the read of .bad below would return old bytes.
        std::filesystem::remove(path + ".bad");
        here.write(UserDefault::kFileName, full.substr(0, cut));
        UserDefault store(path);
        if (store.getBadCopyPath().empty()) {
            // Only a cut in the trailing markup may still read, and then nothing is missing.
            EXPECT_EQ(store.allValues().size(), 4u) << "cut at " << cut;
            ++loadedWhole;
        } else {
            EXPECT_TRUE(store.allValues().empty()) << "cut at " << cut;
            EXPECT_EQ(here.read(std::string(UserDefault::kFileName) + ".bad"), full.substr(0, cut));
        }
    }
    // Keeps the first branch from becoming the normal one: if 20 or more cuts loaded as whole
    // files, more than a short tail would be going unnoticed.
    EXPECT_LT(loadedWhole, 20);
}

// Opening a store is enough to set a broken file aside, with no flush needed. The first copy takes
// the plain .bad name and numbering starts at 2, so the earliest broken file, often the one worth
// recovering, keeps its contents.
TEST_F(UserDefaultTest, OlderBadCopiesAreNotOverwritten) {
    dir.write(UserDefault::kFileName, "first broken file");
    { UserDefault store(storePath()); }
    dir.write(UserDefault::kFileName, "second broken file");
    UserDefault store(storePath());
    EXPECT_EQ(store.getBadCopyPath(), storePath() + ".bad.2");
    EXPECT_EQ(dir.read("UserDefault.plist.bad"), "first broken file");
    EXPECT_EQ(dir.read("UserDefault.plist.bad.2"), "second broken file");
}

// One bad entry does not condemn the file: the real value still loads and no .bad copy is made.
// 5000000000 exceeds the 32-bit maximum of 2147483647 and is clamped to it, while the array has no
// matching type and is dropped. Each of the two leaves one log line.
TEST_F(UserDefaultTest, ValuesOfOtherTypesAreDroppedAndOversizedIntegersClamped) {
    dir.write(UserDefault::kFileName, R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>SpineResetData</key><integer>5000000000</integer>
        <key>list</key><array><integer>1</integer></array>
        <key>Scale_Ratio</key><real>0.4</real>
    </dict></plist>)");
    UserDefault store(storePath());
    EXPECT_EQ(store.getIntegerForKey("SpineResetData"), std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(store.contains("list"));
    EXPECT_EQ(store.getFloatForKey("Scale_Ratio"), 0.4f);
    EXPECT_EQ(test::countLogLines("\"SpineResetData\" = 5000000000 does not fit 32 bits"), 1);
    EXPECT_EQ(test::countLogLines("\"list\" in"), 1);
    EXPECT_EQ(store.getBadCopyPath(), "");
    // The dropped entry is gone from the next file.
    EXPECT_TRUE(store.flush());
    // No setter ran before the flush, so the array can only have disappeared if loading the file
    // had already marked the store as changed.
    EXPECT_EQ(dir.read(UserDefault::kFileName).find("<array>"), std::string::npos);
}

TEST_F(UserDefaultTest, AnUnwritableDirectoryKeepsTheGameRunningInMemory) {
    // A regular file stands where a directory is needed, so creating the settings file below it
    // fails for every user, root included.
    dir.write("blocker", "a file where the data directory should be");
    std::string path = dir.file("blocker/UserDefault.plist");
    UserDefault store(path);
    store.setFloatForKey("Scale_Ratio", 1.0f);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());  // still dirty: every write-through tries again
    EXPECT_EQ(test::countLogLines("storage: could not save settings to " + path), 2);
    EXPECT_EQ(store.getFloatForKey("Scale_Ratio"), 1.0f);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"blocker"});

    if (::geteuid() == 0) return;  // permissions do not stop root
    writeOldStore();
    // Mode 0500 lets the directory be listed and entered but refuses new files, so the save cannot
    // create its temporary file. Write permission is restored right after the flush because
    // removing the scratch directory needs it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    UserDefault readOnly(storePath());
    readOnly.setIntegerForKey("SpineIndex", 2);
    EXPECT_FALSE(readOnly.flush());
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(dir.read(UserDefault::kFileName), oldBytes);
}

TEST_F(UserDefaultTest, LeftoverTemporaryFilesAreRemovedOnOpen) {
    writeOldStore();
    // This name has six characters after the dash and no process id. It is swept although it was
    // written a moment ago, while the seven-character name below is left alone.
    dir.write("UserDefault.plist.tmp-a1B2c3", "half a file from a crash");
    dir.write("UserDefault.plist.tmp-notours", "not a name the store makes");
    UserDefault store(storePath());
    EXPECT_EQ(store.getIntegerForKey("SpineIndex"), 7);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"UserDefault.plist", "UserDefault.plist.tmp-notours"}));
}

// A temporary file is swept only when its writer (the process id in its name) has gone, or it is old:
// another copy of the game may be in the middle of its own save.
TEST_F(UserDefaultTest, OnlyTemporaryFilesOfWritersThatAreGoneOrOldAreSwept) {
    namespace fs = std::filesystem;
    // The child exits at once, and waitpid then reaps it. Without the wait it would remain as a
    // zombie whose process id still exists, and its file would seem to have a living writer. _exit
    // skips the cleanup that belongs to the parent.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string live = std::to_string(::getppid());  // the test runner: running all along
    // The cases separate the two conditions: a recent file of a live process stays, a recent file
    // of a dead one goes, and a file aged two hours goes even though its process lives. The last
    // name has no numeric process id, so even its age does not get it removed.
    struct Case {
        std::string name;
        bool old;
        bool swept;
    } cases[] = {
        {"UserDefault.plist.tmp-" + live + "-Ab12Cd", false, false},
        {"UserDefault.plist.tmp-" + std::to_string(dead) + "-Ab12Cd", false, true},
        {"UserDefault.plist.tmp-" + live + "-Xy98Zw", true, true},
        {"UserDefault.plist.tmp-x1-Ab12Cd", true, false},  // not a name the store makes
    };
    writeOldStore();
    for (const auto& c : cases) {
        dir.write(c.name, "a save in progress");
        if (c.old) fs::last_write_time(dir.file(c.name), fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    UserDefault store(storePath());
    EXPECT_EQ(store.getIntegerForKey("SpineIndex"), 7);
    for (const auto& c : cases) EXPECT_EQ(dir.exists(c.name), !c.swept) << c.name;
}

// Two copies of the game on one data directory: the second one starting while the first is between
// writing its temporary file and renaming it must not take the first one's save away.
TEST_F(UserDefaultTest, ASecondProcessStartingMidSaveLeavesTheFirstOnesSave) {
    writeOldStore();
    // The child writes to atRename when its temporary file is complete, and the parent writes to
    // goOn to let it continue. This fixes the order of events without any sleeping.
    int atRename[2], goOn[2];
    ASSERT_EQ(::pipe(atRename), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The child must end through _exit. Returning from here would run the fixture's destructor,
    // which deletes the directory the parent is using, and would go on to run the remaining tests
    // a second time.
    if (writer == 0) {
        UserDefault first(storePath());
        first.setStringForKey("saved by", "the first copy");
        // The read blocks inside the hook, which holds the save just before its rename for as long
        // as the parent needs.
        first.setFlushFaultHook([&](Stage stage) {
            if (stage == Stage::Rename) {
                char c = 'r';
                (void)!::write(atRename[1], &c, 1);
                (void)!::read(goOn[0], &c, 1);
            }
            return 0;
        });
        ::_exit(first.flush() ? 0 : 1);
    }
    char c = 0;
    // Blocks until the child has reached the rename, so the second store is sure to find the
    // temporary file on disk.
    ASSERT_EQ(::read(atRename[0], &c, 1), 1);
    {
        UserDefault second(storePath());  // opens the store, sweeping what it thinks is left over
        // The rename has not happened yet, so the old value is still the right answer.
        EXPECT_EQ(second.getIntegerForKey("SpineIndex"), 7);
    }
    ASSERT_EQ(::write(goOn[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first copy's save failed";
    for (int fd : {atRename[0], atRename[1], goOn[0], goOn[1]}) ::close(fd);
    UserDefault after(storePath());
    EXPECT_EQ(after.getStringForKey("saved by"), "the first copy");
}

// In this mode flush only marks the changes for writing and returns true; writePendingChanges does
// the single write. The last of the 100 rounds has i = 99, which is odd, so 0.61 is the value that
// reaches the file.
TEST_F(UserDefaultTest, CoalescedFlushesWriteOnceWhenThePendingChangesAreWritten) {
    writeOldStore();
    UserDefault store(storePath());
    store.setCoalescedWrites(true);
    const int before = store.getWriteCount();
    for (int i = 0; i < 100; ++i) {
        store.setFloatForKey("Scale_Ratio", i % 2 ? 0.61f : 0.41f);
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(dir.read(UserDefault::kFileName), oldBytes) << "nothing written before the end of the frame";
    EXPECT_TRUE(store.writePendingChanges());
    EXPECT_EQ(store.getWriteCount(), before + 1);
    EXPECT_FLOAT_EQ(UserDefault(storePath()).getFloatForKey("Scale_Ratio"), 0.61f);
    EXPECT_TRUE(store.writePendingChanges());  // nothing marked: nothing written
    EXPECT_EQ(store.getWriteCount(), before + 1);

    // A failed write is reported by the next flush, and tried again at the next frame's end.
    store.setFlushFaultHook([](Stage s) { return s == Stage::Sync ? EIO : 0; });
    store.setIntegerForKey("SpineIndex", 9);
    // The result is ignored because this call only marks the change. The failure happens in
    // writePendingChanges, and the flush after it is the one that passes it on.
    store.flush();
    EXPECT_FALSE(store.writePendingChanges());
    EXPECT_FALSE(store.flush());
    store.setFlushFaultHook(nullptr);
    EXPECT_TRUE(store.writePendingChanges());
    EXPECT_EQ(UserDefault(storePath()).getIntegerForKey("SpineIndex"), 9);
}

// The browser build copies the file to the browser's storage from this hook: it must see every new file
// once it is in place, and nothing else.
TEST_F(UserDefaultTest, TheAfterWriteHookSeesEveryWrittenFileOnceAndNoFailedOne) {
    writeOldStore();
    UserDefault store(storePath());
    std::vector<int> seen;  // SpineIndex as the file holds it when the hook runs
    // Opening another store on the path inside the hook reads the file itself, so a hook that ran
    // before the rename would record the old value.
    store.setAfterWriteHook([&] { seen.push_back(UserDefault(storePath()).getIntegerForKey("SpineIndex")); });
    store.setIntegerForKey("SpineIndex", 8);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.flush());  // nothing changed: no write, no hook
    store.setFlushFaultHook([](Stage s) { return s == Stage::Write ? ENOSPC : 0; });
    store.setIntegerForKey("SpineIndex", 9);
    EXPECT_FALSE(store.flush());
    store.setFlushFaultHook(nullptr);
    EXPECT_TRUE(store.flush());
    // Four flushes give two entries: the second had nothing to write and the third failed, so 9
    // appears only once the retry has put the file in place.
    EXPECT_EQ(seen, (std::vector<int>{8, 9}));
}

TEST_F(UserDefaultTest, TheSharedStoreLivesInTheWritableDirectory) {
    FileUtils::getInstance()->setWritablePath(dir.path());
    // The path is set first and any existing shared store dropped next, so that getInstance builds
    // a new one in the scratch directory.
    UserDefault::destroyInstance();
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getFilePath(), storePath());
    EXPECT_EQ(UserDefault::getInstance(), store);
    store->setBoolForKey("IsAppOpenFirsTime_Spine", true);
    EXPECT_TRUE(store->flush());
    UserDefault::destroyInstance();
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("IsAppOpenFirsTime_Spine"));
    UserDefault::destroyInstance();
    // Undoes the process-wide setting, because the directory it names is removed when this test
    // ends.
    FileUtils::getInstance()->setWritablePath("");
}

}  // namespace
}  // namespace lumi
