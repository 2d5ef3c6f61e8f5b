#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace gfx {
class Image;
}

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace skemo {

// A small translucent panel with a picture and a short message, shown in the middle of the screen to confirm
// the switching of a global setting or the outcome of an export. It fades in, stays 1.5 seconds after the last
// show and fades away by itself, and it never takes a touch: every touch passes through to the views below.
class ZNBezelAlert : public ui::View {
public:
    static constexpr double kFadeInDuration = 0.3;
    static constexpr double kVisibleDuration = 1.5;
    static constexpr double kFadeOutDuration = 0.8;

    ZNBezelAlert();
    ~ZNBezelAlert() override;
    std::string className() const override { return "ZNBezelAlert"; }

    // Moves the panel into the view (out of any other), sets the picture and the message and shows it.
    void showFromView(ui::View& view, std::shared_ptr<const gfx::Image> icon, std::string message);
    // Shows the panel in its current parent, centred on the screen, and schedules the hide.
    void show();
    // Fades the panel out; it stays in its parent, transparent, until shown again.
    void hide();

    bool pointInside(geom::Point p, const ui::Event* event) const override;

    ui::ImageView& iconView() const { return *_iconView; }
    ui::Label& label() const { return *_label; }

private:
    std::shared_ptr<ui::ImageView> _iconView;
    std::shared_ptr<ui::Label> _label;
};

}  // namespace skemo
