/*
 * Checks two controls against a headless window. The progress bar is driven directly through its
 * setters, and its fill width and label text are read back. The scroll view holds a page with an
 * opacity slider, and simulated drags show which of the two takes a touch, judged by the slider's
 * value and the content offset.
 */
#include <gtest/gtest.h>

#include "controls/ZNMenuAlphaSlider.h"
#include "controls/ZNProgressBar.h"
#include "controls/ZNScrollView.h"
#include "platform/ui/headless/HeadlessDriver.h"

using namespace skemo;

TEST(ZNProgressBarTest, TheFillIsTheProgressOf178PointsAndPercentagesAreTakenAsSuch) {
    ui::HeadlessDriver driver;
    ZNProgressBar bar(ProgressBarTypeLoading);
    EXPECT_EQ(bar.frame(), geom::Rect(0, 0, 190, 100));
    ASSERT_TRUE(bar.progressFill());
    struct Case {
        float given;
        float width;
    };
    // Values up to 1 are fractions and larger ones percentages: 0.5 and 50 both give 89 of 178
    // points, while 1.5 means 1.5 %, so 2.67.
    for (const Case& c : {Case{0.5f, 89.0f}, Case{50.0f, 89.0f}, Case{1.0f, 178.0f}, Case{1.5f, 2.67f}, Case{0, 0}}) {
        bar.setProgress(c.given);
        EXPECT_NEAR(bar.progressFill()->frame().size.width, c.width, 1e-3) << c.given;
    }
    EXPECT_EQ(bar.label()->text(), "Loading ...");

    ZNProgressBar video(ProgressBarTypeVideoExport);
    EXPECT_EQ(video.message(), "Exporting Video ...");
    video.setMessage("Rendering frames");
    EXPECT_EQ(video.label()->text(), "Rendering frames");
    EXPECT_EQ(video.progressFill()->frame().origin, geom::Point(5, 1));

    ZNProgressBar plain(2);  // neither look: an empty view that ignores progress
    plain.setProgress(0.5f);
    EXPECT_FALSE(plain.progressFill());
    EXPECT_TRUE(plain.subviews().empty());
}

namespace {

struct PalettePage : ui::View, ZNPalettePage {
    using ui::View::View;
};

}  // namespace

TEST(ZNScrollViewTest, ADragOnTheOpacityThumbMovesTheSliderNotThePages) {
    ui::HeadlessDriver driver;
    auto pages = ZNScrollView::create({0, 100, 600, 200});
    pages->setContentSize({1800, 200});
    pages->setPagingEnabled(true);
    auto page = std::make_shared<PalettePage>(geom::Rect{0, 0, 600, 200});
    auto slider = std::make_shared<ZNMenuAlphaSlider>(geom::Rect{50, 150, 500, 34});
    slider->setValue(0.5f);
    page->addSubview(slider);
    pages->addSubview(page);
    driver.window()->addSubview(pages);
    driver.pump();

    const geom::Rect thumb = pages->rectForSlider();
    ASSERT_FALSE(thumb.isNull());
    // The thumb's rectangle is in the scroll view's coordinates, but the drag takes window points;
    // the null view converts between them, adding the 100 points the pages sit down the window.
    const geom::Point start = pages->convertPointToView({thumb.midX(), thumb.midY()}, nullptr);
    driver.drag({start, {start.x - 100, start.y}, {start.x - 200, start.y}}, 0.5);
    driver.advance(1.0);
    EXPECT_LT(slider->value(), 0.4f);
    EXPECT_EQ(pages->contentOffset().x, 0);

    // Next to the thumb the same drag turns the page.
    const geom::Point beside{start.x, start.y - 80};
    // Starting 80 points higher clears the 34-point slider yet stays inside the pages; 400 points
    // left then settles on the second 600-point page.
    driver.drag({beside, {beside.x - 200, beside.y}, {beside.x - 400, beside.y}}, 0.3);
    driver.advance(1.0);
    EXPECT_EQ(pages->contentOffset().x, 600);
}
