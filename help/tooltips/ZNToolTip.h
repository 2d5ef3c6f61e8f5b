#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "help/tooltips/ZNToolTipCarrier.h"
#include "platform/graphics/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace gfx {
class Image;
}

namespace skemo {

// How a tooltip comes and goes.
enum ToolTipAnimation : std::uint32_t {
    ToolTipAnimationNone = 0,   // never becomes visible
    ToolTipAnimationSlide = 1,  // visible at once, slides up when hidden
    ToolTipAnimationFade = 2,   // fades in and out
};

// A small transient bubble next to a control: a one-line label with an optional arrow, or a bare picture. It is
// shown at a point and hides itself 1.2 seconds later; it takes no touches, so what lies under it stays usable.
class ZNToolTip : public ui::View {
public:
    // The frame is not used: a tooltip starts 20 x 20 points at the origin, transparent.
    explicit ZNToolTip(const geom::Rect& frame = {});
    static std::shared_ptr<ZNToolTip> create() { return std::make_shared<ZNToolTip>(); }
    std::string className() const override { return "ZNToolTip"; }

    static constexpr double kShowingTime = 1.2;

    const std::optional<std::string>& title() const { return _title; }
    // Sizes the tooltip to the text measured as one line, plus 10 x 6 points, at the origin.
    void setTitle(std::optional<std::string> title);
    std::uint32_t direction() const { return _direction; }
    // Places the arrow against the label as it is now, so the title comes first.
    void setDirection(std::uint32_t direction);
    const gfx::Color& tooltipBackgroundColor() const { return _fill; }
    void setTooltipBackgroundColor(const gfx::Color& color);
    const gfx::Color& borderColor() const { return _border; }
    void setBorderColor(const gfx::Color& color);
    const std::shared_ptr<gfx::Image>& icon() const { return _icon; }
    // Sizes the tooltip to the picture (0 x 0 without one).
    void setIcon(std::shared_ptr<gfx::Image> icon);
    bool isRotated() const { return _isRotated; }
    void setIsRotated(bool rotated) { _isRotated = rotated; }
    float delay() const { return _delay; }
    void setDelay(float seconds) { _delay = seconds; }
    float duration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    std::uint32_t animation() const { return _animation; }
    void setAnimation(std::uint32_t animation) { _animation = animation; }

    // Moves the tooltip into the view's superview (the view itself when it has none), with its top edge at the
    // point's y and centred on its x, shows it and schedules its hide 1.2 seconds later.
    void showFromView(ui::View& view, geom::Point position);
    void show();
    // Cancels a scheduled hide and any running animation and makes the tooltip transparent at once.
    void hide();
    void hideAnimated(bool animated);

    bool pointInside(geom::Point, const ui::Event*) const override { return false; }

    const ui::Label& label() const { return *_label; }
    const ui::ImageView& arrow() const { return *_arrow; }
    const ui::ImageView& iconView() const { return *_iconView; }

private:
    std::optional<std::string> _title;
    std::uint32_t _direction = ToolTipDirectionNone;
    gfx::Color _fill;
    gfx::Color _border;
    std::shared_ptr<gfx::Image> _icon;
    bool _isRotated = false;
    float _delay = 0.0f;
    float _duration = 0.5f;
    std::uint32_t _animation = ToolTipAnimationNone;
    std::shared_ptr<ui::Label> _label;
    std::shared_ptr<ui::ImageView> _arrow;
    std::shared_ptr<ui::ImageView> _iconView;
};

}  // namespace skemo
