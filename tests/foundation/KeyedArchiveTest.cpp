/*
 * Tests the keyed archiver and unarchiver against each other, against libplist, and against
 * archives that are damaged or made by hand. Small archivable classes go through KeyedArchiver to
 * bytes and come back through registered factories, so keys and class names on the two sides must
 * agree. Malformed archives start as Value trees from archive and classRecord, which node and
 * binary turn into a binary list; readWithLibplist goes the other way. A refusal shows as an empty
 * result and, in many tests, as exactly one line on stderr, which loggedLines counts.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"
#include "tests/foundation/HandMadeList.h"

using base::Array;
using base::Data;
using base::Dictionary;
using base::KeyedArchiver;
using base::KeyedUnarchiver;
using base::ObjectPtr;
using base::Value;

namespace {

// The smallest archivable object. Its one key, "name", is read back by decodeLeaf, so both places
// must spell it alike.
class Leaf : public base::Object, public base::Archivable {
public:
    std::string className() const override { return "Leaf"; }
    void encodeWithCoder(KeyedArchiver& coder) const override { coder.encodeString(name, "name"); }
    std::string name;
};

// A subclass that the archive records under its own name and that call sites accept as a Leaf.
class Bud : public Leaf {
public:
    // Only the recorded class name differs. encodeWithCoder is inherited, so a Bud is written with
    // the same key as a Leaf and decodeLeaf can read both.
    std::string className() const override { return "Bud"; }
};

// Carries one key of every type, plus references that are shared and objects inside containers.
class Branch : public base::Object, public base::Archivable {
public:
    std::string className() const override { return "Branch"; }
    // Each key here has its partner in decode, under the same name and type. A field added on this
    // side only would come back at its default without an error, since a missing key is not a
    // failure.
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeInteger(integer, "integer");
        coder.encodeReal(real, "real");
        coder.encodeBool(flag, "flag");
        coder.encodePoint(point, "point");
        coder.encodeSize(size, "size");
        coder.encodeRect(rect, "rect");
        coder.encodeString(text, "text");
        coder.encodeData(data, "data");
        // first and second may hold the same pointer. The archive then has to record one object
        // with two references to it, which the round trip checks by comparing pointers.
        coder.encodeObject(first, "first");
        coder.encodeObject(second, "second");
        coder.encodeObject(next, "next");
        coder.encodeValue(list, "list");
        coder.encodeValue(table, "table");
    }
    // Registered as the factory for "Branch", and runs again for each Branch met under "next". The
    // optional results fall back to empty values, so an absent key leaves a field empty instead of
    // failing the archive.
    static ObjectPtr decode(KeyedUnarchiver& coder) {
        auto b = std::make_shared<Branch>();
        b->integer = coder.decodeInteger("integer");
        b->real = coder.decodeReal("real");
        b->flag = coder.decodeBool("flag");
        b->point = coder.decodePoint("point");
        b->size = coder.decodeSize("size");
        b->rect = coder.decodeRect("rect");
        b->text = coder.decodeString("text").value_or("");
        b->data = coder.decodeData("data").value_or(Data{});
        // The names given here limit what may stand under this key, whatever the outer caller
        // allowed. A Bud passes as well, because it is registered with Leaf as its superclass.
        b->first = coder.decodeObjectOfClass<Leaf>("first", {"Leaf"});
        b->second = coder.decodeObjectOfClass<Leaf>("second", {"Leaf"});
        b->next = coder.decodeObjectOfClass<Branch>("next", {"Branch"});
        // For containers the names apply to the elements: a Leaf or a Bud may stand in the list,
        // while a Stranger there makes the whole archive fail.
        b->list = coder.decodeArray("list", {"Leaf"}).value_or(Array{});
        b->table = coder.decodeDictionary("table", {"Leaf"}).value_or(Dictionary{});
        return b;
    }

    std::int64_t integer = 0;
    double real = 0.0;
    bool flag = false;
    geom::Point point;
    geom::Size size;
    geom::Rect rect;
    std::string text;
    Data data;
    std::shared_ptr<Leaf> first, second;
    std::shared_ptr<Branch> next;
    Array list;
    Dictionary table;
};

// Archivable and registered but unrelated to Leaf, so when it is refused the reason is the list of
// allowed classes and not a missing factory.
class Stranger : public base::Object, public base::Archivable {
public:
    std::string className() const override { return "Stranger"; }
    void encodeWithCoder(KeyedArchiver&) const override {}
};

// An object that is not Archivable, so the archiver has no way to write it. ArchivingFailsCleanly
// tries it both bare and nested in containers.
class Plain : public base::Object {
public:
    std::string className() const override { return "Plain"; }
};

std::shared_ptr<Leaf> leaf(std::string name) {
    auto l = std::make_shared<Leaf>();
    l->name = std::move(name);
    return l;
}

// Fills the object it is given instead of making one, so the factories for Leaf and Bud share the
// reading and differ only in the type they create.
ObjectPtr decodeLeaf(KeyedUnarchiver& coder, std::shared_ptr<Leaf> l) {
    l->name = coder.decodeString("name").value_or("");
    return l;
}

class KeyedArchiveTest : public testing::Test {
protected:
    // Runs once before the first test of the suite. The decoding tests rely on these names
    // matching what each className answers.
    static void SetUpTestSuite() {
        KeyedUnarchiver::registerClass("Leaf", {},
                                       [](KeyedUnarchiver& c) { return decodeLeaf(c, std::make_shared<Leaf>()); });
        // The second argument names the superclasses. It is what lets a Bud pass where a call site
        // lists only "Leaf"; the $classes recorded inside an archive do not have that effect.
        KeyedUnarchiver::registerClass("Bud", {"Leaf"},
                                       [](KeyedUnarchiver& c) { return decodeLeaf(c, std::make_shared<Bud>()); });
        KeyedUnarchiver::registerClass("Branch", {}, Branch::decode);
        KeyedUnarchiver::registerClass("Stranger", {}, [](KeyedUnarchiver&) { return std::make_shared<Stranger>(); });
    }

    // Runs `body` and answers how many lines it logged.
    template <typename F>
    static int loggedLines(F body) {
        // gtest allows one stderr capture at a time, so body must not start a capture of its own.
        testing::internal::CaptureStderr();
        body();
        const std::string err = testing::internal::GetCapturedStderr();
        return static_cast<int>(std::count(err.begin(), err.end(), '\n'));
    }
};

// Hand-made archives for the lies that the archiver never writes. They are written as values in which a
// dictionary {"@uid": n} stands for a reference, and turned into a binary property list with libplist.
Value uid(std::int64_t n) { return Dictionary{{"@uid", n}}; }

// Entry 0 of the objects is meant to be "$null", so the default root, uid(1), is the first real
// object. Callers pass another root to point past the table or at a later entry.
Value archive(Array objects, Value root = uid(1)) {
    return Dictionary{{"$archiver", "KeyedArchiver"},
                      {"$version", 100000},
                      {"$top", Dictionary{{"root", std::move(root)}}},
                      {"$objects", std::move(objects)}};
}

// Lists the class as its own only ancestor. Tests that need a record with false ancestors or
// without a name write the dictionary out themselves.
Value classRecord(const char* name) { return Dictionary{{"$classname", name}, {"$classes", Array{name}}}; }

// Builds the libplist tree for a value, depth first. Appending or setting an item hands it to its
// container, so the caller owns only the node returned and frees the whole tree with it.
plist_t node(const Value& v) {
    switch (v.type()) {
        case Value::Type::Bool:
            return plist_new_bool(*v.asBool());
        case Value::Type::Integer:
            // A negative number goes in as its 64-bit pattern, so -1 becomes 2^64 - 1.
            // readWithLibplist casts such bits back to a signed number.
            return plist_new_uint(static_cast<std::uint64_t>(*v.asInteger()));
        case Value::Type::Real:
            return plist_new_real(*v.asReal());
        case Value::Type::String:
            // The C string ends at the first NUL byte, so a fixture string cannot carry one into
            // the list.
            return plist_new_string(v.asString()->c_str());
        case Value::Type::Data:
            return plist_new_data(reinterpret_cast<const char*>(v.asData()->data()), v.asData()->size());
        case Value::Type::Array: {
            plist_t a = plist_new_array();
            for (const Value& e : *v.asArray()) plist_array_append_item(a, node(e));
            return a;
        }
        case Value::Type::Dictionary: {
            // Only a dictionary whose single key is "@uid" with an integer becomes a reference.
            // With any second key it stays an ordinary dictionary.
            if (v.count() == 1 && v["@uid"].isInteger()) {
                return plist_new_uid(static_cast<std::uint64_t>(*v["@uid"].asInteger()));
            }
            plist_t d = plist_new_dict();
            for (const auto& [k, e] : *v.asDictionary()) plist_dict_set_item(d, k.c_str(), node(e));
            return d;
        }
        // Kinds without a case above, such as nil, become this marker text instead of a null node,
        // so a fixture that uses one by mistake is still a well-formed list.
        default:
            return plist_new_string("unsupported in fixtures");
    }
}

// Ends with both libplist allocations released: the tree through its root, and the written buffer
// through libplist's own release function.
Data binary(const Value& v) {
    plist_t root = node(v);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // Copies the buffer, which has to happen before it is released on the next line.
    Data out(bytes, bytes + length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return out;
}

// What libplist's own reader makes of a binary list, in the form that `node` takes back: references become
// {"@uid": n}. Nothing when libplist refuses the bytes.
std::optional<Value> readWithLibplist(const Data& bytes) {
    // Stays null when the bytes are refused, and that is the only sign of failure looked at here.
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    if (root == nullptr) return std::nullopt;
    // A std::function, captured by reference, because the lambda has to call itself by name for
    // the elements of arrays and dictionaries.
    std::function<Value(plist_t)> value = [&](plist_t n) -> Value {
        switch (plist_get_node_type(n)) {
            case PLIST_BOOLEAN:
                return Value(plist_bool_val_is_true(n) != 0);
            case PLIST_UINT: {
                std::uint64_t bits = 0;
                plist_get_uint_val(n, &bits);
                return Value(static_cast<std::int64_t>(bits));
            }
            case PLIST_REAL: {
                double d = 0;
                plist_get_real_val(n, &d);
                return Value(d);
            }
            case PLIST_STRING: {
                std::uint64_t length = 0;
                // The pointer belongs to the node, so the text is copied out, with its length,
                // before the tree is freed. The data case below does the same.
                const char* text = plist_get_string_ptr(n, &length);
                return Value(std::string(text, length));
            }
            case PLIST_DATA: {
                std::uint64_t length = 0;
                const char* p = plist_get_data_ptr(n, &length);
                return Value(Data(p, p + length));
            }
            case PLIST_UID: {
                std::uint64_t id = 0;
                plist_get_uid_val(n, &id);
                // The same form that node recognises, so a list read here can be written again
                // with its references intact.
                return uid(static_cast<std::int64_t>(id));
            }
            case PLIST_ARRAY: {
                Array a;
                for (std::uint32_t i = 0; i < plist_array_get_size(n); ++i)
                    a.push_back(value(plist_array_get_item(n, i)));
                return a;
            }
            case PLIST_DICT: {
                Dictionary d;
                plist_dict_iter it = nullptr;
                plist_dict_new_iter(n, &it);
                // The iterator reports the end by leaving key null. Each key it hands out is a
                // fresh allocation to be freed here, while item still belongs to the dictionary
                // and must not be freed.
                for (;;) {
                    char* key = nullptr;
                    plist_t item = nullptr;
                    plist_dict_next_item(n, it, &key, &item);
                    if (key == nullptr) break;
                    // The key is copied into the dictionary first, so freeing the C string
                    // afterwards leaves the entry whole.
                    d.emplace(key, value(item));
                    std::free(key);
                }
                std::free(it);
                return d;
            }
            default:
                return Value("unexpected node");
        }
    };
    // The conversion must finish before plist_free, since it reads strings and data in place from
    // the tree.
    Value result = value(root);
    plist_free(root);
    return result;
}

// The shared leaf stands in four places: first, second, element 7 of list, and "leaf" in table.
// Tests use fixed indexes into list, so new elements belong at its end, and the expected size of
// 10 changes with them.
std::shared_ptr<Branch> sampleBranch() {
    auto shared = leaf("shared");
    auto b = std::make_shared<Branch>();
    // The extreme value shows a lost sign or a narrowed integer, and -0.1 has no exact binary
    // form, so a detour through float or short decimal text would show as well.
    b->integer = std::numeric_limits<std::int64_t>::min();
    b->real = -0.1;
    b->flag = true;
    b->point = {1.5f, -2.0f};
    b->size = {300.0f, 0.25f};
    b->rect = {{-1.0f, 2.0f}, {3.0f, 4.5f}};
    b->text = "Grüße, {braces} and $dollars";
    b->data = Data{0, 1, 2, 254, 255};
    b->first = shared;
    b->second = shared;
    auto inner = std::make_shared<Branch>();
    inner->text = "inner";
    b->next = inner;
    auto bud = std::make_shared<Bud>();
    bud->name = "bud";
    b->list = Array{1, 2.0, false, "one", Data{9}, base::Date{12.5}, Value(), shared, bud, Array{Array{}}};
    b->table = Dictionary{{"leaf", shared}, {"nothing", Value()}, {"nested", Dictionary{{"n", 3}}}, {"", "empty key"}};
    return b;
}

}  // namespace

// Compares each field with the literals in sampleBranch, so a change there must be repeated here.
// Fields are checked one by one because Branch has no equality of its own.
TEST_F(KeyedArchiveTest, RoundTripKeepsEveryKeyTypeAndSharedReferences) {
    const std::optional<Data> bytes = KeyedArchiver::archivedDataWithRootObject(sampleBranch());
    ASSERT_TRUE(bytes);
    auto b = KeyedUnarchiver::unarchivedObjectOfClass<Branch>(*bytes, {"Branch"});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->integer, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(b->real, -0.1);
    EXPECT_TRUE(b->flag);
    EXPECT_EQ(b->point, (geom::Point{1.5f, -2.0f}));
    EXPECT_EQ(b->size, (geom::Size{300.0f, 0.25f}));
    EXPECT_EQ(b->rect, (geom::Rect{{-1.0f, 2.0f}, {3.0f, 4.5f}}));
    EXPECT_EQ(b->text, "Grüße, {braces} and $dollars");
    EXPECT_EQ(b->data, (Data{0, 1, 2, 254, 255}));
    ASSERT_TRUE(b->first);
    EXPECT_EQ(b->first->name, "shared");
    EXPECT_EQ(b->first, b->second) << "one object archived twice comes back as one object";
    ASSERT_TRUE(b->next);
    EXPECT_EQ(b->next->text, "inner");
    // The inner branch was archived with a null next, which has to come back as null and not as an
    // empty object.
    EXPECT_FALSE(b->next->next);

    ASSERT_EQ(b->list.size(), 10u);
    EXPECT_EQ(b->list[0], Value(1));
    EXPECT_EQ(b->list[1], Value(2.0));
    EXPECT_EQ(b->list[2], Value(false));
    EXPECT_EQ(b->list[3], Value("one"));
    EXPECT_EQ(b->list[4], Value(Data{9}));
    EXPECT_EQ(b->list[5], Value(base::Date{12.5}));
    EXPECT_TRUE(b->list[6].isNil());
    // Sharing must hold between a key of the branch and an element inside a container, not only
    // between two keys.
    EXPECT_EQ(b->list[7].asObject(), b->first);
    // list is decoded with only "Leaf" allowed, yet the element must still be a real Bud, made by
    // Bud's own factory.
    ASSERT_TRUE(b->list[8].asObject<Bud>());
    EXPECT_EQ(b->list[8].asObject<Bud>()->name, "bud");
    EXPECT_EQ(b->list[9], Value(Array{Array{}}));

    EXPECT_EQ(b->table.at("leaf").asObject(), b->first);
    EXPECT_TRUE(b->table.at("nothing").isNil());
    EXPECT_EQ(b->table.at("nested"), Value(Dictionary{{"n", 3}}));
    EXPECT_EQ(b->table.at(""), Value("empty key"));
}

// Checks the format from both sides. libplist reads our bytes, the layout is inspected in the
// result, libplist writes that result again, and both sets of bytes must decode to equal objects.
TEST_F(KeyedArchiveTest, LibplistReadsOurArchivesAndWritesTheSameArchiveBack) {
    auto b = sampleBranch();
    // Covers two-byte and three-byte UTF-8 characters and one of four bytes, which takes two units
    // in UTF-16. The length also no longer fits in the low half of a binary list's marker byte.
    b->text = "Grüße \xF0\x9F\x98\x80 図形 and a text past fifteen characters";
    // Values on both sides of the integer widths: 255 fits one byte and 256 needs two, 65536 needs
    // more than two, and 4294967296 more than four. This array becomes element 10 of list and the
    // data after it element 11.
    b->list.push_back(Array{std::numeric_limits<std::int64_t>::max(), -1, 255, 256, 65536, 4294967296, 1e-300});
    b->list.push_back(Data(40, 3));
    Array many;
    // Three hundred different strings give the list more objects than one byte can number, so its
    // references must be wider than one byte.
    for (int i = 0; i < 300; ++i) many.push_back("entry " + std::to_string(i));
    b->table["many"] = many;
    const std::optional<Data> ours = KeyedArchiver::archivedDataWithRootObject(b);
    ASSERT_TRUE(ours);

    // libplist's reader takes our bytes and finds the keyed-archive layout in them.
    const std::optional<Value> seen = readWithLibplist(*ours);
    ASSERT_TRUE(seen);
    EXPECT_EQ((*seen)["$archiver"], Value("KeyedArchiver"));
    EXPECT_EQ((*seen)["$version"], Value(100000));
    // Entry 0 is "$null", so the root object comes first after it, at 1.
    EXPECT_EQ((*seen)["$top"], Value(Dictionary{{"root", uid(1)}}));
    const Array* objects = (*seen)["$objects"].asArray();
    ASSERT_TRUE(objects);
    EXPECT_EQ(objects->front(), Value("$null"));
    // The text is looked for as an entry of its own in the object table, whereas the integer below
    // stands inside the branch's record.
    EXPECT_NE(std::find(objects->begin(), objects->end(), Value(b->text)), objects->end());
    ASSERT_GT(objects->size(), 1u);
    EXPECT_EQ((*objects)[1]["integer"], Value(std::numeric_limits<std::int64_t>::min())) << "numbers stand inline";

    // What libplist read, written again by libplist's own writer (as archives were written before), decodes to
    // the same objects as our bytes do.
    const Data theirs = binary(*seen);
    // Both sets of bytes go through the same checks, so a failure in the second round alone points
    // at what changed when libplist wrote the list.
    for (const Data* bytes : {&*ours, &theirs}) {
        auto back = KeyedUnarchiver::unarchivedObjectOfClass<Branch>(*bytes, {"Branch"});
        ASSERT_TRUE(back);
        EXPECT_EQ(back->integer, b->integer);
        EXPECT_EQ(back->real, b->real);
        EXPECT_EQ(back->text, b->text);
        EXPECT_EQ(back->data, b->data);
        EXPECT_EQ(back->rect, b->rect);
        ASSERT_TRUE(back->first);
        EXPECT_EQ(back->first, back->second);
        ASSERT_EQ(back->list.size(), b->list.size());
        // Neither node nor readWithLibplist has a case for dates, so this can hold for the second
        // set of bytes only if the archive stores a date through other kinds of node.
        EXPECT_EQ(back->list[5], b->list[5]) << "dates";
        EXPECT_EQ(back->list[9], b->list[9]);
        EXPECT_EQ(back->list[10], b->list[10]);
        EXPECT_EQ(back->list[11], b->list[11]);
        EXPECT_EQ(back->table.at("many"), Value(many));
        EXPECT_EQ(back->table.at("nested"), Value(Dictionary{{"n", 3}}));
    }
}

// Writes leaves that it makes while encoding and lets go of at once, the way a value turned into an object
// only for its archive is.
class Maker : public base::Object, public base::Archivable {
public:
    std::string className() const override { return "Maker"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        // Each leaf dies at the end of its statement, so the next one may be allocated at the same
        // address. An archiver that knew objects by address alone, without keeping them alive,
        // could take the second for the first.
        for (const char* name : {"first", "second", "third"}) coder.encodeObject(leaf(name), name);
    }
};

TEST_F(KeyedArchiveTest, ObjectsMadeWhileEncodingStayDistinct) {
    // The factory answers a Branch for the class "Maker" and collects the three names in its list.
    // The allowed names are matched with the recorded class, while the template argument is the
    // type of the object the factory made.
    KeyedUnarchiver::registerClass("Maker", {}, [](KeyedUnarchiver& c) -> ObjectPtr {
        auto names = std::make_shared<Branch>();
        for (const char* name : {"first", "second", "third"}) {
            auto l = c.decodeObjectOfClass<Leaf>(name, {"Leaf"});
            // A leaf that is missing becomes nil, so the comparison at the end fails instead of
            // the test reading through a null pointer.
            names->list.push_back(l ? Value(l->name) : Value());
        }
        return names;
    });
    const std::optional<Data> bytes = KeyedArchiver::archivedDataWithRootObject(std::make_shared<Maker>());
    ASSERT_TRUE(bytes);
    auto decoded = KeyedUnarchiver::unarchivedObjectOfClass<Branch>(*bytes, {"Maker"});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(Value(decoded->list), Value(Array{"first", "second", "third"}));
}

TEST_F(KeyedArchiveTest, PlainValuesAtTheRootAndAtTheTopLevel) {
    const Value points = Array{"{1, 2}", "{3.5, -4}", "{1, 2}"};
    const std::optional<Data> bytes = KeyedArchiver::archivedDataWithRootObject(points);
    ASSERT_TRUE(bytes);
    // No class need be allowed, since the archive holds only strings in an array.
    EXPECT_EQ(KeyedUnarchiver::unarchivedValue(*bytes, {}), points);

    // Used without a root object: the keys are written straight to the archiver and read back from
    // a coder made with create.
    KeyedArchiver archiver;
    archiver.encodeInteger(4, "length");
    archiver.encodePoint({1, 2}, "pnt0");
    archiver.encodeInteger(5, "length");  // a key written again keeps its last value
    const std::optional<Data> top = archiver.encodedData();
    ASSERT_TRUE(top);
    auto coder = KeyedUnarchiver::create(*top);
    ASSERT_TRUE(coder);
    // The later 5 must win over the 4 written first under the same key.
    EXPECT_EQ(coder->decodeInteger("length"), 5);
    EXPECT_EQ(coder->decodePoint("pnt0"), (geom::Point{1, 2}));
    // Missing keys decode as empty values and are no failure.
    EXPECT_EQ(coder->decodeInteger("missing"), 0);
    EXPECT_EQ(coder->decodeRect("missing"), geom::Rect{});
    EXPECT_FALSE(coder->decodeString("missing"));
    EXPECT_FALSE(coder->decodeObject("missing", {"Leaf"}));
    EXPECT_FALSE(coder->failed());
}

TEST_F(KeyedArchiveTest, ClassesOffTheCallSitesListAreRefused) {
    // The assignment drops the leaf named "x" and leaves a Bud with an empty name, passed through
    // a pointer to Leaf. The archive must therefore record the object's real class and not the
    // pointer's type.
    const std::optional<Data> bud = KeyedArchiver::archivedDataWithRootObject(leaf("x") = std::make_shared<Bud>());
    ASSERT_TRUE(bud);
    EXPECT_TRUE(KeyedUnarchiver::unarchivedObjectOfClass<Bud>(*bud, {"Bud"}));
    EXPECT_TRUE(KeyedUnarchiver::unarchivedObjectOfClass<Leaf>(*bud, {"Leaf"})) << "accepted as its superclass";
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(KeyedUnarchiver::unarchivedValue(*bud, {"Branch"})); }), 1);

    // An object nested in a container is checked against the list as well.
    const auto inList = KeyedArchiver::archivedDataWithRootObject(Array{1, std::make_shared<Stranger>()});
    ASSERT_TRUE(inList);
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(KeyedUnarchiver::unarchivedValue(*inList, {"Leaf"})); }), 1);
    // A nested object that its parent's factory does not allow fails the whole archive.
    auto b = std::make_shared<Branch>();
    b->list = Array{std::make_shared<Stranger>()};
    const auto nested = KeyedArchiver::archivedDataWithRootObject(b);
    ASSERT_TRUE(nested);
    // The outer call allows Stranger, but Branch::decode allows only Leaf in its list, and the
    // narrower list decides.
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(KeyedUnarchiver::unarchivedValue(*nested, {"Branch", "Stranger"})); }), 1);
    // A class that names an allowed class among its recorded superclasses gains nothing by it: only the
    // superclasses it was registered with count.
    const Data forged =
        binary(archive({"$null", Dictionary{{"$class", uid(2)}},
                        Dictionary{{"$classname", "Stranger"}, {"$classes", Array{"Stranger", "Leaf"}}}}));
    // Stranger is registered without superclasses, so the "Leaf" in the forged record must not
    // help it pass.
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(KeyedUnarchiver::unarchivedValue(forged, {"Leaf"})); }), 1);
}

TEST_F(KeyedArchiveTest, ArchivingFailsCleanly) {
    auto cyclic = std::make_shared<Branch>();
    cyclic->next = cyclic;
    // In order: an object that cannot be archived, the same one deep in containers, a cycle, a
    // string holding a NUL, and a string that is not UTF-8. The explicit length 10 is needed,
    // because the literal alone would end at the NUL.
    const Value refused[] = {
        Value(std::make_shared<Plain>()),
        Value(Array{Dictionary{{"deep", std::make_shared<Plain>()}}}),
        Value(cyclic),
        Value(std::string("nul\0inside", 10)),
        Value(Array{"caf\xe9"}),
    };
    for (const Value& v : refused) {
        EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(v)); }), 1)
            << v.description();
    }
    // Breaks the cycle of shared pointers, which would otherwise keep the branch alive after the
    // test.
    cyclic->next = nullptr;
    KeyedArchiver archiver;
    EXPECT_EQ(loggedLines([&] { archiver.encodeInteger(1, "$class"); }), 1);
    // The refused key spoils the whole archiver: it yields no bytes afterwards, so a caller need
    // not check each encode call.
    EXPECT_FALSE(archiver.encodedData());
}

// Archives of many objects find the objects met before by another way than small ones do; sharing and the
// refusal of cycles hold there too.
TEST_F(KeyedArchiveTest, ManyObjectsKeepTheirSharingAndCyclesAreFoundAmongThem) {
    Array leaves;
    for (int i = 0; i < 80; ++i) leaves.push_back(leaf("leaf " + std::to_string(i)));
    auto b = std::make_shared<Branch>();
    b->list = leaves;
    // Inserts from leaves and not from b->list, since a vector must not be given a range of itself
    // to insert. Elements i and i + 80 now hold the same leaf.
    b->list.insert(b->list.end(), leaves.begin(), leaves.end());
    const std::optional<Data> bytes = KeyedArchiver::archivedDataWithRootObject(b);
    ASSERT_TRUE(bytes);
    auto back = KeyedUnarchiver::unarchivedObjectOfClass<Branch>(*bytes, {"Branch"});
    ASSERT_TRUE(back);
    ASSERT_EQ(back->list.size(), 160u);
    for (std::size_t i = 0; i < 80; ++i) {
        ASSERT_TRUE(back->list[i].isObject());
        EXPECT_EQ(back->list[i].asObject(), back->list[i + 80].asObject()) << i;
        // Neighbours must differ, which catches a lookup that folds separate leaves into one. The
        // remainder wraps the last index, 79, round to 0.
        EXPECT_NE(back->list[i].asObject(), back->list[(i + 1) % 80].asObject()) << i;
    }

    auto cyclic = std::make_shared<Branch>();
    cyclic->list = leaves;
    // The cycle is closed after eighty leaves, so the branch being encoded has to be recognised
    // when many objects are already known.
    cyclic->list.push_back(cyclic);
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(cyclic)); }), 1);
    // Lets go of the branch's reference to itself so that it can be freed.
    cyclic->list.clear();
}

TEST_F(KeyedArchiveTest, EveryTruncationIsRefused) {
    const std::optional<Data> bytes = KeyedArchiver::archivedDataWithRootObject(sampleBranch());
    ASSERT_TRUE(bytes);
    testing::internal::CaptureStderr();
    // Tries each length from 0 to one byte short of the whole. Inside the loop only EXPECT is
    // used, because an ASSERT would leave the test with the stderr capture still open.
    for (std::size_t n = 0; n < bytes->size(); ++n) {
        EXPECT_FALSE(KeyedUnarchiver::unarchivedValue(std::span(bytes->data(), n), {"Branch"})) << n;
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(KeyedArchiveTest, LyingArchivesGiveNothingAndOneLogLine) {
    const Value leafClass = classRecord("Leaf");
    const Value arrayClass = classRecord("base.Array");
    const Value dictionaryClass = classRecord("base.Dictionary");
    // A chain of arrays that each name the next one twice: small on disk, 2^40 elements when expanded.
    Array bomb{"$null", arrayClass};
    // Entry 0 is "$null", 1 the array class, and 2 to 41 are the forty arrays. Each names the
    // entry after it, so array 41 names 42, the string pushed after the loop.
    for (std::int64_t i = 2; i < 42; ++i)
        bomb.push_back(Dictionary{{"$class", uid(1)}, {"objects", Array{uid(i + 1), uid(i + 1)}}});
    bomb.push_back("leaf");
    struct Case {
        const char* what;
        Value archive;
    };
    // The usual layout is the object at 1, its class at 2 and extra strings at 3. In "repeated
    // key", for example, both keys and both values are entry 3, a valid string, so the repetition
    // is the only fault.
    const Case cases[] = {
        {"root past the table", archive({"$null", "x"}, uid(2))},
        {"huge reference", archive({"$null", "x"}, uid(std::numeric_limits<std::int64_t>::max()))},
        {"no $null first", archive({"null", "x"})},
        {"wrong version", Dictionary{{"$archiver", "KeyedArchiver"},
                                     {"$version", 7},
                                     {"$top", Dictionary{{"root", uid(1)}}},
                                     {"$objects", Array{"$null", "x"}}}},
        {"no top level",
         Dictionary{{"$archiver", "KeyedArchiver"}, {"$version", 100000}, {"$objects", Array{"$null"}}}},
        {"root is not a reference", archive({"$null"}, Value(Dictionary{}))},
        {"class reference past the table", archive({"$null", Dictionary{{"$class", uid(9)}}})},
        {"class reference to a string", archive({"$null", Dictionary{{"$class", uid(1)}}})},
        {"class record without a name",
         archive({"$null", Dictionary{{"$class", uid(2)}}, Dictionary{{"$classes", Array{}}}})},
        {"unknown class", archive({"$null", Dictionary{{"$class", uid(2)}}, classRecord("Nobody")})},
        {"unknown class with a line break in its name",
         archive({"$null", Dictionary{{"$class", uid(2)}}, classRecord("No\nbody")})},
        {"string key holds a number", archive({"$null", Dictionary{{"$class", uid(2)}, {"name", 5}}, leafClass})},
        {"string key names an object", archive({"$null", Dictionary{{"$class", uid(2)}, {"name", uid(1)}}, leafClass})},
        {"array elements are not references",
         archive({"$null", Dictionary{{"$class", uid(2)}, {"objects", Array{1}}}, arrayClass})},
        {"array without elements", archive({"$null", Dictionary{{"$class", uid(2)}}, arrayClass})},
        {"element past the table",
         archive({"$null", Dictionary{{"$class", uid(2)}, {"objects", Array{uid(3)}}}, arrayClass})},
        {"more keys than values",
         archive({"$null", Dictionary{{"$class", uid(2)}, {"keys", Array{uid(3), uid(3)}}, {"objects", Array{uid(3)}}},
                  dictionaryClass, "k"})},
        {"key is not a string",
         archive({"$null", Dictionary{{"$class", uid(2)}, {"keys", Array{uid(1)}}, {"objects", Array{uid(3)}}},
                  dictionaryClass, "v"})},
        {"repeated key",
         archive({"$null",
                  Dictionary{{"$class", uid(2)}, {"keys", Array{uid(3), uid(3)}}, {"objects", Array{uid(3), uid(3)}}},
                  dictionaryClass, "k"})},
        {"array holds itself",
         archive({"$null", Dictionary{{"$class", uid(2)}, {"objects", Array{uid(1)}}}, arrayClass})},
        {"expansion", archive(bomb, uid(2))},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(KeyedUnarchiver::unarchivedValue(binary(c.archive), {"Leaf"})) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        // Exactly one line break also means that a class name holding one must not be logged raw,
        // as it would split the message in two.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what;
    }
}

TEST_F(KeyedArchiveTest, ObjectsThatReferToThemselvesAreRefused) {
    // A branch whose "next" is the branch itself; the archiver never writes this, so it is made by hand.
    const Data cycle =
        binary(archive({"$null", Dictionary{{"$class", uid(2)}, {"next", uid(1)}}, classRecord("Branch")}));
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(KeyedUnarchiver::unarchivedValue(cycle, {"Branch"})); }), 1);

    // Honest nesting past the limit is refused on both sides.
    auto deepest = std::make_shared<Branch>();
    // Puts maximumDepth + 1 parents above the innermost branch. The bound follows the constant, so
    // the test still goes past the limit when the limit changes.
    for (int i = 0; i < KeyedArchiver::maximumDepth + 1; ++i) {
        auto parent = std::make_shared<Branch>();
        parent->next = deepest;
        deepest = parent;
    }
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(deepest)); }), 1);
    Value list = Array{};
    // The same depth made of arrays alone, so the limit has to count containers as well as
    // objects.
    for (int i = 0; i < KeyedArchiver::maximumDepth + 1; ++i) list = Array{list};
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(list)); }), 1);
}

TEST_F(KeyedArchiveTest, DamagedArchivesNeverCrash) {
    const std::optional<Data> bytes = KeyedArchiver::archivedDataWithRootObject(sampleBranch());
    ASSERT_TRUE(bytes);
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        // Each byte in turn is replaced by the lowest values, the highest, and the highest without
        // the top bit, always in a fresh copy, so one byte at most is wrong at a time.
        for (std::uint8_t b : {std::uint8_t{0x00}, std::uint8_t{0x01}, std::uint8_t{0x7f}, std::uint8_t{0xff}}) {
            Data damaged = *bytes;
            damaged[i] = b;
            (void)KeyedUnarchiver::unarchivedValue(damaged, {"Branch", "Leaf"});
        }
    }
    // The log is thrown away and no result is checked: some changes leave a readable archive, so
    // the test only asks that decoding returns.
    testing::internal::GetCapturedStderr();
}

TEST_F(KeyedArchiveTest, SharedReferencesInTheListCostNoMoreThanTheListsSize) {
    // An archive whose object table also holds a chain of arrays that each name the next one twice, 2^60
    // elements when expanded. The archive never refers to the chain, so it decodes at once; read as a plain
    // property list, the chain's expansion is refused.
    auto text = [](std::string_view s) {
        // The length sits in the low half of the marker byte, so this works for texts shorter than
        // fifteen characters; "KeyedArchiver", with 13, is the longest used.
        Data d{static_cast<std::uint8_t>(0x50 | s.size())};
        d.insert(d.end(), s.begin(), s.end());
        return d;
    };
    HandMade list;
    // An entry's position is the number the others refer to it by. Entry 0 is the outer
    // dictionary, with keys 1 to 4 and values 5 to 8, and entry 8 is the $objects array, which
    // names 11, 12 and 13. Inserting an entry shifts the numbers after it.
    list.objects = {
        {0xD4, 1, 2, 3, 4, 5, 6, 7, 8},
        text("$archiver"),
        text("$version"),
        text("$top"),
        text("$objects"),
        text("KeyedArchiver"),
        {0x12, 0x00, 0x01, 0x86, 0xA0},
        {0xD1, 9, 10},
        {0xA3, 11, 12, 13},
        text("root"),
        {0x80, 0x01},
        text("$null"),
        text("x"),
    };
    // Thirteen entries stand before the loop, so k is the position of the array being added. The
    // last one, 72, names 73, which is the "y" added next.
    for (std::uint8_t k = 13; k < 73; ++k) list.objects.push_back({0xA2, std::uint8_t(k + 1), std::uint8_t(k + 1)});
    list.objects.push_back(text("y"));
    const Data bytes = list.bytes();
    // The root is reference 1, the second element of $objects, which is "x". The chain hangs on
    // the third element and need not be expanded to find it.
    EXPECT_EQ(KeyedUnarchiver::unarchivedValue(bytes, {}), Value("x"));
    EXPECT_EQ(loggedLines([&] { EXPECT_FALSE(base::PropertyList::read(bytes)); }), 1);
}
