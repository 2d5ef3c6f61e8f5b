#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/document/SMDocument.h"

namespace skemo {

class ZNShapeConnectionModel;
class ZNShapeModelObject;

// A document's items as a load hands them over, for what draws or counts a document without the editor (the
// command-line tool, export code, benchmarks): it keeps the items and the connections, gives fresh IDs from a
// start, and answers them in the editor's drawing order with every connection joined to its ends.
class SMDocumentItems : public SMDocumentRendererDelegate {
public:
    explicit SMDocumentItems(SMDocument* document, std::uint32_t firstFreshID = 100001)
        : _document(document), _nextID(firstFreshID) {}

    void addShape(const std::shared_ptr<ZNShapeModelObject>& item) override { items.push_back(item); }
    void addConnection(const std::shared_ptr<ZNShapeConnectionModel>& connection) override {
        connections.push_back(connection);
    }
    std::size_t shapeCount() const override { return items.size() + connections.size(); }
    std::uint32_t newItemID() override { return _nextID++; }
    SMDocument* document() const override { return _document; }

    // Joins each connection to its two ends by their IDs.
    void joinConnections();
    // Every item and connection, joined, by z position; items of equal z keep the order they were handed over in.
    std::vector<std::shared_ptr<ZNShapeModelObject>> inDrawingOrder();

    std::vector<std::shared_ptr<ZNShapeModelObject>> items;
    std::vector<std::shared_ptr<ZNShapeConnectionModel>> connections;

private:
    SMDocument* _document;
    std::uint32_t _nextID;
};

}  // namespace skemo
