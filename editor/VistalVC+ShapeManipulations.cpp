// The editor controller's item half: the stroke intake that turns a recognised line between two items into a
// connection, putting items and connections on the stage and taking them off, their IDs and drawing order, the
// operations on the selection (delete, duplicate, style pick, lock, order, copy and paste, group), the area the
// items cover, and pictures of them.

#include <algorithm>
#include <cmath>

#include "editor/VistalVC.h"
#include "editor/ZNArrayController.h"
#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeSelection.h"
#include "editor/ZeroEdgeTextView.h"
#include "model/ItemKeys.h"
#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapeModelObject.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/UndoManager.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextView.h"
#include "recognition/ZNCanvas.h"
#include "recognition/core/ZNGeomShape.h"

namespace skemo {

namespace {

// The undo of a connection's attachment deletes it again through the document.
void registerDeletionUndo(SMDocument* document, const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!document) return;
    const auto undo = document->undoManager();
    if (!undo) return;
    std::weak_ptr<base::Object> weakDocument = document->weak_from_this();
    std::weak_ptr<ZNShapeModelObject> weakItem = item;
    undo->registerUndo(item.get(), [weakDocument, weakItem] {
        const auto doc = std::dynamic_pointer_cast<SMDocument>(weakDocument.lock());
        const auto shape = weakItem.lock();
        if (doc && shape) doc->deleteItems({shape});
    });
}

// The pasteboard type of a copied item: the keyed archive of the item.
constexpr const char* kPasteboardItemType = "ZNShapeModelObject";

constexpr std::uint32_t kConnectionGesture = 4;

bool isLine(const ZNShapeModelObject& item) {
    return item.shapeType() == ShapeTypeLine || item.shapeType() == ShapeTypeLineAlternate;
}

// Calls the function with the item and, for a group, with every member at any depth: members are items of the
// document with IDs of their own although only their group is listed.
template <typename Function>
void forEachWithMembers(const std::shared_ptr<ZNShapeModelObject>& item, Function&& function, int depth = 0) {
    function(item);
    // Stores cut rings of groups when they load, so the depth bound only guards against a group made to hold
    // itself at run time.
    if (depth > 64) return;
    if (const auto* group = dynamic_cast<const ZNShapeGroup*>(item.get())) {
        for (const auto& member : group->items()) forEachWithMembers(member, function, depth + 1);
    }
}

std::vector<std::shared_ptr<ZNShapeModelObject>> sortedByZPosition(
    std::vector<std::shared_ptr<ZNShapeModelObject>> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); });
    return items;
}

}  // namespace

std::vector<std::shared_ptr<ZNShapeModelObject>> VistalVC::allItems() const {
    if (_arriving.empty()) return _shapes->items();
    std::vector<std::shared_ptr<ZNShapeModelObject>> all = _shapes->items();
    all.insert(all.end(), _arriving.begin(), _arriving.end());
    return all;
}

void VistalVC::addShape(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!item) return;
    // A grouped member is drawn, hit and moved through its group; listing it as well would draw it twice and let
    // it be dragged out of its group. The store hands members over like every other item when it loads.
    if (_loading && item->containingGroup()) return;
    if (_loading) {
        // During a load the item waits for the end of the document's render(), when it joins the stage on the
        // main thread with all the others.
        _arriving.push_back(item);
        return;
    }
    base::DispatchQueue::runOnMainAndWait([&] { _shapes->addItem(item); });
}

