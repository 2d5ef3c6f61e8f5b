#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Observable.h"
#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Path.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/LayerDelegate.h"

namespace gfx {
class Context;
class Image;
}  // namespace gfx

namespace skemo {

class MainObject;
class ZNArrayController;
class ZNBackground;
class ZNShapeModelObject;
class ZNShapeRendererDelegate;

// The zoom and canvas origin one drawing uses: a canvas point c lands at offset + scale × c.
struct ZNRenderOptions {
    float scale = 1.0f;
    geom::Point offset;
};

// Draws the diagram items. The editor's renderer draws the item list into the stage's item layer whenever the
// layer asks, and keeps that layer current: it watches every drawn property of every item through the item list
// and marks only the changed area of the layer, at the stage's zoom. Transactions are process-wide and do not
// nest: between beginTransaction() and commitTransaction() changed areas are only collected, and the commit
// marks their union once, in the layer of the global renderer (the last one made with shouldBeGlobal).
//
// Renderers also draw the whole canvas, background included, into pictures of a given size (Pictures below).
// Everything here runs on the main thread (the transaction calls and marking check it); a picture wanted elsewhere
// is made by a renderer of its own (pictureOfItems), which touches neither the stage renderer's zoom and flags nor
// the shared transaction state.
//
// Coordinates run y-down in every target, the stage layer and pictures alike, so the same item gives the same
// picture in both, shadows included: a shadow offset of (2, 3) always falls right and down.
class ZNShapeRenderer : public base::KeyValueObserver, public ui::LayerDelegate {
public:
    // With a delegate the renderer gets its halo and grid colours and draws selection halos; without one it
    // only draws what it is given. With shouldBeGlobal it becomes the renderer whose layer commits mark. The
    // state is the application state it reads the canvas settings and the display scale from, given by whoever
    // makes the renderer (the program passes the shared one).
    ZNShapeRenderer(ZNShapeRendererDelegate* target, MainObject& state, bool shouldBeGlobal = true);
    ~ZNShapeRenderer() override;
    ZNShapeRenderer(const ZNShapeRenderer&) = delete;
    ZNShapeRenderer& operator=(const ZNShapeRenderer&) = delete;

    // ---- Item source: an item list, which the renderer then watches, or a plain array of items. Setting a
    // source detaches the previous one and redraws.
    void setItems(const std::shared_ptr<ZNArrayController>& list);
    void setItems(std::vector<std::shared_ptr<ZNShapeModelObject>> items);
    void clearItems();
    const std::shared_ptr<ZNArrayController>& itemList() const { return _itemList; }
    // The items drawn, in drawing order.
    const std::vector<std::shared_ptr<ZNShapeModelObject>>& drawnItems() const;

    ZNShapeRendererDelegate* delegate() const { return _delegate; }
    void setDelegate(ZNShapeRendererDelegate* delegate) { _delegate = delegate; }
    // The layer the delegate gives, asked afresh each time; the renderer becomes its drawing delegate.
    ui::Layer* layer();

    // ---- Drawing
    void drawLayer(ui::Layer& layer, gfx::Context& context) override;
    void renderInContext(gfx::Context& context);
    void renderInContext(gfx::Context& context, const ZNRenderOptions& options);
    // Marks the whole layer, or inside a transaction the whole canvas, for drawing.
    void redraw();
    // The area the drawn items cover, in canvas coordinates: the zero rectangle without items, the null
    // rectangle when none of them is drawn.
    geom::Rect getContentRect() const;

    // ---- Change handling: item changes passed on by the list (with the list as context) and changes of the
    // list's "items" key (without a context).
    void observeValueForKey(const std::string& key, base::Observable& object, const base::Change& change,
                            void* context) override;

    // ---- Transactions, shared by every renderer of the process.
    static void beginTransaction();
    static void commitTransaction();
    static bool inTransaction();

    // ---- Item drawing, in canvas coordinates (the context already moved and zoomed).
    void renderGridInContext(gfx::Context& context);
    void renderItem(const ZNShapeModelObject& item, gfx::Context& context, const ZNRenderOptions& options);
    void renderSelectionForItem(const ZNShapeModelObject& item, gfx::Context& context);
    void renderGradientForItem(const ZNShapeModelObject& item, gfx::Context& context);
    void drawTextForItem(const ZNShapeModelObject& item, gfx::Context& context);
    // The grid lines that cover a clip box: vertical ones first, then horizontal ones.
    static gfx::Path gridPath(const geom::Rect& clipBox, float gridSize, geom::Size canvasSize);
    // The ends of a linear gradient at an angle across a frame of the given size centred on the origin; nothing
    // when the frame has no width or height.
    static std::optional<std::pair<geom::Point, geom::Point>> linearGradientEnds(float angle, geom::Size size);
    // The halo line width around a stroke of the given width at a zoom.
    static float haloWidth(float lineWidth, float scale);
    // The paragraph alignment of an item's text alignment: 0 left, 1 centre, 2 right, anything else justified.
    static text::TextAlignment UIToCTAlignment(std::int32_t alignment);

