#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/graphics/BitmapContext.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/Framesetter.h"
#include "platform/text/TextLine.h"

using geom::Rect;
using geom::Size;
using gfx::Color;
using text::AttributedString;
using text::Font;
using text::FontCatalog;
using text::Framesetter;
using text::ParagraphStyle;
using text::TextAlignment;
using text::TextLine;

namespace {

Font helvetica(float size = 14.0f) {
    auto font = Font::named("Helvetica", size);
    EXPECT_TRUE(font);
    return *font;
}

AttributedString string(const std::string& s, TextAlignment alignment = TextAlignment::Left, float size = 14.0f) {
    return AttributedString(s, {helvetica(size), Color::black()}, ParagraphStyle{alignment, true});
}

}  // namespace

TEST(FontTest, AliasesFacesAndFamiliesResolveAndOnlyAnEmptyNameGivesNothing) {
    struct Case {
        const char* name;
        const char* fontName;
        const char* family;
    };
    const Case cases[] = {
        {"Helvetica", "Helvetica", "Helvetica"},
        {"Helvetica-Bold", "Helvetica-Bold", "Helvetica"},
        {"helvetica-bold", "Helvetica-Bold", "Helvetica"},  // names match without regard to case
        {"Helvetica-BoldOblique", "Helvetica-BoldOblique", "Helvetica"},
        {"HelveticaNeue", "HelveticaNeue", "Helvetica Neue"},
        {"LiberationSans-Bold", "LiberationSans-Bold", "Liberation Sans"},
        {"DejaVu Sans", "DejaVuSans", "DejaVu Sans"},  // a family name gives its regular face
    };
    for (const Case& c : cases) {
        const auto font = Font::named(c.name, 12);
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->fontName(), c.fontName);
        EXPECT_EQ(font->familyName(), c.family);
        EXPECT_EQ(font->size(), 12.0f);
    }
    EXPECT_FALSE(Font::named("", 12));
    EXPECT_FALSE(Font::named("Helvetica", 0));
    EXPECT_EQ(Font::named("Helvetica", 12)->withSize(20)->size(), 20.0f);
}

TEST(FontTest, NamesOfMissingFontsAreDrawnByAFittingInstalledFamily) {
    struct Case {
        const char* name;
        const char* familyHas;  // what the substituted family's name shows of its kind
        int weight;
        bool italic;
    };
    const Case cases[] = {
        {"Arial", "Sans", 400, false},
        {"ArialMT", "Sans", 400, false},
        {"Courier", "Mono", 400, false},
        {"Courier-Bold", "Mono", 700, false},
        {"Courier-BoldOblique", "Mono", 700, true},
        {"Times New Roman", "Serif", 400, false},
        {"TimesNewRomanPS-BoldItalicMT", "Serif", 700, true},
        {"Georgia", "Serif", 400, false},
        {"Verdana", "Sans", 400, false},
        {"MarkerFelt-Thin", "Sans", 300, false},  // no handwriting face is installed: the default family draws
        {"NoSuchFont-Bold", "Sans", 700, false},
    };
    for (const Case& c : cases) {
        const auto font = Font::named(c.name, 12);
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->fontName(), c.name);  // a document keeps the name it carries
        EXPECT_NE(font->familyName().find(c.familyHas), std::string::npos) << c.name << " -> " << font->familyName();
        EXPECT_EQ(font->withSize(20)->familyName(), font->familyName());
    }
    // The catalogue still lists only what is installed.
    const auto families = FontCatalog::familyNames();
    EXPECT_EQ(std::find(families.begin(), families.end(), "Courier"), families.end());
    EXPECT_FALSE(FontCatalog::faceNamed("Courier-Bold"));
}

TEST(FontTest, CatalogueListsFamiliesAndTheirFaces) {
    const auto families = FontCatalog::familyNames();
    for (const char* family : {"Helvetica", "Helvetica Neue", "Liberation Sans", "DejaVu Sans"}) {
        EXPECT_NE(std::find(families.begin(), families.end(), family), families.end()) << family;
    }
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
        std::string la = a, lb = b;
        std::transform(la.begin(), la.end(), la.begin(), ::tolower);
        std::transform(lb.begin(), lb.end(), lb.begin(), ::tolower);
        return la < lb;
    }));

    const auto faces = FontCatalog::facesOfFamily("helvetica");
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_EQ(faces[0].name, "Helvetica");  // the regular face first
    for (const auto& face : faces) {
        EXPECT_EQ(face.family, "Helvetica");
        EXPECT_TRUE(Font::named(face.name, 10)) << face.name;
    }
    const auto bold = FontCatalog::faceNamed("Helvetica-Bold");
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->weight, 700);
    EXPECT_FALSE(bold->italic);
    EXPECT_TRUE(FontCatalog::facesOfFamily("No Such Family").empty());
}

