// The overlay as the target of style settings: every getter reads the first selected item (or a fixed default),
// every setter writes the items its rule names inside one renderer transaction, so the stage redraws once.

#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeSelection.h"
#include "model/ColorObject.h"
#include "model/ItemKeys.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNStyle.h"

namespace skemo {

namespace {

// Which selected items a setter writes.
enum class Applies { Every, Unlocked };

// Hands the selected items to the change one by one, passing over locked ones when the rule is
// Unlocked. The copy holds shared pointers, so an item that leaves the selection during the walk
// stays alive and still gets its change. Opening the renderer transaction is left to the caller.
template <typename Change>
void eachItem(const ZNShapeSelection::Items& selection, Applies applies, Change&& change) {
    // Setters may change the selection (a lock can hide buttons, a change can announce), so the walk goes over a
    // copy.
    const ZNShapeSelection::Items items = selection;
    for (const auto& item : items) {
        if (applies == Applies::Unlocked && item->locked()) continue;
        change(*item);
    }
}

// Null goes in and null comes out, as a dynamic_cast of a null pointer gives null, so the
// connection getters can pass first() on without testing for an empty selection.
const ZNShapeConnectionModel* asConnection(const ZNShapeModelObject* item) {
    return dynamic_cast<const ZNShapeConnectionModel*>(item);
}

}  // namespace

// Brackets a change of one key for those who observe the overlay. The first call has to precede
// the change, because valueForKey works the value out from the selection as it stands, and the
// former value is gone afterwards. The template is defined here, so its callers belong in this
// file too.
template <typename Change>
void ZNShapeSelection::announced(std::string_view key, Change&& change) {
    _announcer.willChangeValueForKey(key);
    change();
    _announcer.didChangeValueForKey(key);
}

// Works the value out on each call and stores nothing. A key without a branch here gives an empty
// value, so a newly announced key needs its own line.
base::Value ZNShapeSelection::Announcer::valueForKey(std::string_view key) const {
    const ZNShapeSelection& s = _owner;
    if (key == ItemKey::fillColor) return ColorObject::value(s.fillColor());
    if (key == ItemKey::textColor) return ColorObject::value(s.textColor());
    if (key == ItemKey::fontName) {
        // With no item selected, or a first item without a font name, the answer is an empty value
        // rather than an empty string.
        const auto name = s.fontName();
        return name ? base::Value(*name) : base::Value();
    }
    if (key == ItemKey::fontSize) return base::Value(s.fontSize());
    if (key == ItemKey::textAlignment) return base::Value(s.textAlignment());
    // Does not follow the first item: locked() is true as soon as one selected item is locked.
    if (key == ItemKey::locked) return base::Value(s.locked());
    if (key == ItemKey::connectionStyle) return base::Value(s.connectionStyle());
    if (key == ItemKey::filletRadius) return base::Value(s.filletRadius());
    if (key == ItemKey::headArrowStyle) return base::Value(s.headArrowStyle());
    if (key == ItemKey::tailArrowStyle) return base::Value(s.tailArrowStyle());
    if (key == ItemKey::connectionInverted) {
        // With a shape in first place the answer is false, even when an inverted connection comes
        // later in the selection.
        const auto* connection = asConnection(s.first());
        return base::Value(connection != nullptr && connection->connectionInverted());
    }
    return {};
}

// ---- Style and its parts

std::shared_ptr<ZNStyle> ZNShapeSelection::style() const { return first() ? first()->style() : nullptr; }

// An item that has a style takes the given one by merging, so a style that carries just a gradient
// leaves the item's shadows alone. An item without a style has nothing to merge into and is given
// the style itself.
void ZNShapeSelection::setStyle(const std::shared_ptr<ZNStyle>& style) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    eachItem(_selection, Applies::Unlocked, [&](ZNShapeModelObject& item) {
        if (item.style()) {
            item.mergeStyle(style);
        } else {
            item.setStyle(style);
        }
    });
}

void ZNShapeSelection::setFillGradient(const std::shared_ptr<ZNGradient>& gradient) {
    auto style = std::make_shared<ZNStyle>();
    style->setFillGradient(gradient);
    setStyle(style);
}

// Null needs its own path, because setStyle reads a missing shadow as "keep what the item has".
void ZNShapeSelection::setFillShadow(const std::shared_ptr<ZNShadow>& shadow) {
    if (!shadow) {
        removeShadows(false);
        return;
    }
    auto style = std::make_shared<ZNStyle>();
    style->setFillShadow(shadow);
    setStyle(style);
}

