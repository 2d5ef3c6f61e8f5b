/*
 * Shows palette pages side by side in a paging scroll view between two arrow buttons. Construction
 * leaves the paged part unbuilt: buildPagedView must run first, since makePage and changePageTo
 * use the scroll view it installs. The arrows go through changePageTo, while scrolling reports
 * back through the delegate call, and both paths update _currentPage.
 */
#include "controls/ZNPagedMenuControl.h"

#include <cmath>

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

namespace skemo {

namespace {

// An arrow button from the base name's two backdrops, which stretch vertically, and a centred arrow.
std::shared_ptr<ui::Button> makeArrowButton(const std::string& base, float normalTopCap, const std::string& arrow) {
    auto button = ui::Button::create();
    const auto normal = ui::imageNamed(base + ".png");
    const auto high = ui::imageNamed(base + "_high.png");
    const auto half = [](const std::shared_ptr<gfx::Image>& image) {
        return image ? std::floor(image->size().height / 2.0f) : 0.0f;
    };
    // A negative cap asks for half the picture's height; the pressed backdrop takes half in either
    // case.
    button->setBackgroundImage(ui::StretchableImage(normal, 0, normalTopCap < 0 ? half(normal) : normalTopCap),
                               ui::ControlStateNormal);
    button->setBackgroundImage(ui::StretchableImage(high, 0, half(high)), ui::ControlStateHighlighted);
    button->setAdjustsImageWhenHighlighted(false);
    button->setImage(ui::StretchableImage(ui::imageNamed(arrow)));
    // The height stays 0 until the caller sets the frame; the width comes from the normal
    // backdrop, or is 0 when that did not load.
    button->setFrame({0, 0, normal ? normal->size().width : 0.0f, 0});
    return button;
}

}  // namespace

ZNPagedMenuControl::ZNPagedMenuControl(const geom::Rect& frame) : ZNMenuControl(frame) {}

void ZNPagedMenuControl::buildPagedView(const std::string& compactImage, std::shared_ptr<ui::ScrollView> scrollView) {
    ui::Button& compact = compactModeButton();
    compact.setImage(ui::StretchableImage(ui::imageNamed(compactImage + ".png")), ui::ControlStateNormal);
    const ui::StretchableImage high(ui::imageNamed(compactImage + "_high.png"));
    compact.setImage(high, ui::ControlStateHighlighted);
    compact.setImage(high, ui::ControlStateSelected);

    const geom::Size size = frame().size;
    _leftButton = makeArrowButton("btnMoreLeftS", 10, "btnMoreLeftArrow~ipad.png");
    _leftButton->setFrame({0, 0, _leftButton->frame().size.width, size.height});
    _leftButton->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    _rightButton = makeArrowButton("btnMoreRightS", -1, "btnMoreRightArrow.png");
    _rightButton->setFrame({size.width - 24, 0, _rightButton->frame().size.width, size.height});
    _rightButton->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleHeight);
    for (ui::Button* arrow : {_leftButton.get(), _rightButton.get()}) {
        arrow->addTarget(
            this, [this](ui::Control& sender, const ui::Event*) { sideButtonClicked(sender); },
            ui::ControlEventTouchUpInside);
    }

    // The well fills the gap between the arrows: with a 316 by 46 panel and a left arrow 24 wide
    // it runs from 24 to 292, so the scroll view below, inset by 4 and 2 on each side, is 260 by
    // 42.
    const float left = _leftButton->frame().maxX();
    const geom::Rect well{left, 0, _rightButton->frame().minX() - left, size.height};
    const auto makeGlass = [&](const char* name) {
        auto view = std::make_shared<ui::ImageView>(well);
        view->setImage(ui::imageNamed(name));
        view->setContentStretch({0, 0.2f, 1, 0.2f});
        view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        return view;
    };
    auto backdrop = makeGlass("colorSlider_bg.png");
    auto overlay = makeGlass("colorSlider_foreground.png");

    _scrollView = std::move(scrollView);
    _scrollView->setFrame({well.origin.x + 4, well.origin.y + 2, well.size.width - 8, well.size.height - 4});
    _scrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _scrollView->setPagingEnabled(true);
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setShowsVerticalScrollIndicator(false);
    _scrollView->setScrollsToTop(false);
    _scrollView->setBounces(false);
    _scrollView->setDelegate(this);

    ui::View& normal = normalModeView();
    normal.addSubview(_leftButton);
    normal.addSubview(_rightButton);
    // The order of adding is the drawing order: backdrop under the pages, overlay over them.
    normal.addSubview(backdrop);
    normal.addSubview(_scrollView);
    normal.addSubview(overlay);
}

// Places a page at its index times the scroll view's width, so index 2 in a 260-wide view starts
// at 520; the view must have its frame by now. The page is just returned: putting it in the scroll
// view and in _pages is left to the caller.
std::shared_ptr<ZNPaletteContainer> ZNPagedMenuControl::makePage(std::size_t index, int rows) {
    const geom::Size size = _scrollView->frame().size;
    auto page = std::make_shared<ZNPaletteContainer>(
        geom::Rect{static_cast<float>(index) * size.width, 0, size.width, size.height});
    page->setRows(rows);
    page->setColumns(6);
    // Yields this panel when its full type also implements ZNControlDelegate, and null otherwise.
    page->setDelegate(dynamic_cast<ZNControlDelegate*>(this));
    return page;
}

void ZNPagedMenuControl::changePageTo(int page, bool animated) {
    _currentPage = page;
    if (page < 0 || static_cast<std::size_t>(page) >= _pages.size()) return;
    const geom::Rect target = _pages[static_cast<std::size_t>(page)]->frame();
    // Without a window the offset is written directly and keeps its vertical part; in a window the
    // scroll view is asked to bring the page's frame into view.
    if (_scrollView->window() == nullptr) {
        _scrollView->setContentOffset({target.origin.x, _scrollView->contentOffset().y});
    } else {
        _scrollView->scrollRectToVisible(target, animated);
    }
}

void ZNPagedMenuControl::sideButtonClicked(ui::View& button) {
    if (&button == _leftButton.get()) {
        if (_currentPage != 0) changePageTo(_currentPage - 1);
    } else if (&button == _rightButton.get()) {
        if (_currentPage + 1 < static_cast<int>(_pages.size())) changePageTo(_currentPage + 1);
    }
}

void ZNPagedMenuControl::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const float width = scrollView.frame().size.width;
    // A zero width would divide by zero below, and converting that result to int would be
    // undefined.
    if (width <= 0) return;
    // Rounds to the nearest page, switching at the halfway point: with a width of 260, offset 100
    // gives floor(-0.12) + 1 = 0 and offset 130 gives floor(0) + 1 = 1.
    _currentPage = static_cast<int>(std::floor((scrollView.contentOffset().x - width / 2.0f) / width)) + 1;
}

}  // namespace skemo
