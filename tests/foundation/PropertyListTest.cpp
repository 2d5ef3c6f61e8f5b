/*
 * Tests reading and writing property lists in the XML and binary formats. Values go through write
 * to bytes and back through read, and must come out equal with their types kept. Input that breaks
 * the rules, whether damaged, cut short, too deep or built by hand to contradict itself, must give
 * an empty result. Most of those tests also capture standard error, to hold the reader and writer
 * to exactly one log line per refusal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "tests/foundation/HandMadeList.h"
#include "tests/support/TemporaryFolder.h"

using base::Array;
using base::Data;
using base::Dictionary;
using base::PropertyList;
using base::PropertyListFormat;
using base::Value;

namespace {

// An object with no property list form, used to show that the writer refuses it.
class Thing : public base::Object {
public:
    std::string className() const override { return "Thing"; }
};

// Gathers the values that formats easily confuse or lose: false beside zero, 2.0 beside whole
// numbers, empty text beside empty data, the smallest 64-bit integer, and a character that needs
// two UTF-16 units.
Value everyKind() {
    return Dictionary{
        {"bool", true},
        {"false", false},
        {"zero", 0},
        {"negative", -42},
        {"large", std::int64_t{1} << 53},
        {"smallest", std::numeric_limits<std::int64_t>::min()},
        {"real", 0.1},
        {"whole real", 2.0},
        {"string", "Gr\u00fc\u00dfe & <tags>"},
        {"beyond the basic plane", "\U0001F600 \u20ac"},
        {"empty", ""},
        {"data", Data{0, 1, 2, 255}},
        {"no data", Data{}},
        {"date", base::Date{123456789.0}},
        {"array", Array{1, "two", 3.5, Array{}, Dictionary{}}},
        {"nested", Dictionary{{"deeper", Dictionary{{"deepest", Array{false}}}}}},
    };
}

Data bytesOf(std::string_view text) { return Data(text.begin(), text.end()); }

// The number of lines written to standard error while `body` runs.
template <typename F>
int loggedLines(F body) {
    // GoogleTest allows one capture of standard error at a time, so the body must not start its
    // own. Newlines are counted, so a message without a final newline would not count.
    testing::internal::CaptureStderr();
    body();
    const std::string err = testing::internal::GetCapturedStderr();
    return static_cast<int>(std::count(err.begin(), err.end(), '\n'));
}

}  // namespace

// Each test on this fixture runs once for XML and once for binary, with the format as its
// parameter.
class PropertyListRoundTrip : public testing::TestWithParam<PropertyListFormat> {};

TEST_P(PropertyListRoundTrip, KeepsEveryKindOfValueAndItsType) {
    const Value original = everyKind();
    const std::optional<Data> bytes = PropertyList::write(original, GetParam());
    ASSERT_TRUE(bytes);
    // The reader is not told the format and has to recognise it from the bytes.
    const std::optional<Value> back = PropertyList::read(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, original) << back->description();
    // Equality already keeps types apart; spell out the ones that formats tend to blur.
    EXPECT_TRUE((*back)["whole real"].isReal());
    EXPECT_TRUE((*back)["zero"].isInteger());
    EXPECT_TRUE((*back)["false"].isBool());
}

TEST_P(PropertyListRoundTrip, WritesAPlainValueAtTheTop) {
    for (const Value& v : {Value("alone"), Value(7), Value(Array{})}) {
        const std::optional<Data> bytes = PropertyList::write(v, GetParam());
        ASSERT_TRUE(bytes);
        EXPECT_EQ(PropertyList::read(*bytes), v);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListRoundTrip,
                         testing::Values(PropertyListFormat::Xml, PropertyListFormat::Binary));

TEST(PropertyListTest, ReadsHandWrittenXml) {
    const std::optional<Value> v = PropertyList::read(bytesOf(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>Styles</key>
    <array><string>plain</string><integer>-3</integer><real>1.5</real><true/></array>
</dict>
</plist>
)"));
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["Styles"], Value(Array{"plain", -3, 1.5, true}));
}

TEST(PropertyListTest, RefusesValuesAPropertyListCannotHold) {
    // The strings with a NUL inside are built with an explicit length, since a plain literal would
    // end at the NUL and be accepted.
    const Value refused[] = {
        Value(Dictionary{{"item", std::make_shared<Thing>()}}),
        Value(Array{1, Value()}),
        Value(std::string("a\0b", 3)),
        Value(Dictionary{{std::string("k\0ey", 4), 1}}),
        Value(base::Date{1e12}),
        // Bytes that are not UTF-8 would be altered by the binary writer or make the list unreadable.
        Value("\x80"),
        Value("caf\xe9"),
        Value("\xc0\xaf"),      // an overlong "/"
        Value("\xed\xa0\x80"),  // a surrogate
        Value(Dictionary{{"\xff", 1}}),
    };
    for (const Value& v : refused) {
        for (PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
            // Both halves matter: no bytes come back, and the refusal is logged once, even where
            // the bad value sits inside a container.
            EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(PropertyList::write(v, format)) << v.description(); }), 1);
        }
    }
}

TEST(PropertyListTest, MalformedInputGivesNothingAndOneLogLine) {
    std::string deepXml = "<plist><array>";
    // With the array in the opening text this leaves 2001 arrays open and none closed, so the
    // input is both deep and unfinished.
    for (int i = 0; i < 2000; ++i) deepXml += "<array>";
    const std::string inputs[] = {
        "",
        "not a property list",
        "<plist><dict><key>a</key></plist>",
        "<plist><dict><key>a</key><integer>1</integer>",
        "<plist><array><string>x</array></plist>",
        "bplist00",
        "bplist00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
        "\xff\xff\xff\xff\xff\xff\xff\xff\xff",
        deepXml,
    };
    for (const std::string& input : inputs) {
        // Failure messages show at most the first 60 characters, which keeps the deeply nested
        // input out of the test log.
        int lines = loggedLines([&] { EXPECT_FALSE(PropertyList::read(bytesOf(input))) << input.substr(0, 60); });
        EXPECT_EQ(lines, 1) << input.substr(0, 60);
    }
}

// A binary list of `depth` arrays, each holding the next.
Data deeplyNestedBinaryList(std::uint32_t depth) {
    // Four-byte references are needed because the largest list here has 200000 objects, more than
    // two bytes can number.
    HandMade list{.refSize = 4};
    for (std::uint32_t i = 0; i < depth; ++i) {
        // Object i is an array with one reference, to object i + 1, and the last is an empty
        // array. A depth of 3 gives 0 holding 1, 1 holding 2, and 2 holding nothing.
        Data array{static_cast<std::uint8_t>(i + 1 < depth ? 0xA1 : 0xA0)};
        if (i + 1 < depth) HandMade::bigEndian(array, i + 1, 4);
        list.objects.push_back(array);
    }
    return list.bytes();
}

TEST(PropertyListTest, DeepNestingIsRefusedBeforeItCanExhaustTheStack) {
    EXPECT_TRUE(PropertyList::read(deeplyNestedBinaryList(100)));
    std::string xml = "<plist>";
    for (int i = 0; i < 200000; ++i) xml += "<array>";
    // The arrays are closed properly, so the depth is the one thing left to refuse.
    for (int i = 0; i < 200000; ++i) xml += "</array>";
    xml += "</plist>";
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(PropertyList::read(deeplyNestedBinaryList(200000))); }), 1);
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(PropertyList::read(bytesOf(xml))); }), 1);
}

TEST(PropertyListTest, BinaryStringsWithANulAreRefused) {
    for (const Value& v : {Value(Dictionary{{"keyXname", 1}}), Value(Array{"textXmore"})}) {
        Data bytes = *PropertyList::write(v, PropertyListFormat::Binary);
        // The writer refuses a NUL itself, so it is given an X that is then overwritten in place.
        // One byte replaces one byte, so lengths and offsets in the list stay right.
        std::replace(bytes.begin(), bytes.end(), std::uint8_t{'X'}, std::uint8_t{0});
        EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(PropertyList::read(bytes)); }), 1);
    }
}

TEST(PropertyListTest, EveryTruncationOfABinaryListIsRefused) {
    const std::optional<Data> bytes = PropertyList::write(everyKind(), PropertyListFormat::Binary);
    ASSERT_TRUE(bytes);
    testing::internal::CaptureStderr();
    // Tries each prefix from no bytes up to one short of the full list. The log is captured just
    // to keep it out of the output, as the number of lines is not checked.
    for (std::size_t n = 0; n < bytes->size(); ++n) {
        EXPECT_FALSE(PropertyList::read(std::span(bytes->data(), n))) << n;
    }
    testing::internal::GetCapturedStderr();
}

TEST(PropertyListTest, DamagedBinaryListsNeverCrash) {
    const std::optional<Data> bytes = PropertyList::write(everyKind(), PropertyListFormat::Binary);
    ASSERT_TRUE(bytes);
    // Every byte in turn takes a few hostile values; whatever the reader makes of that, it must come back.
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        for (std::uint8_t b : {std::uint8_t{0x00}, std::uint8_t{0x0f}, std::uint8_t{0x7f}, std::uint8_t{0xff}}) {
            // A fresh copy for each try keeps the damage to a single byte. Some of these lists may
            // still be valid, so the result is ignored.
            Data damaged = *bytes;
            damaged[i] = b;
            (void)PropertyList::read(damaged);
        }
    }
    testing::internal::GetCapturedStderr();
}

TEST(PropertyListTest, FilesRoundTripAndAFailedWriteKeepsTheOldFile) {
    TemporaryFolder folder;
    const std::string path = folder / "Styles.plist";
    ASSERT_TRUE(PropertyList::writeFile(path, everyKind(), PropertyListFormat::Xml));
    EXPECT_EQ(PropertyList::readFile(path), everyKind());

    testing::internal::CaptureStderr();
    // An array holding nil cannot be written. The last check reads the file again to show that the
    // refused write left the earlier contents in place.
    EXPECT_FALSE(PropertyList::writeFile(path, Array{Value()}, PropertyListFormat::Xml));
    EXPECT_FALSE(PropertyList::readFile(folder / "missing.plist"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(PropertyList::readFile(path), everyKind());
}

TEST(PropertyListTest, SharedReferencesAreDecodedOnceAndTheirExpansionIsBounded) {
    // Object k is the array [k+1, k+1]: 2^60 elements when expanded, which must be refused at once.
    HandMade bomb;
    // Sixty arrays, numbered 0 to 59, each name the next object twice, and object 60 is the
    // string. Each level doubles the count, so a few hundred bytes stand for 2^60 strings.
    for (std::uint8_t k = 0; k < 60; ++k) bomb.objects.push_back({0xA2, std::uint8_t(k + 1), std::uint8_t(k + 1)});
    bomb.objects.push_back({0x51, 'x'});
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(PropertyList::read(bomb.bytes())); }), 1);

    // Honest sharing, a thousand references to one string, is read in full.
    HandMade shared{.refSize = 2};
    // The array's length does not fit in its marker, so it follows as a two-byte integer: 0x03E8
    // is 1000.
    Data array{0xAF, 0x11, 0x03, 0xE8};
    // References are two bytes wide with the high byte first, so 0, 1 names object 1, the string.
    for (int i = 0; i < 1000; ++i) array.insert(array.end(), {0, 1});
    shared.objects = {array, bytesOf("\x55hello")};
    const std::optional<Value> read = PropertyList::read(shared.bytes());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->count(), 1000u);
    EXPECT_EQ(read->at(999), Value("hello"));
}

TEST(PropertyListTest, HandMadeBinaryListsThatLieAreRefusedWithOneLogLine) {
    const Data string{0x51, 'x'};
    // Pairs a list with the words that identify it in a failure message.
    struct Case {
        const char* what;
        HandMade list;
    };
    const Case cases[] = {
        {"an object inside the header", {.objects = {string}, .offsets = {3}}},
        {"an object at the very start", {.objects = {string}, .offsets = {0}}},
        {"an object in the offset table", {.objects = {string}, .offsets = {10}}},
        {"top past the table", {.objects = {string}, .top = 1}},
        {"a reference past the table", {.objects = {{0xA1, 0x05}}}},
        {"an array that holds itself", {.objects = {{0xA1, 0x00}}}},
        {"two arrays that hold each other", {.objects = {{0xA1, 0x01}, {0xA1, 0x00}}}},
        {"a key that is not a string", {.objects = {{0xD1, 0x01, 0x01}, {0x10, 0x07}}}},
        {"a null", {.objects = {{0x00}}}},
        {"an unknown marker", {.objects = {{0x70}}}},
        {"a string past the objects", {.objects = {{0x5F, 0x10, 0x40, 'x'}}}},
        {"a length that is not an integer", {.objects = {{0x5F, 0x51, 'x'}}}},
        {"a lone surrogate", {.objects = {{0x61, 0xD8, 0x00}}}},
        {"a UTF-16 NUL", {.objects = {{0x62, 0x00, 'a', 0x00, 0x00}}}},
        {"an infinite date", {.objects = {{0x33, 0x7F, 0xF0, 0, 0, 0, 0, 0, 0}}}},
        {"an archive reference", {.objects = {{0x80, 0x01}}}},
        // A hundred entries of the offset table naming one array of a hundred references would make ten
        // thousand references out of a few hundred bytes.
        {"overlapping objects",
         [] {
             HandMade list;
             Data array{0xAF, 0x10, 100};
             array.insert(array.end(), 100, 0);
             list.objects = {array};
             // All hundred entries point at offset 8, directly behind the eight-character header,
             // where the one array lies.
             list.offsets.assign(100, 8);
             return list;
         }()},
    };
    for (const Case& c : cases) {
        // The list is assembled anew from its parts, and a case passes just when the reader
        // returns nothing and logs one line.
        EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(PropertyList::read(c.list.bytes())) << c.what; }), 1) << c.what;
    }
    // The same shapes told the truth are read.
    EXPECT_EQ(PropertyList::read(HandMade{.objects = {string}}.bytes()), Value("x"));
    // The two units form a surrogate pair: 0xD83D contributes 0x3D times 0x400, which is 0xF400,
    // and 0xDE00 contributes 0x200. Added to 0x10000 that makes 0x1F600.
    EXPECT_EQ(PropertyList::read(HandMade{.objects = {{0x62, 0xD8, 0x3D, 0xDE, 0x00}}}.bytes()), Value("\U0001F600"));
    // The dictionary's key is object 1 and its value object 2, in contrast to the refused case
    // above where the key reference led to an integer.
    EXPECT_EQ(PropertyList::read(HandMade{.objects = {{0xD1, 0x01, 0x02}, string, {0x09}}}.bytes()),
              Value(Dictionary{{"x", true}}));
}
