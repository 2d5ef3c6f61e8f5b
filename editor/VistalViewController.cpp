#include "editor/VistalViewController.h"

#include <algorithm>
#include <cmath>

#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "recognition/ZNCanvas.h"

namespace skemo {

namespace {

// The grey the canvas shows until the editor gives it the canvas colour.
const gfx::Color kUnsetCanvasColor = gfx::Color::rgb(0x73 / 255.0f, 0x74 / 255.0f, 0x78 / 255.0f);

// The portrait screen below the status bar, the size the root view has until its window lays it out.
constexpr geom::Rect kInitialViewFrame{0.0f, 0.0f, 768.0f, 1004.0f};

constexpr double kLoadingFadeDuration = 0.2;
constexpr int kLoadingSpinnerTag = 1;

geom::Point centerOf(const geom::Rect& r) { return {r.midX(), r.midY()}; }

gfx::Path rectanglePath(const geom::Rect& r) {
    gfx::Path path;
    path.addRect(r);
    return path;
}

}  // namespace

VistalViewController::VistalViewController(MainObject& mainObject)
    : _mainObject(mainObject),
      _loadQueue(&base::DispatchQueue::global(base::DispatchQueue::Priority::High)),
      _backgroundQueue(&base::DispatchQueue::global(base::DispatchQueue::Priority::Background)) {}

VistalViewController::~VistalViewController() = default;

void VistalViewController::loadView() { setView(ui::View::create(kInitialViewFrame)); }

void VistalViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setUserInteractionEnabled(true);
    root->setMultipleTouchEnabled(true);
    root->setClipsToBounds(true);

    // The backdrop around the canvas: a picture as large as the screen's application frame, and the logo
    // centred near the bottom.
    const ui::Application* app = ui::Application::shared();
    const ui::Screen* screen = app ? app->mainScreen() : nullptr;
    const geom::Rect appFrame = screen ? screen->applicationFrame() : root->bounds();
    auto backdrop = std::make_shared<ui::ImageView>(geom::Rect({0.0f, 0.0f}, appFrame.size));
    backdrop->setImage(gfx::Image::named("background.png", displayScale()));
    backdrop->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root->addSubview(backdrop);

    auto logo = ui::ImageView::create(gfx::Image::named("logo.png", displayScale()));
    const geom::Size logoSize = logo->bounds().size;
    logo->setFrame({(root->bounds().width() - logoSize.width) / 2.0f, root->bounds().height() - 1.5f * logoSize.height,
                    logoSize.width, logoSize.height});
    logo->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                              ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    root->addSubview(logo);

    _stage = ui::View::create(root->bounds());
    _stage->setOpaque(true);
    _stage->setBackgroundColor(gfx::Color::clear());
    _stage->setClipsToBounds(true);
    _stage->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->addSubview(_stage);

    _shapesLayer = ui::View::create(_stage->bounds());
    _shapesLayer->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _stage->addSubview(_shapesLayer);
    ui::Layer& shapesRoot = _shapesLayer->layer();

    const geom::Size canvasSize = _mainObject.canvasSize();

    _shapesCAContainer = ZNLayer::layer();
    _shapesCAContainer->setName("canvas");
    _shapesCAContainer->setFrame({{0.0f, 0.0f}, canvasSize});
    _shapesCAContainer->setBackgroundColor(kUnsetCanvasColor);
    _shapesCAContainer->setMasksToBounds(true);
    _shapesCAContainer->setCornerRadius(5.0f);

    _backgroundLayer = ZNLayer::layer();
    _backgroundLayer->setName("background");
    _backgroundLayer->setBounds(_stage->bounds());
    _backgroundLayer->setBackgroundColor(gfx::Color::clear());

    _shapesCALayer = ZNLayer::layer();
    _shapesCALayer->setName("shapes");
    _shapesCALayer->setFrame(_stage->bounds());
    _shapesCALayer->setBackgroundColor(gfx::Color::clear());

    _bufferContainer = ZNTiledLayer::layer();
    _bufferContainer->setName("frame buffer");
    _bufferContainer->setFrame({{0.0f, 0.0f}, _shapesCAContainer->bounds().size});
    _bufferContainer->setOpaque(true);
    _bufferContainer->setHidden(true);
    _bufferContainer->setMasksToBounds(true);
    _bufferContainer->setBackgroundColor(_shapesCAContainer->backgroundColor());