void ZNShapeSelection::setTextShadow(const std::shared_ptr<ZNShadow>& shadow) {
    if (!shadow) {
        removeShadows(true);
        return;
    }
    auto style = std::make_shared<ZNStyle>();
    style->setTextShadow(shadow);
    setStyle(style);
}

void ZNShapeSelection::removeShadows(bool text) {
    // Merging a style that has no shadow keeps the item's own, so "no shadow" gives each unlocked item a copy of
    // its style without one.
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    eachItem(_selection, Applies::Unlocked, [&](ZNShapeModelObject& item) {
        const auto& style = item.style();
        // Ends the work for this item, not the walk. Items without the shadow in question keep
        // their style object.
        if (!style || !(text ? style->textShadow() : style->fillShadow())) return;
        // The style is held by a shared pointer and may have other holders, so the shadow comes
        // off a copy. setStyle then replaces the old style outright, where a merge would keep the
        // shadow.
        auto bare = style->copy();
        if (text) {
            bare->setTextShadow(nullptr);
        } else {
            bare->setFillShadow(nullptr);
        }
        item.setStyle(bare);
    });
}

// ---- Stroke

gfx::Color ZNShapeSelection::strokeColor() const { return first() ? first()->strokeColor() : gfx::Color(); }

void ZNShapeSelection::setStrokeColor(const gfx::Color& color) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    // Locked items take the new colour as well, whereas line width, dash style and fill alpha pass
    // them over.
    eachItem(_selection, Applies::Every, [&](ZNShapeModelObject& item) { item.setStrokeColor(color); });
}

float ZNShapeSelection::lineWidth() const { return first() ? first()->lineWidth() : 0.0f; }

void ZNShapeSelection::setLineWidth(float width) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    eachItem(_selection, Applies::Unlocked, [&](ZNShapeModelObject& item) { item.setLineWidth(width); });
    // A wider line widens the frames, and the connections meet the outlines at their new edge.
    updateConnections();
    // Comes last, since the box is built from the frames and the widest line as they are after the
    // change.
    updateSelection();
}

std::uint32_t ZNShapeSelection::dashStyle() const { return first() ? first()->dashStyle() : 0; }

void ZNShapeSelection::setDashStyle(std::uint32_t dashStyle) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    eachItem(_selection, Applies::Unlocked, [&](ZNShapeModelObject& item) { item.setDashStyle(dashStyle); });
    updateSelection();
}

// ---- Fill

gfx::Color ZNShapeSelection::fillColor() const { return first() ? first()->fillColor() : gfx::Color(); }

void ZNShapeSelection::setFillColor(const gfx::Color& color) {
    ZNRendererTransaction transaction;
    // An empty selection does not return early here: the key is announced all the same, and
    // valueForKey then reports the default colour.
    announced(ItemKey::fillColor, [&] {
        eachItem(_selection, Applies::Every, [&](ZNShapeModelObject& item) { item.setFillColor(color); });
    });
}

float ZNShapeSelection::fillAlpha() const { return first() ? first()->fillAlpha() : 0.0f; }

void ZNShapeSelection::setFillAlpha(float alpha) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    eachItem(_selection, Applies::Unlocked, [&](ZNShapeModelObject& item) { item.setFillAlpha(alpha); });
}

// ---- Label

std::optional<std::string> ZNShapeSelection::fontName() const { return first() ? first()->fontName() : std::nullopt; }

void ZNShapeSelection::setFontName(std::optional<std::string> name) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    // The same name goes to all selected items, so it must not be moved into the first one.
    announced(ItemKey::fontName,
              [&] { eachItem(_selection, Applies::Every, [&](ZNShapeModelObject& item) { item.setFontName(name); }); });
    updateSelection();
}

float ZNShapeSelection::fontSize() const { return first() ? first()->fontSize() : 6.0f; }

void ZNShapeSelection::setFontSize(float size) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    announced(ItemKey::fontSize,
              [&] { eachItem(_selection, Applies::Every, [&](ZNShapeModelObject& item) { item.setFontSize(size); }); });
    updateSelection();
}

gfx::Color ZNShapeSelection::textColor() const { return first() ? first()->textColor() : gfx::Color(); }

void ZNShapeSelection::setTextColor(const gfx::Color& color) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    announced(ItemKey::textColor, [&] {
        eachItem(_selection, Applies::Every, [&](ZNShapeModelObject& item) { item.setTextColor(color); });
    });
}

void ZNShapeSelection::setStrokeAlpha(float alpha) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    // Each item keeps its own hue: with a red and a blue outline selected, an alpha of 0.5 gives a
    // half-clear red and a half-clear blue.
    eachItem(_selection, Applies::Every,
             [&](ZNShapeModelObject& item) { item.setStrokeColor(item.strokeColor().withAlpha(alpha)); });
}

