#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/ZNMenuControl.h"
#include "controls/ZNPaletteContainer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace skemo {

// What the colour panel and the background panel share: palette pages side by side in a paging scroll view
// between a left and a right arrow button, over a backdrop and under a glass overlay, and paging by the arrows
// and by the finger.
class ZNPagedMenuControl : public ZNMenuControl, public ui::ScrollViewDelegate {
public:
    explicit ZNPagedMenuControl(const geom::Rect& frame = {});
    std::string className() const override { return "ZNPagedMenuControl"; }

    // Makes page n the current one and scrolls it into view when it exists; off screen the scroll view jumps.
    void changePageTo(int page, bool animated = true);
    // One page back for the left arrow, one on for the right, never past the ends.
    void sideButtonClicked(ui::View& button);
    // The page nearest to the view becomes the current one.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    int currentPage() const { return _currentPage; }
    const std::vector<std::shared_ptr<ZNPaletteContainer>>& pages() const { return _pages; }
    ui::ScrollView& scrollView() const { return *_scrollView; }
    ui::Button& leftButton() const { return *_leftButton; }
    ui::Button& rightButton() const { return *_rightButton; }

protected:
    // Gives the compact-mode button the pictures "NAME.png" and "NAME_high.png" and lays out the arrows, the
    // backdrop and the scroll view, which takes the backdrop's frame less 4 points left and right and 2 at the
    // top and bottom.
    void buildPagedView(const std::string& compactImage, std::shared_ptr<ui::ScrollView> scrollView);
    // A page at index i of the scroll view, i × its width across, 6 columns of the given rows, this panel as
    // its delegate.
    std::shared_ptr<ZNPaletteContainer> makePage(std::size_t index, int rows);

    std::vector<std::shared_ptr<ZNPaletteContainer>> _pages;

private:
    int _currentPage = 0;
    std::shared_ptr<ui::ScrollView> _scrollView;
    std::shared_ptr<ui::Button> _leftButton, _rightButton;
};

}  // namespace skemo