TEST(TextLineTest, HelveticaMeasuresAKnownStringToAStableWidth) {
    // Helvetica is drawn with Liberation Sans, which has its metrics; without hinting the advance widths scale
    // exactly with the size: the advances add up to 11153 units of 2048 per em, less 37 for the kerned pair "Wo",
    // which is 11116 / 2048 · 14 points.
    const TextLine line = TextLine::create(string("Hello, World"));
    EXPECT_NEAR(line.typographicWidth(), 75.988, 0.005);
    const TextLine doubled = TextLine::create(string("Hello, World", TextAlignment::Left, 28.0f));
    EXPECT_NEAR(doubled.typographicWidth(), 2 * line.typographicWidth(), 0.01);
    EXPECT_GT(line.ascent(), 10.0);
    EXPECT_GT(line.descent(), 2.0);
    EXPECT_EQ(TextLine::create(AttributedString()).typographicWidth(), 0.0);
    // A line break on a single line takes a blank's room, not a line of its own or a visible mark.
    EXPECT_NEAR(TextLine::create(string("Hello,\nWorld")).typographicWidth(),
                TextLine::create(string("Hello, World")).typographicWidth(), 0.3);
    // A bold face is wider than the regular one.
    const auto bold = Font::named("Helvetica-Bold", 14);
    EXPECT_GT(TextLine::create(AttributedString("Hello, World", {bold})).typographicWidth(), line.typographicWidth());
}

TEST(FramesetterTest, TextWrappingToThreeLinesGivesThreeOriginsFromTheBottom) {
    const Framesetter setter(string("alpha beta gamma", TextAlignment::Left));
    const float lineHeight = setter.suggestFrameSize({0, 0}).height;
    const Rect rect{0, 0, 50, 100};  // room for one word a line
    const auto frame = setter.createFrame(rect);
    ASSERT_EQ(frame.lines().size(), 3u);
    ASSERT_EQ(frame.lineOrigins().size(), 3u);
    const auto& o = frame.lineOrigins();
    // Measured from the bottom: the first line is highest, and the lines are one line height apart.
    EXPECT_GT(o[0].y, o[1].y);
    EXPECT_GT(o[1].y, o[2].y);
    EXPECT_NEAR(o[0].y - o[1].y, lineHeight, 0.01);
    EXPECT_NEAR(100 - o[0].y, frame.lines()[0].ascent(), 0.01);
    for (const auto& p : o) EXPECT_EQ(p.x, 0.0f);
    // The lines cover the text in order.
    EXPECT_EQ(frame.lines()[0].stringStart(), 0u);
    EXPECT_EQ(frame.lines()[2].stringStart(), std::string("alpha beta ").size());

    // A rectangle two lines high holds only the two lines that fit.
    EXPECT_EQ(setter.createFrame({0, 0, 50, 2 * lineHeight + 1}).lines().size(), 2u);
    EXPECT_TRUE(setter.createFrame({0, 0, 50, lineHeight / 2}).lines().empty());
}

TEST(FramesetterTest, AlignmentPlacesLineOrigins) {
    const float width = 200;
    struct Case {
        TextAlignment alignment;
        double expectedLeft;  // as a fraction of the free space
    };
    const Case cases[] = {
        {TextAlignment::Left, 0}, {TextAlignment::Natural, 0}, {TextAlignment::Center, 0.5}, {TextAlignment::Right, 1}};
    for (const Case& c : cases) {
        const auto frame = Framesetter(string("Hello", c.alignment)).createFrame({0, 0, width, 40});
        ASSERT_EQ(frame.lines().size(), 1u);
        const double free = width - frame.lines()[0].typographicWidth();
        EXPECT_NEAR(frame.lineOrigins()[0].x, c.expectedLeft * free, 0.01) << int(c.alignment);
    }
    // Justified text stretches every line but the last to the full width.
    const auto justified =
        Framesetter(string("aa bb cc dd ee ff gg hh", TextAlignment::Justified)).createFrame({0, 0, 60, 200});
    ASSERT_GE(justified.lines().size(), 2u);
    EXPECT_NEAR(justified.lines()[0].typographicWidth(), 60, 0.5);
    EXPECT_LT(justified.lines().back().typographicWidth(), 55);
}

