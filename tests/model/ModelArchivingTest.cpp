/*
 * Sends model objects through the keyed archiver and back, and pins down which fields survive,
 * which return to a default and which archives are refused. Real objects go through roundTrip,
 * while hand-written archives come from Forged, which poses as a model class but writes only the
 * keys a test chooses. Both paths end in readBackAs, where null means that archiving failed or
 * that the archive was refused. Tests that expect an object therefore assert that it is not null
 * before reading it.
 */
#include <gtest/gtest.h>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ModelArchiving.h"
#include "model/ZNBackground.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

using gfx::Color;
using namespace skemo;

namespace {

// Archives the object and reads the archive back as a T.
template <typename T>
std::shared_ptr<T> readBackAs(const base::ObjectPtr& object, base::AllowedClasses allowed) {
    // Registering on each call lets any test run alone or in any order, so repeated registration
    // has to be harmless.
    registerModelValueClasses();
    const auto data = base::KeyedArchiver::archivedDataWithRootObject(base::Value(object));
    if (!data) return nullptr;
    return base::KeyedUnarchiver::unarchivedObjectOfClass<T>(*data, allowed);
}

template <typename T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& object, base::AllowedClasses allowed) {
    // T is deduced from the argument here, so the result is read back as the type that went in.
    return readBackAs<T>(object, allowed);
}

// An archive whose root object has only the given keys, written by a stand-in class under the given name.
class Forged : public base::Object, public base::Archivable {
public:
    Forged(std::string name, std::function<void(base::KeyedArchiver&)> write)
        : _name(std::move(name)), _write(std::move(write)) {}
    // The archive records this name, so the reader builds the real class of that name from
    // whatever keys the callback wrote.
    std::string className() const override { return _name; }
    void encodeWithCoder(base::KeyedArchiver& coder) const override { _write(coder); }

private:
    std::string _name;
    std::function<void(base::KeyedArchiver&)> _write;
};

// The allowed class is the real gradient, so the forged archive meets the same decoding as a real
// one and only its contents can get it refused.
std::shared_ptr<ZNGradient> forgedGradient(std::function<void(base::KeyedArchiver&)> write) {
    return readBackAs<ZNGradient>(std::make_shared<Forged>("ZNGradient", std::move(write)), {"ZNGradient"});
}

}  // namespace

TEST(ModelArchivingTest, ShadowKeepsItsFieldsButNotItsAlpha) {
    auto shadow = std::make_shared<ZNShadow>();
    // 3.5, -2, 7.25 and the alpha of 0.5 are exact in binary, so the comparisons after decoding
    // can demand equality.
    shadow->setOffset({3.5f, -2});
    shadow->setBlur(7.25f);
    shadow->setColor(Color::rgb(1, 0, 0, 0.5f));
    shadow->setEnabled(false);
    const auto decoded = roundTrip(shadow, {"ZNShadow"});
    ASSERT_NE(decoded, nullptr);
    EXPECT_FALSE(decoded->enabled());
    EXPECT_EQ(decoded->offset(), geom::Size(3.5f, -2));
    EXPECT_EQ(decoded->blur(), 7.25f);
    // The colour's own alpha of 0.5 does survive; it is separate from the shadow's alpha dealt
    // with next.
    EXPECT_EQ(decoded->color(), Color::rgb(1, 0, 0, 0.5f));
    // The alpha was not archived: the cap a decoded shadow gives its copies is 0.
    decoded->setPropertiesFromDictionary({{"color", base::Value("FF00FF00")}});
    // The string asks for opaque green, FF00FF00; capping its alpha byte at 0 leaves 0000FF00.
    EXPECT_EQ(argbHex(decoded->color()), 0x0000FF00u);
}

TEST(ModelArchivingTest, GradientKeepsEveryStopByPosition) {
    auto gradient = std::make_shared<ZNGradient>();
    // The first two colours are equal, as are the two locations, so entries merged or looked up by
    // value would go missing. There are also more colours than locations, which shows that each
    // list keeps its own count.
    gradient->colors() = {Color::grey(0.5f, 1), Color::grey(0.5f, 1), Color::rgb(0, 0, 1)};
    gradient->locations() = {0.25f, 0.25f};
    gradient->setType(2);
    gradient->setAngle(0.3f);
    gradient->setAlpha(0.6f);
    const auto decoded = roundTrip(gradient, {"ZNGradient"});
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->colors(), gradient->colors());
    EXPECT_EQ(decoded->locations(), gradient->locations());
    EXPECT_EQ(decoded->type(), 2u);
    // 0.3 has no exact binary form, yet equality is demanded: the archive must return the very
    // same float.
    EXPECT_EQ(decoded->angle(), 0.3f);
    EXPECT_EQ(decoded->alpha(), 0.6f);
    EXPECT_TRUE(decoded->enabled());
    ASSERT_NE(decoded->gradient(), nullptr);
    // A stop needs both a colour and a location, so three colours with two locations make two
    // stops.
    EXPECT_EQ(decoded->gradient()->stops().size(), 2u);
    EXPECT_TRUE(decoded->isEqual(*gradient));
}