bool VistalVC::addConnection(const std::shared_ptr<ZNShapeConnectionModel>& connection) {
    if (!connection) return false;
    // Connections read from the store carry only the IDs of their two items.
    if (!connection->obj1()) connection->setObj1(itemWithID(connection->obj1ID()));
    if (!connection->obj2()) connection->setObj2(itemWithID(connection->obj2ID()));
    base::Dictionary info;
    bool accepted = false;
    for (ZNShapeModelObject* end : {connection->obj1(), connection->obj2()}) {
        if (end && end->addConnection(connection, &info)) accepted = true;
    }
    if (accepted) {
        _connections.push_back(connection);
        if (_loading) {
            _arriving.push_back(connection);
        } else {
            _shapes->addItem(connection);
        }
        connection->update();
        registerDeletionUndo(_document.get(), connection);
        return true;
    }

    const auto it = info.find("connection");
    const auto existing =
        it != info.end() ? it->second.asObject<ZNShapeConnectionModel>() : std::shared_ptr<ZNShapeConnectionModel>();
    if (!existing || !existing->deleted()) return false;
    // The two items were joined before and that connection was deleted: it comes back, with today's defaults.
    registerDeletionUndo(_document.get(), existing);
    existing->setDeleted(false);
    existing->reset();
    if (connection->obj1() == existing->obj2()) {
        const std::uint32_t head = existing->headArrowStyle();
        existing->setHeadArrowStyle(existing->tailArrowStyle());
        existing->setTailArrowStyle(head);
        existing->update();
    }
    return true;
}

void VistalVC::removeShape(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!item) return;
    // Each pass takes the first connection off; a connection that will not come off ends the loop instead of
    // being tried for ever.
    while (!item->connections().empty()) {
        const auto first = item->connections().front();
        removeConnection(first);
        if (!item->connections().empty() && item->connections().front() == first) item->removeConnection(first.get());
    }
    if (dynamic_cast<const ZNShapeConnectionModel*>(item.get())) {
        removeConnection(item);
        return;
    }
    base::DispatchQueue::runOnMainAndWait([&] { _shapes->removeObjectIdenticalTo(item); });
}

void VistalVC::removeConnection(const std::shared_ptr<ZNShapeModelObject>& connection) {
    if (!connection || (_connections.empty() && _shapes->count() == 0)) return;
    if (const auto* link = dynamic_cast<const ZNShapeConnectionModel*>(connection.get())) {
        if (auto* start = link->obj1()) start->removeConnection(connection.get());
        if (auto* end = link->obj2()) end->removeConnection(connection.get());
    }
    _shapes->removeObjectIdenticalTo(connection);
    std::erase(_connections, connection);
}

std::uint32_t VistalVC::newItemID() const {
    const auto items = allItems();
    if (items.empty()) return 1;
    // Grouped members keep their IDs (connections and audio notes name them), so they count as well.
    std::uint32_t highest = 1;
    for (const auto& item : items) {
        forEachWithMembers(item, [&](const auto& each) { highest = std::max(highest, each->ID()); });
    }
    return highest + 1;
}

std::vector<std::uint32_t> VistalVC::itemIDsInDrawing() const {
    std::vector<std::uint32_t> IDs;
    for (const auto& item : allItems()) {
        forEachWithMembers(item, [&](const auto& each) { IDs.push_back(each->ID()); });
    }
    return IDs;
}

float VistalVC::highestZPosition() const {
    float highest = 0.0f;
    for (const auto& item : _shapes->items()) highest = std::max(highest, item->zPosition());
    return highest;
}

void VistalVC::correctZOrder() {
    // The items arriving during a load are put in order once they are on the stage.
    if (_loading || _shapes->count() == 0) return;
    std::vector<std::shared_ptr<ZNShapeModelObject>> ordered = _shapes->items();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); });
    float z = 1.0f;
    for (const auto& item : ordered) {
        if (item->zPosition() != z) item->setZPosition(z);
        z += 1.0f;
    }
    _shapes->sortArrayByKey("zPosition", true);
}

std::shared_ptr<ZNShapeModelObject> VistalVC::itemWithID(std::uint32_t ID) const {
    // A connection may join a grouped member, which only its group lists.
    std::shared_ptr<ZNShapeModelObject> found;
    for (const auto& item : allItems()) {
        forEachWithMembers(item, [&](const auto& each) {
            if (!found && each->ID() == ID) found = each;
        });
        if (found) return found;
    }
    return nullptr;
}

