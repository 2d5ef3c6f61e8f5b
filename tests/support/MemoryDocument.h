#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "model/ItemDocument.h"
#include "model/ZNShapeModelObject.h"
#include "platform/foundation/UndoManager.h"

// A document that only holds its items, with no store: enough to make, change, delete and undo them. Without an
// undo manager the items' changes register nothing, as benchmarks want.
class MemoryDocument : public skemo::ItemDocument {
public:
    explicit MemoryDocument(std::shared_ptr<base::UndoManager> undo = nullptr) : _undo(std::move(undo)) {}

    std::shared_ptr<base::UndoManager> undoManager() const override { return _undo; }
    skemo::ZNShapeModelObjectPtr createModelObjectOfType(std::string_view className) override;
    void deleteItems(const std::vector<skemo::ZNShapeModelObjectPtr>& deleted) override;
    bool autoCommit() const override { return autoCommitOn; }
    bool commit() override {
        ++commits;
        return true;
    }

    // Every item made in the document, deleted ones included, in the order they were made.
    std::vector<skemo::ZNShapeModelObjectPtr> items;
    bool autoCommitOn = false;
    // How often the items asked for a save.
    int commits = 0;

private:
    std::shared_ptr<base::UndoManager> _undo;
};