TEST(ModelArchivingTest, GradientCountsAreCheckedAgainstTheArchive) {
    // Missing entries below an honest count: locations read as 0, colours are left out.
    const auto gappy = forgedGradient([](base::KeyedArchiver& coder) {
        // Only loc2 is present, so positions 0 and 1 are filled with 0 and 0.5 keeps its place at
        // index 2.
        coder.encodeInteger(3, "loc_count");
        coder.encodeReal(0.5, "loc2");
        // Of the two colours only col1 exists; the gap at col0 is closed up, leaving a single
        // colour at index 0.
        coder.encodeInteger(2, "col_count");
        ColorObject::encodeColor(coder, Color::rgb(1, 0, 0), "col1");
    });
    ASSERT_NE(gappy, nullptr);
    EXPECT_EQ(gappy->locations(), (std::vector<float>{0, 0, 0.5f}));
    EXPECT_EQ(gappy->colors(), (std::vector<Color>{Color::rgb(1, 0, 0)}));

    // Each of these must refuse the whole gradient and not return a partly filled one. The count
    // of a thousand million has to be rejected before any memory is reserved or any loop runs on
    // it.
    const std::function<void(base::KeyedArchiver&)> lies[] = {
        [](base::KeyedArchiver& coder) { coder.encodeInteger(1'000'000'000, "loc_count"); },
        [](base::KeyedArchiver& coder) {
            coder.encodeInteger(5, "loc_count");  // claims five, holds one
            coder.encodeReal(0.5, "loc0");
        },
        [](base::KeyedArchiver& coder) { coder.encodeInteger(-1, "col_count"); },
        [](base::KeyedArchiver& coder) {
            // The count is honest here but the entry is not a colour. Unlike a missing colour,
            // which is skipped, a malformed one refuses the archive.
            coder.encodeInteger(1, "col_count");
            coder.encodeValue(base::Value(base::Array{base::Value(2), base::Value(1.0)}), "col0");  // no colour
        },
    };
    for (const auto& lie : lies) EXPECT_EQ(forgedGradient(lie), nullptr);
}

TEST(ModelArchivingTest, StyleKeepsOnlyItsGradientAndShadowsUntilUpdate) {
    auto style = std::make_shared<ZNStyle>();
    auto gradient = std::make_shared<ZNGradient>();
    gradient->colors() = {Color::rgb(1, 0, 0), Color::rgb(0, 1, 0)};
    gradient->locations() = {0, 1};
    style->setFillGradient(gradient);
    style->setFillShadow(std::make_shared<ZNShadow>());
    // This and the setters after it fill fields that the archive leaves out, so the checks below
    // can tell a dropped value from one that was never set.
    style->setFillColor(Color::rgb(1, 0, 0));
    style->setStroke(true);
    style->setStrokeColor(Color::black());
    style->setLineWidth(4);
    style->setFontName("Helvetica");

    // Only the root class is listed, yet the gradient and shadow nested inside it must still
    // decode.
    const auto decoded = roundTrip(style, {"ZNStyle"});
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(decoded->fillGradient(), nullptr);
    EXPECT_EQ(decoded->fillGradient()->colors().size(), 2u);
    EXPECT_NE(decoded->fillShadow(), nullptr);
    // A part that was never set comes back as null and does not make the decoding fail.
    EXPECT_EQ(decoded->textShadow(), nullptr);
    EXPECT_FALSE(decoded->fill());
    EXPECT_FALSE(decoded->stroke());
    EXPECT_TRUE(decoded->fillColor().isNone());
    EXPECT_TRUE(decoded->strokeColor().isNone());
    EXPECT_EQ(decoded->lineWidth(), 0.0f);
    EXPECT_FALSE(decoded->fontName().has_value());
    // Whether the style fills is worked out, not archived. It stays off after decoding, and only
    // this call turns it on from the restored gradient, so a decoded style needs updating before
    // use.
    decoded->update();
    EXPECT_TRUE(decoded->fill());

    // A part of the wrong class refuses the whole style.
    auto wrongPart = std::make_shared<Forged>("ZNStyle", [](base::KeyedArchiver& coder) {
        // A shadow is a valid archived object, only not under this key, so what is tested is the
        // check of the part's type.
        coder.encodeObject(std::make_shared<ZNShadow>(), "_fillGradient");
    });
    EXPECT_EQ(readBackAs<ZNStyle>(wrongPart, {"ZNStyle"}), nullptr);
}

TEST(ModelArchivingTest, BackgroundKeepsNamesFlagsAndNumbersButNoColour) {
    const base::Dictionary form = {{"filename", base::Value("bg07.png")},  {"pattern", base::Value(true)},
                                   {"bundledWithID", base::Value(7)},      {"contentMode", base::Value(2)},
                                   {"scaleWithStage", base::Value(false)}, {"color", base::Value("FF0000")}};
    // The form sets scaleWithStage to false because a plain background has it true, as the end of
    // this test shows; a default could not pass for the decoded value.
    auto background = std::make_shared<ZNBackground>(&form);
    const auto decoded = roundTrip(background, {"ZNBackground"});
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->filename(), "bg07.png");
    EXPECT_TRUE(decoded->pattern());
    EXPECT_FALSE(decoded->scaleWithStage());
    EXPECT_TRUE(decoded->bundledWithApp());
    EXPECT_EQ(decoded->bundledWithID(), 7u);
    EXPECT_EQ(decoded->contentMode(), 2);
    // The form did give a colour, FF0000, so an empty one here shows that the archive dropped it.
    EXPECT_TRUE(decoded->color().isNone());

    const auto plain = roundTrip(std::make_shared<ZNBackground>(), {"ZNBackground"});
    ASSERT_NE(plain, nullptr);
    // An absent filename must come back as absent and not as an empty string.
    EXPECT_FALSE(plain->filename().has_value());
    EXPECT_TRUE(plain->scaleWithStage());
}
