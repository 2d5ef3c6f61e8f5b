#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/UndoManager.h"

namespace skemo {

class ZNShapeModelObject;

// The document as its items see it: the store their objects are made in, the undo manager that records their
// changes and the commit that some kinds ask for after a copy. SMDocument implements it (tests and tools have
// small ones of their own). current() is the one registry of the open document: items find it there, and
// SMDocument::setCurrentDocument and currentDocument set and read it.
class ItemDocument {
public:
    virtual ~ItemDocument() = default;

    // The undo manager every change of the document's items registers with.
    virtual std::shared_ptr<base::UndoManager> undoManager() const = 0;
    // A new, bare object of the entity named after the item class, inserted into the document's store; null when
    // the store cannot take one.
    virtual std::shared_ptr<ZNShapeModelObject> createModelObjectOfType(std::string_view className) = 0;
    // Marks the items deleted and registers the undo that brings them back. Undoing an item's creation ends here.
    virtual void deleteItems(const std::vector<std::shared_ptr<ZNShapeModelObject>>& items) = 0;
    // Whether copies of items should save the document at once.
    virtual bool autoCommit() const = 0;
    // Saves the store; false when that failed.
    virtual bool commit() = 0;

    // The open document, or null when none is open. Items are only ever made inside it.
    static std::shared_ptr<ItemDocument> current();
    static void setCurrent(std::shared_ptr<ItemDocument> document);

    // The thread that holds the open document and its items: the main thread, except while a load on another
    // thread borrows them (SMDocument::render). Item setters and the document's operations check it.
    static inline base::ThreadOwner thread{"the open document"};
};

}  // namespace skemo
