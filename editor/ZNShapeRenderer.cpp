#include "editor/ZNShapeRenderer.h"

#include <algorithm>
#include <cmath>

#include "editor/ZNArrayController.h"
#include "editor/ZNShapeRendererDelegate.h"
#include "editor/ZNShapeRendererShadows.h"
#include "model/ItemAttributes.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapeModelObject.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Layer.h"

namespace skemo {

namespace {

// The state transactions share across every stage renderer of the process. Only the main thread touches it (the
// transaction calls check); a picture's own renderer never does, since it may draw on any thread.
struct TransactionState {
    bool open = false;
    geom::Rect pending = geom::Rect::null();
    float widestLine = 1.0f;
    ZNShapeRenderer* global = nullptr;
};

TransactionState& transactions() {
    static TransactionState state;
    return state;
}

// Rounds each of the rectangle's four numbers to the nearest whole number.
geom::Rect rounded(const geom::Rect& r) {
    return {std::round(r.origin.x), std::round(r.origin.y), std::round(r.size.width), std::round(r.size.height)};
}

bool isNothing(const geom::Rect& r) { return r.isNull() || r == geom::Rect::zero(); }

const std::vector<std::shared_ptr<ZNShapeModelObject>>& noItems() {
    static const std::vector<std::shared_ptr<ZNShapeModelObject>> none;
    return none;
}

}  // namespace

ZNShapeRenderer::ZNShapeRenderer(ZNShapeRendererDelegate* target, MainObject& state, bool shouldBeGlobal)
    : _state(state) {
    // The colours are given to every renderer, so that pictures made by one without a delegate still show the
    // grid; only halos are kept for renderers that draw a stage.
    _selectedItemColor = gfx::Color::rgb(0x3A / 255.0f, 0x75 / 255.0f, 0xFB / 255.0f, 0.25f);
    _lockedItemColor = gfx::Color::grey(0.0f, 0.25f);
    _gridColor = gfx::Color::grey(0.0f, 0.2f);
    if (target != nullptr) {
        _delegate = target;
        _renderSelection = true;
    }
    if (shouldBeGlobal) transactions().global = this;
}

ZNShapeRenderer::~ZNShapeRenderer() {
    detachSource();
    // Commits must never reach a renderer that is gone. A picture's renderer was never the global one.
    if (!_picturesOnly && transactions().global == this) transactions().global = nullptr;
}

// ---- Item source

void ZNShapeRenderer::detachSource() {
    if (_itemList) {
        if (_itemList->delegate() == this) _itemList->setDelegate(nullptr);
        _itemsObservation.disconnect();
        _itemList.reset();
    }
    _itemArray.clear();
}

void ZNShapeRenderer::setItems(const std::shared_ptr<ZNArrayController>& list) {
    if (list && list == _itemList) {
        redraw();
        return;
    }
    detachSource();
    if (list) {
        _itemList = list;
        _itemList->setDelegate(this);
        _itemsObservation = _itemList->addObserver(this, "items");
    }
    redraw();
}

void ZNShapeRenderer::setItems(std::vector<std::shared_ptr<ZNShapeModelObject>> items) {
    detachSource();
    _itemArray = std::move(items);
    redraw();
}

void ZNShapeRenderer::clearItems() {
    detachSource();
    redraw();
}

const std::vector<std::shared_ptr<ZNShapeModelObject>>& ZNShapeRenderer::drawnItems() const {
    if (_itemList) return _itemList->items();
    return _itemArray.empty() ? noItems() : _itemArray;
}

ui::Layer* ZNShapeRenderer::layer() {
    if (_delegate == nullptr) return nullptr;
    ui::Layer* layer = _delegate->layerForRenderer(*this);
    if (layer != nullptr) {
        layer->setDelegate(this);
        layer->setContentsScale(_state.displayScale());
    }
    return layer;
}

// ---- Drawing

void ZNShapeRenderer::setScaleAndInvertedScale(float scale) {
    _scale = scale;
    _invertedScale = scale > 1.0f ? 0.5f : 1.0f / scale;
}

void ZNShapeRenderer::takeStageSettings() {
    setScaleAndInvertedScale(_state.canvasScale());
    _offset = _state.canvasPosition();
}

void ZNShapeRenderer::drawLayer(ui::Layer&, gfx::Context& context) {
    takeStageSettings();
    _renderGrid = _state.showGrid();
    renderInContext(context);
}

void ZNShapeRenderer::renderInContext(gfx::Context& context) { renderInContext(context, {_scale, _offset}); }

void ZNShapeRenderer::renderInContext(gfx::Context& context, const ZNRenderOptions& options) {
    if (!_itemList && _itemArray.empty()) return;
    const gfx::SavedState saved(context);
    context.translate(options.offset.x, options.offset.y);
    context.scale(options.scale, options.scale);
    renderGridInContext(context);
    // Our text library draws upright glyphs in y-down space with the identity text matrix.
    context.setTextMatrix(geom::AffineTransform::identity());
    context.setShouldAntialias(true);
    // The list may change while it is drawn only through the items' own setters, which never reorder it, so
    // walking it by reference is safe.
    for (const auto& item : drawnItems()) renderItem(*item, context, options);
}

void ZNShapeRenderer::redraw() {
    // A picture's renderer has no layer to mark, and the transaction state belongs to the main thread.
    if (_picturesOnly) return;
    SKEMO_ASSERT_MAIN_THREAD();
    auto& t = transactions();
    if (t.open) {
        const geom::Size canvas = _state.canvasSize();
        t.pending = t.pending.unionWith({0.0f, 0.0f, canvas.width, canvas.height});
        return;
    }
    if (ui::Layer* target = layer()) target->setNeedsDisplay();
}

geom::Rect ZNShapeRenderer::getContentRect() const {
    const auto& items = drawnItems();
    if (items.empty()) return geom::Rect::zero();
    geom::Rect content = geom::Rect::null();
    float width = 1.0f;
    for (const auto& item : items) {
        if (!item->shouldRender()) continue;
        content = content.unionWith(item->frame());
        if (item->innerText() && !item->innerText()->empty()) content = content.unionWith(item->textFrame());
        width = std::max(width, item->lineWidth());
    }
    return content.insetBy(-width, -width).integral();
}

// ---- Change handling

void ZNShapeRenderer::markChangedRect(geom::Rect rect, bool round) {
    if (_picturesOnly) return;
    SKEMO_ASSERT_MAIN_THREAD();
    if (round) rect = rounded(rect);
    auto& t = transactions();
    if (t.open) {
        t.pending = t.pending.unionWith(rect);
        return;
    }
    if (isNothing(rect)) return;
    ui::Layer* target = layer();
    if (target == nullptr) return;
    const geom::Rect mapped{_offset.x + _scale * rect.origin.x, _offset.y + _scale * rect.origin.y,
                            _scale * rect.size.width, _scale * rect.size.height};
    target->setNeedsDisplayInRect(mapped.integral());
}

void ZNShapeRenderer::observeValueForKey(const std::string& key, base::Observable& object, const base::Change& change,
                                         void* context) {
    if (_picturesOnly) return;
    takeStageSettings();
    auto& t = transactions();
    const float haloMargin = 8.0f * _invertedScale;

    if (context != nullptr) {
        if (!_itemList || context != _itemList.get()) return;
        auto* item = dynamic_cast<ZNShapeModelObject*>(&object);
        if (item == nullptr) return;
        geom::Rect r = geom::Rect::null();
        const ItemAttribute* attribute = item->attributeTable().find(key);
        switch (attribute ? attribute->shows : ItemKeyShows::Nothing) {
            case ItemKeyShows::ChangedArea: {
                const auto before = rectFromValue(change.oldValue);
                const auto after = rectFromValue(change.newValue);
                if (before) r = r.unionWith(*before);
                if (after) r = r.unionWith(*after);
                break;
            }
            case ItemKeyShows::WholeItem:
                r = item->frame();
                break;
            case ItemKeyShows::Label:
                if (item->innerText() && !item->innerText()->empty()) r = item->textFrame();
                break;
            case ItemKeyShows::Nothing:
                break;
        }
        if (r.isNull()) return;
        t.widestLine = std::max(t.widestLine, item->lineWidth());
        const float grow = (t.widestLine + haloMargin) / 2.0f;
        // Beyond the offset, the shadow's blur also paints around the item; a mark that left it out would leave
        // a faint ghost of the old shadow behind after a move.
        r = extendForShadowAndBlur(r.insetBy(-grow, -grow), *item, _scale);
        markChangedRect(r, true);
        return;
    }

    if (key != "items") return;
    const base::Array* changed = change.newValue.asArray();
    if (changed == nullptr || changed->empty()) changed = change.oldValue.asArray();
    geom::Rect r = geom::Rect::null();
    if (changed != nullptr && !changed->empty()) {
        if (auto first = (*changed)[0].asObject<ZNShapeModelObject>()) {
            r = extendForShadowAndBlur(first->frame(), *first, _scale);
            t.widestLine = std::max(t.widestLine, first->lineWidth());
            const float grow = (t.widestLine + haloMargin) / 2.0f;
            r = r.insetBy(-grow, -grow).unionWith(first->textFrame());
        }
    }
    markChangedRect(r, false);
}

// ---- Transactions

void ZNShapeRenderer::beginTransaction() {
    SKEMO_ASSERT_MAIN_THREAD();
    auto& t = transactions();
    if (t.open) return;
    t.open = true;
    t.pending = geom::Rect::null();
    t.widestLine = 1.0f;
}

void ZNShapeRenderer::commitTransaction() {
    SKEMO_ASSERT_MAIN_THREAD();
    auto& t = transactions();
    if (!t.open) return;
    t.open = false;
    if (isNothing(t.pending)) return;
    if (ZNShapeRenderer* global = t.global) {
        const float scale = global->_state.canvasScale();
        const geom::Point position = global->_state.canvasPosition();
        const geom::Rect& p = t.pending;
        const geom::Rect mapped{position.x + scale * p.origin.x, position.y + scale * p.origin.y, scale * p.size.width,
                                scale * p.size.height};
        if (ui::Layer* target = global->layer()) {
            const geom::Rect visible = mapped.intersection(target->bounds()).integral();
            if (!visible.isNull() && !visible.isEmpty()) target->setNeedsDisplayInRect(visible);
        }
    }
    t.pending = geom::Rect::null();
    t.widestLine = 1.0f;
}

bool ZNShapeRenderer::inTransaction() {
    SKEMO_ASSERT_MAIN_THREAD();
    return transactions().open;
}

}  // namespace skemo