    // ---- Pictures
    // The picture size renderInContext(context, size, background) uses for a requested size in pixels.
    geom::Size proportionalSizeForSize(geom::Size size, ZNBackground* background) const;
    // Draws the canvas, background and items without halos, into the given context (answering null) or into a
    // new bitmap (answering its picture, or null when none can be made).
    std::shared_ptr<gfx::Image> renderInContext(gfx::Context* context, geom::Size size, ZNBackground* background);
    std::shared_ptr<gfx::Image> renderInImageForSize(geom::Size size, ZNBackground* background);
    // A picture of the items made by a renderer of its own, leaving every other renderer alone.
    static std::shared_ptr<gfx::Image> pictureOfItems(std::vector<std::shared_ptr<ZNShapeModelObject>> items,
                                                      geom::Size size, ZNBackground* background, MainObject& state);
    // The same drawing into a context the caller owns (a PDF page, say), also by a renderer of its own, so it may
    // run on any thread.
    static void renderItemsInContext(std::vector<std::shared_ptr<ZNShapeModelObject>> items, gfx::Context& context,
                                     geom::Size size, ZNBackground* background, MainObject& state);
    // The JPEG bytes of a picture, flattened first onto the canvas colour (white when there is none or it is
    // clear), since a picture over a white background is transparent and JPEG has no transparency.
    static std::optional<base::Data> jpegDataForPicture(const gfx::Image& picture, ZNBackground* background,
                                                        float quality = 1.0f);

    // ---- State read by tests and by the editor
    float scale() const { return _scale; }
    geom::Point offset() const { return _offset; }
    float invertedScale() const { return _invertedScale; }
    bool renderSelection() const { return _renderSelection; }
    void setRenderSelection(bool on) { _renderSelection = on; }
    bool renderGrid() const { return _renderGrid; }
    const geom::AffineTransform& renderTransform() const { return _renderTransform; }
    const gfx::Color& selectedItemColor() const { return _selectedItemColor; }
    const gfx::Color& lockedItemColor() const { return _lockedItemColor; }

    // What the last drawings did: items drawn and labels laid out since the counters were reset. Culled items
    // count in neither.
    struct Statistics {
        std::size_t itemsDrawn = 0;
        std::size_t labelsLaidOut = 0;
    };
    const Statistics& statistics() const { return _statistics; }
    void resetStatistics() { _statistics = {}; }

private:
    void detachSource();
    void takeStageSettings();
    void setScaleAndInvertedScale(float scale);
    void markChangedRect(geom::Rect rect, bool round);
    float shadowBlur(float blur, float zoom) const;
    void renderConnection(const ZNShapeModelObject& item, gfx::Context& context, const geom::Rect& drawingRect,
                          float zoom);
    void renderShape(const ZNShapeModelObject& item, gfx::Context& context, const geom::Rect& drawingRect, float zoom);

    MainObject& _state;
    ZNShapeRendererDelegate* _delegate = nullptr;
    std::shared_ptr<ZNArrayController> _itemList;
    base::Connection _itemsObservation;
    std::vector<std::shared_ptr<ZNShapeModelObject>> _itemArray;
    gfx::Color _selectedItemColor;
    gfx::Color _lockedItemColor;
    gfx::Color _gridColor;
    float _scale = 1.0f;
    geom::Point _offset;
    float _invertedScale = 1.0f;
    bool _renderSelection = false;
    bool _renderGrid = false;
    // Made by pictureOfItems: draws pictures only, marks nothing and never touches the shared transaction state,
    // so that it can draw on any thread.
    bool _picturesOnly = false;
    geom::AffineTransform _renderTransform;
    Statistics _statistics;
};

// A renderer transaction for a scope: opened here unless one is open already, and committed on the way out only
// when it was opened here, since transactions do not nest and an open one belongs to whoever opened it.
class ZNRendererTransaction {
public:
    ZNRendererTransaction() : _owned(!ZNShapeRenderer::inTransaction()) {
        if (_owned) ZNShapeRenderer::beginTransaction();
    }
    ~ZNRendererTransaction() {
        if (_owned) ZNShapeRenderer::commitTransaction();
    }
    ZNRendererTransaction(const ZNRendererTransaction&) = delete;
    ZNRendererTransaction& operator=(const ZNRendererTransaction&) = delete;

private:
    bool _owned;
};

}  // namespace skemo
