#pragma once

#include <memory>
#include <string>

#include "controls/ZNMenuControl.h"
#include "controls/ZNSegmentedControl.h"
#include "controls/ZNSizerControl.h"
#include "controls/base/ZNCustomButton.h"

namespace skemo {

// The settings panel of how connections are routed: four type buttons for the connection styles 1 to 4, a button
// that flips the direction of the selected connections, and a fillet-radius stepper from 0 to 150 points in steps
// of 5, shown as a percentage of 150. The stepper's pictures follow the type button last tapped.
class ZNMenuConnectionStyle : public ZNMenuControl {
public:
    static constexpr float kMaximumRadius = 150.0f;

    explicit ZNMenuConnectionStyle(const geom::Rect& frame);
    std::string className() const override { return "ZNMenuConnectionStyle"; }

    // Reads the style and the radius back; the flip value and the stepper's pictures stay as they are.
    void update() override;

    int connectionStyle() const { return _connectionStyle; }
    void setConnectionStyle(int style) { _connectionStyle = style; }
    float filletRadius() const { return _filletRadius; }
    void setFilletRadius(float radius) { _filletRadius = radius; }
    // The flip value sent with the next event 13; it alternates with every tap whatever the target's direction.
    bool inverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    ZNSegmentedControl& connectionStyleControl() const { return *_connectionStyleControl; }
    ZNSizerControl& connectionRadius() const { return *_connectionRadius; }
    ZNCustomButton& flipButton() const { return *_flipButton; }

private:
    void addStyleRow();
    void addRadiusRow();
    void handleStyleChange(ui::View& button);

    std::shared_ptr<ZNSegmentedControl> _connectionStyleControl;
    std::shared_ptr<ZNSizerControl> _connectionRadius;
    std::shared_ptr<ZNCustomButton> _flipButton;
    int _connectionStyle = 0;
    float _filletRadius = 0.0f;
    bool _inverted = false;
};

}  // namespace skemo