geom::Rect VistalVC::getContentRect() const {
    geom::Rect content = geom::Rect::null();
    float width = 1.0f;
    for (const auto& item : _shapes->items()) {
        if (!item->shouldRender()) continue;
        content = content.unionWith(item->frame());
        if (item->innerText() && !item->innerText()->empty()) content = content.unionWith(item->textFrame());
        width = std::max(width, item->lineWidth());
    }
    if (_shapes->count() > 0) content = content.insetBy(-width, -width);
    return content.integral();
}

std::shared_ptr<gfx::Image> VistalVC::captureView(ui::View*, geom::Size size) {
    const auto background = mainObject().canvasBackground();
    // The stage's renderer belongs to the main thread; a picture wanted elsewhere (a mail made on the load queue)
    // is drawn by a renderer of its own.
    if (base::DispatchQueue::isMainThread() && _renderer) {
        return _renderer->renderInImageForSize(size, background.get());
    }
    return ZNShapeRenderer::pictureOfItems(_shapes->items(), size, background.get(), mainObject());
}

// ---- Stroke intake

void VistalVC::shapeProcessed(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!item) return;
    base::Dictionary info;
    SMDocument* document = _document.get();
    if (document && recognizeGestureFromShape(item, &info) == kConnectionGesture) {
        const std::uint32_t ID = item->ID();
        const auto obj1 = info["obj1"].asObject<ZNShapeModelObject>();
        const auto obj2 = info["obj2"].asObject<ZNShapeModelObject>();
        std::shared_ptr<ZNShapeLineModel> line;
        std::shared_ptr<ZNShapeConnectionModel> connection;
        {
            // The stroke becomes either a connection or a line; the step to undo is recorded for that alone.
            const base::UndoRegistrationOff off(document->undoManager().get());
            line = ZNShapeLineModel::createWithObject(*item);
            document->deleteObject(item);
            connection = ZNShapeConnectionModel::createWithObj1(obj1, obj2);
            if (connection) connection->setID(ID);
        }
        const std::size_t before = _connections.size();
        if (addConnection(connection)) {
            // A revived twin stands in for the new connection, which is then not needed.
            if (_connections.size() == before) document->deleteObject(connection);
            document->deleteObject(line);
        } else {
            // The two items are joined already: the stroke stays a plain line.
            if (connection) document->deleteObject(connection);
            if (line) {
                registerDeletionUndo(document, line);
                addShape(line);
                autoSizeStage();
            }
        }
        document->commit();
    } else {
        // Recognised lines are made without an undo of their own, since they might have become connections.
        if (isLine(*item)) registerDeletionUndo(document, item);
        addShape(item);
        autoSizeStage();
    }
    if (canvas()) canvas()->clearCanvas();
}

std::uint32_t VistalVC::recognizeGestureFromShape(const std::shared_ptr<ZNShapeModelObject>& item,
                                                  base::Dictionary* info) {
    if (!item) return 0;
    const auto* line = dynamic_cast<const ZNShapeLineModel*>(item.get());
    const auto& points = item->points();
    if (!points || points->length() == 0) return 0;
    if (!line || !isLine(*item)) return 0;
    if (_shapes->count() < 2) return 0;
    const auto start = advancedHitTest(line->start());
    const auto end = advancedHitTest(line->end());
    if (start == end) return 0;
    if (!start || start->shapeType() == ShapeTypeLine) return 0;
    if (!end || end->shapeType() == ShapeTypeLine) return 0;
    if (start->shapeType() == ShapeTypeConnection || end->shapeType() == ShapeTypeConnection) return 0;
    base::Dictionary scratch;
    base::Dictionary& out = info ? *info : scratch;
    out["obj1"] = base::Value(std::static_pointer_cast<base::Object>(start));
    out["obj2"] = base::Value(std::static_pointer_cast<base::Object>(end));
    return kConnectionGesture;
}

// ---- Operations on the selection

void VistalVC::deleteSelection() {
    if (!_selectionView->hasSelectedItems() || !_document) return;
    if (_textView) _textView->resignFirstResponder();
    ZNRendererTransaction transaction;
    const auto items = _selectionView->selection();
    _selectionView->clearSelection();
    _document->deleteItems(items);
    _shapes->sortArrayByKey(ItemKey::zPosition, true);
    if (autoSizeStage()) _renderer->redraw();
}

