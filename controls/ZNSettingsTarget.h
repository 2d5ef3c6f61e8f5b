#pragma once

#include <memory>
#include <optional>
#include <string>

#include "controls/ZNMenuControl.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"

namespace ui {
class ViewController;
}

namespace skemo {

class ZNBackground;
class ZNStyle;

// What a settings panel reads back from the object whose settings it shows: the selection while items are
// selected, the drawing defaults otherwise. Panels only read it; a change goes out as a panel event, which the
// settings bar applies. Each getter answers what an empty selection answers unless the target overrides it.
class ZNSettingsTarget {
public:
    virtual ~ZNSettingsTarget() = default;

    virtual std::shared_ptr<ZNStyle> style() const { return nullptr; }
    virtual gfx::Color fillColor() const { return {}; }
    virtual gfx::Color strokeColor() const { return {}; }
    virtual gfx::Color textColor() const { return {}; }
    virtual float fillAlpha() const { return 0.0f; }
    // Only the drawing defaults have one.
    virtual std::shared_ptr<ZNBackground> canvasBackground() const { return nullptr; }

    // What the stroke, connection, arrowhead, text and canvas panels read back; nothing when the target does not
    // answer, and a panel then leaves that value as it shows it.
    virtual std::optional<float> lineWidth() const { return std::nullopt; }
    virtual std::optional<int> dashStyle() const { return std::nullopt; }
    virtual std::optional<geom::Size> canvasSize() const { return std::nullopt; }
    virtual std::optional<bool> canvasSnapping() const { return std::nullopt; }
    virtual std::optional<bool> shapeRecognition() const { return std::nullopt; }
    virtual std::optional<bool> showGrid() const { return std::nullopt; }
    virtual std::optional<int> connectionStyle() const { return std::nullopt; }
    virtual std::optional<float> filletRadius() const { return std::nullopt; }
    virtual std::optional<int> tailArrowStyle() const { return std::nullopt; }
    virtual std::optional<int> headArrowStyle() const { return std::nullopt; }
    virtual std::optional<std::string> fontName() const { return std::nullopt; }
    virtual std::optional<float> fontSize() const { return std::nullopt; }
    virtual std::optional<int> textAlignment() const { return std::nullopt; }
};

// What a panel asks of its owner, the settings bar, which is the panel's delegate. A delegate that is not one of
// these answers nothing, and a panel then leaves its marks as they are.
class ZNMenuControlDelegate : public ZNControlDelegate {
public:
    // The object whose values the panel shows; none when there is nothing to show.
    virtual ZNSettingsTarget* getTargetForMenu(ZNMenuControl&) { return nullptr; }
    // The controller whose view presents the panel's popovers.
    virtual ui::ViewController* getPresenter(ZNMenuControl&) { return nullptr; }
    // Keeps the bar from collapsing while a panel shows something of its own over it, and lets it go again.
    virtual void lockSettings() {}
    virtual void unlockSettings() {}
    // Whether the bar is slid out of view; a panel then moves its choosers without animation.
    virtual bool hidden() const { return false; }
};

// The panel's delegate as a settings owner, or none.
inline ZNMenuControlDelegate* menuDelegate(const ZNControl& panel) {
    return dynamic_cast<ZNMenuControlDelegate*>(panel.delegate());
}

// The delegate's target for the panel, or none when the delegate does not answer or has none.
inline ZNSettingsTarget* targetForMenu(ZNMenuControl& panel) {
    ZNMenuControlDelegate* owner = menuDelegate(panel);
    return owner ? owner->getTargetForMenu(panel) : nullptr;
}

}  // namespace skemo
