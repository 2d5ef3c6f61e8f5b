#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "tests/support/TemporaryFolder.h"

using base::Array;
using base::Data;
using base::Dictionary;
using base::PropertyList;
using base::PropertyListFormat;
using base::Value;

namespace {

class Thing : public base::Object {
public:
    std::string className() const override { return "Thing"; }
};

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
    testing::internal::CaptureStderr();
    body();
    const std::string err = testing::internal::GetCapturedStderr();
    return static_cast<int>(std::count(err.begin(), err.end(), '\n'));
}

}  // namespace

class PropertyListRoundTrip : public testing::TestWithParam<PropertyListFormat> {};

TEST_P(PropertyListRoundTrip, KeepsEveryKindOfValueAndItsType) {
    const Value original = everyKind();
    const std::optional<Data> bytes = PropertyList::write(original, GetParam());
    ASSERT_TRUE(bytes);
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
            EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(PropertyList::write(v, format)) << v.description(); }), 1);
        }
    }
}

TEST(PropertyListTest, MalformedInputGivesNothingAndOneLogLine) {
    std::string deepXml = "<plist><array>";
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
        int lines = loggedLines([&] { EXPECT_FALSE(PropertyList::read(bytesOf(input))) << input.substr(0, 60); });
        EXPECT_EQ(lines, 1) << input.substr(0, 60);
    }
}

// A binary list of `depth` arrays, each holding the next, written out by hand because the writer refuses it.
Data deeplyNestedBinaryList(std::uint32_t depth) {
    Data d = bytesOf("bplist00");
    auto bigEndian = [&d](std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) d.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::vector<std::uint64_t> offsets;
    for (std::uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(d.size());
        d.push_back(i + 1 < depth ? 0xA1 : 0xA0);
        if (i + 1 < depth) bigEndian(i + 1, 4);
    }
    const std::uint64_t table = d.size();
    for (std::uint64_t offset : offsets) bigEndian(offset, 4);
    d.insert(d.end(), {0, 0, 0, 0, 0, 0, 4, 4});
    bigEndian(depth, 8);
    bigEndian(0, 8);
    bigEndian(table, 8);
    return d;
}

TEST(PropertyListTest, DeepNestingIsRefusedBeforeItCanExhaustTheStack) {
    EXPECT_TRUE(PropertyList::read(deeplyNestedBinaryList(100)));
    std::string xml = "<plist>";
    for (int i = 0; i < 200000; ++i) xml += "<array>";
    for (int i = 0; i < 200000; ++i) xml += "</array>";
    xml += "</plist>";
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(PropertyList::read(deeplyNestedBinaryList(200000))); }), 1);
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(PropertyList::read(bytesOf(xml))); }), 1);
}

TEST(PropertyListTest, BinaryStringsWithANulAreRefused) {
    for (const Value& v : {Value(Dictionary{{"keyXname", 1}}), Value(Array{"textXmore"})}) {
        Data bytes = *PropertyList::write(v, PropertyListFormat::Binary);
        std::replace(bytes.begin(), bytes.end(), std::uint8_t{'X'}, std::uint8_t{0});
        EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(PropertyList::read(bytes)); }), 1);
    }
}

TEST(PropertyListTest, EveryTruncationOfABinaryListIsRefused) {
    const std::optional<Data> bytes = PropertyList::write(everyKind(), PropertyListFormat::Binary);
    ASSERT_TRUE(bytes);
    testing::internal::CaptureStderr();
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
    EXPECT_FALSE(PropertyList::writeFile(path, Array{Value()}, PropertyListFormat::Xml));
    EXPECT_FALSE(PropertyList::readFile(folder / "missing.plist"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(PropertyList::readFile(path), everyKind());
}
