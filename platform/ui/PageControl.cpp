/*
 * Draws a centred row of dots and turns a finished tap into a step of one page forward or back.
 * The page count and the current index change through setters that keep the index in range, so
 * drawing and tap handling can rely on it. Dot positions come from the same width formula that
 * callers can use for sizing.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Touch.h"

namespace ui {

PageControl::PageControl(const geom::Rect& frame) : Control(frame) { setBackgroundColor(gfx::Color::clear()); }

geom::Size PageControl::sizeForNumberOfPages(int pages) {
    const auto n = static_cast<float>(std::max(0, pages));
    // There is one gap fewer than dots: 3 pages need 3 * 7 + 2 * 9 = 39 points. No pages give 0,
    // not a negative width.
    return {n > 0 ? n * kDotDiameter + (n - 1) * kDotSpacing : 0.0f, 36.0f};
}

void PageControl::setNumberOfPages(int pages) {
    _pages = std::max(0, pages);
    // With no pages the upper bound becomes 0 rather than -1, which keeps the range valid for
    // std::clamp.
    _current = std::clamp(_current, 0, std::max(0, _pages - 1));
    showOrHide();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    const int clamped = std::clamp(page, 0, std::max(0, _pages - 1));
    if (clamped == _current) return;
    _current = clamped;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    _hidesForSinglePage = hides;
    showOrHide();
}

void PageControl::showOrHide() {
    if (_hidesForSinglePage) setHidden(_pages <= 1);
}

void PageControl::setPageIndicatorColor(const gfx::Color& color) {
    _dots = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorColor(const gfx::Color& color) {
    _currentDot = color;
    setNeedsDisplay();
}

geom::Rect PageControl::dotRect(int page) const {
    const geom::Rect b = bounds();
    const float row = sizeForNumberOfPages(_pages).width;
    const float x = b.midX() - row / 2 + static_cast<float>(page) * (kDotDiameter + kDotSpacing);
    return {x, b.midY() - kDotDiameter / 2, kDotDiameter, kDotDiameter};
}

void PageControl::drawRect(const geom::Rect&, gfx::Context& context) {
    for (int page = 0; page < _pages; ++page) {
        gfx::Path dot;
        dot.addEllipseInRect(dotRect(page));
        context.setFillColor(page == _current ? _currentDot : _dots);
        context.fillPath(dot);
    }
}

void PageControl::endTrackingWithTouch(const Touch* touch, const Event& event) {
    if (touch == nullptr || !isTouchInside() || _pages == 0) return;
    const int before = _current;
    // At either end the clamp leaves _current as it was, so no event goes out.
    setCurrentPage(touch->locationInView(this).x > bounds().midX() ? _current + 1 : _current - 1);
    if (_current != before) sendActionsForControlEvents(ControlEventValueChanged, &event);
}

}  // namespace ui
