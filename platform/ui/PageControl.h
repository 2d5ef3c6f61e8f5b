#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace ui {

// A row of dots, one per page, the current one lit. A tap right of the middle of the row moves to the next page
// and left of it to the previous one, and sends value-changed; setCurrentPage() sends nothing.
class PageControl : public Control {
public:
    static constexpr float kDotDiameter = 7.0f;
    static constexpr float kDotSpacing = 9.0f;

    explicit PageControl(const geom::Rect& frame = {});
    static std::shared_ptr<PageControl> create(const geom::Rect& frame = {}) {
        return std::make_shared<PageControl>(frame);
    }
    std::string className() const override { return "PageControl"; }

    int numberOfPages() const { return _pages; }
    void setNumberOfPages(int pages);
    // Kept within 0 and the last page.
    int currentPage() const { return _current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return _hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    const gfx::Color& pageIndicatorColor() const { return _dots; }
    void setPageIndicatorColor(const gfx::Color& color);
    const gfx::Color& currentPageIndicatorColor() const { return _currentDot; }
    void setCurrentPageIndicatorColor(const gfx::Color& color);

    // The width the dots of that many pages need, and the control's usual height.
    static geom::Size sizeForNumberOfPages(int pages);
    // The rectangle of a page's dot in the control's coordinates.
    geom::Rect dotRect(int page) const;

    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

protected:
    void endTrackingWithTouch(const Touch* touch, const Event& event) override;

private:
    void showOrHide();

    int _pages = 0;
    int _current = 0;
    bool _hidesForSinglePage = false;
    gfx::Color _dots = gfx::Color::grey(1.0f, 0.35f);
    gfx::Color _currentDot = gfx::Color::white();
};

}  // namespace ui
