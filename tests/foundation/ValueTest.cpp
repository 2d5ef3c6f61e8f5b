/*
 * Checks a variant type that holds nil, booleans, numbers, strings, dates, containers or shared
 * objects. Strict reads and comparisons keep the stored types apart, while the converting reads
 * cross between them and use a fallback when they cannot. Lookups that fail give nil, so they can
 * be chained without a test at each step.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Value.h"

using base::Array;
using base::Dictionary;
using base::Value;

namespace {

class Thing : public base::Object {
public:
    std::string className() const override { return "Thing"; }
};

}  // namespace

TEST(ValueTest, KeepsBoolsIntegersAndRealsApart) {
    EXPECT_EQ(Value(true).type(), Value::Type::Bool);
    EXPECT_EQ(Value(1).type(), Value::Type::Integer);
    EXPECT_EQ(Value(1.0).type(), Value::Type::Real);
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(true), Value(1));
    // asReal() does not convert: an integer gives an empty result, unlike doubleValue() in the
    // next test.
    EXPECT_FALSE(Value(1).asReal());
    EXPECT_EQ(*Value(1).asInteger(), 1);
}

TEST(ValueTest, NumericReadsConvertLikeKeyValueCoding) {
    // The fraction is dropped, not rounded: 2.9 gives 2.
    EXPECT_EQ(Value(2.9).integerValue(), 2);
    EXPECT_DOUBLE_EQ(Value(true).doubleValue(), 1.0);
    EXPECT_DOUBLE_EQ(Value("12.5").doubleValue(), 12.5);
    EXPECT_TRUE(Value("YES").boolValue());
    // The argument is the fallback, used for text that is no number and, on the next line, for
    // nil.
    EXPECT_EQ(Value("junk").integerValue(7), 7);
    EXPECT_EQ(Value().integerValue(3), 3);
    // Out of range for 64 bits, so the result is clamped; a plain cast of such a double is
    // undefined behaviour in C++.
    EXPECT_EQ(Value(1e300).integerValue(), INT64_MAX);
}

TEST(ValueTest, LookupsOfMissingEntriesGiveNil) {
    Value d = Dictionary{{"a", 1}, {"list", Array{1, "two"}}};
    EXPECT_EQ(d["a"], Value(1));
    EXPECT_TRUE(d["missing"].isNil());
    // Indexing something that is not a dictionary gives nil, just as a missing key does.
    EXPECT_TRUE(Value(5)["a"].isNil());
    EXPECT_EQ(d["list"].at(1), Value("two"));
    EXPECT_TRUE(d["list"].at(9).isNil());
    EXPECT_EQ(d.count(), 2u);
}

TEST(ValueTest, ObjectsCompareByIdentityAndNullIsNil) {
    auto a = std::make_shared<Thing>();
    auto b = std::make_shared<Thing>();
    EXPECT_EQ(Value(a), Value(a));
    EXPECT_NE(Value(a), Value(b));
    EXPECT_EQ(Value(a).asObject<Thing>(), a);
    EXPECT_TRUE(Value(std::shared_ptr<Thing>()).isNil());
}

TEST(ValueTest, DatesUseThePropertyListReferenceDate) {
    EXPECT_DOUBLE_EQ(base::Date::fromUnixTime(978307200.0).secondsSinceReferenceDate, 0.0);
    EXPECT_DOUBLE_EQ(base::Date{10}.unixTime(), 978307210.0);
}
