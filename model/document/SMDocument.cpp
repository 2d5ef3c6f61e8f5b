#include "model/document/SMDocument.h"

#include <mutex>

#include "platform/foundation/Files.h"

namespace skemo {

namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<SMDocument>& registry() {
    static std::shared_ptr<SMDocument> current;
    return current;
}

}  // namespace

SMDocument::SMDocument(std::string ID) : _ID(std::move(ID)) {}

std::shared_ptr<SMDocument> SMDocument::currentDocument() {
    std::lock_guard lock(registryMutex());
    return registry();
}

void SMDocument::setCurrentDocument(std::shared_ptr<SMDocument> document) {
    std::lock_guard lock(registryMutex());
    registry() = std::move(document);
}

bool SMDocument::deleteStore() {
    auto path = filePathForID(_ID, DocumentFileTypeStore);
    if (!path || !base::Files::exists(*path)) return false;
    return base::Files::remove(*path);
}

}  // namespace skemo
