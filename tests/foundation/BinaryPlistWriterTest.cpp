/*
 * Writes binary property lists with BinaryPlistWriter and reads them back with libplist, so an
 * independent reader confirms the format. Values are added first and return references, containers
 * are built from those references, and finish() turns the chosen root into bytes and empties the
 * writer. The tests cover each kind of value at its size limits, the sharing of equal scalars, and
 * the widths chosen for references and offsets.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/BinaryPlistWriter.h"

using base::BinaryPlistWriter;
using base::Data;

namespace {

// A plist_t is an untyped pointer, so the unique_ptr holds void and needs this deleter. Freeing
// the root also frees its children, which is why the tests never free the nodes they fetch from
// it.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// The list as libplist's own reader sees it; null when it refuses the bytes.
Plist readWithLibplist(const Data& bytes) {
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    return Plist(root);
}

// Builds the string from pointer and length instead of relying on a terminator. A node without
// text gives an empty string, so callers check the node type first.
std::string stringOf(plist_t node) {
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text ? std::string(text, length) : std::string();
}

// libplist hands the number over as unsigned bits, and the cast restores the sign: -1 arrives as
// 2^64 - 1 and becomes -1 again.
std::int64_t integerOf(plist_t node) {
    std::uint64_t bits = 0;
    plist_get_uint_val(node, &bits);
    return static_cast<std::int64_t>(bits);
}

// The trailer's offset and reference widths.
std::pair<int, int> widthsOf(const Data& bytes) { return {bytes[bytes.size() - 26], bytes[bytes.size() - 25]}; }

}  // namespace

TEST(BinaryPlistWriterTest, LibplistReadsEveryKindOfValue) {
    // The samples switch between plain ASCII and text that needs UTF-16, include a character that
    // takes a surrogate pair, and end with 300 characters, a length that no longer fits in one
    // byte.
    const std::vector<std::string> strings = {
        "",
        "plain",
        "fifteen chars!!",  // the first length that follows the marker as an integer
        "Grüße, naïve café",
        "図形と線",
        "emoji \xF0\x9F\x98\x80 outside the basic plane",
        std::string(300, 'x'),
    };
    // The values sit on both sides of the one-, two- and four-byte limits, followed by negative
    // numbers and the two ends of the 64-bit range.
    const std::vector<std::int64_t> integers = {0,
                                                1,
                                                255,
                                                256,
                                                65535,
                                                65536,
                                                4294967295,
                                                4294967296,
                                                -1,
                                                -256,
                                                std::numeric_limits<std::int64_t>::max(),
                                                std::numeric_limits<std::int64_t>::min()};
    const std::vector<double> reals = {0.0, -0.1, 1e300, -1e-300, 0.5};
    const std::vector<Data> datas = {Data{}, Data{0, 1, 254, 255}, Data(40, 7)};
    const std::vector<std::uint64_t> uids = {0, 1, 255, 256, 70000};

    BinaryPlistWriter writer;
    // Keeps the references in the order of writing. The checks below read the array in that same
    // order, so a new kind of value must be added at the same place in both halves.
    std::vector<BinaryPlistWriter::Ref> elements;
    for (const std::string& s : strings) elements.push_back(writer.string(s));
    for (const std::int64_t i : integers) elements.push_back(writer.integer(i));
    for (const double r : reals) elements.push_back(writer.real(r));
    for (const Data& d : datas) elements.push_back(writer.data(d));
    for (const std::uint64_t u : uids) elements.push_back(writer.uid(u));
    elements.push_back(writer.boolean(true));
    elements.push_back(writer.boolean(false));
    const std::pair<BinaryPlistWriter::Ref, BinaryPlistWriter::Ref> entries[] = {
        {writer.string("nested"), writer.array(std::vector<BinaryPlistWriter::Ref>{writer.integer(7)})},
        {writer.string("schlüssel"), writer.string("value")},
    };
    elements.push_back(writer.dictionary(entries));
    const Data bytes = writer.finish(writer.array(elements));

    const Plist root = readWithLibplist(bytes);
    ASSERT_TRUE(root);
    ASSERT_EQ(plist_get_node_type(root.get()), PLIST_ARRAY);
    ASSERT_EQ(plist_array_get_size(root.get()), elements.size());
    std::uint32_t at = 0;
    // Each call moves on by one element, so every next() must match exactly one push_back above.
    auto next = [&] { return plist_array_get_item(root.get(), at++); };
    for (const std::string& s : strings) {
        plist_t n = next();
        ASSERT_EQ(plist_get_node_type(n), PLIST_STRING) << s;
        EXPECT_EQ(stringOf(n), s);
    }
    for (const std::int64_t i : integers) {
        plist_t n = next();
        // Negative numbers are reported under this node type too, so the sign has to be checked
        // through the value.
        ASSERT_EQ(plist_get_node_type(n), PLIST_UINT) << i;
        EXPECT_EQ(integerOf(n), i);
    }
    for (const double r : reals) {
        plist_t n = next();
        ASSERT_EQ(plist_get_node_type(n), PLIST_REAL) << r;
        double v = 0;
        plist_get_real_val(n, &v);
        // Exact comparison is intended: a value such as -0.1 survives only if all 64 bits are
        // written and read unchanged.
        EXPECT_EQ(v, r);
    }
    for (const Data& d : datas) {
        plist_t n = next();
        ASSERT_EQ(plist_get_node_type(n), PLIST_DATA);
        std::uint64_t length = 0;
        const char* p = plist_get_data_ptr(n, &length);
        EXPECT_EQ(Data(p, p + length), d);
    }
    for (const std::uint64_t u : uids) {
        plist_t n = next();
        ASSERT_EQ(plist_get_node_type(n), PLIST_UID) << u;
        std::uint64_t v = 0;
        plist_get_uid_val(n, &v);
        EXPECT_EQ(v, u);
    }
    EXPECT_TRUE(plist_bool_val_is_true(next()));
    EXPECT_FALSE(plist_bool_val_is_true(next()));
    plist_t dictionary = next();
    ASSERT_EQ(plist_get_node_type(dictionary), PLIST_DICT);
    EXPECT_EQ(plist_dict_get_size(dictionary), 2u);
    plist_t nested = plist_dict_get_item(dictionary, "nested");
    ASSERT_TRUE(nested && plist_get_node_type(nested) == PLIST_ARRAY);
    EXPECT_EQ(integerOf(plist_array_get_item(nested, 0)), 7);
    EXPECT_EQ(stringOf(plist_dict_get_item(dictionary, "schlüssel")), "value");
}

TEST(BinaryPlistWriterTest, EqualScalarsAreWrittenOnceAndContainersNever) {
    BinaryPlistWriter writer;
    const auto a = writer.string("key");
    EXPECT_EQ(writer.string("key"), a);
    EXPECT_NE(writer.integer(1), writer.uid(1)) << "equal numbers of different kinds stay apart";
    EXPECT_EQ(writer.integer(300), writer.integer(300));
    const std::vector<BinaryPlistWriter::Ref> none;
    // Even two empty arrays get separate references, whereas equal scalars share one.
    EXPECT_NE(writer.array(none), writer.array(none));
    const std::size_t count = writer.objectCount();
    writer.data(Data{1, 2});
    writer.data(Data{1, 2});
    // The second, equal block returns the object already stored, so two calls add only one to the
    // count.
    EXPECT_EQ(writer.objectCount(), count + 1);
}

TEST(BinaryPlistWriterTest, WidthsGrowWithTheList) {
    // Few small objects: one-byte references and offsets.
    {
        BinaryPlistWriter writer;
        const Data bytes = writer.finish(writer.string("alone"));
        // The trailer is the last 32 bytes, with the offset width at its byte 6 and the reference
        // width at byte 7, hence size - 26 and size - 25 in widthsOf().
        EXPECT_EQ(widthsOf(bytes), std::make_pair(1, 1));
        ASSERT_TRUE(readWithLibplist(bytes));
    }
    // More than 256 objects take two-byte references; more than 64 KiB of them, four-byte offsets.
    BinaryPlistWriter writer;
    std::vector<BinaryPlistWriter::Ref> elements;
    for (int i = 0; i < 1000; ++i) elements.push_back(writer.string("item " + std::to_string(i)));
    // The 1000 strings, this block, the last string and the array make 1003 objects, too many for
    // one-byte references but few enough for two. The 70000 bytes push later offsets past 65535,
    // beyond what two bytes can hold.
    elements.push_back(writer.data(Data(70000, 1)));
    elements.push_back(writer.string("last"));
    const Data bytes = writer.finish(writer.array(elements));
    EXPECT_EQ(widthsOf(bytes), std::make_pair(4, 2));
    const Plist root = readWithLibplist(bytes);
    ASSERT_TRUE(root);
    ASSERT_EQ(plist_array_get_size(root.get()), elements.size());
    EXPECT_EQ(stringOf(plist_array_get_item(root.get(), 999)), "item 999");
    // This string is written after the large block, so finding it shows that offsets above 65535
    // are stored and read correctly.
    EXPECT_EQ(stringOf(plist_array_get_item(root.get(), 1001)), "last");

    // A writer is empty again after finishing.
    EXPECT_EQ(writer.objectCount(), 0u);
    // A second list from the same writer must stand on its own, with nothing carried over from the
    // first.
    const Data again = writer.finish(writer.integer(5));
    const Plist five = readWithLibplist(again);
    ASSERT_TRUE(five);
    EXPECT_EQ(integerOf(five.get()), 5);
}
