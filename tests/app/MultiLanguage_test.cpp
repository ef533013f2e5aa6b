/*
 * Writes small MultiLanguage.plist tables into temporary folders and looks keys up through
 * VukMultiLanguageString. A look-up gives the array element with index 13, or the key itself when
 * there is no such string. The asset folder and the settings store are process-wide, so each test
 * that depends on them sets its own folder, refreshes the asset index or drops the store before
 * looking anything up.
 */
#include "app/MultiLanguage.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app/GameGlobals.hpp"
#include "engine/storage/FileUtils.hpp"
#include "engine/storage/UserDefault.hpp"
#include "support/GameRunner.hpp"

namespace {

// Numbers the strings from 0, so the digits in a result tell which element was picked: "t13" is
// the fourteenth.
std::string strings(int n, const char* prefix) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<string>" + std::string(prefix) + std::to_string(i) + "</string>";
    return s;
}
std::string array(int n, const char* prefix) { return "<array>" + strings(n, prefix) + "</array>"; }

TEST(MultiLanguage, ElementThirteenOrTheKeyItself) {
    std::string dir = lumi::test::makeTempDirectory("lumi_text");
    // The stream is a temporary: it closes at the end of the statement, so the table is fully on
    // disk before the first look-up. "exact" has 14 elements and just reaches index 13; "short"
    // ends at s12 and gives its key. "number" does have an element 13, but it is an integer, which
    // is refused like a missing one.
    std::ofstream(dir + "/MultiLanguage.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        << "<key>phase 1</key>" << array(55, "t") << "<key>short</key>" << array(13, "s") << "<key>exact</key>"
        << array(14, "e") << "<key>word</key><string>not an array</string>"
        << "<key>number</key><array>" << strings(13, "n") << "<integer>5</integer></array>"
        << "</dict></plist>";
    lumi::FileUtils::getInstance()->setAssetsDirectory(dir);
    lumi::FileUtils::getInstance()->refreshAssetIndex();
    lumi::UserDefault::destroyInstance();
    struct Case {
        const char* key;
        std::string text;
    } cases[] = {
        {"phase 1", "t13"}, {"exact", "e13"},     {"short", "short"},
        {"word", "word"},   {"number", "number"}, {"missing key", "missing key"},
    };
    for (const auto& c : cases) EXPECT_EQ(VukMultiLanguageString(c.key), c.text) << c.key;
}

TEST(MultiLanguage, AStoredChoiceSetsTheLanguageNumberButNotTheColumn) {
    lumi::FileUtils::getInstance()->setAssetsDirectory(lumi::test::assetsDirectory());
    lumi::FileUtils::getInstance()->refreshAssetIndex();
    lumi::UserDefault::destroyInstance();
    lumi::UserDefault::getInstance()->setBoolForKey("IsLocalAppLanguage", true);
    lumi::UserDefault::getInstance()->setIntegerForKey("MyMultiLanguageID", 2);
    std::string english = VukMultiLanguageString("phase 1");
    // The look-up above is what copies the stored choice into the global, so this check has to
    // come after it.
    EXPECT_EQ(LanguageID, 2);
    EXPECT_NE(english, "phase 1");  // the content pack's table has the key
    lumi::UserDefault::destroyInstance();
    // LanguageID is a global and would stay 2 for later tests in the same process.
    game::resetGlobals();
}

TEST(MultiLanguage, TheTableIsReadOnceAndAgainWhenItsFileChanges) {
    std::string dir = lumi::test::makeTempDirectory("lumi_text_cache");
    auto writeTable = [&](const char* prefix) {
        std::ofstream(dir + "/MultiLanguage.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            << "<key>phase 1</key>" << array(14, prefix) << "</dict></plist>";
    };
    writeTable("old");
    lumi::FileUtils* files = lumi::FileUtils::getInstance();
    files->setAssetsDirectory(dir);
    files->refreshAssetIndex();
    lumi::UserDefault::destroyInstance();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(VukMultiLanguageString("phase 1"), "old13");
    // Five look-ups, one read: the parsed table is kept between calls.
    EXPECT_EQ(files->getReadCount("MultiLanguage.plist"), 1);

    // The asset index is not refreshed after this, so the look-up itself must notice the change.
    // Fourteen strings, each two characters longer, make the file 28 bytes larger, which shows
    // even if both writes get the same time stamp.
    writeTable("newer");  // another size, another time
    EXPECT_EQ(VukMultiLanguageString("phase 1"), "newer13");
    EXPECT_EQ(files->getReadCount("MultiLanguage.plist"), 2);

    std::ofstream(dir + "/MultiLanguage.plist") << "<plist";  // damaged: the key again, not the old text
    EXPECT_EQ(VukMultiLanguageString("phase 1"), "phase 1");
    // ... and, while it stays as it is, not read again at every look-up.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(VukMultiLanguageString("phase 1"), "phase 1");
    // The third read is the damaged file. The five look-ups after it add none, so a failed parse
    // is remembered just like a good one.
    EXPECT_EQ(files->getReadCount("MultiLanguage.plist"), 3);
    writeTable("mended");
    EXPECT_EQ(VukMultiLanguageString("phase 1"), "mended13");
    EXPECT_EQ(files->getReadCount("MultiLanguage.plist"), 4);
    lumi::UserDefault::destroyInstance();
}

TEST(MultiLanguage, NoTableGivesTheKey) {
    lumi::FileUtils::getInstance()->setAssetsDirectory(lumi::test::makeTempDirectory("lumi_notext"));
    lumi::FileUtils::getInstance()->refreshAssetIndex();
    // A missing file is handled like a missing key, so callers get a text to show in either case.
    EXPECT_EQ(VukMultiLanguageString("select view"), "select view");
}

}  // namespace