    _bufferCALayer = ZNLayer::layer();
    _bufferCALayer->setName("frame buffer picture");
    _bufferCALayer->setPosition(centerOf(_shapesCAContainer->bounds()));
    _bufferCALayer->setBounds(_stage->bounds());
    _bufferCALayer->setContentsGravity(ui::ContentsGravity::ResizeAspect);
    _bufferCALayer->setBackgroundColor(gfx::Color::clear());
    _bufferCALayer->setOpaque(true);

    _stageShadow = ZNLayer::layer();
    _stageShadow->setName("canvas shadow");
    _stageShadow->setFrame(_shapesCAContainer->frame());
    _stageShadow->setBackgroundColor(gfx::Color::white());
    _stageShadow->setShouldRasterize(true);
    _stageShadow->setShadowColor(gfx::Color::black());
    _stageShadow->setShadowOpacity(0.6f);
    _stageShadow->setShadowRadius(5.0f);
    _stageShadow->setShadowOffset({0.0f, 2.0f});
    _stageShadow->setCornerRadius(5.0f);
    _stageShadow->setShadowPath(rectanglePath(_stageShadow->bounds()));

    shapesRoot.addSublayer(_stageShadow);
    shapesRoot.addSublayer(_shapesCAContainer);
    _shapesCAContainer->addSublayer(_backgroundLayer);
    _shapesCAContainer->addSublayer(_shapesCALayer);
    shapesRoot.addSublayer(_bufferContainer);
    _bufferContainer->addSublayer(_bufferCALayer);

    _canvas = std::make_shared<ZNCanvas>(_stage->bounds(), _mainObject);
    _canvas->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _canvas->setUserInteractionEnabled(false);
    _stage->addSubview(_canvas);
    adjustItemContentScale(*_canvas);

    for (ui::Layer* layer :
         {static_cast<ui::Layer*>(_backgroundLayer.get()), static_cast<ui::Layer*>(_shapesCALayer.get()),
          static_cast<ui::Layer*>(_bufferCALayer.get()), static_cast<ui::Layer*>(_stageShadow.get())}) {
        adjustItemContentScale(*layer);
    }
    shapesRoot.removeAllAnimations();
    _scale = 1.0f;
}

void VistalViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
    ui::ViewController::didRotateFromInterfaceOrientation(from);
    // The stage has a new size: the ink surface is made again at the next redraw.
    if (_canvas) _canvas->updateContext();
}

void VistalViewController::positionStage() {
    if (!_bufferContainer) return;
    // The 600-point floor: a canvas shown with both sides at most 600 points is zoomed until its longer side is
    // exactly 600 points (for equal sides the height decides).
    const geom::Rect canvas = _bufferContainer->bounds();
    const float shownWidth = canvas.width() * _scale;
    const float shownHeight = canvas.height() * _scale;
    if (shownWidth <= kMinimumShownSide && shownHeight <= kMinimumShownSide) {
        const float side = shownWidth > shownHeight ? canvas.width() : canvas.height();
        if (side > 0.0f) _scale = kMinimumShownSide / side;
    }

    _bufferContainer->setTransform(geom::AffineTransform::makeScale(_scale, _scale));
    _mainObject.setCanvasScale(_scale);
    _bufferContainer->setPosition(limitedStagePositionForPosition(_bufferContainer->position()));

    const geom::Rect shown = _bufferContainer->frame().integral();
    _mainObject.setCanvasPosition(shown.origin);

    _shapesLayer->setCenter(centerOf(_stage->bounds()));
    _shapesCAContainer->setFrame(shown);
    _stageShadow->setShadowRadius(5.0f);
    _stageShadow->setFrame(shown);
    _stageShadow->setShadowPath(rectanglePath(_stageShadow->bounds()));
    // The item layer covers exactly the visible area while the canvas moves under it.
    _shapesCALayer->setFrame(
        _shapesLayer->layer().convertRectToLayer(_shapesLayer->bounds(), _shapesCAContainer.get()));
}