void VistalVC::duplicateSelection() {
    if (!_selectionView->hasSelectedItems() || !_document) return;
    const auto sorted = sortedByZPosition(_selectionView->selection());
    _document->disableAutoCommit();
    {
        ZNRendererTransaction transaction;
        float z = std::trunc(highestZPosition());
        std::uint32_t ID = newItemID();
        std::vector<std::shared_ptr<ZNShapeModelObject>> copies;
        for (const auto& item : sorted) {
            if (item->shapeType() == ShapeTypeConnection || item->deleted()) continue;
            auto copy = item->copy();
            if (!copy) continue;
            z += 1.0f;
            copy->setZPosition(z);
            // A group's copy holds copies of its members, which would otherwise keep their originals' IDs.
            forEachWithMembers(copy, [&](const auto& each) { each->setID(ID++); });
            addShape(copy);
            copies.push_back(std::move(copy));
        }
        _selectionView->addSingleObjectToSelection(copies);
        _selectionView->disableSnapping();
        _selectionView->initializePosition();
        _selectionView->setTranslation({20.0f, 20.0f});
        _selectionView->enableSnapping();
        autoSizeStage();
    }
    _document->enableAutoCommit();
    _document->commit();
}

void VistalVC::pickObjectToStyle() {
    if (_selectionView->hasSelectedItems()) _pickedObjects = _selectionView->selection();
}

void VistalVC::pickSelectionStyleFrom(const std::shared_ptr<ZNShapeModelObject>& source) {
    mainObject().setStylePicked(false);
    if (!source) return;
    {
        ZNRendererTransaction transaction;
        const auto* sourceLink = dynamic_cast<const ZNShapeConnectionModel*>(source.get());
        for (const auto& target : _pickedObjects) {
            target->setStyle(source->style());
            target->setLineWidth(source->lineWidth());
            target->setStrokeColor(source->strokeColor());
            target->setDashStyle(source->dashStyle());
            target->setFillColor(source->fillColor());
            target->setFontName(source->fontName());
            target->setFontSize(source->fontSize());
            target->setTextColor(source->textColor());
            target->setTextAlignment(source->textAlignment());
            auto* link = dynamic_cast<ZNShapeConnectionModel*>(target.get());
            if (sourceLink && link) {
                link->setConnectionStyle(sourceLink->connectionStyle());
                link->setHeadArrowStyle(sourceLink->headArrowStyle());
                link->setTailArrowStyle(sourceLink->tailArrowStyle());
                link->setFilletRadius(sourceLink->filletRadius());
            }
        }
    }
    _selectionView->updateSelection();
}

void VistalVC::unselectAllShapes() {
    ZNRendererTransaction transaction;
    for (const auto& item : _shapes->items()) {
        if (item->selected()) item->setSelected(false);
    }
    _selectionView->clearSelection();
}

void VistalVC::unselectAllShapesExcept(const std::shared_ptr<ZNShapeModelObject>& item) {
    _selectionView->addSingleObjectToSelection(item);
}

void VistalVC::selectAllA() { _selectionView->addToSelection(_shapes->items()); }

void VistalVC::lockItems() { _selectionView->setLocked(true); }

void VistalVC::unlockItems() { _selectionView->setLocked(false); }

void VistalVC::unlockAllItems() {
    ZNRendererTransaction transaction;
    for (const auto& item : _shapes->items()) item->setLocked(false);
}

bool VistalVC::isAnyItemLocked() const {
    const auto& items = _shapes->items();
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->locked(); });
}

void VistalVC::shiftShapesZPosition(const std::vector<std::shared_ptr<ZNShapeModelObject>>& items, float value) {
    for (const auto& item : items) item->setZPosition(item->zPosition() + value);
}

void VistalVC::bringToFront() {
    if (!_selectionView->hasSelectedItems()) return;
    const auto sorted = sortedByZPosition(_selectionView->selection());
    float z = highestZPosition();
    ZNRendererTransaction transaction;
    for (const auto& item : sorted) {
        if (!item->locked()) item->setZPosition(z += 1.0f);
    }
    correctZOrder();
}

