/*
 * Checks gradients, shadows and the styles that combine them, mainly through their dictionary
 * form. Copies are made by writing that form and reading it back, so whatever it rounds or leaves
 * out, such as the fraction of a blur or an enabled flag, is lost in a copy as well. A style
 * groups its parts into fill, stroke and text, each with a flag, and the tests follow those flags
 * through setting, reading, merging and update. Equality leaves some fields out, and for styles it
 * also depends on which side is asked.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "model/ColorStrings.h"
#include "model/ZNStyle.h"
#include "tests/model/ChangeRecorder.h"

using base::Dictionary;
using base::Value;
using gfx::Color;
using namespace skemo;

namespace {

const Color kRed = Color::rgb(1, 0, 0);
const Color kBlue = Color::rgb(0, 0, 1);

// Both values are texts in the saved form, the location too, so 0.5 is written as "0.5".
Dictionary stop(const char* color, const char* location) {
    return {{"color", Value(color)}, {"location", Value(location)}};
}

std::shared_ptr<ZNGradient> twoStopGradient() {
    auto gradient = std::make_shared<ZNGradient>();
    // Colours and locations are two lists paired by index, changed in place through the references
    // handed out. The drawing gradient does not follow such changes until updateGradient() is
    // called.
    gradient->colors() = {kRed, kBlue};
    gradient->locations() = {0.0f, 1.0f};
    return gradient;
}

}  // namespace

TEST(ZNGradientTest, AnglesAreWholeDegreesInTheDictionary) {
    ZNGradient gradient;
    // The angle is held in radians and starts at a quarter turn, which the dictionary gives as 90.
    EXPECT_FLOAT_EQ(gradient.angle(), 1.5707964f);
    EXPECT_EQ(gradient.dictionaryRepresentation()["angle"], Value(90));
    gradient.setAngle(0.5f);  // 28.6 degrees, truncated
    EXPECT_EQ(gradient.dictionaryRepresentation()["angle"], Value(28));
    gradient.setAngle(-0.5f);  // truncation goes toward zero
    EXPECT_EQ(gradient.dictionaryRepresentation()["angle"], Value(-28));

    const Dictionary angled = {{"angle", Value(45)}};
    EXPECT_FLOAT_EQ(ZNGradient(&angled).angle(), static_cast<float>(std::numbers::pi / 4));
}

TEST(ZNGradientTest, DictionaryHoldsOnlyTheStopsThatCount) {
    ZNGradient gradient;
    // Three colours but only two locations: the shorter list decides, so the third colour is left
    // out of the form.
    gradient.colors() = {kRed, kBlue, Color::grey(0.5f, 0.5f)};
    gradient.locations() = {0.0f, 0.25f};
    gradient.setType(2);
    gradient.setAlpha(0.5f);
    const Dictionary form = gradient.dictionaryRepresentation();
    const base::Array* stops = form.at("colors").asArray();
    ASSERT_NE(stops, nullptr);
    ASSERT_EQ(stops->size(), 2u);
    // Hex colours are written with the alpha first, so opaque blue is FF followed by 0000FF.
    EXPECT_EQ(stops->at(1)["color"], Value("FF0000FF"));
    EXPECT_EQ(stops->at(1)["location"], Value("0.25"));
    EXPECT_EQ(form.at("type"), Value(2));
    EXPECT_EQ(form.at("alpha"), Value(0.5f));

    // The drawing gradient takes the same two stops.
    EXPECT_EQ(gradient.gradient(), nullptr);
    // Filling the lists alone left the drawing gradient null; this call builds it from the stops
    // held now.
    gradient.updateGradient();
    ASSERT_NE(gradient.gradient(), nullptr);
    EXPECT_EQ(gradient.gradient()->stops().size(), 2u);
    // Reading a dictionary builds the drawing gradient by itself, without a call to
    // updateGradient().
    EXPECT_EQ(ZNGradient(&form).gradient()->stops().size(), 2u);
    // Without stops the previous drawing gradient stays.
    gradient.locations().clear();
    gradient.updateGradient();
    EXPECT_EQ(gradient.gradient()->stops().size(), 2u);

    // With no stops the key is left out altogether instead of holding an empty array.
    EXPECT_FALSE(ZNGradient().dictionaryRepresentation().contains("colors"));
}

TEST(ZNGradientTest, ReadingAppendsStopsAndSkipsUnreadableOnes) {
    auto gradient = twoStopGradient();
    // Of these four entries the empty one and the one with unreadable colour are skipped. An entry
    // skipped for its colour gives no location either, which keeps the two lists paired.
    const Dictionary more = {{"colors", Value(base::Array{Value(stop("80FF0000", "0.5")), Value(Dictionary{}),
                                                          Value(stop("not a colour", "0.7")),
                                                          Value(Dictionary{{"color", Value("FF00FF00")}})})}};
    gradient->setPropertiesFromDictionary(more);
    // The two stops already held stay in front: 2 + 2 readable ones = 4.
    ASSERT_EQ(gradient->colors().size(), 4u);
    ASSERT_EQ(gradient->locations().size(), 4u);
    EXPECT_EQ(argbHex(gradient->colors()[2]), 0x80FF0000u);
    EXPECT_EQ(gradient->locations()[2], 0.5f);
    EXPECT_EQ(gradient->locations()[3], 0.0f);  // no location reads as 0
    EXPECT_EQ(gradient->type(), 1u);            // missing keys leave their fields
}

TEST(ZNGradientTest, CopiesGoThroughTheDictionaryForm) {
    auto gradient = twoStopGradient();
    gradient->setEnabled(false);
    gradient->setAlpha(0.3f);
    // The alpha of 0.3 comes through unrounded, unlike the angle, which the form holds in whole
    // degrees.
    const auto copy = gradient->copy();
    EXPECT_NE(copy, gradient);
    EXPECT_TRUE(copy->enabled());  // the form carries no flag, and reading turns it on
    EXPECT_EQ(copy->alpha(), 0.3f);
    EXPECT_EQ(copy->colors().size(), 2u);
    // Enabled differs, so they are not equal; with it matched they are.
    EXPECT_FALSE(copy->isEqual(*gradient));
    gradient->setEnabled(true);
    EXPECT_TRUE(copy->isEqual(*gradient));

    // Angle and alpha are not compared; a location is.
    copy->setAngle(0.0f);
    copy->setAlpha(1.0f);
    EXPECT_TRUE(copy->isEqual(*gradient));
    // Moving one stop from 1.0 to 0.9 is enough to break equality.
    copy->locations()[1] = 0.9f;
    EXPECT_FALSE(copy->isEqual(*gradient));
}

// The cap is 0.8, which is 204/255 or CC as the alpha byte. It lowers only what lies above it, so
// 80 and CC come out unchanged.
TEST(ZNShadowTest, ReadShadowsAreNeverMoreOpaqueThanTheCap) {
    const struct {
        const char* color;
        std::uint32_t read;
    } cases[] = {
        {"FF000000", 0xCC000000u},  // opaque black becomes 0.8
        {"80000000", 0x80000000u},  // 128/255 stays
        {"CCFF0000", 0xCCFF0000u},
    };
    for (const auto& c : cases) {
        const Dictionary form = {{"color", Value(c.color)}};
        EXPECT_EQ(argbHex(ZNShadow(&form).color()), c.read) << c.color;
    }

    ZNShadow shadow;
    // The setter applies no cap. It takes effect in the copy below, because copying reads the
    // colour from a dictionary.
    shadow.setColor(kRed);
    EXPECT_EQ(shadow.color(), kRed);
    const auto copy = shadow.copy();
    EXPECT_EQ(argbHex(copy->color()), 0xCCFF0000u);
}

TEST(ZNShadowTest, DictionaryFormAndEquality) {
    ZNShadow shadow;
    shadow.setOffset({2.5f, -3.0f});
    shadow.setBlur(7.9f);
    shadow.setEnabled(false);
    const Dictionary form = shadow.dictionaryRepresentation();
    // Whole numbers lose their decimals in the text, so -3.0 is written as -3.
    EXPECT_EQ(form.at("offset"), Value("{2.5, -3}"));
    // The blur is cut to a whole number, not rounded: 7.9 gives 7.
    EXPECT_EQ(form.at("blur"), Value(7));
    EXPECT_EQ(form.at("color"), Value("CC000000"));
    EXPECT_EQ(ZNShadow().dictionaryRepresentation().at("offset"), Value("{5, 5}"));

    const auto copy = shadow.copy();
    EXPECT_TRUE(copy->enabled());
    EXPECT_EQ(copy->offset(), geom::Size(2.5f, -3.0f));
    EXPECT_EQ(copy->blur(), 7.0f);
    EXPECT_FALSE(copy->isEqual(shadow));  // the blur lost its fraction
    shadow.setBlur(7.0f);
    EXPECT_TRUE(copy->isEqual(shadow));  // the enabled flag is not compared
    // Both colours are black and only the alpha differs, 0.5 against 0.8, so opacity counts for
    // shadows.
    copy->setColor(Color::grey(0.0f, 0.5f));
    EXPECT_FALSE(copy->isEqual(shadow));
}

TEST(ZNStyleTest, CopyKeepsEveryPartThatIsOn) {
    ZNStyle style;
    style.setFillGradient(twoStopGradient());
    style.setFillShadow(std::make_shared<ZNShadow>());
    style.setTextShadow(std::make_shared<ZNShadow>());
    style.setStroke(true);
    style.setStrokeColor(kBlue);
    style.setLineWidth(4.7f);
    style.setDashStyle(3);
    style.setTextAlignment(2);
    style.setFontName("Helvetica");
    style.setFontSize(15.5f);
    // Neither flag was set directly: giving the style its fill gradient and its text parts turned
    // them on. The stroke above had its flag set by hand.
    EXPECT_TRUE(style.fill());
    EXPECT_TRUE(style.text());

    const auto copy = style.copy();
    EXPECT_TRUE(copy->fill());
    EXPECT_TRUE(copy->stroke());
    EXPECT_TRUE(copy->text());
    ASSERT_NE(copy->fillGradient(), nullptr);
    // The copy owns a gradient of its own, so changing its stops leaves the first style alone.
    EXPECT_NE(copy->fillGradient(), style.fillGradient());
    EXPECT_EQ(copy->fillGradient()->colors().size(), 2u);
    ASSERT_NE(copy->fillShadow(), nullptr);
    ASSERT_NE(copy->textShadow(), nullptr);
    EXPECT_EQ(copy->strokeColor(), kBlue);
    // The width is cut from 4.7 to 4, whereas the font size further down keeps its half point.
    EXPECT_EQ(copy->lineWidth(), 4.0f);  // whole points in the dictionary
    EXPECT_EQ(copy->dashStyle(), 3u);
    EXPECT_EQ(copy->textAlignment(), 2);
    EXPECT_EQ(copy->fontName(), "Helvetica");
    EXPECT_EQ(copy->fontSize(), 15.5f);
}

TEST(ZNStyleTest, DictionaryGroups) {
    ZNStyle style;
    style.setText(true);
    // Parts that were never set are left out, so the text group holds only its alignment.
    EXPECT_EQ(Value(style.dictionaryRepresentation()).description(),
              Value(Dictionary{{"text", Value(Dictionary{{"align", Value(0)}})}}).description());
    // The group being present is what turns the flag back on, whatever it contains.
    EXPECT_TRUE(style.copy()->text());

    // Flags off: nothing but a fill shadow is written.
    ZNStyle off;
    // Setting a colour does not turn on the flag of its group, so neither colour reaches the form.
    // The fill shadow does, because it has its own key beside the groups.
    off.setFillColor(kRed);
    off.setStrokeColor(kRed);
    off.setFillShadow(std::make_shared<ZNShadow>());
    const Dictionary form = off.dictionaryRepresentation();
    EXPECT_EQ(form.size(), 1u);
    EXPECT_TRUE(form.contains("shadow"));

    // A colour text that does not read leaves no colour; each group changes only what it names.
    ZNStyle read;
    read.setFillColor(kBlue);
    read.setLineWidth(2.0f);
    const Dictionary groups = {{"fill", Value(Dictionary{{"color", Value("nonsense")}})},
                               {"stroke", Value(Dictionary{{"dashStyle", Value(2)}})},
                               {"text", Value(Dictionary{{"fontSize", Value(12)}, {"color", Value("FF00FF00")}})}};
    // Each group found in the dictionary turns its flag on. The stroke group names no width, so
    // the 2.0 set before stays, while the fill colour is named but unreadable and replaces the
    // blue with none.
    read.setPropertiesFromDictionary(groups);
    EXPECT_TRUE(read.fill());
    EXPECT_TRUE(read.fillColor().isNone());
    EXPECT_TRUE(read.stroke());
    EXPECT_EQ(read.lineWidth(), 2.0f);
    EXPECT_EQ(read.dashStyle(), 2u);
    EXPECT_EQ(read.fontSize(), 12.0f);
    EXPECT_EQ(argbHex(read.textColor()), 0xFF00FF00u);

    EXPECT_FALSE(ZNStyle(nullptr).fill());
}

TEST(ZNStyleTest, MergingTakesOverTheGroupsThatAreOn) {
    ZNStyle shadowOnly;
    shadowOnly.setFillShadow(std::make_shared<ZNShadow>());
    ZNStyle target;
    // The other style brings a fill shadow, and taking that over turns on the fill of the target.
    target.mergeWithStyle(&shadowOnly);
    EXPECT_TRUE(target.fill());
    ASSERT_NE(target.fillShadow(), nullptr);
    EXPECT_NE(target.fillShadow(), shadowOnly.fillShadow());  // stored as a copy

    ZNStyle stroke;
    stroke.setStroke(true);
    stroke.setLineWidth(6.0f);
    ZNStyle plain;
    plain.setStrokeColor(kRed);
    plain.mergeWithStyle(&stroke);
    EXPECT_FALSE(plain.stroke());  // the flag itself is not taken over
    EXPECT_EQ(plain.lineWidth(), 6.0f);
    EXPECT_EQ(plain.strokeColor(), kRed);  // no colour in the other style: this one stays

    ZNStyle textShadow;
    textShadow.setTextShadow(std::make_shared<ZNShadow>());
    plain.mergeWithStyle(&textShadow);
    EXPECT_TRUE(plain.text());
    // A null style is accepted, and the call only has to return.
    plain.mergeWithStyle(nullptr);
}

TEST(ZNStyleTest, EqualityComparesWhatTheOtherStyleHas) {
    ZNStyle red, alsoRed, blue;
    red.setFill(true);
    red.setFillColor(kRed);
    alsoRed.setFill(true);
    alsoRed.setFillColor(Color::rgb(1, 0, 0));
    blue.setFill(true);
    blue.setFillColor(kBlue);
    EXPECT_TRUE(red.isEqual(alsoRed));
    EXPECT_FALSE(red.isEqual(blue));
    EXPECT_TRUE(red.isEqual(*red.copy()));

    // Against a style with the same flags and numbers but no parts, anything is equal.
    ZNStyle bare;
    bare.setFill(true);
    // Parts that the argument lacks are not compared. The bare style has no fill colour, so the
    // red one matches it; asked the other way round, the red colour has no counterpart and the
    // answer is false.
    EXPECT_TRUE(red.isEqual(bare));
    EXPECT_FALSE(bare.isEqual(red));
    EXPECT_TRUE(ZNStyle().isEqual(ZNStyle()));

    auto wide = red.copy();
    // The line width counts even though the stroke is off in both styles.
    wide->setLineWidth(3.0f);
    EXPECT_FALSE(wide->isEqual(red));

    ZNStyle gradient;
    gradient.setFillGradient(twoStopGradient());
    // Gradients are compared by content, since the copy holds a different object.
    EXPECT_TRUE(gradient.isEqual(*gradient.copy()));
    ZNStyle otherGradient;
    auto longer = twoStopGradient();
    longer->locations()[1] = 0.5f;
    otherGradient.setFillGradient(longer);
    // The only difference is the second location, 1.0 against 0.5.
    EXPECT_FALSE(gradient.isEqual(otherGradient));
}

TEST(ZNStyleTest, UpdateRecomputesTheFlagsFromTheParts) {
    ZNStyle style;
    style.setFill(true);
    style.setStroke(true);
    style.setTextColor(kRed);
    // Drops fill and stroke, which were set by hand with no part behind them, and turns text on
    // because of its colour.
    style.update();
    EXPECT_FALSE(style.fill());
    EXPECT_FALSE(style.stroke());
    EXPECT_TRUE(style.text());

    ZNStyle gradient;
    gradient.setFillGradient(twoStopGradient());
    gradient.setFill(false);
    // The reverse case: the flag was turned off by hand, but the gradient is still there and
    // brings it back.
    gradient.update();
    EXPECT_TRUE(gradient.fill());
}

TEST(ZNStyleTest, ChangesAreAnnouncedOnlyWhenSomethingChanges) {
    ChangeRecorder recorder;
    ZNGradient gradient;
    base::Connection alpha = gradient.addObserver(&recorder, "alpha");
    gradient.setAlpha(0.5f);
    // The same value again is no change, so the count stays at one.
    gradient.setAlpha(0.5f);
    EXPECT_EQ(recorder.count("alpha"), 1u);
    EXPECT_EQ(recorder.entries[0].change.newValue, Value(0.5f));
    alpha.disconnect();

    ZNStyle style;
    base::Connection fillGradient = style.addObserver(&recorder, "fillGradient");
    // One recorder serves both connections; counts are kept by property name, so they do not mix.
    base::Connection textShadow = style.addObserver(&recorder, "textShadow");
    style.setFillGradient(twoStopGradient());
    style.setFillGradient(style.fillGradient());  // the held gradient again
    style.setTextShadow(std::make_shared<ZNShadow>());
    EXPECT_EQ(recorder.count("fillGradient"), 1u);
    EXPECT_EQ(recorder.count("textShadow"), 1u);
    // Going from a gradient to none is a change of its own and makes the second announcement.
    style.setFillGradient(nullptr);
    EXPECT_EQ(recorder.count("fillGradient"), 2u);
    EXPECT_TRUE(style.fill());  // removing the gradient leaves the flag alone
    fillGradient.disconnect();
    textShadow.disconnect();
}
