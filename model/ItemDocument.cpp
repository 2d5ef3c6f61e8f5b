#include "model/ItemDocument.h"

#include <mutex>

namespace skemo {

namespace {

// The open document is set by the editor and read by items made on the load queue as well, so it is guarded.
std::mutex& currentMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<ItemDocument>& currentSlot() {
    static std::shared_ptr<ItemDocument> document;
    return document;
}

}  // namespace

std::shared_ptr<ItemDocument> ItemDocument::current() {
    std::lock_guard lock(currentMutex());
    return currentSlot();
}

void ItemDocument::setCurrent(std::shared_ptr<ItemDocument> document) {
    std::lock_guard lock(currentMutex());
    currentSlot() = std::move(document);
}

}  // namespace skemo
