#pragma once

#include <string>

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/ui/View.h"

namespace skemo {

// The rubber band: the rectangle the user drags out over the stage to select several items at once. It lives in
// the stage view, hidden while no drag is under way; its frame is the dragged rectangle in the stage view's
// coordinates.
class ZNSelectionView : public ui::View {
public:
    ZNSelectionView();
    static std::shared_ptr<ZNSelectionView> create() { return std::make_shared<ZNSelectionView>(); }
    std::string className() const override { return "ZNSelectionView"; }

    // Starts a drag at the point (stage view coordinates); nothing while one is under way.
    void startSelection(geom::Point point);
    // Moves the far corner to the point, for every step of the drag; nothing unless a drag was started.
    void endSelection(geom::Point point);
    // Hides the band and forgets the drag.
    void clearSelection();
    geom::Rect selectionFrame() const { return frame(); }
    bool selectionStarted() const { return _selectionStarted; }

    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

private:
    geom::Point _startPoint;
    geom::Point _currentPoint;
    geom::Rect _rect;
    bool _selectionStarted = false;
};

}  // namespace skemo
