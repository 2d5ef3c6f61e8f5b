#include "tests/support/MemoryDocument.h"

skemo::ZNShapeModelObjectPtr MemoryDocument::createModelObjectOfType(std::string_view className) {
    auto item = skemo::ZNShapeModelObject::makeObjectOfClass(className);
    if (item) items.push_back(item);
    return item;
}

void MemoryDocument::deleteItems(const std::vector<skemo::ZNShapeModelObjectPtr>& deleted) {
    for (const auto& item : deleted) item->setDeleted(true);
    if (!_undo) return;
    _undo->registerUndo(this, [deleted] {
        for (const auto& item : deleted) item->setDeleted(false);
    });
}
