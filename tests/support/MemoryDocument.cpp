#include "tests/support/MemoryDocument.h"

skemo::ZNShapeModelObjectPtr MemoryDocument::createModelObjectOfType(std::string_view className) {
    auto item = skemo::ZNShapeModelObject::makeObjectOfClass(className);
    if (item) items.push_back(item);
    return item;
}

void MemoryDocument::deleteItems(const std::vector<skemo::ZNShapeModelObjectPtr>& deleted) {
    for (const auto& item : deleted) item->setDeleted(true);
    if (!_undo) return;
    // Items hold the undo manager, so the action holds them weakly, as the real document's do; a strong hold
    // would keep every deleted item and the manager alive for good.
    std::vector<std::weak_ptr<skemo::ZNShapeModelObject>> weak(deleted.begin(), deleted.end());
    _undo->registerUndo(this, [weak] {
        for (const auto& entry : weak) {
            if (const auto item = entry.lock()) item->setDeleted(false);
        }
    });
}
