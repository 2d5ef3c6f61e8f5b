// Exchange files out of and into the collection, and the files that other applications hand over.
#include <algorithm>
#include <cctype>

#include "model/MainObject.h"
#include "model/document/PartialPackage.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/Log.h"

namespace skemo {

using base::Files;

namespace {

// Exchange files are read whole; these bound what a hostile one can make the program read or inflate.
// The inflated wrapper is the package's files (FileWrapper bounds them to what a document can hold) with a name, a
// length and an offset or two for each of its entries.
constexpr std::size_t kMaxInflatedSize =
    base::FileWrapper::maximumTotalSize + base::FileWrapper::maximumEntries * std::size_t{512};
constexpr std::size_t kMaxExchangeFileSize = kMaxInflatedSize;
constexpr const char* kAudioFolder = "audio";

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The ID an incoming file is taken in under: its own name, or the next copy name when that is taken. Nothing
// when the name cannot be an ID.
std::optional<std::string> incomingID(const std::string& location) {
    // A name that starts with a dot (".smdz" alone among them) would make a hidden document with no real name.
    if (Files::lastPathComponent(location).starts_with('.')) {
        base::log("Error: %s has no usable document name", location.c_str());
        return std::nullopt;
    }
    auto ID = SMDocument::getIDFromFilepath(location);
    if (!ID || !SMDocument::isValidID(*ID)) {
        base::log("Error: %s has no usable document name", location.c_str());
        return std::nullopt;
    }
    if (!SMDocument::doesIDExists(*ID)) return ID;
    auto copy = SMDocument::filepathForCopyOfFilepath(location);
    if (!copy) return std::nullopt;
    auto copyID = SMDocument::getIDFromFilepath(*copy);
    if (!copyID || !SMDocument::isValidID(*copyID)) return std::nullopt;
    return copyID;
}

}  // namespace

std::optional<base::Data> SMDocument::exportToNSDataDocumentWithID(const std::string& ID) {
    auto package = filePathForID(ID, DocumentFileTypePackage);
    if (!package || !Files::isFolder(*package)) {
        base::log("Error: there is no document %s to export", ID.c_str());
        return std::nullopt;
    }
    auto names = Files::contentsOfFolder(*package);
    if (!names) return std::nullopt;
    const bool withAudio = MainObject::sharedMainObject().exportAudio();
    auto wrapper = base::FileWrapper::directory();
    for (const auto& name : *names) {
        // The creation record belongs to this installation's folder, not to the document.
        if (name == Files::creationRecordName) continue;
        if (name == kAudioFolder && !withAudio) continue;
        auto entry = base::FileWrapper::fromPath(Files::join(*package, name));
        if (!entry || !wrapper->addFileWrapper(name, entry)) return std::nullopt;
    }
    auto serialized = wrapper->serializedRepresentation();
    if (!serialized) return std::nullopt;
    return base::Gzip::compress(*serialized);
}

bool SMDocument::exportToDiskDocumentWithID(const std::string& ID, bool force) {
    auto target = filePathForID(ID, DocumentFileTypeExchange);
    if (!target || (!force && Files::exists(*target))) return false;
    auto bytes = exportToNSDataDocumentWithID(ID);
    return bytes && Files::writeAtomically(*target, *bytes);
}

bool SMDocument::importFromPath(const std::string& path) { return importFromPathGivingID(path).has_value(); }

std::optional<std::string> SMDocument::importFromPathGivingID(const std::string& path) {
    std::shared_ptr<base::FileWrapper> wrapper;
    {
        auto bytes = Files::readFile(path, kMaxExchangeFileSize);
        if (!bytes) return std::nullopt;
        // A stream that will not inflate is tried as an uncompressed wrapper, which then has to parse on its own.
        auto inflated = base::Gzip::decompress(*bytes, kMaxInflatedSize, base::Gzip::Uncompressed::PassThrough);
        if (inflated) bytes.reset();
        wrapper = base::FileWrapper::fromSerializedRepresentation(inflated ? *inflated : *bytes);
    }
    if (!wrapper || !wrapper->isDirectory()) {
        base::log("Error importing file: %s is not an exchange file", path.c_str());
        return std::nullopt;
    }
    auto ID = incomingID(path);
    if (!ID) return std::nullopt;
    PartialPackage::removeAbandoned();
    auto package = PartialPackage::reserve();
    if (!package || !wrapper->writeNewFolder(package->path()) || !package->place(*ID, true)) {
        base::log("Error importing file: %s could not be taken in as %s", path.c_str(), ID->c_str());
        return std::nullopt;
    }
    return ID;
}

std::optional<std::vector<std::string>> SMDocument::importableFiles() {
    auto names = Files::contentsOfFolder(documentsDirectory());
    if (!names) {
        base::log("Error reading contents of documents directory: %s", documentsDirectory().c_str());
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const auto& name : *names) {
        const std::string path = Files::join(documentsDirectory(), name);
        if (lowercase(Files::pathExtension(name)) == "smdz" && !Files::isFolder(path)) paths.push_back(path);
    }
    return paths;
}

std::optional<std::string> SMDocument::download(const std::string& location) {
    // Extensions are taken without regard to case, as the import list takes them.
    const std::string extension = lowercase(Files::pathExtension(location));
    if (extension == "smdz") {
        auto ID = importFromPathGivingID(location);
        if (!ID) return std::nullopt;
        // The document is in by now; a leftover incoming file must not make a retry take it in twice.
        if (Files::exists(location) && !Files::remove(location)) {
            base::log("Error: could not remove the imported file %s", location.c_str());
        }
        return ID;
    }
    const bool isStore = extension == "smd";
    if (!isStore && extension != "smp") return std::nullopt;
    if (!isStore && !Files::isFolder(location)) return std::nullopt;
    auto ID = incomingID(location);
    if (!ID) return std::nullopt;
    // The incoming store or package is copied in under a hidden name and checked there; it is removed from where
    // it came only once the document is in, so a store that does not open is refused and stays where it was.
    PartialPackage::removeAbandoned();
    auto package = PartialPackage::reserve();
    if (!package) return std::nullopt;
    const bool copied = isStore ? Files::createFolder(package->path()) &&
                                      Files::copy(location, Files::join(package->path(), "data.smd"))
                                : Files::copy(location, package->path());
    if (!copied || !package->place(*ID, true)) return std::nullopt;
    if (!Files::remove(location)) base::log("Error: could not remove the taken-in %s", location.c_str());
    return ID;
}

}  // namespace skemo
