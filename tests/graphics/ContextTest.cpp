#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/OffscreenLayer.h"
#include "platform/graphics/PDFContext.h"

using geom::AffineTransform;
using geom::Point;
using geom::Rect;
using geom::Size;
using gfx::BitmapContext;
using gfx::Color;
using gfx::FillRule;
using gfx::Path;
using gfx::PixelRGBA;

namespace {

std::unique_ptr<BitmapContext> bitmap(int w, int h, float scale = 1.0f) {
    auto ctx = BitmapContext::create(w, h, gfx::BitmapFormat::PremultipliedARGB, scale);
    EXPECT_TRUE(ctx);
    return ctx;
}

// A 2 × 2 picture: red and green on top, blue and white below.
std::shared_ptr<gfx::Image> checker() {
    auto ctx = bitmap(2, 2);
    ctx->setFillColor(Color::rgb(1, 0, 0));
    ctx->fillRect({0, 0, 1, 1});
    ctx->setFillColor(Color::rgb(0, 1, 0));
    ctx->fillRect({1, 0, 1, 1});
    ctx->setFillColor(Color::rgb(0, 0, 1));
    ctx->fillRect({0, 1, 1, 1});
    ctx->setFillColor(Color::white());
    ctx->fillRect({1, 1, 1, 1});
    return ctx->makeImage();
}

constexpr PixelRGBA kRed{255, 0, 0, 255};
constexpr PixelRGBA kGreen{0, 255, 0, 255};
constexpr PixelRGBA kBlue{0, 0, 255, 255};
constexpr PixelRGBA kWhite{255, 255, 255, 255};
constexpr PixelRGBA kBlack{0, 0, 0, 255};
constexpr PixelRGBA kNothing{0, 0, 0, 0};

}  // namespace

TEST(ContextTest, BitmapsCannotHaveAnEmptySide) {
    EXPECT_FALSE(BitmapContext::create(0, 10));
    EXPECT_FALSE(BitmapContext::create(10, -1));
    auto rgb = BitmapContext::create(4, 4, gfx::BitmapFormat::RGB);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->pixel(1, 1), kBlack);  // no alpha: starts black, not transparent
    EXPECT_FALSE(rgb->makeImage()->hasAlpha());
    EXPECT_EQ(bitmap(4, 4)->pixel(1, 1), kNothing);
}

TEST(ContextTest, OriginIsTopLeftWithYDown) {
    auto ctx = bitmap(10, 10);
    ctx->setFillColor(Color::rgb(1, 0, 0));
    ctx->fillRect({0, 0, 10, 2});
    EXPECT_EQ(ctx->pixel(5, 0), kRed);
    EXPECT_EQ(ctx->pixel(5, 9), kNothing);
    // The raw rows start at the top too, one 0xAARRGGBB word a pixel.
    std::uint32_t word;
    std::memcpy(&word, ctx->data() + 4 * 5, 4);
    EXPECT_EQ(word, 0xFFFF0000u);
    std::memcpy(&word, ctx->data() + 9 * ctx->stride() + 4 * 5, 4);
    EXPECT_EQ(word, 0u);
}

TEST(ContextTest, DashedStrokeWithButtCapsEndsExactlyAtTheDash) {
    auto ctx = bitmap(100, 20);
    ctx->setLineWidth(4);
    ctx->setLineCap(gfx::LineCap::Butt);
    const float dash[] = {12, 6};
    ctx->setLineDash(0, dash);
    Path line;
    line.moveToPoint({0, 10});
    line.addLineToPoint({100, 10});
    ctx->strokePath(line);
    EXPECT_EQ(ctx->pixel(0, 10), kBlack);
    EXPECT_EQ(ctx->pixel(11, 10), kBlack);
    EXPECT_EQ(ctx->pixel(12, 10), kNothing);  // round or square caps would reach here
    EXPECT_EQ(ctx->pixel(17, 10), kNothing);
    EXPECT_EQ(ctx->pixel(18, 10), kBlack);
    EXPECT_EQ(ctx->pixel(11, 7), kNothing);  // half the line width above the centre line is clear

    // The phase shifts the pattern along the line; an invalid pattern draws solid.
    auto shifted = bitmap(100, 20);
    shifted->setLineWidth(4);
    shifted->setLineDash(6, dash);
    shifted->strokePath(line);
    EXPECT_EQ(shifted->pixel(5, 10), kBlack);
    EXPECT_EQ(shifted->pixel(7, 10), kNothing);
    auto solid = bitmap(100, 20);
    solid->setLineWidth(4);
    const float invalid[] = {0, 0};
    solid->setLineDash(0, invalid);
    solid->strokePath(line);
    EXPECT_EQ(solid->pixel(14, 10), kBlack);
}

