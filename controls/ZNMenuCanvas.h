#pragma once

#include <array>
#include <memory>
#include <string>

#include "controls/ZNCenteringScrollView.h"
#include "controls/ZNMenuControl.h"
#include "controls/base/ZNCustomButton.h"
#include "model/CanvasSizes.h"
#include "platform/geometry/Size.h"

namespace skemo {

// The settings panel of the document-wide switches and the canvas size: snapping, grid and recognition, a chooser
// of ten canvas sizes of which one means automatic sizing, and a button that turns the canvas.
class ZNMenuCanvas : public ZNMenuControl {
public:
    static constexpr std::size_t kAutomaticSizeIndex = kAutomaticCanvasSizeIndex;

    explicit ZNMenuCanvas(const geom::Rect& frame);
    std::string className() const override { return "ZNMenuCanvas"; }

    void update() override;
    // Shows the size: its list item in either orientation, else the automatic item; the size keeps its order.
    void selectIndexForCanvasSize(geom::Size size);

    geom::Size canvasSize() const { return _canvasSize; }
    void setCanvasSize(geom::Size size) { _canvasSize = size; }
    std::size_t canvasSizeIndex() const { return _canvasSizeIndex; }
    bool snapOn() const { return _snapOn; }
    void setSnapOn(bool on) { _snapOn = on; }
    bool recognitionOn() const { return _recognitionOn; }
    void setRecognitionOn(bool on) { _recognitionOn = on; }
    bool gridOn() const { return _gridOn; }
    void setGridOn(bool on) { _gridOn = on; }

    ZNCustomButton& snapButton() const { return *_snap; }
    ZNCustomButton& gridButton() const { return *_grid; }
    ZNCustomButton& recognitionButton() const { return *_recognition; }
    ZNCustomButton& rotateButton() const { return *_rotate; }
    ZNCenteringScrollView& sizeChooser() const { return *_sizes; }

private:
    void switchAction(ZNCustomButton& button);
    void sizeValueChanged();

    geom::Size _canvasSize{};
    std::size_t _canvasSizeIndex = kAutomaticSizeIndex;
    bool _snapOn = false, _recognitionOn = false, _gridOn = false;
    std::shared_ptr<ZNCustomButton> _snap, _grid, _recognition, _rotate;
    std::shared_ptr<ZNCenteringScrollView> _sizes;
};

}  // namespace skemo
