#pragma once

#include <memory>
#include <string>

#include "controls/ZNCenteringScrollView.h"
#include "controls/ZNMenuControl.h"
#include "controls/ZNSizerControl.h"

namespace skemo {

// The settings panel of the stroke: a line-width stepper from 1 to 24 points and a chooser of the eight dash
// patterns, whose picture i shows dash style i.
class ZNMenuStroke : public ZNMenuControl {
public:
    explicit ZNMenuStroke(const geom::Rect& frame);
    std::string className() const override { return "ZNMenuStroke"; }

    void update() override;
    int strokeSize() const { return _strokeSize; }
    void setStrokeSize(int size) { _strokeSize = size; }
    int strokeStyle() const { return _strokeStyle; }
    void setStrokeStyle(int style) { _strokeStyle = style; }

    ZNSizerControl& sizeControl() const { return *_sizeControl; }
    ZNCenteringScrollView& strokeStyleContent() const { return *_strokeStyleContent; }

private:
    void addSizeControl();
    void addStyleControl();

    std::shared_ptr<ZNSizerControl> _sizeControl;
    std::shared_ptr<ZNCenteringScrollView> _strokeStyleContent;
    int _strokeSize = 0;
    int _strokeStyle = 0;
};

}  // namespace skemo