TEST(ContextTest, LinearGradientReachesItsEndColoursAndIsNotExtended) {
    auto ctx = bitmap(100, 4);
    const Color colors[] = {Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)};
    ctx->drawLinearGradient(gfx::Gradient(colors), {10, 0}, {90, 0});
    const PixelRGBA start = ctx->pixel(10, 2);
    const PixelRGBA end = ctx->pixel(89, 2);
    EXPECT_GE(start.r, 250);
    EXPECT_LE(start.b, 5);
    EXPECT_LE(end.r, 5);
    EXPECT_GE(end.b, 250);
    const PixelRGBA middle = ctx->pixel(50, 2);
    EXPECT_NEAR(middle.r, 128, 4);
    EXPECT_NEAR(middle.b, 128, 4);
    EXPECT_EQ(ctx->pixel(5, 2).a, 0);
    EXPECT_EQ(ctx->pixel(95, 2).a, 0);
}

TEST(ContextTest, RadialGradientRunsFromTheCentreOutward) {
    auto ctx = bitmap(41, 41);
    const Color colors[] = {Color::white(), Color::black()};
    ctx->drawRadialGradient(gfx::Gradient(colors), {20.5f, 20.5f}, 0, {20.5f, 20.5f}, 20);
    EXPECT_GE(ctx->pixel(20, 20).r, 240);
    EXPECT_LE(ctx->pixel(39, 20).r, 20);
    EXPECT_EQ(ctx->pixel(0, 0).a, 0);  // beyond the outer circle
}

TEST(ContextTest, EvenOddClipLeavesTheHoleUnpainted) {
    Path frame;
    frame.addRect({0, 0, 40, 40});
    frame.addRect({10, 10, 20, 20});
    for (const FillRule rule : {FillRule::EvenOdd, FillRule::Winding}) {
        auto ctx = bitmap(50, 50);
        ctx->beginPath();
        ctx->addPath(frame);
        ctx->clip(rule);
        EXPECT_EQ(ctx->clipBoundingBox(), (Rect{0, 0, 40, 40}));
        ctx->fillRect({0, 0, 50, 50});
        EXPECT_EQ(ctx->pixel(5, 5), kBlack);
        EXPECT_EQ(ctx->pixel(45, 45), kNothing);
        EXPECT_EQ(ctx->pixel(20, 20), rule == FillRule::EvenOdd ? kNothing : kBlack);
    }
}

TEST(ContextTest, ClipBoundingBoxIsInUserSpace) {
    auto ctx = bitmap(100, 100);
    EXPECT_EQ(ctx->clipBoundingBox(), (Rect{0, 0, 100, 100}));
    ctx->translate(10, 10);
    ctx->scale(2, 2);
    EXPECT_EQ(ctx->clipBoundingBox(), (Rect{-5, -5, 50, 50}));
    ctx->clipToRect({0, 0, 10, 10});
    EXPECT_EQ(ctx->clipBoundingBox(), (Rect{0, 0, 10, 10}));
    auto scaled = bitmap(100, 100, 2.0f);
    EXPECT_EQ(scaled->clipBoundingBox(), (Rect{0, 0, 50, 50}));
}

