#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace ui {

// An on/off switch of a fixed 79 x 27 points: a rounded track, tinted while on, with a knob at the side of the
// state. A tap turns it and sends value-changed; setOn() sends nothing.
class Switch : public Control {
public:
    static constexpr geom::Size kSize{79.0f, 27.0f};
    static constexpr double kSlideDuration = 0.2;

    // The frame's origin is kept; its size is always kSize.
    explicit Switch(const geom::Rect& frame = {});
    static std::shared_ptr<Switch> create(const geom::Rect& frame = {}) { return std::make_shared<Switch>(frame); }
    std::string className() const override { return "Switch"; }

    bool isOn() const { return _on; }
    void setOn(bool on, bool animated = false);
    const gfx::Color& onTintColor() const { return _tint; }
    void setOnTintColor(const gfx::Color& color);

    void setFrame(const geom::Rect& frame) override;
    geom::Size sizeThatFits(geom::Size) const override { return kSize; }
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;
    // Where the knob rests for the current state, in the switch's coordinates.
    geom::Rect knobRect() const;

protected:
    void endTrackingWithTouch(const Touch* touch, const Event& event) override;

private:
    bool _on = false;
    std::shared_ptr<View> _knob;
    gfx::Color _tint = gfx::Color::rgb(0.6f, 0.8f, 0.2f);
};

}  // namespace ui