TEST(FramesetterTest, SuggestedSizeGrowsWithTheTextAndKeepsTheWidth) {
    const Size one = Framesetter(string("Label")).suggestFrameSize({100, 0});
    const Size longer = Framesetter(string("A longer label")).suggestFrameSize({100, 0});
    const Size wrapped = Framesetter(string("A longer label that has to wrap")).suggestFrameSize({100, 0});
    EXPECT_GT(longer.width, one.width);
    EXPECT_EQ(longer.height, one.height);
    EXPECT_LE(wrapped.width, 100.0f);
    EXPECT_GT(wrapped.height, 2 * one.height - 0.01f);
    // The height limit keeps only the lines that fit; an empty text needs nothing.
    EXPECT_EQ(Framesetter(string("A longer label that has to wrap")).suggestFrameSize({100, one.height}).height,
              one.height);
    EXPECT_EQ(Framesetter(AttributedString()).suggestFrameSize({100, 100}), (Size{0, 0}));
    // The plain measurement agrees with the framesetter for one font.
    EXPECT_EQ(text::measureText("A longer label", helvetica(), {100, 0}), longer);
}

TEST(FramesetterTest, InvalidUTF8IsLaidOutRatherThanRefused) {
    const std::string broken = std::string("ab") + char(0xC3) + "cd" + char(0xFF);
    const auto size = Framesetter(string(broken)).suggestFrameSize({0, 0});
    EXPECT_GT(size.width, 0.0f);
}

TEST(TextLineTest, DrawsAtTheTextPositionInItsColour) {
    auto ctx = gfx::BitmapContext::create(120, 40);
    ctx->setTextPosition({10, 30});  // the baseline's left end
    const TextLine line = TextLine::create(AttributedString("HHHH", {helvetica(20), Color::rgb(1, 0, 0)}));
    line.draw(*ctx);
    int inked = 0, belowBaseline = 0, leftOfStart = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const auto p = ctx->pixel(x, y);
            if (p.a < 128) continue;
            ++inked;
            EXPECT_GT(p.r, 200);
            EXPECT_LT(p.g, 60);
            if (y >= 31) ++belowBaseline;
            if (x < 10) ++leftOfStart;
        }
    }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(belowBaseline, 0);  // capital H has no descender
    EXPECT_EQ(leftOfStart, 0);
    // Capitals of Liberation Sans stand about 0.73 em above the baseline: 14.6 points at 20.
    EXPECT_GE(ctx->pixel(12, 17).a + ctx->pixel(13, 17).a + ctx->pixel(14, 17).a, 200);
    EXPECT_EQ(ctx->pixel(13, 13).a, 0);

    // A position or text matrix that cannot be drawn at skips the line and leaves the context working.
    ctx->setTextPosition({std::numeric_limits<float>::quiet_NaN(), 0});
    line.draw(*ctx);
    ctx->setTextPosition({0, 0});
    ctx->setTextMatrix(geom::AffineTransform::makeScale(0, 0));
    line.draw(*ctx);
    ctx->setFillColor(Color::rgb(0, 0, 1));
    ctx->fillRect({100, 0, 20, 5});
    EXPECT_EQ(ctx->pixel(110, 2).b, 255);
}

TEST(TextLineTest, ShadowFollowsTheTextInDeviceSpace) {
    auto ctx = gfx::BitmapContext::create(120, 60);
    ctx->setShadow({0, 20}, 0, Color::rgb(0, 0, 1));
    ctx->setTextPosition({10, 30});
    TextLine::create(AttributedString("HHHH", {helvetica(20)})).draw(*ctx);
    // The stems of the first H at x 12..14 and their shadow twenty pixels lower.
    int text = 0, shadow = 0;
    for (int x = 10; x < 20; ++x) {
        if (ctx->pixel(x, 22).a > 200 && ctx->pixel(x, 22).b < 60) ++text;
        if (ctx->pixel(x, 42).a > 200 && ctx->pixel(x, 42).b > 200) ++shadow;
    }
    EXPECT_GT(text, 0);
    EXPECT_EQ(shadow, text);
}
