#pragma once

#include <memory>
#include <optional>
#include <string>

#include "controls/ZNSettingsTarget.h"
#include "model/ZNBackground.h"
#include "model/ZNStyle.h"

namespace skemo::fakes {

// What the settings bar would hand the panels: the values they read back. It records nothing, since a panel never
// writes to it; the tests record what the panels send instead.
struct FakeTarget : ZNSettingsTarget {
    std::shared_ptr<ZNStyle> styleValue;
    gfx::Color fill, stroke, text;
    float alpha = 0.0f;
    std::shared_ptr<ZNBackground> background;

    std::shared_ptr<ZNStyle> style() const override { return styleValue; }
    gfx::Color fillColor() const override { return fill; }
    gfx::Color strokeColor() const override { return stroke; }
    gfx::Color textColor() const override { return text; }
    float fillAlpha() const override { return alpha; }
    std::shared_ptr<ZNBackground> canvasBackground() const override { return background; }

    // The row panels' values; nothing until a test sets one.
    std::optional<float> width, radius, fontPoints;
    std::optional<int> dash, connection, tail, head, alignment;
    std::optional<geom::Size> size;
    std::optional<bool> snap, recognition, grid;
    std::optional<std::string> font;

    std::optional<float> lineWidth() const override { return width; }
    std::optional<int> dashStyle() const override { return dash; }
    std::optional<geom::Size> canvasSize() const override { return size; }
    std::optional<bool> canvasSnapping() const override { return snap; }
    std::optional<bool> shapeRecognition() const override { return recognition; }
    std::optional<bool> showGrid() const override { return grid; }
    std::optional<int> connectionStyle() const override { return connection; }
    std::optional<float> filletRadius() const override { return radius; }
    std::optional<int> tailArrowStyle() const override { return tail; }
    std::optional<int> headArrowStyle() const override { return head; }
    std::optional<std::string> fontName() const override { return font; }
    std::optional<float> fontSize() const override { return fontPoints; }
    std::optional<int> textAlignment() const override { return alignment; }
};

// The settings bar as a panel sees it: the target and the presenter of its popovers.
struct FakeOwner : ZNMenuControlDelegate {
    ZNSettingsTarget* target = nullptr;
    ui::ViewController* presenter = nullptr;
    ZNSettingsTarget* getTargetForMenu(ZNMenuControl&) override { return target; }
    ui::ViewController* getPresenter(ZNMenuControl&) override { return presenter; }
};

}  // namespace skemo::fakes
