#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gfx {
class Image;
}

namespace skemo {

// The files of a document package, as filePathForID builds their paths.
enum DocumentFileType : int {
    DocumentFileTypePackage = 1,     // documents folder / ".data" / ID.smp
    DocumentFileTypeExchange = 2,    // documents folder / ID.smdz, outside the package
    DocumentFileTypeStore = 3,       // package / "data.smd"
    DocumentFileTypeThumbnail = 4,   // package / "icon.png"
    DocumentFileTypeBackground = 5,  // package / "background.png"
};

// What saveFileToPackageWithID writes: a picture (stored as PNG), raw bytes, or the path of a store to copy in.
using PackageFileData = std::variant<std::shared_ptr<gfx::Image>, base::Data, std::string>;

// One document. Every document lives in a package folder of its own in the documents folder's ".data" folder;
// the class operations below are the collection of documents on disk and need no open document.
class SMDocument : public base::Object {
public:
    explicit SMDocument(std::string ID);
    std::string className() const override { return "SMDocument"; }

    const std::string& ID() const { return _ID; }
    void setID(std::string ID) { _ID = std::move(ID); }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // The one open document, held by the editor; tools and tests set it themselves.
    static std::shared_ptr<SMDocument> currentDocument();
    static void setCurrentDocument(std::shared_ptr<SMDocument> document);

    // Detaches the store and deletes its file; the package and its other files stay.
    virtual bool deleteStore();

    // ---- Paths and packages
    // Whether a name can be a document ID: not empty, not "." or "..", no "/" or NUL, and short enough that the
    // package and exchange file names fit the file system. IDs from outside (file names of incoming files) are
    // checked with this before they become paths.
    static bool isValidID(const std::string& ID);
    static std::string documentsDirectory();
    static std::optional<std::string> filePathForID(const std::string& ID, int fileType);
    static std::optional<std::string> getIDFromFilepath(const std::string& path);
    static bool createFilePackageForID(const std::string& ID);
    static bool saveFileToPackageWithID(const std::string& ID, int fileType, const PackageFileData& data);

    // ---- The collection
    // One dictionary per package, {"date": creation date, "tag": leading integer of the name, "ID": the ID},
    // sorted by date.
    static base::Array listByDateAscending(bool ascending);
    static std::optional<std::vector<std::string>> existingIDs();
    static bool doesIDExists(const std::string& ID);
    static std::optional<std::string> generateID();
    static std::optional<std::string> filepathForCopyOfFilepath(const std::string& path);
    std::optional<std::string> duplicate() const;
    static bool renameDocumentWithID(const std::string& oldID, const std::string& newID);
    static bool deleteDocumentWithID(const std::string& ID);
    static std::optional<base::Date> dateForID(const std::string& ID);
    static std::optional<base::Date> dateForTag(int tag);
    std::optional<base::Date> date() const { return dateForID(_ID); }

    // ---- Exchange files and incoming files
    // The exchange file of a package: gzip of the serialized file wrapper of its entries (the "audio" folder only
    // while MainObject's exportAudio is on). Nothing when the document has no package.
    static std::optional<base::Data> exportToNSDataDocumentWithID(const std::string& ID);
    // Writes the exchange file into the documents folder; without force an existing file is left alone (false).
    static bool exportToDiskDocumentWithID(const std::string& ID, bool force);
    // Takes an exchange file (gzip, zlib or uncompressed) in as a new document, under its own name or the next
    // copy name when that is taken.
    static bool importFromPath(const std::string& path);
    static std::optional<std::string> importFromPathGivingID(const std::string& path);
    // The exchange files ("smdz" in any case) lying in the documents folder, as full paths.
    static std::optional<std::vector<std::string>> importableFiles();
    // Takes in a file handed over from outside by its extension: a store ("smd"), an exchange file ("smdz") or a
    // package ("smp"). The ID taken in, or nothing.
    static std::optional<std::string> download(const std::string& location);

    // ---- Legacy layout
    static std::string legacyStorePathForID(const std::string& ID);

private:
    std::string _ID;
    int _tag = 0;
};

}  // namespace skemo
