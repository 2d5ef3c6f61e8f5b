#pragma once

#include <memory>
#include <string>

#include "controls/ZNCenteringScrollView.h"
#include "controls/ZNMenuControl.h"
#include "controls/base/ZNCustomButton.h"

namespace skemo {

// The settings panel of the two ends of connections: a chooser of tail arrowheads on the left, one of head
// arrowheads on the right, and between them a button that swaps the two. Picture n of each chooser shows
// arrowhead style n, 0 being none.
class ZNMenuConnectionHeads : public ZNMenuControl {
public:
    explicit ZNMenuConnectionHeads(const geom::Rect& frame);
    std::string className() const override { return "ZNMenuConnectionHeads"; }

    void update() override;

    int tailArrowStyle() const { return _tailArrowStyle; }
    void setTailArrowStyle(int style) { _tailArrowStyle = style; }
    int headArrowStyle() const { return _headArrowStyle; }
    void setHeadArrowStyle(int style) { _headArrowStyle = style; }

    ZNCenteringScrollView& leftConnectionContent() const { return *_leftConnectionContent; }
    ZNCenteringScrollView& rightConnectionContent() const { return *_rightConnectionContent; }
    ZNCustomButton& swapButton() const { return *_swapButton; }

private:
    std::shared_ptr<ZNCenteringScrollView> makeChooser(const geom::Rect& frame, const char* tip, char end);
    void handleSwap();
    // Moves both choosers to the panel's styles, without animation while the settings bar is out of view.
    void showStyles();

    std::shared_ptr<ZNCenteringScrollView> _leftConnectionContent;
    std::shared_ptr<ZNCenteringScrollView> _rightConnectionContent;
    std::shared_ptr<ZNCustomButton> _swapButton;
    int _tailArrowStyle = 0;
    int _headArrowStyle = 0;
};

}  // namespace skemo
