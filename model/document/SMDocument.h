#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/ItemDocument.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/persistence/ManagedObjectContext.h"

namespace gfx {
class Image;
}

namespace base {
class UndoManager;
}

namespace store {
class ManagedObject;
class ManagedObjectModel;
class PersistentStore;
}  // namespace store

namespace skemo {

class DocumentLock;
class SMDocument;
class SMDocumentProperties;
class ZNShapeConnectionModel;
class ZNShapeModelObject;

// The editor as the document sees it while loading: the document hands it every stored item, then every
// connection, as the items they are, and asks it for fresh IDs and for the drawing order.
class SMDocumentRendererDelegate {
public:
    virtual ~SMDocumentRendererDelegate() = default;
    virtual void addShape(const std::shared_ptr<ZNShapeModelObject>& item) = 0;
    virtual void addConnection(const std::shared_ptr<ZNShapeConnectionModel>& connection) = 0;
    virtual std::size_t shapeCount() const = 0;
    virtual std::uint32_t newItemID() = 0;
    virtual void correctZOrder() {}
    virtual void hideBezel() {}
    virtual SMDocument* document() const = 0;
};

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

// One document: a context over the store of one package, with the document's ID, its properties record and its
// undo manager. Every document lives in a package folder of its own in the documents folder's ".data" folder; the
// class operations further down are the collection of documents on disk and need no open document. It is also
// the document its items see (ItemDocument): the open one is the one in ItemDocument's registry.
class SMDocument : public store::ManagedObjectContext, public ItemDocument {
public:
    // A bare document of that ID with no store, for the collection's operations on one package.
    explicit SMDocument(std::string ID);
    ~SMDocument() override;
    std::string className() const override { return "SMDocument"; }

    // Opens the store of the ID, migrating it first when it is of an older version, or creates the package with
    // an empty store and a properties record. Reports progress 0.05, 0.2, 0.23 and 0.25 on the way. Null when
    // the package cannot be made, the migration fails or the store cannot be opened (each logged). The document
    // holds the right to write its package while it lives; one that another process has open is waited for a
    // short while (DocumentLock::waitSeconds) and then refused.
    static std::shared_ptr<SMDocument> documentWithID(const std::string& ID);
    static std::shared_ptr<SMDocument> documentWithTag(int tag);

    // The model every document store is made with.
    static std::shared_ptr<const store::ManagedObjectModel> managedObjectModel();
    // Older stores are brought to the current model by this, when set; it answers whether the store at the path
    // is now current. Without it, stores are taken as they are (the store's own light upgrade still applies).
    using StoreMigrator = std::function<bool(const std::string& storePath)>;
    static void setStoreMigrator(StoreMigrator migrator);

    const std::string& url() const { return _url; }
    bool hasStore() const;

    // The store's properties record, made (with undo registration off) when there is none.
    std::shared_ptr<SMDocumentProperties> properties();

    // The undo manager of the context, which every item change registers with.
    std::shared_ptr<base::UndoManager> undoManager() const override { return ManagedObjectContext::undoManager(); }

    // Items. A new item of the entity named after its class, inserted into the store; null when the store cannot
    // make one or the entity is not an item.
    std::shared_ptr<ZNShapeModelObject> createModelObjectOfType(std::string_view className) override;
    std::optional<std::vector<std::shared_ptr<store::ManagedObject>>> selectModelsWithTypeName(
        const std::string& entityName);
    std::optional<std::vector<std::shared_ptr<store::ManagedObject>>> selectModelObjectsExceptWithShapeType(
        std::uint32_t shapeType);

    // Deleting with undo: a connection alone; an item with its live connections first; a group with its members.
    // The whole deletion is one undo step named "deleteItems" whose undo brings every one of them back.
    void deleteItems(const std::vector<std::shared_ptr<ZNShapeModelObject>>& items) override;
    void deleteItem(const std::shared_ptr<ZNShapeModelObject>& item);

    // Saves the store. Unlike a save that is ignored, a failure is logged and answered, so that the editor does
    // not record a clean exit after a failed save.
    bool commit() override;
    void disableAutoCommit() { _autoCommit = false; }
    void enableAutoCommit() { _autoCommit = true; }
    bool autoCommit() const override { return _autoCommit; }

    // Loading into the editor. render() restores the canvas settings into MainObject, hands every item to the
    // renderer and then the saved drawing defaults. It runs on the thread that calls it (the editor's load queue)
    // and borrows the open document and its items for its length (ItemDocument::thread): the main thread must keep
    // away from them until the load's completion comes back on the main queue. dorender() is its middle part, on
    // the thread that holds the document.
    void setRenderer(SMDocumentRendererDelegate* renderer) { _renderer = renderer; }
    SMDocumentRendererDelegate* renderer() const { return _renderer; }
    void render();
    void dorender();
    void saveUserInfo();
    void loadUserInfo();

    const std::string& ID() const { return _ID; }
    void setID(std::string ID) { _ID = std::move(ID); }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // The one open document, held by the editor; tools and tests set it themselves. It is kept in ItemDocument's
    // registry, where its items find it: null here when none is open or the open one is not an SMDocument.
    static std::shared_ptr<SMDocument> currentDocument();
    static void setCurrentDocument(std::shared_ptr<SMDocument> document);

    // Detaches the store and deletes its file; the package and its other files stay.
    bool deleteStore();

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
    // Whether the store at the path opens as a document store: an older one is migrated there first, its schema
    // must be ours and every object must load. Incoming documents are checked so before they are taken in.
    static bool storeOpensAtPath(const std::string& path);
    // The exchange files ("smdz" in any case) lying in the documents folder, as full paths.
    static std::optional<std::vector<std::string>> importableFiles();
    // Takes in a file handed over from outside by its extension: a store ("smd"), an exchange file ("smdz") or a
    // package ("smp"). The ID taken in, or nothing.
    static std::optional<std::string> download(const std::string& location);

    // ---- Templates
    // Installs the template documents of the resource folder "2.1" (a store and a same-named thumbnail each),
    // leaving files that are already there alone, and records in the user defaults that it has done so.
    static void installTemplates();
    // Whether start-up still has to install them.
    static bool templatesNeedInstalling();

    // ---- Legacy layout
    // Move the files of the version 1.0 layout (numbered stores at the top of the documents folder) and of the
    // version 2.0 layout ("data_files", "icons", "backgrounds") into packages. Run at every start; they do
    // nothing once the old files are gone. What cannot be moved stays where it is, and an old folder is removed
    // only when nothing is left in it. A version 1.0 store kept the document's picture inside itself; it becomes
    // the package's thumbnail.
    static void migrateDataFilesFrom10();
    static void migrateDataFilesFrom20();
    static std::string legacyStorePathForID(const std::string& ID);

private:
    bool openStore(const std::string& ID);
    void deleteConnection(const std::shared_ptr<ZNShapeModelObject>& connection);
    void insertShape(const std::shared_ptr<ZNShapeModelObject>& item);
    void insertConnection(const std::shared_ptr<ZNShapeModelObject>& connection, const base::Dictionary& properties);
    void registerRedelete(const std::shared_ptr<ZNShapeModelObject>& item);
    void registerItemUndo(const std::shared_ptr<ZNShapeModelObject>& item,
                          std::function<void(SMDocument&, const std::shared_ptr<ZNShapeModelObject>&)> call);

    std::string _ID;
    int _tag = 0;
    std::string _url;
    bool _autoCommit = true;
    SMDocumentRendererDelegate* _renderer = nullptr;
    std::shared_ptr<DocumentLock> _lock;
};

}  // namespace skemo
