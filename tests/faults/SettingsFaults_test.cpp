// The settings file under attack, through the real game: damaged on disk, a directory that refuses writes, a
// full disk, and a writer killed in the middle of a save. The game must keep running on defaults (or the
// last good values) and must never leave a file that does not read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/storage/PlistValue.hpp"
#include "engine/storage/UserDefault.hpp"
#include "monkey/MonkeyRuns.hpp"
#include "support/GameRunner.hpp"

using lumi::UserDefault;
using lumi::monkey::hasSanitizerReport;
using lumi::monkey::readText;
using lumi::test::GameRun;
using lumi::test::GameRunOptions;
using lumi::test::makeTempDirectory;
using lumi::test::runGame;

namespace {

namespace fs = std::filesystem;

// A short play that saves: launch writes its bookkeeping, the squeeze writes Scale_Ratio.
const char* kSavingPlay = "frames 30\nhost ScaleMyView 40\nwait 1\ntap 538 203\nwait 2\n";

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The store file as the next launch would read it: a whole property list with a dictionary at its root.
bool readsBackWhole(const std::string& path) {
    auto root = lumi::parsePlistXml(readText(path));
    return root && root->isDict();
}

std::string storeOf(const std::string& dir) { return dir + "/" + UserDefault::kFileName; }

// The bytes a previous run left: a real store holding a few values.
std::string goodStoreBytes() {
    std::string dir = makeTempDirectory("lumi_store_src");
    {
        UserDefault old(storeOf(dir));
        old.setIntegerForKey("SpineIndex", 7);
        old.setFloatForKey("Scale_Ratio", 0.75f);
        old.setStringForKey("PlayerNote", "from the run before");
        EXPECT_TRUE(old.flush());
    }
    std::string bytes = readText(storeOf(dir));
    fs::remove_all(dir);
    return bytes;
}

void expectHealthyRun(const GameRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_FALSE(hasSanitizerReport(run.stderrText)) << run.stderrText;
    ASSERT_TRUE(run.dump.is_object());
    EXPECT_EQ(run.dump["frame"], 30 + 60 + 1 + 120) << "every frame of the play ran";
}

// A tmpfs of `kilobytes` mounted on a fresh directory (root only); unmounted when it goes.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes) : m_dir(makeTempDirectory("lumi_disk")) {
        std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", m_dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_dir.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    bool mounted() const { return m_mounted; }
    const std::string& path() const { return m_dir; }
    // Read-only from now on (the files already there stay readable).
    bool freeze() { return ::mount(nullptr, m_dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    // Fills the disk to the last byte.
    void fill() {
        std::ofstream filler(m_dir + "/filler", std::ios::binary);
        std::string block(1024, 'f');
        while (filler.write(block.data(), std::streamsize(block.size()))) filler.flush();
    }

private:
    std::string m_dir;
    bool m_mounted = false;
};

}  // namespace

TEST(SettingsFaults, ADamagedFileIsKeptAsideAndTheGameStartsFromDefaults) {
    const std::string good = goodStoreBytes();
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"cut before its closing tags", good.substr(0, good.rfind("</dict>"))},
        {"empty", ""},
        {"binary noise", std::string("\x00\xff\xfe<plist\x01\x02", 11) + std::string(300, '\x9c')},
        {"an array at the root",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array>"
         "</plist>"},
        // 1.3 MB of open arrays: deep enough to overflow the property-list reader's stack.
        {"nested 180,000 arrays deep",
         [] {
             std::string deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
             for (int i = 0; i < 180000; ++i) deep += "<array>";
             return deep;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameRunOptions options;
        options.dataDir = makeTempDirectory("lumi_data");
        std::ofstream(storeOf(options.dataDir), std::ios::binary) << c.bytes;

        GameRun run = runGame(kSavingPlay, options);
        expectHealthyRun(run);
        EXPECT_TRUE(run.logContains("is unusable")) << "a log line says the file was not used";
        // Defaults, not the damaged file's values, and the squeeze of this run saved over them.
        EXPECT_FALSE(run.dump["store"].contains("PlayerNote"));
        EXPECT_EQ(run.dump["store"]["SpineIndex"], 1);
        EXPECT_NEAR(run.dump["store"]["Scale_Ratio"].get<double>(), 0.41, 1e-4);

        EXPECT_TRUE(readsBackWhole(storeOf(options.dataDir)));
        // The damaged bytes are kept beside it, untouched, and nothing else is left behind.
        auto names = namesIn(options.dataDir);
        ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
        std::string copy = names[0] == UserDefault::kFileName ? names[1] : names[0];
        EXPECT_EQ(readText(options.dataDir + "/" + copy), c.bytes) << copy;
        UserDefault reopened(storeOf(options.dataDir));
        EXPECT_TRUE(reopened.getBadCopyPath().empty());
        EXPECT_NEAR(reopened.getFloatForKey("Scale_Ratio"), 0.41, 1e-4);
        fs::remove_all(options.dataDir);
    }
}

TEST(SettingsFaults, ADataDirectoryThatCannotBeMadeKeepsTheSettingsInMemory) {
    std::string dir = makeTempDirectory("lumi_blocked");
    std::ofstream(dir + "/blocker") << "a file where the data directory should be";
    GameRunOptions options;
    options.dataDir = dir + "/blocker/data";
    GameRun run = runGame(kSavingPlay, options);
    expectHealthyRun(run);
    EXPECT_TRUE(run.logContains("cannot create data directory"));
    EXPECT_NEAR(run.dump["store"]["Scale_Ratio"].get<double>(), 0.41, 1e-4) << "the game goes on with the value";
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"blocker"});
    fs::remove_all(dir);
}

