// skemo-tool render: a document's export picture, as PNG or JPEG.

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "editor/ZNShapeRenderer.h"
#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeModelObject.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Image.h"
#include "tools/skemo-tool/Command.h"

namespace skemo::tool {

namespace {

constexpr std::string_view kName = "render";

// Takes the document's items as the editor would, joins each connection to its two ends by their IDs and draws
// them in the editor's order: by z position, items of equal z in the order they were handed over.
class Collector : public SMDocumentRendererDelegate {
public:
    explicit Collector(SMDocument* document) : _document(document) {}

    void addShape(const std::shared_ptr<store::ManagedObject>& object) override {
        if (auto item = std::dynamic_pointer_cast<ZNShapeModelObject>(object)) items.push_back(item);
    }
    void addConnection(const std::shared_ptr<store::ManagedObject>& object) override {
        if (auto connection = std::dynamic_pointer_cast<ZNShapeConnectionModel>(object)) {
            connections.push_back(connection);
        }
    }
    std::size_t shapeCount() const override { return items.size() + connections.size(); }
    std::uint32_t newItemID() override { return ++_lastID; }
    SMDocument* document() const override { return _document; }

    std::vector<std::shared_ptr<ZNShapeModelObject>> all() {
        for (const auto& connection : connections) {
            for (const auto& item : items) {
                if (item->ID() == connection->obj1ID()) connection->setObj1(item);
                if (item->ID() == connection->obj2ID()) connection->setObj2(item);
            }
            connection->update();
        }
        std::vector<std::shared_ptr<ZNShapeModelObject>> out(items.begin(), items.end());
        out.insert(out.end(), connections.begin(), connections.end());
        std::stable_sort(out.begin(), out.end(),
                         [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); });
        return out;
    }

    std::vector<std::shared_ptr<ZNShapeModelObject>> items;
    std::vector<std::shared_ptr<ZNShapeConnectionModel>> connections;

private:
    SMDocument* _document;
    std::uint32_t _lastID = 100000;
};

int usage(const Invocation& invocation, const std::string& message) {
    reportError(invocation, kName, message);
    return 2;
}

}  // namespace

int runRender(const Invocation& invocation) {
    std::string documents, ID, size = "2048x1536", out;
    for (std::size_t i = 0; i < invocation.args.size(); ++i) {
        const std::string& arg = invocation.args[i];
        if (i + 1 >= invocation.args.size()) return usage(invocation, "missing value for " + arg);
        const std::string& value = invocation.args[++i];
        if (arg == "--documents")
            documents = value;
        else if (arg == "--doc")
            ID = value;
        else if (arg == "--size")
            size = value;
        else if (arg == "--out")
            out = value;
        else
            return usage(invocation, "unknown option " + arg);
    }
    if (ID.empty() || out.empty()) return usage(invocation, "--doc ID and --out FILE are needed");
    int width = 0, height = 0;
    char tail = 0;
    if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0 ||
        width > 16384 || height > 16384) {
        return usage(invocation, "--size must be WIDTHxHEIGHT in pixels, each from 1 to 16384");
    }
    const std::string extension = base::Files::pathExtension(out);
    const bool jpeg = extension == "jpg" || extension == "jpeg";
    if (!jpeg && extension != "png") return usage(invocation, "--out must name a .png, .jpg or .jpeg file");
    if (!documents.empty()) ::setenv("SKEMO_DOCUMENTS", documents.c_str(), 1);

    if (!SMDocument::doesIDExists(ID)) {
        reportError(invocation, kName, "no document named " + ID);
        return 1;
    }
    auto document = SMDocument::documentWithID(ID);
    if (!document) {
        reportError(invocation, kName, "could not open " + ID);
        return 1;
    }
    Collector collector(document.get());
    document->setRenderer(&collector);
    document->render();

    auto background = MainObject::sharedMainObject().canvasBackground();
    const geom::Size pixels{static_cast<float>(width), static_cast<float>(height)};
    auto picture = ZNShapeRenderer::pictureOfItems(collector.all(), pixels, background.get());
    if (!picture) {
        reportError(invocation, kName, "could not draw the picture");
        return 1;
    }
    auto bytes = jpeg ? ZNShapeRenderer::jpegDataForPicture(*picture, background.get()) : picture->pngData();
    if (!bytes || !base::Files::writeAtomically(out, *bytes)) {
        reportError(invocation, kName, "could not write " + out);
        return 1;
    }
    invocation.out << out << '\n';
    return 0;
}

}  // namespace skemo::tool
