/*
 * Checks reading property lists from XML, the forgiving accessors of PlistValue, and writing
 * values back out. Most tests wrap a short body with doc(), parse it and compare the tree with
 * expected values; a failed parse gives an empty result and one log line carrying the name passed
 * in. Very large inputs are generated with repeated() to show that nesting is limited while
 * harmless bulk is accepted. The last test goes through the shared FileUtils instance and has to
 * put its state back afterwards.
 */
#include "engine/storage/PlistValue.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/storage/FileUtils.hpp"
#include "storage/ScratchDir.hpp"

namespace lumi {
namespace {

// Binary mode keeps every byte as stored, including a NUL. A file that cannot be opened yields an
// empty string.
std::string fixture(std::string_view name) {
    std::ifstream in(std::string(LUMI_SOURCE_DIR "/tests/fixtures/storage/") + std::string(name),
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Adds 60 characters in front of the body, a length the truncation cases below depend on.
std::string doc(std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + std::string(body) + "</plist>";
}

std::string repeated(std::string_view piece, size_t times) {
    std::string out;
    // Some callers build more than a megabyte, so the space is taken once instead of growing step
    // by step.
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Arrays inside arrays, `levels` below the outermost one.
PlistValue nested(int levels) {
    // Starts from one empty array, so the result holds levels + 1 arrays: nested(256) equals 257
    // opening tags.
    PlistValue v{PlistValue::Array{}};
    for (int i = 0; i < levels; ++i) v = PlistValue(PlistValue::Array{std::move(v)});
    return v;
}

class PlistTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setEchoToStderr(false);
        logging::clear();
    }
    void TearDown() override { logging::setEchoToStderr(true); }
};

TEST_F(PlistTest, ReadsEveryValueKindOfAParticleStyleFile) {
    auto v = parsePlistXml(doc(R"(<dict>
        <key>maxParticles</key><integer>200</integer>
        <key>angle</key><real>90.5</real>
        <key>negative</key><integer>-12</integer>
        <key>textureFileName</key><string>spark &amp; star.png</string>
        <key>blendAdditive</key><true/>
        <key>hidden</key><false/>
        <key>textureImageData</key><data>AAEC/w==</data>
        <key>colors</key><array><real>0.25</real><integer>1</integer><string>x</string></array>
        <key>nested</key><dict><key>inner</key><dict><key>deep</key><string>Zorodo’s clinic</string></dict></dict>
    </dict>)"));
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->isDict());
    EXPECT_EQ(v->size(), 9u);
    EXPECT_EQ((*v)["maxParticles"].asInt(), 200);
    EXPECT_DOUBLE_EQ((*v)["angle"].asReal(), 90.5);
    EXPECT_EQ((*v)["negative"].asInt(), -12);
    EXPECT_EQ((*v)["textureFileName"].asString(), "spark & star.png");
    EXPECT_TRUE((*v)["blendAdditive"].asBool());
    EXPECT_TRUE((*v)["hidden"].isBool());
    // The fallback of true shows that a stored false is returned as such and not mistaken for a
    // missing value.
    EXPECT_FALSE((*v)["hidden"].asBool(true));
    // The base64 text is two groups of four: AAEC gives 00 01 02, and the padded /w== gives the
    // single byte ff.
    EXPECT_EQ((*v)["textureImageData"].asData(), (PlistValue::Data{0x00, 0x01, 0x02, 0xff}));
    ASSERT_EQ((*v)["colors"].size(), 3u);
    EXPECT_DOUBLE_EQ((*v)["colors"][0].asReal(), 0.25);
    EXPECT_TRUE((*v)["colors"][1].isInteger());
    EXPECT_EQ((*v)["nested"]["inner"]["deep"].asString(), "Zorodo’s clinic");
    // A clean parse must stay quiet, which lets the rejection test count log lines exactly.
    EXPECT_EQ(logging::entries().size(), 0u);
}

TEST_F(PlistTest, AccessorsFallBackInsteadOfFailing) {
    auto v = parsePlistXml(doc(R"(<dict>
        <key>quoted</key><string>12.5</string>
        <key>word</key><string>twelve</string>
        <key>real</key><real>3.9</real>
        <key>list</key><array><integer>7</integer></array>
    </dict>)"));
    ASSERT_TRUE(v);
    // Missing keys and out-of-range indexes chain to a null value.
    EXPECT_TRUE((*v)["absent"]["deeper"][3].isNull());
    EXPECT_EQ((*v)["absent"].asInt(42), 42);
    // The list has one element, so index 1 is just past the end and reads as null, whose text is
    // empty.
    EXPECT_EQ((*v)["list"][1].asString(), "");
    // find() tells an absent key apart by returning a null pointer, whereas indexing gives a null
    // value that can be chained.
    EXPECT_EQ(v->find("absent"), nullptr);
    EXPECT_TRUE((*v)["list"]["key of an array"].isNull());
    // Numbers written as text convert; words do not.
    EXPECT_DOUBLE_EQ((*v)["quoted"].asReal(), 12.5);
    EXPECT_EQ((*v)["quoted"].asInt(), 12);
    EXPECT_DOUBLE_EQ((*v)["word"].asReal(-1), -1);
    // Conversion to integer cuts the fraction off instead of rounding, as with 12.5 above.
    EXPECT_EQ((*v)["real"].asInt(), 3);
    // The text form is the short one, not the nearest double spelled out in full.
    EXPECT_EQ((*v)["real"].asString(), "3.9");
    // Asking for the wrong container kind gives an empty one, so callers can loop over it without
    // checking the kind first.
    EXPECT_TRUE((*v)["list"].asDict().empty());
    EXPECT_TRUE((*v)["real"].asArray().empty());
}

TEST_F(PlistTest, RejectsWhatIsNotAPropertyList) {
    // One array plus 1,000 wrapped around it makes 1,001, all properly closed. Depth is thus the
    // only reason to refuse this text, unlike the rows with open tags.
    std::string deep = "<array>";
    for (int i = 0; i < 1000; ++i) deep = "<array>" + deep + "</array>";
    deep += "</array>";
    // The two cuts are counted from the start of the whole document. Given the 60 characters
    // before the body, 70 ends inside the opening key tag and 95 ends inside the closing integer
    // tag. Changing the header in doc() would move both.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty text", ""},
        {"plain words", "not a property list"},
        {"unclosed plist", "<plist version=\"1.0\">"},
        {"truncated in a dict", doc("<dict><key>a</key><integer>1</integer>").substr(0, 70)},
        {"cut mid-tag", doc("<dict><key>a</key><integer>1</integer></dict>").substr(0, 95)},
        {"a thousand nested arrays", doc(deep)},
        // libplist's reader recurses per open element: 180,000 of them (1.3 MB) overflowed its stack.
        {"180000 open arrays", "<plist version=\"1.0\">" + repeated("<array>", 180000)},
        {"180000 open dicts after a comment", "<!-- x --><plist>" + repeated("<dict><key>k</key>", 180000)},
        // XML has no NUL character; libplist would abort on one inside a string.
        {"a NUL byte inside a string", fixture("string_with_nul.plist")},
    };
    for (const auto& c : cases) {
        // Cleared for every row, so the count of one belongs to this document alone.
        logging::clear();
        EXPECT_FALSE(parsePlistXml(c.text, c.name)) << c.name;
        EXPECT_EQ(test::countLogLines(std::string("plist: ") + c.name), 1) << c.name;
    }
}

TEST_F(PlistTest, EdgeDocumentsThatStillParse) {
    // The depth row pairs 257 opening tags with nested(256) and must pass, while 1,001 levels are
    // refused above. In the integer row, -2147483649 is one below the 32-bit range, and
    // 9007199254740993 is 2^53 + 1, which a double would turn into 9007199254740992; both survive
    // only as 64-bit integers.
    struct Case {
        const char* name;
        std::string text;
        PlistValue expected;
    } cases[] = {
        {"scalar root", doc("<string>alone</string>"), PlistValue("alone")},
        // Tags inside comments and CDATA, and empty elements, open no level.
        {"deep tags in a comment", doc("<!--" + repeated("<array>", 100000) + "--><true/>"), PlistValue(true)},
        {"deep tags in CDATA", doc("<string><![CDATA[" + repeated("<dict>", 100000) + "]]></string>"),
         PlistValue(repeated("<dict>", 100000))},
        {"many empty arrays", doc("<array>" + repeated("<array/>", 100000) + "</array>"),
         PlistValue(PlistValue::Array(100000, PlistValue(PlistValue::Array{})))},
        {"nested as deep as allowed", doc(repeated("<array>", 257) + repeated("</array>", 257)), nested(256)},
        {"array root", doc("<array><true/><integer>3</integer></array>"),
         PlistValue(PlistValue::Array{PlistValue(true), PlistValue(3)})},
        {"empty dict", doc("<dict/>"), PlistValue(PlistValue::Dict{})},
        {"repeated key keeps the last",
         doc("<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>"),
         PlistValue(PlistValue::Dict{{"k", PlistValue(2)}})},
        {"key names with spaces and entities",
         doc("<dict><key>SpineDataFlag_Girl &amp; doctor.atlas</key><true/></dict>"),
         PlistValue(PlistValue::Dict{{"SpineDataFlag_Girl & doctor.atlas", PlistValue(true)}})},
        {"large and negative integers",
         doc("<array><integer>-2147483649</integer><integer>9007199254740993</integer></array>"),
         PlistValue(PlistValue::Array{PlistValue(std::int64_t{-2147483649LL}),
                                      PlistValue(std::int64_t{9007199254740993LL})})},
    };
    for (const auto& c : cases) {
        auto v = parsePlistXml(c.text, c.name);
        // Stops the test at the first row that fails to parse, since the next line dereferences
        // the result.
        ASSERT_TRUE(v) << c.name;
        EXPECT_EQ(*v, c.expected) << c.name;
    }
}

TEST_F(PlistTest, WrittenDocumentsReadBackUnchanged) {
    PlistValue root;
    // Widened to double, 0.1f is about 0.10000000149, not 0.1, so the writer must keep enough
    // digits for the cast near the end to give the same float.
    root.set("float bits", PlistValue(static_cast<double>(0.1f)));
    // A writer with a fixed number of decimals would turn this into zero.
    root.set("tiny", PlistValue(1e-300));
    // Holds the characters that XML reserves, the sequence that ends a CDATA section, and letters
    // of several bytes in UTF-8.
    root.set("text", PlistValue("<&> \"quoted\" ]]> ünïcödé"));
    // 0 is not allowed in XML text and a bare 13 would be read back as 10, so these bytes survive
    // only in encoded form.
    root.set("bytes", PlistValue(PlistValue::Data{0, 255, 10, 13}));
    root.set("empty", PlistValue(""));
    // The reference points at the value stored in root, so the appends below extend root itself.
    PlistValue& list = root.set("list", PlistValue(PlistValue::Array{}));
    list.append(PlistValue(false));
    list.append(PlistValue(std::int64_t{-5}));
    // The appended value starts as null and becomes a dictionary when a key is set on it, just as
    // root did. Left null, it would have no XML form.
    list.append(PlistValue()).set("x", PlistValue(1));
    auto xml = toPlistXml(root);
    ASSERT_TRUE(xml);
    auto back = parsePlistXml(*xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, root);
    EXPECT_EQ(static_cast<float>((*back)["float bits"].asReal()), 0.1f);
    EXPECT_FALSE(toPlistXml(PlistValue()));  // XML has no null document
}

TEST_F(PlistTest, LoadsFilesThroughTheAssetLookup) {
    test::ScratchDir dir;
    dir.write("particles/Tool Complete.plist", doc("<dict><key>duration</key><real>0.1</real></dict>"));
    dir.write("broken.plist", "<plist><dict><key>a</key>");
    FileUtils* files = FileUtils::getInstance();
    // This instance is shared by the whole process, so records from earlier use are dropped before
    // anything is counted.
    files->setAssetsDirectory(dir.path());
    files->resetRecords();

    auto ok = loadPlistFile("Tool Complete.plist");
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ((*ok)["duration"].asReal(), 0.1);
    // Loading by bare name finds the file in its subfolder and reads it once.
    EXPECT_EQ(files->getReadCount("Tool Complete.plist"), 1);

    EXPECT_FALSE(loadPlistFile("broken.plist"));
    EXPECT_EQ(test::countLogLines("plist: broken.plist is not a valid XML property list"), 1);
    EXPECT_FALSE(loadPlistFile("nowhere.plist"));
    // The broken file was found and read, so it counts as a parse failure and not as a missing
    // asset; only the absent name is listed.
    EXPECT_EQ(files->getMissingAssets(), std::vector<std::string>{"nowhere.plist"});
    // The scratch directory goes away with this test, so the shared instance must not keep
    // pointing at it.
    files->setAssetsDirectory("");
    files->resetRecords();
}

}  // namespace
}  // namespace lumi