void ZNShapeSelection::setTextAlpha(float alpha) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    // The alpha is part of the text colour, so observers hear of it under the textColor key.
    announced(ItemKey::textColor, [&] {
        eachItem(_selection, Applies::Every,
                 [&](ZNShapeModelObject& item) { item.setTextColor(item.textColor().withAlpha(alpha)); });
    });
}

std::int32_t ZNShapeSelection::textAlignment() const { return first() ? first()->textAlignment() : 1; }

void ZNShapeSelection::setTextAlignment(std::int32_t alignment) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    announced(ItemKey::textAlignment, [&] {
        eachItem(_selection, Applies::Every, [&](ZNShapeModelObject& item) { item.setTextAlignment(alignment); });
    });
}

// ---- Lock

void ZNShapeSelection::setLocked(bool locked) {
    ZNRendererTransaction transaction;
    // The rule has to be Every: with Unlocked, setLocked(false) would skip just the items it is
    // meant to open.
    announced(ItemKey::locked,
              [&] { eachItem(_selection, Applies::Every, [&](ZNShapeModelObject& item) { item.setLocked(locked); }); });
    // The delete and settings buttons hide when all selected items are locked, so they are worked
    // out afresh.
    updateSelection();
}

// ---- Connections

std::uint32_t ZNShapeSelection::connectionStyle() const {
    // Looks at the first item alone. With a shape first and a connection second the answer is 0,
    // though setConnectionStyle would still write the second.
    const auto* connection = asConnection(first());
    return connection ? connection->connectionStyle() : 0;
}

float ZNShapeSelection::filletRadius() const {
    const auto* connection = asConnection(first());
    return connection ? connection->filletRadius() : 0.0f;
}

std::uint32_t ZNShapeSelection::headArrowStyle() const {
    const auto* connection = asConnection(first());
    return connection ? connection->headArrowStyle() : 1;
}

std::uint32_t ZNShapeSelection::tailArrowStyle() const {
    const auto* connection = asConnection(first());
    return connection ? connection->tailArrowStyle() : 0;
}

// The shared path of the connection setters. Locked connections are changed too, and the key is
// announced even when the selection holds no connection. As with announced, callers have to be in
// this file.
template <typename Change>
void ZNShapeSelection::changeConnections(std::string_view key, Change&& change) {
    if (_selection.empty()) return;
    ZNRendererTransaction transaction;
    announced(key, [&] {
        // The walk goes over a copy, since a change may reach back into the selection.
        const Items items = _selection;
        for (const auto& item : items) {
            if (auto* connection = dynamic_cast<ZNShapeConnectionModel*>(item.get())) change(*connection);
        }
    });
    // Whether the flip button shows depends on the style and the fillet radius of the connections,
    // so the buttons need another look once the new values are in.
    updateSelection();
}

void ZNShapeSelection::setConnectionStyle(std::uint32_t style) {
    changeConnections(ItemKey::connectionStyle, [&](ZNShapeConnectionModel& c) { c.setConnectionStyle(style); });
}

// The radius matters to the flip button as well: an arc taken from 0 to 4 becomes one that can be
// flipped.
void ZNShapeSelection::setFilletRadius(float radius) {
    changeConnections(ItemKey::filletRadius, [&](ZNShapeConnectionModel& c) { c.setFilletRadius(radius); });
}

void ZNShapeSelection::setHeadArrowStyle(std::uint32_t style) {
    changeConnections(ItemKey::headArrowStyle, [&](ZNShapeConnectionModel& c) { c.setHeadArrowStyle(style); });
}

void ZNShapeSelection::setTailArrowStyle(std::uint32_t style) {
    changeConnections(ItemKey::tailArrowStyle, [&](ZNShapeConnectionModel& c) { c.setTailArrowStyle(style); });
}

void ZNShapeSelection::setConnectionInverted(bool inverted) {
    changeConnections(ItemKey::connectionInverted,
                      [&](ZNShapeConnectionModel& c) { c.setConnectionInverted(inverted); });
}

// Starts from each connection's own state: of two connections, one inverted and one not, both swap
// and they still differ, whereas setConnectionInverted(true) makes them alike.
void ZNShapeSelection::invertConnections() {
    changeConnections(ItemKey::connectionInverted,
                      [](ZNShapeConnectionModel& c) { c.setConnectionInverted(!c.connectionInverted()); });
}

}  // namespace skemo
