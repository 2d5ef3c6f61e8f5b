/*
 * Checks layers, their animations, the spinner view and the picture picker without a real screen.
 * Several tests attach something to a HeadlessDriver's window, move its clock forward with
 * advance(), then read back presentation values, running animations or pixels from renderLayer().
 * solidPicture() makes the images, used both as layer contents and as files for the picker.
 * Expected values are worked out by hand from the frames and sizes set in the same test, so the
 * two must change together. The last test is of another kind: it expects the process to die when a
 * layer or view is changed off the main thread.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using geom::Rect;
using ui::HeadlessDriver;

// Width and height count pixels while fillRect() takes points, hence the division: 100 by 50
// pixels at scale 2 are filled as 50 by 25 points.
std::shared_ptr<gfx::Image> solidPicture(int w, int h, const gfx::Color& color, float scale = 1.0f) {
    auto bitmap = gfx::BitmapContext::create(w, h, gfx::BitmapFormat::PremultipliedARGB, scale);
    bitmap->setFillColor(color);
    bitmap->fillRect({0, 0, static_cast<float>(w) / scale, static_cast<float>(h) / scale});
    return bitmap->makeImage();
}

TEST(LayerTest, ContentsArePlacedByTheirGravity) {
    auto layer = ui::Layer::create();
    layer->setBounds({0, 0, 200, 100});
    // A picture of the layer's own aspect, 2:1.
    layer->setContents(solidPicture(50, 25, gfx::Color::white()));
    struct Case {
        ui::ContentsGravity gravity;
        Rect expected;
    };
    // The expectations count y downwards: BottomLeft puts a picture 25 high at 100 - 25 = 75.
    // Center leaves (200 - 50) / 2 = 75 beside it and (100 - 25) / 2 = 37.5 above it.
    const Case cases[] = {
        {ui::ContentsGravity::Center, {75, 37.5f, 50, 25}},
        {ui::ContentsGravity::BottomLeft, {0, 75, 50, 25}},
        {ui::ContentsGravity::TopRight, {150, 0, 50, 25}},
        {ui::ContentsGravity::Resize, {0, 0, 200, 100}},
        {ui::ContentsGravity::ResizeAspect, {0, 0, 200, 100}},
        {ui::ContentsGravity::ResizeAspectFill, {0, 0, 200, 100}},
    };
    // One layer goes through the cases in turn, so contentsRect() has to follow each new gravity.
    // The streamed number tells which case failed.
    for (const Case& c : cases) {
        layer->setContentsGravity(c.gravity);
        EXPECT_EQ(layer->contentsRect(), c.expected) << static_cast<int>(c.gravity);
    }
    // A picture of another aspect: fitted it leaves bands, filled it is cut.
    layer->setContents(solidPicture(100, 25, gfx::Color::white()));
    // Fitting takes the smaller of the two ratios, 200 / 100 = 2 and 100 / 25 = 4. The picture
    // becomes 200 by 50, with (100 - 50) / 2 = 25 left above and below.
    layer->setContentsGravity(ui::ContentsGravity::ResizeAspect);
    EXPECT_EQ(layer->contentsRect(), (Rect{0, 25, 200, 50}));
    // Filling takes the larger ratio, 4: the picture becomes 400 by 100 and hangs over by 100 on
    // each side, so x is -100.
    layer->setContentsGravity(ui::ContentsGravity::ResizeAspectFill);
    EXPECT_EQ(layer->contentsRect(), (Rect{-100, 0, 400, 100}));
    // A double-density picture takes half as many points.
    layer->setContents(solidPicture(100, 50, gfx::Color::white(), 2.0f));
    // A gravity that keeps the picture's size is needed here; a resizing one would stretch it to
    // the bounds and hide the effect of the scale.
    layer->setContentsGravity(ui::ContentsGravity::TopLeft);
    EXPECT_EQ(layer->contentsRect(), (Rect{0, 0, 50, 25}));
}

TEST(LayerTest, ExplicitAnimationsAreKeptOrRemovedByKeyAndNeverChangeTheModel) {
    HeadlessDriver driver;
    auto layer = ui::Layer::create();
    driver.window()->layer().addSublayer(layer);
    std::vector<bool> ends;
    auto fade = ui::Animation::property("opacity", 1.0f, 0.2f, 0.3);
    fade->setTimingFunction(ui::TimingFunction::EaseInEaseOut);
    // The two settings work together: this one keeps the animation on the layer after its end, and
    // the fill mode lets it go on supplying its last value. That is why 0.2 is still read at 0.5
    // seconds, though the fade lasts 0.3.
    fade->setRemovedOnCompletion(false);
    fade->setFillMode(ui::FillMode::Forwards);
    fade->setCompletion([&](bool finished) { ends.push_back(finished); });
    layer->addAnimation(fade, "opacity");
    driver.advance(0.5);
    // Kept after its end: it shows its end value, reports once, and the model never moved.
    EXPECT_FLOAT_EQ(layer->presentationOpacity(), 0.2f);
    EXPECT_FLOAT_EQ(layer->opacity(), 1.0f);
    EXPECT_EQ(ends, (std::vector<bool>{true}));
    EXPECT_EQ(driver.animationsOf(*layer), (std::vector<std::string>{"opacity"}));

    // Ten seconds long and looked at after one, so it is still running when it is removed.
    auto move = ui::Animation::property("position", geom::Point{0, 0}, geom::Point{100, 0}, 10.0);
    move->setCompletion([&](bool finished) { ends.push_back(finished); });
    layer->addAnimation(move, "move");
    driver.advance(1.0);
    EXPECT_GT(layer->presentationPosition().x, 0.0f);
    layer->removeAllAnimations();
    // The move ends unfinished; the kept fade had reported its end already and does not report again.
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));
    // With no animation left, the presentation falls back to the model, which stayed at 1.0.
    EXPECT_FLOAT_EQ(layer->presentationOpacity(), 1.0f);
    EXPECT_EQ(layer->presentationPosition(), layer->position());
}

TEST(LayerTest, ASpinnerTurnsUntilStoppedAndHidesWhenStopped) {
    HeadlessDriver driver;
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
    driver.window()->addSubview(spinner);
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    driver.advance(ui::ActivityIndicatorView::kTurnDuration * 2.25);
    // A quarter into its third turn, and still turning.
    const auto t = spinner->layer().presentationTransform();
    // For a rotation the b entry is the sine of the angle: about 1 after a quarter turn, 0 after
    // whole turns. The limit of 0.5 leaves room for rounding.
    EXPECT_GT(t.b, 0.5f);
    EXPECT_EQ(driver.animationsOf(spinner->layer()).size(), 1u);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_TRUE(driver.animationsOf(spinner->layer()).empty());
}

TEST(ImagePickerTest, OffersThePicturesOfTheLibraryFolderByTheirContent) {
    HeadlessDriver driver;
    const TemporaryFolder folder;
    const std::filesystem::path dir = folder.path();
    // The stream is local to the lambda, so each file is closed and complete before the picker
    // reads the folder.
    auto write = [&](const char* name, const base::Data& bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const auto red = solidPicture(40, 30, gfx::Color::rgb(1, 0, 0));
    write("b.png", *red->pngData());
    write("a.png", *red->jpegData(0.9f));  // JPEG bytes under a PNG name
    // Three letters that decode to no picture, under a picture's name: the picker has to leave
    // this file out.
    write("c.jpg", {'n', 'o', 't'});
    struct Pick : ui::ImagePickerControllerDelegate {
        std::filesystem::path picked;
        bool cancelled = false;
        void imagePickerControllerDidFinishPickingImage(ui::ImagePickerController&,
                                                        const std::shared_ptr<gfx::Image>& i,
                                                        const std::filesystem::path& f) override {
            // The path is kept only when a picture came with it, so the later check on picked
            // covers both arguments.
            if (i) picked = f;
        }
        void imagePickerControllerDidCancel(ui::ImagePickerController&) override { cancelled = true; }
    } pick;
    auto picker = std::make_shared<ui::ImagePickerController>(dir);
    // The delegate is handed over as a plain pointer, so pick has to stay alive as long as the
    // picker may call it.
    picker->setDelegate(&pick);
    driver.window()->addSubview(picker->view());
    // Two of the three files count, sorted by name: b.png was written first, yet a.png leads.
    ASSERT_EQ(picker->pictureFiles().size(), 2u);
    EXPECT_EQ(picker->pictureFiles()[0].filename(), "a.png");
    // The second thumbnail, tapped.
    driver.tap({ui::ImagePickerController::kSpacing * 2 + ui::ImagePickerController::kThumbnailSide * 1.5f,
                ui::ImagePickerController::kBarHeight + 40});
    // The tap's x adds two gaps, one whole thumbnail and half of the next, which is the middle of
    // the second one. That one belongs to the second file in name order.
    EXPECT_EQ(pick.picked.filename(), "b.png");
    picker->cancel();
    EXPECT_TRUE(pick.cancelled);
    EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(dir / "missing"));
}

}  // namespace

namespace {

TEST(LayerTest, ShadowsFallOutsideTheLayerAndMaskingClipsTheSublayers) {
    HeadlessDriver driver;
    auto root = ui::Layer::create();
    root->setBounds({0, 0, 100, 100});
    root->setBackgroundColor(gfx::Color::white());
    auto card = ui::Layer::create();
    card->setFrame({20, 20, 40, 40});
    card->setBackgroundColor(gfx::Color::white());
    card->setShadowColor(gfx::Color::black());
    card->setShadowOpacity(0.6f);
    card->setShadowRadius(5.0f);
    card->setShadowOffset({0, 6});
    gfx::Path outline;
    // The path is in the card's own coordinates, so it starts at 0, 0. With the offset of 6 its
    // shadow covers y 26 to 66 in root before blurring, which leaves a strip below the card's edge
    // at 60.
    outline.addRect(card->bounds());
    card->setShadowPath(outline);
    auto spill = ui::Layer::create();
    spill->setFrame({30, 30, 40, 40});  // runs past the card's bottom right
    spill->setBackgroundColor(gfx::Color::rgb(0, 0, 1));
    // Seen from root the spill covers 50 to 90 on both axes and the card 20 to 60, so after
    // clipping just 50 to 60 remains.
    card->addSublayer(spill);
    // Masking must cut the sublayers but not the card's own shadow; the check at 40, 62 would find
    // plain white if it did.
    card->setMasksToBounds(true);
    root->addSublayer(card);

    auto picture = driver.renderLayer(*root);
    ASSERT_TRUE(picture);
    // Below the card: shadow. Far away: plain white. Inside the card: the masked sublayer.
    EXPECT_LT(picture->pixel(40, 62).r, 235);
    EXPECT_EQ(picture->pixel(90, 10), (gfx::PixelRGBA{255, 255, 255, 255}));
    EXPECT_EQ(picture->pixel(55, 55), (gfx::PixelRGBA{0, 0, 255, 255}));
    // Both unclipped blue and untouched white have a blue value of 255. The check therefore also
    // depends on the shadow reaching 65, 65 and darkening the white there.
    EXPECT_NE(picture->pixel(65, 65).b, 255);  // outside the card the sublayer is cut off
}

}  // namespace

TEST(LayerTest, ABorderFollowsTheInsideOfTheBoundsAndAFadeTransitionComesInFromNothing) {
    HeadlessDriver driver;
    auto view = ui::View::create({10, 10, 40, 40});
    view->setBackgroundColor(gfx::Color::white());
    view->layer().setBorderColor(gfx::Color::rgb(1, 0, 0));
    view->layer().setBorderWidth(2.0f);
    driver.window()->addSubview(view);
    // The picture starts at the layer's own corner, not the window's: column 0 is the left border,
    // although the view stands at x 10. The border is 2 wide and lies inside the bounds, so 20, 20
    // is well clear of it.
    auto picture = driver.renderLayer(view->layer());
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->pixel(0, 20).r, 200);
    EXPECT_LT(picture->pixel(0, 20).g, 60);
    EXPECT_GT(picture->pixel(20, 20).g, 200);  // inside stays white

    // Setting the alpha inside the block creates an animation under the key of the changed
    // property, "opacity"; "fadeBox" becomes its name, not its key.
    ui::View::animateNamed("fadeBox", 1.0, [&] { view->setAlpha(0.5f); });
    auto running = view->layer().animationForKey("opacity");
    ASSERT_TRUE(running);
    EXPECT_EQ(running->name(), "fadeBox");

    auto fresh = ui::View::create({60, 10, 40, 40});
    fresh->setBackgroundColor(gfx::Color::black());
    driver.window()->addSubview(fresh);
    fresh->layer().addAnimation(
        ui::Animation::transition(ui::TransitionType::Fade, ui::TransitionSubtype::FromRight, 1.0), "transition");
    driver.advance(0.5);
    // Halfway through a one-second fade the alpha should be near 128. The wide limits check that
    // it is partial without fixing the timing curve.
    const auto halfway = driver.renderLayer(fresh->layer())->pixel(20, 20);
    EXPECT_GT(halfway.a, 60);  // partly there
    EXPECT_LT(halfway.a, 200);
    driver.advance(1.0);
    EXPECT_GT(driver.renderLayer(fresh->layer())->pixel(20, 20).a, 250);
}

TEST(LayerDeathTest, ALayerChangedOffTheMainThreadStopsTheProgram) {
#if !SKEMO_THREAD_CHECKS
    // GTEST_SKIP() returns from the test, so in such a build the death checks below, which could
    // not succeed, are not reached.
    GTEST_SKIP() << "built without thread checks";
#endif
    // This style starts the test program afresh for each death check instead of just forking,
    // which matters because the statements start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto layer = ui::Layer::create();
    auto view = ui::View::create({0, 0, 10, 10});
    // Joining keeps the call inside the checked statement; if the thread check did not fire, the
    // statement would finish normally and EXPECT_DEATH would fail.
    const auto offMain = [](const std::function<void()>& call) { std::thread(call).join(); };
    EXPECT_DEATH(offMain([&] {
                     layer->setNeedsDisplayInRect({0, 0, 5, 5});
                 }),
                 "ui::Layer::setNeedsDisplayInRect.* ran on thread .*, off the main thread");
    // The statement runs in a child process, so the layer in this process is not hidden by it. The
    // last check therefore sees the effect of the main-thread call alone.
    EXPECT_DEATH(offMain([&] { layer->setHidden(true); }), "ui::Layer::setHidden.*off the main thread");
    EXPECT_DEATH(offMain([&] { view->setFrame({0, 0, 20, 20}); }), "ui::View::setFrame.*off the main thread");
    // The same calls on the main thread are fine.
    layer->setHidden(true);
    view->setFrame({0, 0, 20, 20});
    EXPECT_TRUE(layer->isHidden());
}
