// The editor controller's item half: putting items and connections on the stage and taking them off, their IDs
// and drawing order, the area they cover, and pictures of them.

#include <algorithm>

#include "editor/VistalVC.h"
#include "editor/ZNArrayController.h"
#include "editor/ZNShapeRenderer.h"
#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeModelObject.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UndoManager.h"
#include "platform/graphics/Image.h"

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

}  // namespace

std::vector<std::shared_ptr<ZNShapeModelObject>> VistalVC::allItems() const {
    if (_arriving.empty()) return _shapes->items();
    std::vector<std::shared_ptr<ZNShapeModelObject>> all = _shapes->items();
    all.insert(all.end(), _arriving.begin(), _arriving.end());
    return all;
}

void VistalVC::addShape(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!item) return;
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
    std::uint32_t highest = 1;
    for (const auto& item : items) highest = std::max(highest, item->ID());
    return highest + 1;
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
    for (const auto& item : allItems()) {
        if (item->ID() == ID) return item;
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

}  // namespace skemo