void VistalVC::sendToBack() {
    if (!_selectionView->hasSelectedItems()) return;
    const auto sorted = sortedByZPosition(_selectionView->selection());
    ZNRendererTransaction transaction;
    shiftShapesZPosition(_shapes->items(), static_cast<float>(sorted.size()));
    float z = 0.0f;
    for (const auto& item : sorted) {
        if (!item->locked()) item->setZPosition(z += 1.0f);
    }
    correctZOrder();
}

// ---- Pasteboard

void VistalVC::copyItems() {
    std::vector<ui::Pasteboard::Item> entries;
    for (const auto& item : _selectionView->selection()) {
        auto data =
            base::KeyedArchiver::archivedDataWithRootObject(base::Value(std::static_pointer_cast<base::Object>(item)));
        if (!data) continue;
        entries.push_back({{kPasteboardItemType, std::move(*data)}});
    }
    ui::Pasteboard::general().setItems(std::move(entries));
}

void VistalVC::pasteItems() {
    if (!_document) return;
    // The pasteboard may hold anything another program put there: only archives of item classes are decoded,
    // under the archive reader's checks, and everything else is passed over.
    ZNShapeModelObject::registerArchivedClasses();
    ZNRendererTransaction transaction;
    for (const auto& entry : ui::Pasteboard::general().items()) {
        const auto it = entry.find(kPasteboardItemType);
        if (it == entry.end()) continue;
        auto item = base::KeyedUnarchiver::unarchivedObjectOfClass<ZNShapeModelObject>(
            it->second, base::AllowedClasses(ZNShapeModelObject::itemClassNames()));
        if (!item) continue;
        // An archived group carries no members; an empty group would be an invisible item.
        const auto* group = dynamic_cast<const ZNShapeGroup*>(item.get());
        if (item->shapeType() == ShapeTypeConnection || (group && group->items().empty())) {
            _document->deleteObject(item);
            continue;
        }
        item->setPosition(_flags.contextMenuTouchPosition);
        item->setID(newItemID());
        addShape(item);
    }
}

// ---- Groups

void VistalVC::groupItems() {
    if (!_selectionView->hasSelectedItems() || !_document) return;
    const auto items = _selectionView->selection();
    std::shared_ptr<ZNShapeGroup> group;
    {
        // Grouping is not a step of its own: undoing the group's making would mark it deleted, and with it every
        // member, which the next save would purge.
        const base::UndoRegistrationOff off(_document->undoManager().get());
        group = ZNShapeGroup::createWithItems(items);
    }
    if (!group) return;
    ZNRendererTransaction transaction;
    // The group is an item of the document like any other and needs an ID no other item has.
    group->setID(newItemID());
    _shapes->removeItems(items);
    _selectionView->clearSelection();
    group->setZPosition(highestZPosition() + 1.0f);
    addShape(group);
    _selectionView->addSingleObjectToSelection(group);
}

void VistalVC::ungroupItems() {
    if (!_selectionView->hasSelectedItems() || !_document) return;
    const auto undo = _document->undoManager();
    ZNRendererTransaction transaction;
    std::vector<std::shared_ptr<ZNShapeModelObject>> freed;
    for (const auto& item : _selectionView->selection()) {
        const auto group = std::dynamic_pointer_cast<ZNShapeGroup>(item);
        if (!group || group->shapeType() != ShapeTypeGroup) continue;
        const auto members = group->items();
        for (const auto& member : members) {
            member->setZPosition(highestZPosition() + 1.0f);
            member->setContainingGroup(nullptr);
            addShape(member);
            freed.push_back(member);
        }
        _selectionView->removeFromSelection(group);
        _shapes->removeItem(group);
        // The group goes from the store too, or it would come back beside its members at the next opening; the
        // undo steps that would change it go with it.
        if (undo) undo->removeAllActionsWithTarget(group.get());
        _document->deleteObject(group);
    }
    if (!freed.empty()) _selectionView->addToSelection(freed);
}

}  // namespace skemo
