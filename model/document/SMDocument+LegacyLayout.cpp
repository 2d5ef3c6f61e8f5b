// The file layouts of versions 1.0 and 2.0, moved into packages at start-up.
#include "model/document/DocumentModelVersions.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace skemo {

using base::Files;

namespace {

// Moves one old file into the package, unless the package already has that file. Answers whether it moved.
bool moveInto(const std::string& from, const std::optional<std::string>& to) {
    if (!to || Files::exists(*to)) return false;
    return Files::move(from, *to);
}

// Every store file in the folder and its subfolders.
void collectStores(const std::string& folder, std::vector<std::string>& stores, int depth) {
    if (depth > 8) return;
    for (const auto& name : Files::contentsOfFolder(folder).value_or(std::vector<std::string>{})) {
        const std::string path = Files::join(folder, name);
        if (Files::isFolder(path)) {
            collectStores(path, stores, depth + 1);
        } else if (Files::pathExtension(name) == "smd") {
            stores.push_back(path);
        }
    }
}

// A version 1.0 store kept the document's picture inside itself; it becomes the package's thumbnail, unless the
// package has one already. Bytes that are not a picture are left behind rather than written as one.
void carryOverThumbnail(const std::string& ID, const std::string& storePath) {
    const auto thumbnail = SMDocument::filePathForID(ID, DocumentFileTypeThumbnail);
    if (!thumbnail || Files::exists(*thumbnail)) return;
    const std::optional<base::Data> bytes = firstGenerationThumbnail(storePath);
    if (!bytes) return;
    auto picture = gfx::Image::decode(*bytes);
    if (!picture) {
        base::log("Error: the picture kept in the old store %s cannot be read; the document has no thumbnail",
                  storePath.c_str());
        return;
    }
    SMDocument::saveFileToPackageWithID(ID, DocumentFileTypeThumbnail, picture);
}

// Removes a folder of the old layout once it holds nothing more (empty subfolders count as nothing); whatever is
// still in it could not be moved and is kept, with one line saying so.
void removeIfEmptied(const std::string& folder) {
    if (!Files::isFolder(folder)) return;
    std::vector<std::string> left;
    struct Walk {
        std::vector<std::string>& left;
        void operator()(const std::string& path) {
            for (const auto& name : Files::contentsOfFolder(path).value_or(std::vector<std::string>{})) {
                const std::string child = Files::join(path, name);
                if (Files::isFolder(child)) {
                    (*this)(child);
                } else {
                    left.push_back(child);
                }
            }
        }
    } walk{left};
    walk(folder);
    if (left.empty()) {
        Files::remove(folder);
        return;
    }
    base::log("Error: %s still holds %zu file(s) that could not be moved, for example %s; it is kept", folder.c_str(),
              left.size(), left.front().c_str());
}

}  // namespace

void SMDocument::migrateDataFilesFrom10() {
    const std::string documents = documentsDirectory();
    for (const auto& name : Files::contentsOfFolder(documents).value_or(std::vector<std::string>{})) {
        const std::string path = Files::join(documents, name);
        if (Files::pathExtension(name) != "smd" || Files::isFolder(path)) continue;
        const std::string ID = Files::deletingPathExtension(name);
        if (!isValidID(ID) || !createFilePackageForID(ID)) continue;
        const auto storePath = filePathForID(ID, DocumentFileTypeStore);
        if (!moveInto(path, storePath)) {
            base::log("Error: could not move the old store %s into its package", path.c_str());
            continue;
        }
        carryOverThumbnail(ID, *storePath);
    }
}

void SMDocument::migrateDataFilesFrom20() {
    const std::string documents = documentsDirectory();
    const std::string stores = Files::join(documents, "data_files");
    const std::string icons = Files::join(documents, "icons");
    const std::string backgrounds = Files::join(documents, "backgrounds");
    if (!Files::isFolder(stores) && !Files::isFolder(icons) && !Files::isFolder(backgrounds)) return;

    std::vector<std::string> found;
    collectStores(stores, found, 0);
    for (const auto& store : found) {
        const std::string ID = Files::deletingPathExtension(Files::lastPathComponent(store));
        if (!isValidID(ID) || !createFilePackageForID(ID)) continue;
        if (!moveInto(store, filePathForID(ID, DocumentFileTypeStore))) {
            base::log("Error: could not move the old store %s into its package", store.c_str());
            continue;
        }
        const std::string icon = Files::join(icons, "thumb_" + ID + ".png");
        if (Files::exists(icon)) moveInto(icon, filePathForID(ID, DocumentFileTypeThumbnail));
        // The background keeps its JPEG bytes under the package's picture name; readers go by the content.
        const std::string background = Files::join(backgrounds, "bg_" + ID + ".jpg");
        if (Files::exists(background)) moveInto(background, filePathForID(ID, DocumentFileTypeBackground));
    }
    for (const auto& folder : {stores, icons, backgrounds}) removeIfEmptied(folder);
}

}  // namespace skemo
