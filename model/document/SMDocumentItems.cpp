/*
 * Joins the document's connections to their end items, then merges both lists into one sequence
 * ordered by z.
 */
#include "model/document/SMDocumentItems.h"

#include <algorithm>

#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeModelObject.h"

namespace skemo {

void SMDocumentItems::joinConnections() { ZNShapeConnectionModel::joinEndsByID(connections, items); }

std::vector<std::shared_ptr<ZNShapeModelObject>> SMDocumentItems::inDrawingOrder() {
    joinConnections();
    std::vector<std::shared_ptr<ZNShapeModelObject>> out(items.begin(), items.end());
    out.insert(out.end(), connections.begin(), connections.end());
    // Items stand before connections in the list, so at equal z a connection follows the items.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); });
    return out;
}

}  // namespace skemo
