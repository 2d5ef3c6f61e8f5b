// The document as its items see it: where they are made, and deleting them with an undo that brings them back.

#include "model/ZNItemConnection.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeModelObject.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/UndoManager.h"

namespace skemo {

namespace {

constexpr std::string_view kConnectionClass = "ZNShapeConnectionModel";

}  // namespace

void SMDocument::registerItemUndo(const std::shared_ptr<ZNShapeModelObject>& item,
                                  std::function<void(SMDocument&, const std::shared_ptr<ZNShapeModelObject>&)> call) {
    const auto& undo = undoManager();
    if (!undo) return;
    // The undo manager may outlive the document (items hold it too), so the actions hold neither strongly. They
    // are filed under the item, so that purging the item from the store takes them away with it.
    std::weak_ptr<base::Object> weakDocument = weak_from_this();
    std::weak_ptr<ZNShapeModelObject> weakItem = item;
    undo->registerUndo(item.get(), [weakDocument, weakItem, call = std::move(call)] {
        const auto document = std::static_pointer_cast<SMDocument>(weakDocument.lock());
        const auto shape = weakItem.lock();
        if (document && shape) call(*document, shape);
    });
}

void SMDocument::deleteItems(const std::vector<std::shared_ptr<ZNShapeModelObject>>& items) {
    SKEMO_ASSERT_OWNING_THREAD(ItemDocument::thread);
    const base::UndoGroup group(undoManager().get(), "deleteItems");
    for (const auto& item : items) deleteItem(item);
}

void SMDocument::deleteItem(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!item) return;
    if (item->className() == kConnectionClass) {
        deleteConnection(item);
        return;
    }
    for (const auto& connection : item->connections()) {
        if (!connection->deleted()) deleteConnection(connection);
    }
    registerItemUndo(item, [](SMDocument& document, const auto& shape) { document.insertShape(shape); });
    item->setDeleted(true);
    if (const auto group = std::dynamic_pointer_cast<ZNShapeGroup>(item)) {
        const auto members = group->items();
        for (const auto& member : members) deleteItem(member);
    }
}

void SMDocument::deleteConnection(const std::shared_ptr<ZNShapeModelObject>& connection) {
    const base::Dictionary properties = connection->dictionaryRepresentation();
    registerItemUndo(connection, [properties](SMDocument& document, const auto& shape) {
        document.insertConnection(shape, properties);
    });
    connection->setDeleted(true);
}

void SMDocument::insertShape(const std::shared_ptr<ZNShapeModelObject>& item) {
    registerRedelete(item);
    item->setDeleted(false);
    item->updateConnections();
}

void SMDocument::insertConnection(const std::shared_ptr<ZNShapeModelObject>& connection,
                                  const base::Dictionary& properties) {
    connection->applyPropertiesFromDictionary(properties);
    registerRedelete(connection);
    connection->setDeleted(false);
    if (auto* routed = dynamic_cast<ZNItemConnection*>(connection.get())) routed->update();
}

void SMDocument::registerRedelete(const std::shared_ptr<ZNShapeModelObject>& item) {
    registerItemUndo(item, [](SMDocument& document, const auto& shape) { document.deleteItems({shape}); });
}

}  // namespace skemo