TEST(ContextTest, SaveAndRestoreBringBackTheWholeState) {
    auto ctx = bitmap(20, 20);
    ctx->save();
    ctx->translate(10, 0);
    ctx->clipToRect({0, 0, 5, 5});
    ctx->setFillColor(Color::rgb(1, 0, 0));
    ctx->setAlpha(0.5f);
    ctx->setShadow({2, 2}, 1);
    ctx->restore();
    ctx->restore();  // unbalanced: ignored
    EXPECT_TRUE(ctx->ctm().isIdentity());
    EXPECT_EQ(ctx->fillColor(), Color::black());
    EXPECT_EQ(ctx->alpha(), 1.0f);
    EXPECT_TRUE(ctx->shadow().isNone());
    ctx->fillRect({15, 15, 5, 5});  // outside the clip that was restored away
    EXPECT_EQ(ctx->pixel(17, 17), kBlack);
}

// The guard restores on every way out of its scope, and guards nest like the saves they stand for.
TEST(ContextTest, SavedStateRestoresOnEveryWayOutAndNests) {
    auto ctx = bitmap(20, 20);
    const auto drawShifted = [&](bool leaveEarly) {
        const gfx::SavedState saved(*ctx);
        ctx->translate(10, 0);
        ctx->setFillColor(Color::rgb(1, 0, 0));
        if (leaveEarly) return;
        ctx->clipToRect({0, 0, 1, 1});
    };
    for (const bool early : {true, false}) {
        drawShifted(early);
        EXPECT_TRUE(ctx->ctm().isIdentity()) << early;
        EXPECT_EQ(ctx->fillColor(), Color::black()) << early;
        EXPECT_EQ(ctx->clipBoundingBox(), (Rect{0, 0, 20, 20})) << early;
    }
    {
        const gfx::SavedState outer(*ctx);
        ctx->translate(5, 0);
        {
            const gfx::SavedState inner(*ctx);
            ctx->translate(5, 0);
            EXPECT_EQ(ctx->ctm().tx, 10.0f);
        }
        EXPECT_EQ(ctx->ctm().tx, 5.0f);
    }
    EXPECT_TRUE(ctx->ctm().isIdentity());
}

TEST(ContextTest, GlobalOpacityAndAntialiasing) {
    auto ctx = bitmap(20, 20);
    ctx->setAlpha(0.5f);
    ctx->fillRect({0, 0, 10, 10});
    EXPECT_NEAR(ctx->pixel(5, 5).a, 128, 1);

    // A half-pixel edge is blended when antialiased and all or nothing when not.
    auto smooth = bitmap(20, 20);
    smooth->fillRect({0, 0, 10.5f, 10});
    EXPECT_NEAR(smooth->pixel(10, 5).a, 128, 2);
    auto hard = bitmap(20, 20);
    hard->setShouldAntialias(false);
    hard->fillRect({0, 0, 10.5f, 10});
    const int edge = hard->pixel(10, 5).a;
    EXPECT_TRUE(edge == 0 || edge == 255) << edge;
}

TEST(ContextTest, BadNumbersDrawNothingAndNeverBreakTheContext) {
    // Cairo puts a context into a permanent error state for some of these; each must only skip its own drawing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto image = checker();
    const Color colors[] = {Color::white(), Color::black()};
    const gfx::Gradient gradient(colors);
    struct Case {
        const char* name;
        std::function<void(BitmapContext&)> act;
    };
    const Case cases[] = {
        {"zero scale", [](BitmapContext& c) { c.scale(0, 0); }},
        {"NaN translation", [&](BitmapContext& c) { c.translate(nan, 0); }},
        {"NaN rotation", [&](BitmapContext& c) { c.rotate(nan); }},
        {"NaN image rectangle",
         [&](BitmapContext& c) {
             c.drawImage(*image, {0, 0, nan, 5});
         }},
        {"NaN tile",
         [&](BitmapContext& c) {
             c.drawTiledImage(*image, {nan, 0, 2, 2});
         }},
        {"NaN radial gradient",
         [&](BitmapContext& c) {
             c.drawRadialGradient(gradient, {0, 0}, 0, {5, 5}, nan);
         }},
        {"NaN dash",
         [&](BitmapContext& c) {
             const float dash[] = {nan, 2};
             c.setLineDash(0, dash);
             c.strokeRect({1, 1, 2, 2});
         }},
        {"NaN line width and shadow",
         [&](BitmapContext& c) {
             c.setLineWidth(nan);
             c.setShadow({nan, 1}, nan);
             c.strokeRect({1, 1, 2, 2});
         }},
    };
    for (const Case& c : cases) {
        auto ctx = bitmap(10, 10);
        ctx->save();
        c.act(*ctx);
        ctx->fillRect({0, 0, 10, 10});
        ctx->restore();
        ctx->setFillColor(Color::rgb(1, 0, 0));
        ctx->fillRect({0, 0, 10, 10});
        EXPECT_EQ(ctx->pixel(5, 5), kRed) << c.name;
    }
    auto ctx = bitmap(10, 10);
    ctx->save();
    ctx->scale(0, 0);
    EXPECT_FALSE(ctx->canDraw());
    ctx->fillRect({0, 0, 10, 10});
    EXPECT_EQ(ctx->pixel(5, 5), kNothing);
    ctx->restore();
    EXPECT_TRUE(ctx->canDraw());
}

