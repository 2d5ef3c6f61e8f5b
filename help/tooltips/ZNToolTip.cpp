/*
 * Builds a bubble from a label, an arrow and a picture view, and runs its short life on screen.
 * The title or picture sets the size, the direction places the arrow against the label, and
 * showing attaches the bubble to a host, starts its appearance and schedules its hide. The
 * animation kind steers both showing and hiding and starts as none, so it must be set before the
 * tooltip is shown. The tooltip must be owned by a shared pointer, because showing it and sliding
 * it away take links to itself.
 */
#include "help/tooltips/ZNToolTip.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextBox.h"

namespace skemo {

namespace {

// Roughly half a turn in radians, enough to point the arrow the other way.
constexpr float kHalfTurn = -3.14f;
// With all four margins flexible, a resized parent moves the view but leaves its size alone.
constexpr unsigned kAllMarginsFlexible = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                         ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin;

// The label and the text measurement both use this font; if they differed, the computed frame
// would not fit the drawn text.
std::optional<text::Font> tooltipFont() { return text::Font::named("HelveticaNeue", 14.0f); }

}  // namespace

ZNToolTip::ZNToolTip(const geom::Rect&) : ui::View(geom::Rect{0, 0, 20, 20}) {
    _label = ui::Label::create({0, 0, 20, 20});
    _label->setContentMode(ui::ContentMode::Center);
    _label->setBackgroundColor(gfx::Color::clear());
    _label->setTextAlignment(ui::TextAlignment::Center);
    _label->setTextColor(gfx::Color::white());
    _label->setFont(tooltipFont());
    _label->layer().setBorderColor(gfx::Color::clear());
    _label->layer().setBorderWidth(0.0f);
    addSubview(_label);

    auto arrowPicture = ui::imageNamed("tooltipArrow.png");
    _arrow = std::make_shared<ui::ImageView>(arrowPicture);
    _arrow->setFrame({{0, 0}, arrowPicture ? arrowPicture->size() : geom::Size{}});
    // The arrow stays hidden until a direction asks for it.
    _arrow->setHidden(true);
    addSubview(_arrow);

    _iconView = std::make_shared<ui::ImageView>(geom::Rect{0, 0, 20, 20});
    _iconView->setContentMode(ui::ContentMode::Center);
    _iconView->setAutoresizingMask(kAllMarginsFlexible);
    addSubview(_iconView);

    setAlpha(0.0f);
    setAutoresizingMask(kAllMarginsFlexible);
}

void ZNToolTip::setTitle(std::optional<std::string> title) {
    // A new tooltip has no title, so setting none returns here and keeps the 20 x 20 frame, while
    // an empty string goes on and shrinks it to 10 x 6.
    if (title == _title) return;
    _title = std::move(title);
    _label->setText(_title.value_or(std::string()));
    geom::Size size{0, 0};
    if (_title && !_title->empty()) {
        ui::TextBox box;
        box.text = *_title;
        box.font = tooltipFont();
        size = box.sizeThatFits(0.0f);
    }
    // Rounded up to whole points so the text is not cut: 41.3 x 16.2 becomes 52 x 23. The origin
    // returns to zero, so a title set after showing also moves the tooltip.
    const geom::Rect frame{0, 0, std::ceil(size.width + 10.0f), std::ceil(size.height + 6.0f)};
    _label->setFrame(frame);
    setFrame(frame);
}

void ZNToolTip::setDirection(std::uint32_t direction) {
    // The same direction again returns early, so the arrow does not follow a later change of
    // title.
    if (direction == _direction) return;
    _direction = direction;
    const geom::Rect label = _label->frame();
    const geom::Size arrowSize = _arrow->image() ? _arrow->image()->size() : geom::Size{};
    if (direction == ToolTipDirectionAbove || direction == ToolTipDirectionBelow) {
        // The arrow overlaps the label by one point to leave no gap. With a label 23 high and an
        // arrow 8 high, its top is at 22 for above and at -7 for below.
        const float y =
            direction == ToolTipDirectionAbove ? label.maxY() - 1.0f : label.minY() - arrowSize.height + 1.0f;
        // The transform is cleared before the frame is set, because the frame of a rotated view is
        // not its plain rectangle; the rotation follows once the arrow is in place.
        _arrow->setTransform(geom::AffineTransform::identity());
        _arrow->setFrame({{0, y}, arrowSize});
        _arrow->setCenter({label.midX(), _arrow->center().y});
        if (direction == ToolTipDirectionBelow) _arrow->setTransform(geom::AffineTransform::makeRotation(kHalfTurn));
        _arrow->setHidden(false);
    } else {
        _arrow->setHidden(true);
    }
}

void ZNToolTip::setTooltipBackgroundColor(const gfx::Color& color) {
    if (color == _fill) return;
    _fill = color;
    _label->setBackgroundColor(color);
}

void ZNToolTip::setBorderColor(const gfx::Color& color) {
    if (color == _border) return;
    _border = color;
    _label->layer().setBorderColor(color);
    // The border has no width until a colour different from the stored one arrives.
    _label->layer().setBorderWidth(1.0f);
}

void ZNToolTip::setIcon(std::shared_ptr<gfx::Image> icon) {
    if (icon == _icon) return;
    _icon = std::move(icon);
    _iconView->setImage(std::shared_ptr<const gfx::Image>(_icon));
    // Both the picture and the title set the tooltip's frame, so the one set last decides its
    // size.
    setFrame({{0, 0}, _icon ? _icon->size() : geom::Size{0, 0}});
}

void ZNToolTip::showFromView(ui::View& view, geom::Point position) {
    removeFromSuperview();
    // The position is read in the coordinates of this host, not in those of the view passed in.
    ui::View& host = view.superview() != nullptr ? *view.superview() : view;
    host.addSubview(sharedAs<ui::View>());
    if (_isRotated) _iconView->setTransform(geom::AffineTransform::makeRotation(kHalfTurn));
    geom::Rect placed = frame();
    placed.origin = position;
    setFrame(placed);
    // The frame first puts the left edge at the point, then the centre's x moves onto it: a 52 x
    // 23 tooltip at (100, 40) covers x 74 to 126 and keeps its top at 40.
    setCenter({position.x, center().y});
    show();
    // A weak link: a tooltip that is gone by then has nothing to hide.
    std::weak_ptr<ZNToolTip> weak = sharedAs<ZNToolTip>();
    // The delay counts from this call, whatever the fade-in is doing. With the fade kind, hiding
    // waits another 0.5 seconds and then takes the duration, so the default 0.5 makes the tooltip
    // fully transparent at 2.2 seconds.
    base::RunLoop::main().performAfterDelay(this, kShowingTime, [weak] {
        if (auto tip = weak.lock()) tip->hideAnimated(true);
    });
}

void ZNToolTip::show() {
    if (_animation == ToolTipAnimationSlide) {
        setAlpha(1.0f);
    } else if (_animation == ToolTipAnimationFade) {
        // Opacity alone does not reveal a hidden view, so the flag is cleared before the fade.
        if (isHidden()) setHidden(false);
        ui::View::animateNamed(
            "showTip", 0.5, [this] { setAlpha(1.0f); }, {}, _delay);
    }
}

void ZNToolTip::hide() {
    base::RunLoop::main().cancelPerformRequests(this);
    // Removing the animations stops a fade or slide in progress, which would otherwise still be
    // drawn after the opacity is set.
    layer().removeAllAnimations();
    setAlpha(0.0f);
}

void ZNToolTip::hideAnimated(bool animated) {
    if (!animated) {
        hide();
        return;
    }
    if (_animation == ToolTipAnimationSlide) {
        const geom::Rect f = frame();
        // The target is a centre point in the host: a 52 x 23 tooltip glides to (26, -46), wholly
        // above the host's top edge.
        auto slide =
            ui::Animation::property("position", center(), geom::Point{f.size.width / 2, -2 * f.size.height}, _duration);
        slide->setName("slideUp");
        // The animation does not change the view's real position. Kept in place and filled
        // forwards, it holds the end state until the completion runs; otherwise the tooltip would
        // jump back for a moment.
        slide->setRemovedOnCompletion(false);
        slide->setFillMode(ui::FillMode::Forwards);
        std::weak_ptr<ZNToolTip> weak = sharedAs<ZNToolTip>();
        slide->setCompletion([weak](bool finished) {
            auto tip = weak.lock();
            if (!tip || !finished) return;
            // Hidden first, then the animation is removed, so the tooltip is not seen back at its
            // real position. An interrupted slide skips both steps.
            tip->setHidden(true);
            tip->layer().removeAnimationForKey("slideUp");
        });
        layer().addAnimation(slide, "slideUp");
    } else if (_animation == ToolTipAnimationFade) {
        ui::View::animateNamed(
            "hideTip", _duration, [this] { setAlpha(0.0f); }, {}, 0.5);
    }
}

}  // namespace skemo
