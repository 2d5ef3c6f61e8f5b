#pragma once

#include <memory>
#include <mutex>

#include "editor/ZNLayer.h"
#include "editor/ZNTiledLayer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/geometry/Point.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {
class ActivityIndicatorView;
class ImageView;
}  // namespace ui

namespace skemo {

class MainObject;
class ZNCanvas;

// The stage: the view and layer tree in which the canvas is shown, zoomed and moved. It owns the layer the
// renderer draws the items into, the layer of the canvas background picture and a frame buffer that stands in for
// the canvas while a stage gesture moves or zooms it. It decides where the canvas may be placed (at least 400
// points of it stay in view) and how small it may be shown (its longer side never below 600 points), and
// publishes the zoom and position in MainObject, from which the renderer reads them.
//
// The editor controller derives from it and supplies the gestures, the zoom limits and the choice of background.
// Everything here runs on the main thread.
class VistalViewController : public ui::ViewController {
public:
    // The longest side of the canvas is never shown shorter than this.
    static constexpr float kMinimumShownSide = 600.0f;
    // At least this much of the canvas (all of it when it is smaller) stays inside the visible area on each axis.
    static constexpr float kMinimumVisibleExtent = 400.0f;

    // The stage reads and publishes the canvas settings of the given application state; the program passes the
    // shared one, tests a state of their own.
    explicit VistalViewController(MainObject& mainObject);
    ~VistalViewController() override;
    std::string className() const override { return "VistalViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

    // Stage placement.
    void positionStage();
    geom::Point limitedStagePositionForPosition(geom::Point position) const;
    void positionBackground();

    // Frame buffer.
    void updateFrameBuffer();
    void toggleFrameBufferOn(bool on);

    // The dimming overlay shown during long work, made on first use and kept in the view tree afterwards.
    void showLoadingAnimation(bool animated);
    void hideLoadingAnimation(bool animated);

    // Gives a view or a layer the display scale.
    void adjustItemContentScale(ui::View& view) const;
    void adjustItemContentScale(ui::Layer& layer) const;

    // The live ink view over the stage.
    ZNCanvas* canvas() const { return _canvas.get(); }
    ui::View* stage() const { return _stage.get(); }
    ui::View* shapesLayer() const { return _shapesLayer.get(); }
    ZNLayer* shapesCALayer() const { return _shapesCALayer.get(); }
    float scale() const { return _scale; }
    base::DispatchQueue& loadQueue() const { return *_loadQueue; }
    base::DispatchQueue& backgroundQueue() const { return *_backgroundQueue; }
    // The picture view that the document renderer may ask for; the stage neither makes nor uses it, and does not
    // hold it.
    ui::ImageView* canvasContainer() const { return _canvasContainer; }
    void setCanvasContainer(ui::ImageView* container) { _canvasContainer = container; }
    bool canBecomeFirstResponder() const override { return true; }

protected:
    MainObject& mainObject() const { return _mainObject; }
    // The zoom belongs to the subclass's gestures; positionStage applies it.
    void setScale(float scale) { _scale = scale; }
    // The display's pixel scale, which the canvas layers and the live ink take.
    float displayScale() const;

    ZNLayer* shapesCAContainer() const { return _shapesCAContainer.get(); }
    ZNLayer* backgroundLayer() const { return _backgroundLayer.get(); }
    ZNTiledLayer* bufferContainer() const { return _bufferContainer.get(); }
    ZNLayer* bufferCALayer() const { return _bufferCALayer.get(); }
    ZNLayer* stageShadow() const { return _stageShadow.get(); }
    ui::View* loadingView() const { return _loadingView.get(); }
    ui::ActivityIndicatorView* loadingSpinner() const;

    geom::Point _initTouchPoint;
    float _initScale = 1.0f;

private:
    MainObject& _mainObject;
    std::shared_ptr<ZNCanvas> _canvas;
    std::shared_ptr<ui::View> _shapesLayer;
    std::shared_ptr<ZNLayer> _shapesCALayer;
    std::shared_ptr<ui::View> _stage;
    std::shared_ptr<ZNLayer> _shapesCAContainer;
    std::shared_ptr<ZNLayer> _backgroundLayer;
    std::shared_ptr<ZNTiledLayer> _bufferContainer;
    std::shared_ptr<ZNLayer> _bufferCALayer;
    std::shared_ptr<ZNLayer> _stageShadow;
    float _scale = 1.0f;
    ui::ImageView* _canvasContainer = nullptr;
    std::shared_ptr<ui::View> _loadingView;
    base::DispatchQueue* _loadQueue = nullptr;
    base::DispatchQueue* _backgroundQueue = nullptr;
    // Held for the whole of a snapshot, so that two snapshots never fill the frame buffer at the same time.
    std::mutex _bufferLock;
};

}  // namespace skemo