geom::Point VistalViewController::limitedStagePositionForPosition(geom::Point position) const {
    if (!_bufferContainer) return position;
    const geom::Size shown = _bufferContainer->frame().size;
    geom::Rect r =
        geom::Rect(position.x - shown.width / 2.0f, position.y - shown.height / 2.0f, shown.width, shown.height)
            .integral();
    const float lw = std::min(r.width(), kMinimumVisibleExtent);
    const float lh = std::min(r.height(), kMinimumVisibleExtent);
    const ui::Layer* parent = _bufferContainer->superlayer();
    const geom::Size visible = parent ? parent->bounds().size : geom::Size{};

    // Where the two rules conflict, the second one (the left or top edge no further than W - lw or H - lh) wins.
    if (r.maxX() < lw) r.origin.x = lw - r.width();
    if (r.minX() > visible.width - lw) r.origin.x = visible.width - lw;
    if (r.maxY() < lh) r.origin.y = lh - r.height();
    if (r.minY() > visible.height - lh) r.origin.y = visible.height - lh;
    return {std::round(r.midX()), std::round(r.midY())};
}

void VistalViewController::positionBackground() {
    if (!_backgroundLayer) return;
    const auto background = _mainObject.canvasBackground();
    if (!background) {
        _backgroundLayer->setHidden(true);
        return;
    }
    _backgroundLayer->setHidden(false);
    _backgroundLayer->setTransform(geom::AffineTransform::identity());

    const float canvasScale = _mainObject.canvasScale();
    geom::Rect area;
    if (background->pattern()) {
        area = _shapesCAContainer->bounds();
    } else {
        const auto picture = background->image();
        const float w = picture ? static_cast<float>(picture->pixelWidth()) : 0.0f;
        const float h = picture ? static_cast<float>(picture->pixelHeight()) : 0.0f;
        area = geom::Rect(0.0f, 0.0f, w * canvasScale, h * canvasScale);
    }
    area = area.integral();
    if (std::isnan(area.width()) || std::isnan(area.height())) return;

    if (background->scaleWithStage()) {
        _backgroundLayer->setFrame(area);
        _backgroundLayer->setContentsScale(1.0f / canvasScale);
    } else {
        // A background that does not zoom stays put over the visible area while the canvas moves.
        _backgroundLayer->setFrame(
            _shapesLayer->layer().convertRectToLayer(_shapesLayer->bounds(), _shapesCAContainer.get()));
        _backgroundLayer->setContentsScale(1.0f);
    }
}

void VistalViewController::updateFrameBuffer() {
    if (!_bufferCALayer) return;
    std::lock_guard lock(_bufferLock);

    const bool bufferHidden = _bufferContainer->isHidden();
    const bool canvasHidden = _shapesCAContainer->isHidden();
    _stageShadow->setHidden(true);
    _bufferContainer->setHidden(true);
    _shapesCAContainer->setHidden(false);

    const ui::Layer& shapesRoot = _shapesLayer->layer();
    const ui::Layer& stageRoot = _stage->layer();
    const geom::Rect visible = _shapesLayer->bounds().integral();
    const geom::Rect canvasInStage = shapesRoot.convertRectToLayer(_shapesCAContainer->frame(), &stageRoot);
    const geom::Rect visibleCanvas = canvasInStage.intersection(visible).integral();

    // Shown through the container's zoom, the snapshot lands point for point on the visible area: the picture
    // layer is as large as the visible area, unzoomed by 1 / scale about its centre, and its transformed frame is
    // the visible area in the container's coordinates. (Our layers' setFrame ignores the transform, so bounds and
    // position are set directly.)
    _bufferCALayer->setTransform(geom::AffineTransform::makeScale(1.0f / _scale, 1.0f / _scale));
    _bufferCALayer->setBounds({{0.0f, 0.0f}, visible.size});
    _bufferCALayer->setPosition(centerOf(shapesRoot.convertRectToLayer(visible, _bufferContainer.get())));

    auto bitmap = gfx::BitmapContext::create(static_cast<int>(visible.width()), static_cast<int>(visible.height()),
                                             gfx::BitmapFormat::RGB);
    if (!bitmap) return;

    const geom::Rect whole(0.0f, 0.0f, visible.width(), visible.height());
    if (const auto& previous = _bufferCALayer->contents()) {
        bitmap->drawImage(*previous, whole);
    } else {
        const auto background = _mainObject.canvasBackground();
        bitmap->setFillColor(background ? background->color() : _shapesCAContainer->backgroundColor());
        bitmap->fillRect(whole);
    }

    // Our bitmaps already run top-down, so the snapshot needs no flip; it only has to be moved so that the
    // visible area starts at the bitmap's origin, in the stage's coordinates that the shapes view renders into.
    bitmap->setInterpolationQuality(gfx::InterpolationQuality::Low);
    bitmap->setShouldAntialias(false);
    const geom::Point visibleOrigin = shapesRoot.convertPointToLayer(visible.origin, &stageRoot);
    bitmap->translate(-visibleOrigin.x, -visibleOrigin.y);
    bitmap->clipToRect(visibleCanvas);

    // The snapshot shows the items on the canvas colour, without the background picture.
    const bool backgroundHidden = _backgroundLayer->isHidden();
    _backgroundLayer->setHidden(true);
    shapesRoot.renderInContext(*bitmap);
    _backgroundLayer->setHidden(backgroundHidden);

    _bufferCALayer->setContents(bitmap->makeImage());
    _bufferContainer->setHidden(bufferHidden);
    _shapesCAContainer->setHidden(canvasHidden);
}