TEST(ContextTest, ShadowOffsetStaysInDevicePixelsUnderAScaledAndFlippedTransform) {
    struct Case {
        const char* name;
        AffineTransform transform;
    };
    // Both transforms put the user square (5, 5, 10, 10) at device pixels (10, 10)-(30, 30).
    const Case cases[] = {
        {"scaled", AffineTransform::makeScale(2, 2)},
        {"flipped",
         AffineTransform::concat(AffineTransform::makeScale(2, -2), AffineTransform::makeTranslation(0, 40))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctx = bitmap(80, 80);
        ctx->concat(c.transform);
        ctx->setShadow({10, 10}, 0, Color::rgb(1, 0, 0));
        ctx->fillRect({5, 5, 10, 10});
        EXPECT_EQ(ctx->pixel(15, 15), kBlack);    // the square
        EXPECT_EQ(ctx->pixel(35, 35), kRed);      // its shadow, 10 pixels right and down
        EXPECT_EQ(ctx->pixel(42, 42), kNothing);  // a scaled offset would have reached here
        EXPECT_EQ(ctx->pixel(15, 5), kNothing);   // a flipped offset would have gone up
    }
}

TEST(ContextTest, ShadowBlurSpreadsAndScalesWithTheBaseScaleOnly) {
    // The same square in device pixels 15..30, drawn three ways: plainly, under a transform that scales by 3,
    // and on a context of base scale 2 whose blur of 2 points is 4 pixels.
    auto plain = bitmap(60, 60);
    plain->setShadow({0, 0}, 4, Color::black());
    plain->fillRect({15, 15, 15, 15});
    auto transformed = bitmap(60, 60);
    transformed->scale(3, 3);
    transformed->setShadow({0, 0}, 4, Color::black());
    transformed->fillRect({5, 5, 5, 5});
    auto dense = bitmap(60, 60, 2.0f);
    dense->setShadow({0, 0}, 2, Color::black());
    dense->fillRect({7.5f, 7.5f, 7.5f, 7.5f});

    EXPECT_EQ(plain->pixel(22, 22).a, 255);
    const int near = plain->pixel(31, 22).a;  // 1.5 pixels out at sigma 2
    EXPECT_GT(near, 30);
    EXPECT_LT(near, 100);
    EXPECT_GT(plain->pixel(33, 22).a, 0);
    EXPECT_EQ(plain->pixel(45, 22).a, 0);
    for (const int x : {28, 31, 33, 36}) {
        EXPECT_EQ(transformed->pixel(x, 22), plain->pixel(x, 22)) << x;
        EXPECT_EQ(dense->pixel(x, 22), plain->pixel(x, 22)) << x;
    }
}

TEST(ContextTest, ShadowOfAClippedShapeIsStillDrawn) {
    // The inner-shadow idiom: a shape hidden by the clip casts a shadow into the clipped area.
    auto ctx = bitmap(40, 40);
    ctx->clipToRect({20, 0, 20, 40});
    ctx->setShadow({10, 0}, 0, Color::rgb(0, 0, 1));
    ctx->fillRect({5, 10, 10, 10});
    EXPECT_EQ(ctx->pixel(10, 15), kNothing);  // the shape itself is clipped away
    EXPECT_EQ(ctx->pixel(22, 15), kBlue);     // its shadow at 15..25 shows from 20 on
    EXPECT_EQ(ctx->pixel(16, 15), kNothing);
}

TEST(ContextTest, TransparencyLayerIsCompositedOnceWithItsShadowAndOpacity) {
    auto ctx = bitmap(60, 40);
    ctx->setAlpha(0.5f);
    ctx->setShadow({0, 10}, 0, Color::rgb(1, 0, 0));
    ctx->beginTransparencyLayer();
    EXPECT_TRUE(ctx->shadow().isNone());
    EXPECT_EQ(ctx->alpha(), 1.0f);
    ctx->setFillColor(Color::rgb(0, 0, 1));
    ctx->fillRect({0, 0, 30, 20});
    ctx->fillRect({20, 0, 30, 20});  // overlaps the first from 20 to 30
    ctx->endTransparencyLayer();
    EXPECT_EQ(ctx->fillColor(), Color::black());  // the colour set inside ended with the layer
    EXPECT_EQ(ctx->alpha(), 0.5f);
    // The overlap is no darker than the rest: the layer was composited as one picture.
    EXPECT_EQ(ctx->pixel(25, 5), ctx->pixel(5, 5));
    EXPECT_NEAR(ctx->pixel(5, 5).a, 128, 1);
    // One shadow for the union, at the layer's opacity, below the shapes.
    const PixelRGBA shadowOne = ctx->pixel(5, 25);
    const PixelRGBA shadowBoth = ctx->pixel(25, 25);
    EXPECT_EQ(shadowOne, shadowBoth);
    EXPECT_EQ(shadowOne.r, 255);
    EXPECT_NEAR(shadowOne.a, 128, 1);
    EXPECT_EQ(ctx->pixel(55, 25).a, 0);
}

TEST(ContextTest, LayerShadowMatchesTheShadowOfItsContentDrawnDirectly) {
    // The layer's shadow buffer covers only what was drawn in it; the blur must still reach as far as it would
    // for the same shape drawn straight onto the context, nested layers included.
    auto direct = bitmap(80, 40);
    direct->setShadow({10, 4}, 6, Color::black());
    direct->fillRect({10, 10, 12, 12});
    auto layered = bitmap(80, 40);
    layered->setShadow({10, 4}, 6, Color::black());
    layered->beginTransparencyLayer();
    layered->beginTransparencyLayer();
    layered->fillRect({10, 10, 12, 12});
    layered->endTransparencyLayer();
    layered->endTransparencyLayer();
    for (int x = 0; x < 80; x += 3) {
        for (const int y : {8, 16, 26, 34}) EXPECT_EQ(layered->pixel(x, y), direct->pixel(x, y)) << x << "," << y;
    }
    EXPECT_GT(direct->pixel(36, 20).a, 0);  // the fringe beyond the shadowed square
}

TEST(ContextTest, StateChangedInsideALayerEndsWithIt) {
    auto ctx = bitmap(20, 20);
    ctx->beginTransparencyLayer();
    ctx->save();
    ctx->translate(5, 5);
    ctx->clipToRect({0, 0, 2, 2});
    // Left without its restore; ending the layer unwinds it.
    ctx->endTransparencyLayer();
    ctx->endTransparencyLayer();  // no layer open: ignored
    EXPECT_TRUE(ctx->ctm().isIdentity());
    ctx->fillRect({0, 0, 20, 20});
    EXPECT_EQ(ctx->pixel(15, 15), kBlack);
}

TEST(ContextTest, ImagesAreDrawnUprightIntoTheirRectangle) {
    const auto image = checker();
    ASSERT_TRUE(image);
    auto ctx = bitmap(20, 20);
    ctx->setInterpolationQuality(gfx::InterpolationQuality::Low);
    ctx->drawImage(*image, {0, 0, 10, 10});
    EXPECT_EQ(ctx->pixel(2, 2), kRed);
    EXPECT_EQ(ctx->pixel(7, 2), kGreen);
    EXPECT_EQ(ctx->pixel(2, 7), kBlue);
    EXPECT_EQ(ctx->pixel(7, 7), kWhite);
    EXPECT_EQ(ctx->pixel(12, 2), kNothing);  // once, not repeated

    // High quality blends neighbouring pixels where they meet; low quality keeps them apart.
    auto smooth = bitmap(20, 20);
    smooth->drawImage(*image, {0, 0, 20, 20});
    const PixelRGBA blended = smooth->pixel(9, 2);
    EXPECT_GT(blended.g, 0);
    EXPECT_GT(blended.r, 0);
    EXPECT_EQ(smooth->pixel(0, 0), kRed);  // the edges do not fade into the outside
}

TEST(ContextTest, TiledImageRepeatsFromTheTileOverTheClip) {
    const auto image = checker();
    auto ctx = bitmap(20, 20);
    ctx->setInterpolationQuality(gfx::InterpolationQuality::Low);
    ctx->clipToRect({0, 0, 20, 12});
    ctx->drawTiledImage(*image, {2, 2, 4, 4});
    // Tiles of 4 × 4 starting at (2, 2): red at 2..4, green at 4..6, and again from 6 on; before 2 the tile
    // to the left and above shows its lower right quarter, white.
    EXPECT_EQ(ctx->pixel(2, 2), kRed);
    EXPECT_EQ(ctx->pixel(4, 2), kGreen);
    EXPECT_EQ(ctx->pixel(6, 2), kRed);
    EXPECT_EQ(ctx->pixel(14, 8), kBlue);
    EXPECT_EQ(ctx->pixel(0, 0), kWhite);
    EXPECT_EQ(ctx->pixel(10, 15), kNothing);  // outside the clip
}

TEST(ContextTest, PatternColourTilesItsPicture) {
    const auto image = checker();
    auto ctx = bitmap(8, 8);
    ctx->setInterpolationQuality(gfx::InterpolationQuality::Low);
    ctx->setFillColor(Color::pattern(image));
    ctx->fillRect({0, 0, 8, 8});
    EXPECT_EQ(ctx->pixel(0, 0), kRed);
    EXPECT_EQ(ctx->pixel(3, 1), kWhite);
    EXPECT_EQ(ctx->pixel(4, 0), kRed);
}

TEST(ContextTest, OffscreenLayerKeepsTheTargetsDensity) {
    auto target = bitmap(40, 40, 2.0f);  // 20 × 20 points
    auto layer = gfx::OffscreenLayer::create(*target, {10, 10});
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->context().baseScale(), 2.0f);
    layer->context().setFillColor(Color::rgb(1, 0, 0));
    layer->context().fillRect({0, 0, 5, 5});
    layer->drawAtPoint(*target, {10, 10});
    EXPECT_EQ(target->pixel(21, 21), kRed);      // point (10.5, 10.5)
    EXPECT_EQ(target->pixel(29, 29), kRed);      // point (14.5, 14.5)
    EXPECT_EQ(target->pixel(31, 31), kNothing);  // point (15.5, 15.5): the layer's unpainted part
    EXPECT_EQ(target->pixel(19, 19), kNothing);
    layer->drawInRect(*target, {0, 0, 20, 20});  // stretched twice: red covers points 0..10
    EXPECT_EQ(target->pixel(18, 18), kRed);
    EXPECT_FALSE(gfx::OffscreenLayer::create(*target, {0, 5}));
}

TEST(ContextTest, PDFHasOnePageOfTheSizeAndItsMetadata) {
    auto pdf = gfx::PDFContext::create({300, 200}, {"Diagram 7", "Ann", "Skemo", "A test"});
    ASSERT_TRUE(pdf);
    pdf->setFillColor(Color::rgb(0, 0.5f, 1));
    pdf->setShadow({2, 2}, 3);
    pdf->fillRect({10, 10, 100, 50});
    const auto bytes = pdf->finish();
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(pdf->finish());
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_EQ(text.rfind("%PDF-", 0), 0u);
    std::size_t pages = 0;
    for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
        if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    EXPECT_EQ(pages, 1u);
    EXPECT_NE(text.find("/MediaBox [ 0 0 300 200 ]"), std::string::npos);
    for (const char* entry : {"/Title (Diagram 7)", "/Author (Ann)", "/Creator (Skemo)", "/Subject (A test)"}) {
        EXPECT_NE(text.find(entry), std::string::npos) << entry;
    }
    EXPECT_FALSE(gfx::PDFContext::create({0, 100}));
}
