/*
 * Checks pictures made from a canvas: their size, backdrop, encoded PNG and JPEG data, and their
 * agreement with the stage drawing. The canvas size is set in the shared state, a renderer gets
 * the items, and renderInImageForSize or the static pictureOfItems returns an image whose pixels
 * are read. Rendering a picture turns halos off for its duration, so two tests also check that the
 * renderer's selection flag is on afterwards.
 */
#include <memory>

#include "editor/ZNShapeRenderer.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"
#include "platform/graphics/Image.h"
#include "tests/renderer/RendererFixture.h"

using skemo::ZNBackground;
using skemo::ZNShapeRenderer;

namespace {

class PicturesTest : public RendererTest {};

TEST_F(PicturesTest, ThePictureIsTheLargestSizeOfTheCanvasAspectThatFits) {
    struct Case {
        geom::Size canvas;
        geom::Size asked;
        geom::Size picture;
        float zoom;
    };
    // The smaller ratio of box to canvas decides. In the first case 2048 / 1024 = 2 is below 2048
    // / 768 ≈ 2.67, giving 2048 × 1536; in the second 300 / 1024 ≈ 0.293 turns the height of 768
    // into 225.
    const Case cases[] = {
        {{1024, 768}, {2048, 2048}, {2048, 1536}, 2},
        {{1024, 768}, {300, 1000}, {300, 225}, 300.0f / 1024},
        {{768, 1024}, {2048, 2048}, {1536, 2048}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.width << " x " << c.asked.height);
        state().setCanvasSize(c.canvas);
        ZNShapeRenderer renderer(this, state());
        renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{square({100, 100}, 50)});
        EXPECT_EQ(renderer.proportionalSizeForSize(c.asked, nullptr), c.picture);
        auto picture = renderer.renderInImageForSize(c.asked, nullptr);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), static_cast<int>(c.picture.width));
        EXPECT_EQ(picture->pixelHeight(), static_cast<int>(c.picture.height));
        EXPECT_FLOAT_EQ(renderer.scale(), c.zoom);
    }
}

TEST_F(PicturesTest, ALargerBackgroundPictureIsExportedWhole) {
    auto bitmap = gfx::BitmapContext::create(2000, 1000);
    auto background = ZNBackground::backgroundWithColor(gfx::Color::white());
    background->setImage(bitmap->makeImage());
    ZNShapeRenderer renderer(this, state());
    // The background picture's 2:1 shape sets the size here; the canvas shape alone would give
    // 2000 × 1500. Its pixels stay blank because only its dimensions matter.
    EXPECT_EQ(renderer.proportionalSizeForSize({2000, 2000}, background.get()), geom::Size(2000, 1000));
}

TEST_F(PicturesTest, AWhiteBackgroundLeavesPNGTransparentAndJPEGWhite) {
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{square({100, 100}, 50)});
    // The default white is grey; a white picked as RGB ("FFFFFF" of the palettes) is painted opaque.
    for (const auto& [white, alpha] : {std::pair{gfx::Color::white(), 0}, std::pair{gfx::Color::rgb(1, 1, 1), 255}}) {
        auto background = ZNBackground::backgroundWithColor(white);
        auto picture = renderer.renderInImageForSize({1024, 768}, background.get());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixel(500, 500).a, alpha);
        auto png = gfx::Image::decode(*picture->pngData());
        ASSERT_TRUE(png);
        EXPECT_EQ(png->pixel(500, 500).a, alpha);
        // The colour of a fully transparent pixel says nothing, so red is checked for the opaque
        // white alone.
        if (alpha == 255) {
            EXPECT_EQ(png->pixel(500, 500).r, 255);
        }
        // JPEG has no alpha channel, so the background is passed along to give transparent areas
        // their white. The limits of 250 below leave room for lossy coding.
        auto jpeg = ZNShapeRenderer::jpegDataForPicture(*picture, background.get());
        ASSERT_TRUE(jpeg);
        auto decoded = gfx::Image::decode(*jpeg);
        ASSERT_TRUE(decoded);
        const gfx::PixelRGBA backdrop = decoded->pixel(500, 500);
        EXPECT_GT(backdrop.r, 250);
        EXPECT_GT(backdrop.g, 250);
        EXPECT_GT(backdrop.b, 250);
    }
    // A light grey canvas is filled, and its JPEG keeps the grey.
    auto grey = ZNBackground::backgroundWithColor(gfx::Color::rgb(0.9f, 0.9f, 0.9f));
    auto picture = renderer.renderInImageForSize({1024, 768}, grey.get());
    EXPECT_EQ(picture->pixel(500, 500).a, 255);
    auto decoded = gfx::Image::decode(*ZNShapeRenderer::jpegDataForPicture(*picture, grey.get()));
    // 0.9 × 255 = 229.5, hence 230 with a tolerance for the coding.
    EXPECT_NEAR(decoded->pixel(500, 500).r, 230, 3);
}

TEST_F(PicturesTest, PicturesShowNoHalosAndLeaveTheStageRendererDrawingThem) {
    ZNShapeRenderer renderer(this, state());
    auto item = line(20, 200, 100);
    item->setStrokeColor(gfx::Color::clear());
    item->setSelected(true);
    renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{item});
    auto picture = renderer.renderInImageForSize({1024, 768}, nullptr);
    ASSERT_TRUE(picture);
    // Row 96 is 4 above the line's centre. At zoom 1 a halo reaches 4 beyond the stroke's edge, so
    // it would cover this point.
    EXPECT_EQ(picture->pixel(100, 96).a, 0);
    EXPECT_TRUE(renderer.renderSelection());
    auto stage = drawStage(renderer);
    EXPECT_GT(stage->pixel(100, 96).a, 0);
}

TEST_F(PicturesTest, AFailedBitmapGivesNothing) {
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{square({100, 100}, 50)});
    // A box of size 0 yields no picture. The selection flag must be on after this early end too,
    // or later stage drawings would lose their halos.
    EXPECT_FALSE(renderer.renderInImageForSize({0, 0}, nullptr));
    EXPECT_TRUE(renderer.renderSelection());
}

TEST_F(PicturesTest, ShadowsFallTheSameWayInPicturesAsOnTheStage) {
    // The canvas as large as the picture, so that both draw at zoom 1 from the same origin.
    state().setCanvasSize({400, 400});
    auto item = square({100, 100}, 40);
    auto style = std::make_shared<skemo::ZNStyle>();
    auto shadow = std::make_shared<skemo::ZNShadow>();
    shadow->setOffset({12, 12});
    shadow->setBlur(0);
    style->setFillShadow(shadow);
    item->setStyle(style);
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{item});
    auto stage = drawStage(renderer, 400, 400);
    // Without a background the picture stays transparent where nothing is painted, so its alpha
    // can be compared directly with the stage's.
    auto picture = ZNShapeRenderer::pictureOfItems({item}, {400, 400}, nullptr, state());
    ASSERT_TRUE(picture);
    // The square spans 80 to 120 and its shadow 92 to 132, so the first and last points lie in the
    // shadow only. A reversed offset would move the shadow to 68 to 108, over (74, 74).
    for (const geom::Point p : {geom::Point{128, 128}, geom::Point{74, 74}, geom::Point{100, 128}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        EXPECT_NEAR(picture->pixel(x, y).a, stage->pixel(x, y).a, 2);
    }
    EXPECT_GT(picture->pixel(128, 128).a, 100);  // right and below: shadow
    EXPECT_EQ(picture->pixel(74, 74).a, 0);      // left and above: nothing
}

}  // namespace