void VistalViewController::toggleFrameBufferOn(bool on) {
    if (!_bufferContainer) return;
    _stageShadow->setHidden(on);
    _shapesCAContainer->setHidden(on);
    _bufferContainer->setHidden(!on);
}

void VistalViewController::showLoadingAnimation(bool animated) {
    auto root = view();
    if (!_loadingView) {
        // The overlay covers the controller's view from its own origin (its bounds), wherever the view sits in
        // its window.
        _loadingView = ui::View::create(root->bounds());
        _loadingView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        _loadingView->setBackgroundColor(gfx::Color::grey(0.0f, 0.4f));
        auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
        spinner->setTag(kLoadingSpinnerTag);
        spinner->setCenter(centerOf(_loadingView->bounds()));
        _loadingView->addSubview(spinner);
        root->addSubview(_loadingView);
    }
    root->bringSubviewToFront(_loadingView.get());
    if (!animated) {
        _loadingView->setAlpha(1.0f);
        if (auto* spinner = loadingSpinner()) spinner->startAnimating();
        return;
    }
    std::weak_ptr<ui::View> overlay = _loadingView;
    ui::View::animate(
        kLoadingFadeDuration,
        [overlay] {
            if (auto v = overlay.lock()) v->setAlpha(1.0f);
        },
        [this, overlay](bool) {
            // The spinner starts once the overlay is fully shown.
            if (overlay.lock())
                if (auto* spinner = loadingSpinner()) spinner->startAnimating();
        });
}

void VistalViewController::hideLoadingAnimation(bool animated) {
    // Without an overlay there is no spinner to stop and nothing to fade; it is made only by a show.
    if (!_loadingView) return;
    if (auto* spinner = loadingSpinner()) spinner->stopAnimating();
    if (!animated) {
        _loadingView->setAlpha(0.0f);
        return;
    }
    std::weak_ptr<ui::View> overlay = _loadingView;
    ui::View::animate(kLoadingFadeDuration, [overlay] {
        if (auto v = overlay.lock()) v->setAlpha(0.0f);
    });
}

ui::ActivityIndicatorView* VistalViewController::loadingSpinner() const {
    return _loadingView ? dynamic_cast<ui::ActivityIndicatorView*>(_loadingView->viewWithTag(kLoadingSpinnerTag))
                        : nullptr;
}

float VistalViewController::displayScale() const { return _mainObject.displayScale(); }

void VistalViewController::adjustItemContentScale(ui::View& view) const { view.setContentScaleFactor(displayScale()); }

void VistalViewController::adjustItemContentScale(ui::Layer& layer) const { layer.setContentsScale(displayScale()); }

}  // namespace skemo