TEST(SettingsFaults, AReadOnlyDirectoryLeavesTheOldFileAsItWas) {
    const std::string good = goodStoreBytes();
    SmallDisk disk(256);
    GameRunOptions options;
    if (disk.mounted()) {
        std::ofstream(storeOf(disk.path()), std::ios::binary) << good;
        ASSERT_TRUE(disk.freeze()) << "remounting read-only failed: " << std::strerror(errno);
        options.dataDir = disk.path();
    } else if (::geteuid() != 0) {
        options.dataDir = makeTempDirectory("lumi_ro");
        std::ofstream(storeOf(options.dataDir), std::ios::binary) << good;
        ASSERT_EQ(::chmod(options.dataDir.c_str(), 0500), 0);
    } else {
        GTEST_SKIP() << "root without tmpfs: permissions do not stop root (the unit tests fake the failure)";
    }
    GameRun run = runGame(kSavingPlay, options);
    expectHealthyRun(run);
    EXPECT_TRUE(run.logContains("could not save settings"));
    EXPECT_EQ(run.dump["store"]["PlayerNote"], "from the run before") << "the old values were read";
    EXPECT_NEAR(run.dump["store"]["Scale_Ratio"].get<double>(), 0.41, 1e-4) << "and this run's are kept in memory";
    EXPECT_EQ(readText(storeOf(options.dataDir)), good);
    EXPECT_EQ(namesIn(options.dataDir), std::vector<std::string>{UserDefault::kFileName});
    if (!disk.mounted()) {
        ::chmod(options.dataDir.c_str(), 0700);
        fs::remove_all(options.dataDir);
    }
}

TEST(SettingsFaults, AFullDiskLeavesTheOldFileAndNoHalfWrittenOne) {
    SmallDisk disk(64);
    if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs (the unit tests fake ENOSPC)";
    const std::string good = goodStoreBytes();
    std::ofstream(storeOf(disk.path()), std::ios::binary) << good;
    disk.fill();
    GameRunOptions options;
    options.dataDir = disk.path();
    GameRun run = runGame(kSavingPlay, options);
    expectHealthyRun(run);
    EXPECT_TRUE(run.logContains("could not save settings"));
    EXPECT_NEAR(run.dump["store"]["Scale_Ratio"].get<double>(), 0.41, 1e-4);
    EXPECT_EQ(readText(storeOf(disk.path())), good);
    EXPECT_EQ(namesIn(disk.path()), (std::vector<std::string>{UserDefault::kFileName, "filler"}));

    // Space again: the next run saves normally.
    fs::remove(disk.path() + "/filler");
    run = runGame(kSavingPlay, options);
    expectHealthyRun(run);
    EXPECT_FALSE(run.logContains("could not save settings"));
    EXPECT_TRUE(readsBackWhole(storeOf(disk.path())));
    EXPECT_NEAR(UserDefault(storeOf(disk.path())).getFloatForKey("Scale_Ratio"), 0.41, 1e-4);
}

// A child saves in a loop, telling the parent after each save; the parent kills it with SIGKILL after a
// different number of saves each round. Whatever the moment, the file is the old one or the new one.
TEST(SettingsFaults, AKillDuringASaveLeavesTheOldOrTheNewFile) {
    std::string dir = makeTempDirectory("lumi_kill");
    const std::string path = storeOf(dir);
    // A long value makes each save take a while, so kills land inside writes as well as between them.
    const std::string ballast(256 * 1024, 'b');
    std::mt19937 rng(4242);
    int saved = 0;  // the highest save the parent heard about
    for (int round = 0; round < 25; ++round) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const int wantSaves = std::uniform_int_distribution<int>(1, 6)(rng);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            lumi::logging::setEchoToStderr(false);
            UserDefault store(path);
            int n = store.getIntegerForKey("saves", 0);
            for (;;) {
                store.setIntegerForKey("saves", ++n);
                store.setStringForKey("ballast", ballast + std::to_string(n));
                if (!store.flush()) ::_exit(3);
                if (::write(progress[1], &n, sizeof n) != sizeof n) ::_exit(4);
            }
        }
        ::close(progress[1]);
        int n = 0;
        for (int heard = 0; heard < wantSaves; ++heard)
            ASSERT_EQ(::read(progress[0], &n, sizeof n), ssize_t(sizeof n)) << "the writer died on its own";
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        // At least the last reported save, at most one more (the one the kill interrupted).
        ASSERT_TRUE(readsBackWhole(path)) << "round " << round;
        UserDefault reopened(path);
        EXPECT_TRUE(reopened.getBadCopyPath().empty()) << "round " << round;
        int onDisk = reopened.getIntegerForKey("saves", -1);
        EXPECT_GE(onDisk, n) << "round " << round;
        EXPECT_LE(onDisk, n + 1) << "round " << round;
        EXPECT_EQ(reopened.getStringForKey("ballast"), ballast + std::to_string(onDisk)) << "round " << round;
        EXPECT_GT(onDisk, saved) << "round " << round;
        saved = onDisk;
        // Opening cleared any temporary file the kill left.
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{UserDefault::kFileName}) << "round " << round;
    }
    fs::remove_all(dir);
}
