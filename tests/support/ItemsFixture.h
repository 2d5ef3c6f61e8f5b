#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/ColorObject.h"
#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeModelObject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/VirtualClock.h"
#include "tests/support/MemoryDocument.h"

// Items made in a document of their own, on a run loop of a virtual clock, with the application state at its
// defaults.
class ItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        skemo::MainObject::sharedMainObject().resetToDefaults();
        document = std::make_shared<MemoryDocument>(std::make_shared<base::UndoManager>(&loop, &center));
        skemo::ItemDocument::setCurrent(document);
    }
    void TearDown() override { skemo::ItemDocument::setCurrent(nullptr); }

    base::UndoManager& undo() { return *document->undoManager(); }

    // Runs the changes as one event of the loop, so that their undo registrations form one step.
    void inEvent(const std::function<void()>& changes) {
        loop.post(changes);
        loop.runUntilIdle();
    }

    // What the store would hand back after a reopen: a bare object of the same class given the stored attributes,
    // then rebuilt. Groups get their reloaded members before they are rebuilt.
    skemo::ZNShapeModelObjectPtr reload(const skemo::ZNShapeModelObjectPtr& item,
                                        std::vector<skemo::ZNShapeModelObjectPtr> members = {}) {
        auto loaded = skemo::ZNShapeModelObject::makeObjectOfClass(item->className());
        for (const auto& [name, value] : item->allAttributes()) loaded->setStoredValue(value, name);
        if (auto group = std::dynamic_pointer_cast<skemo::ZNShapeGroup>(loaded)) group->setItems(std::move(members));
        loaded->awakeFromFetch();
        return loaded;
    }

    base::VirtualClock clock;
    base::RunLoop loop{clock};
    base::NotificationCenter center;
    std::shared_ptr<MemoryDocument> document;
};

// The source of a shape as the recognition object or a copy would give it: outline points in local coordinates
// about the position, and the default fill.
inline base::Dictionary shapeSource(geom::Point position, const std::vector<geom::Point>& points, bool closed) {
    base::Dictionary source;
    source[skemo::ItemKey::position] = skemo::pointValue(position);
    source[skemo::ItemKey::closed] = base::Value(closed);
    source[skemo::ItemKey::points] = skemo::PointsArrayObject::value(skemo::ZNPointsArray(points));
    source[skemo::ItemKey::fillColor] = skemo::ColorObject::value(skemo::MainObject::sharedMainObject().fillColor());
    return source;
}
