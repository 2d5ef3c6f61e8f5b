/*
 * Builds a captioned bar from pictures in one of two looks and sizes its fill to match a progress.
 * The constructor picks a Look by type, makes the caption, the track and a fill view with two end
 * caps and a middle piece, and then calls update. Later, setProgress stores a value and has update
 * move the pieces, while setMessage changes the caption alone. A bar of another type has none of
 * these views, so the later calls test for them first.
 */
#include "controls/ZNProgressBar.h"

#include "model/ColorStrings.h"
#include "platform/graphics/Image.h"
#include "platform/text/Font.h"

namespace skemo {

namespace {

// The two looks differ in every piece; everything else is shared.
struct Look {
    const char* caption;
    float fontSize;
    float trackY;
    // Placed in the 190-point container. The width holds only until the constructor calls update,
    // but the height also serves the caps and the middle piece.
    geom::Rect fill;
    const char* track;
    const char* left;
    const char* centre;
    const char* right;
};

constexpr Look kLoading{
    "Loading ...",      15.0f, 27.0f, {6, 2, 10, 6}, "progressBar_bg.png", "progressBar_l.png", "progressBar_c.png",
    "progressBar_r.png"};
constexpr Look kVideo{"Exporting Video ...",
                      17.0f,
                      28.0f,
                      {5, 1, 7, 8},
                      "progressBar_bg_green.png",
                      "progressBar_L_green.png",
                      "progressBar_Streching_green.png",
                      "progressBar_R_green.png"};

std::shared_ptr<ui::ImageView> pictureView(const char* name) {
    return std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(ui::imageNamed(name)));
}

}  // namespace

ZNProgressBar::ZNProgressBar(std::uint32_t type) : ui::View(geom::Rect{0, 0, 190, 100}) {
    if (type != ProgressBarTypeLoading && type != ProgressBarTypeVideoExport) return;
    const Look& look = type == ProgressBarTypeLoading ? kLoading : kVideo;

    _message = look.caption;
    _label = ui::Label::create({0, 0, 190, 20});
    _label->setText(_message);
    _label->setFont(text::Font::named("HelveticaNeue", look.fontSize));
    _label->setTextAlignment(ui::TextAlignment::Center);
    _label->setBackgroundColor(gfx::Color::clear());
    if (type == ProgressBarTypeLoading) {
        _label->setTextColor(gfx::Color::white());
    } else {
        _label->setTextColor(colorWithRGBHex(0x6A3A26));
        _label->setShadowColor(gfx::Color::white());
        _label->setShadowOffset({0, 2});
    }
    addSubview(_label);

    auto container = ui::View::create({0, look.trackY, 190, 10});
    container->setAutoresizesSubviews(false);
    auto track = pictureView(look.track);
    track->setFrame({3, 0, 184, 10});
    container->addSubview(track);

    _progressFill = ui::View::create(look.fill);
    _progressFill->setBackgroundColor(gfx::Color::clear());
    // Below 8 points the fill is narrower than its two caps together, and clipping hides what
    // sticks out.
    _progressFill->setClipsToBounds(true);
    // The three pieces are placed by update itself, so automatic resizing must not move them as
    // the fill's width changes.
    _progressFill->setAutoresizesSubviews(false);
    const float capHeight = look.fill.size.height;
    _left = pictureView(look.left);
    _left->setContentMode(ui::ContentMode::Left);
    _left->setFrame({0, 0, 4, capHeight});
    _right = pictureView(look.right);
    _right->setContentMode(ui::ContentMode::Right);
    _right->setFrame({look.fill.size.width - 4, 0, 4, capHeight});
    _centre = pictureView(look.centre);
    // The blue behind the middle piece shows where its picture is narrower than the fill.
    _centre->setBackgroundColor(gfx::Color::rgb(0, 0, 1));
    _centre->setFrame({4, 0, look.fill.size.width - 8, capHeight});
    // The middle piece goes in first so that the caps are drawn over it.
    _progressFill->addSubview(_centre);
    _progressFill->addSubview(_left);
    _progressFill->addSubview(_right);
    container->addSubview(_progressFill);
    addSubview(container);
    update();
}

void ZNProgressBar::setProgress(float progress) {
    // A progress of 50 becomes 0.5, while exactly 1 is kept and means a full bar, not one per
    // cent.
    _progress = progress > 1.0f ? progress / 100.0f : progress;
    update();
}

void ZNProgressBar::update() {
    if (!_progressFill) return;
    geom::Rect fill = _progressFill->frame();
    // At 0.5 the fill is 89 points wide: the middle piece takes 81 points from x = 4, and the
    // right cap starts at 85. At 0 the middle is held at zero width and the right cap lies at -4,
    // outside the fill.
    fill.size.width = _progress * kFullWidth;
    _progressFill->setFrame(fill);
    geom::Rect left = _left->frame();
    left.origin = {0, 0};
    _left->setFrame(left);
    geom::Rect right = _right->frame();
    right.origin.x = fill.size.width - right.size.width;
    _right->setFrame(right);
    geom::Rect centre = _centre->frame();
    centre.origin.x = left.size.width;
    centre.size.width = std::max(0.0f, fill.size.width - left.size.width - right.size.width);
    _centre->setFrame(centre);
}

void ZNProgressBar::setMessage(std::string message) {
    if (message == _message) return;
    _message = std::move(message);
    if (_label) _label->setText(_message);
}

}  // namespace skemo
