/*
 * Opens one document's store, loads its contents into the editor and writes the drawing defaults
 * back into it. Opening settles the path, takes the write lock, migrates the file and only then
 * attaches it to the context, so each step relies on the one before. Loading copies the canvas
 * settings from the properties record into the shared MainObject, then passes the fetched items
 * and connections to the renderer. Saving the defaults goes the other way, from MainObject into
 * the record, and reaches the disk only with a later commit. Fetch failures are logged and come
 * back as nullopt, which is distinct from an empty result.
 */
#include "model/document/SMDocument.h"

#include <mutex>

#include "controls/progress/ZNProgressReport.h"
#include "model/ColorObject.h"
#include "model/ItemKeys.h"
#include "model/MainObject.h"
#include "model/ModelArchiving.h"
#include "model/ZNBackground.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNStyle.h"
#include "model/document/DocumentLock.h"
#include "model/document/DocumentModelVersions.h"
#include "model/document/SMDocumentProperties.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UndoManager.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/graphics/Image.h"
#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/PersistentStoreCoordinator.h"

namespace skemo {

namespace {

// The static is made on first use, so the hook can be replaced at any point of start-up. It is
// returned by reference because setStoreMigrator assigns through it.
SMDocument::StoreMigrator& migrator() {
    // Stores of older versions are brought up to date before they open, unless a test puts its own hook here.
    static SMDocument::StoreMigrator hook = migrateDocumentStore;
    return hook;
}

// The kind code of connections; the document loads them after every other item.
constexpr std::uint32_t kConnectionShapeType = 11;
// Has to agree with kConnectionShapeType: dorender leaves connections out by the kind code and
// fetches them by this entity name. If the two drifted apart, an object could be loaded twice or
// not at all.
constexpr const char* kConnectionEntity = "ZNShapeConnectionModel";
// Written into the user info by saveUserInfo; loadUserInfo does not look at it.
constexpr const char* kDocumentVersion = "2.1";

}  // namespace

SMDocument::SMDocument(std::string ID) : _ID(std::move(ID)) {}

// The _lock member is destroyed only after this body has run, which is what keeps the lock held
// while the store closes.
SMDocument::~SMDocument() {
    // The store closes (a new one writes its tables then) while the right to write it is still held.
    setPersistentStoreCoordinator(nullptr);
}

std::shared_ptr<SMDocument> SMDocument::currentDocument() {
    return std::dynamic_pointer_cast<SMDocument>(ItemDocument::current());
}

void SMDocument::setCurrentDocument(std::shared_ptr<SMDocument> document) {
    ItemDocument::setCurrent(std::move(document));
}

// One hook serves both openStore and storeOpensAtPath; an empty function makes both of them skip
// migration.
void SMDocument::setStoreMigrator(StoreMigrator hook) { migrator() = std::move(hook); }

std::shared_ptr<SMDocument> SMDocument::documentWithID(const std::string& ID) {
    auto document = std::make_shared<SMDocument>(ID);
    if (!document->openStore(ID)) return nullptr;
    return document;
}

// The decimal text of the tag is the ID, so tag 12 opens document "12". Documents opened through
// documentWithID alone keep tag 0.
std::shared_ptr<SMDocument> SMDocument::documentWithTag(int tag) {
    auto document = documentWithID(std::to_string(tag));
    if (document) document->setTag(tag);
    return document;
}

bool SMDocument::openStore(const std::string& ID) {
    // The saved drawing defaults hold colours and styles, which the store reads back through their archives.
    registerModelValueClasses();
    enableAutoCommit();
    setUndoManager(std::make_shared<base::UndoManager>());

    // A store still lying at the legacy path is opened where it is, and no package is made for it.
    // The package path is taken when that file is missing or the ID is not valid.
    std::string storePath = legacyStorePathForID(ID);
    if (!isValidID(ID) || !base::Files::exists(storePath)) {
        if (!createFilePackageForID(ID)) return false;
        // The dereference counts on filePathForID giving a path for an ID whose package has just
        // been made.
        storePath = *filePathForID(ID, DocumentFileTypeStore);
    }
    // Nothing is read before the right to write is held: the items read now decide the IDs handed out until the
    // next save.
    std::string error;
    // The lock is on the folder that holds the store, so the path must be final by now. Keeping it
    // in a member ties it to the life of the document, and an early return below drops it with the
    // document.
    _lock = DocumentLock::acquire(base::Files::deletingLastPathComponent(storePath), &error);
    if (!_lock) {
        base::log("Error: %s", error.c_str());
        return false;
    }
    auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(managedObjectModel());
    ZNProgressReport::notifyWithProgress(0.05f);

    // A new document has no file yet, so there is nothing to migrate. The hook works on the file
    // itself and therefore runs before the coordinator opens it.
    if (base::Files::exists(storePath) && migrator() && !migrator()(storePath)) {
        base::log("Unsuccessful migration of file: %s", storePath.c_str());
        return false;
    }
    ZNProgressReport::notifyWithProgress(0.2f);
    if (!coordinator->addPersistentStore(storePath, {}, &error)) {
        base::log("Error: %s", error.c_str());
        return false;
    }
    // Reached only once the store has opened, so after a failed open hasStore() is still false and
    // _url is still empty.
    setPersistentStoreCoordinator(coordinator);
    _url = storePath;
    ZNProgressReport::notifyWithProgress(0.23f);

    // A migration may leave its previous store beside the new one.
    const std::string leftover = base::Files::deletingPathExtension(storePath) + "~.smd";
    // For "data.smd" this is "data~.smd". It is removed only after the new store has opened; a
    // failed open returns earlier and leaves the previous one on disk.
    if (base::Files::exists(leftover)) base::Files::remove(leftover);

    auto existing = selectModelsWithTypeName(SMDocumentProperties::entityName);
    if (!existing || existing->empty()) {
        // Making the record must not become an undo step, or undoing would take the properties
        // away from a new document.
        base::UndoRegistrationOff off(undoManager().get());
        auto record = std::dynamic_pointer_cast<SMDocumentProperties>(
            insertNewObjectForEntityForName(SMDocumentProperties::entityName));
        if (record) {
            record->setCanvasPosition({0, 0});
            if (auto background = MainObject::sharedMainObject().canvasBackground()) record->setBackground(*background);
        }
    }
    ZNProgressReport::notifyWithProgress(0.25f);
    return true;
}

// Migration works on the file in place, so the store at the path may have changed even when the
// answer is false.
bool SMDocument::storeOpensAtPath(const std::string& path) {
    registerModelValueClasses();
    if (migrator() && !migrator()(path)) {
        base::log("Unsuccessful migration of file: %s", path.c_str());
        return false;
    }
    auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(managedObjectModel());
    std::string error;
    if (!coordinator->addPersistentStore(path, {}, &error)) {
        base::log("Error: %s", error.c_str());
        return false;
    }
    // Loading every entity tree reads every row, links the relationships and wakes every object, as opening the
    // document and rendering it will.
    SMDocument probe("");
    // The probe exists only to run fetches: it has no lock and no path, and its destructor
    // detaches the store again.
    probe.setPersistentStoreCoordinator(coordinator);
    for (const auto& entity : managedObjectModel()->entities()) {
        // Only root entities are asked for, since a fetch covers the entities below them too. An
        // entity without rows gives an empty list and passes; only a failed fetch gives nullopt
        // and fails the check.
        if (entity->parent() == nullptr && !probe.selectModelsWithTypeName(entity->name())) return false;
    }
    return true;
}

// A coordinator alone is not enough: after deleteStore it is still attached but holds no stores.
bool SMDocument::hasStore() const {
    return persistentStoreCoordinator() && !persistentStoreCoordinator()->persistentStores().empty();
}

// The first record counts if there are several. A record made here starts with a white background,
// unlike the one from openStore, which takes MainObject's canvas background. The result is null
// when the store cannot make a record, so callers check it.
std::shared_ptr<SMDocumentProperties> SMDocument::properties() {
    auto records = selectModelsWithTypeName(SMDocumentProperties::entityName);
    if (records && !records->empty()) return std::dynamic_pointer_cast<SMDocumentProperties>(records->front());
    base::UndoRegistrationOff off(undoManager().get());
    auto record = std::dynamic_pointer_cast<SMDocumentProperties>(
        insertNewObjectForEntityForName(SMDocumentProperties::entityName));
    if (record) {
        record->setBackgroundColor(gfx::Color::white());
        record->setValueForKey("", "backgroundImageName");
    }
    return record;
}

std::shared_ptr<ZNShapeModelObject> SMDocument::createModelObjectOfType(std::string_view className) {
    SKEMO_ASSERT_OWNING_THREAD(ItemDocument::thread);
    return std::dynamic_pointer_cast<ZNShapeModelObject>(insertNewObjectForEntityForName(std::string(className)));
}

std::optional<std::vector<std::shared_ptr<store::ManagedObject>>> SMDocument::selectModelsWithTypeName(
    const std::string& entityName) {
    store::FetchRequest request;
    request.entityName = entityName;
    // Only this entity is fetched in stacking order. Other results come in no order set here, and
    // dorender leaves the drawing order to correctZOrder.
    if (entityName == "Shape") request.sortDescriptors.push_back({ItemKey::zPosition, true});
    std::string error;
    auto result = executeFetchRequest(request, &error);
    if (!result) base::log("Error: %s", error.c_str());
    return result;
}

std::optional<std::vector<std::shared_ptr<store::ManagedObject>>> SMDocument::selectModelObjectsExceptWithShapeType(
    std::uint32_t shapeType) {
    std::string error;
    base::Dictionary variables;
    // The variable carries the same name as the attribute it is compared with, as the template in
    // buildModel expects. With 11 the result is every item except connections.
    variables.emplace(ItemKey::shapeType, static_cast<std::int64_t>(shapeType));
    auto request = managedObjectModel()->fetchRequestFromTemplate("NotWithShapeType", variables, &error);
    if (!request) {
        base::log("Error: %s", error.c_str());
        return std::nullopt;
    }
    auto result = executeFetchRequest(*request, &error);
    if (!result) base::log("Error: %s", error.c_str());
    return result;
}

// Without a store the answer is false and nothing is logged, so a document whose store was deleted
// cannot be committed.
bool SMDocument::commit() {
    SKEMO_ASSERT_OWNING_THREAD(ItemDocument::thread);
    if (!hasStore()) return false;
    std::string error;
    if (!save(&error)) {
        base::log("Error: could not save %s: %s", _ID.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool SMDocument::deleteStore() {
    if (hasStore()) {
        auto coordinator = persistentStoreCoordinator();
        auto stores = coordinator->persistentStores();
        // The stores are detached before the file is removed, so that nothing writes to it
        // afterwards.
        for (const auto& s : stores) coordinator->removePersistentStore(s);
    }
    // An opened document deletes the file it really opened, which may be at the legacy path. A
    // bare document has no _url and falls back to the store in its package, so it need not be
    // opened first.
    const std::string path = !_url.empty() ? _url : filePathForID(_ID, DocumentFileTypeStore).value_or("");
    if (path.empty() || !base::Files::exists(path)) return false;
    return base::Files::remove(path);
}

void SMDocument::render() {
    // The load runs on the thread that calls it (the editor's load queue), which holds the open document and its
    // items until it returns; the main thread keeps away meanwhile and takes them back at the load's completion.
    base::ThreadOwner::Handover load(ItemDocument::thread);
    if (_renderer == nullptr) return;
    SMDocument* held = _renderer->document();
    if (held == nullptr || !held->hasStore()) return;
    dorender();
    // When no item was handed over, the drawing defaults in MainObject stay as they are.
    if (_renderer->shapeCount() > 0) loadUserInfo();
}

void SMDocument::dorender() {
    SKEMO_ASSERT_OWNING_THREAD(ItemDocument::thread);
    if (_renderer == nullptr) return;
    // Covers the whole load: the values set on stored objects below must not turn into undo steps.
    base::UndoRegistrationOff off(undoManager().get());
    MainObject& state = MainObject::sharedMainObject();

    if (auto record = properties()) {
        state.setCanvasScale(record->canvasScale());
        state.setCanvasPosition(record->canvasPosition());
        if (auto size = record->canvasSizeAsString()) state.setCanvasSize(geom::sizeFromString(*size));
        state.setCanvasAutoSizeOn(record->canvasAutosizeOn());
        // Scale and position are written a second time after the size and autosize, so the
        // recorded values stand whatever those setters do to them.
        state.setCanvasScale(record->canvasScale());
        state.setCanvasPosition(record->canvasPosition());

        auto background = record->background();
        const auto picturePath = filePathForID(_ID, DocumentFileTypeBackground);
        // The picture file is used only when bundledWithID is 0. A file that cannot be decoded
        // leaves the background as the record gave it.
        if (background->bundledWithID() == 0 && picturePath && base::Files::exists(*picturePath)) {
            if (auto picture = gfx::Image::fromFile(*picturePath)) background->setImage(picture);
        }
        state.setCanvasBackground(background);
    }

    // A failed fetch counts as an empty list, so the rest of the document still loads.
    auto items = selectModelObjectsExceptWithShapeType(kConnectionShapeType)
                     .value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    auto connections =
        selectModelsWithTypeName(kConnectionEntity).value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    // Zero for an empty document, but then hand never runs and nothing is divided by it.
    const double total = static_cast<double>(items.size() + connections.size());
    std::size_t loaded = 0;

    // The store makes the objects of the item entities only through the item class table, so every object here is
    // an item, and every one of the connection entity a connection; the editor gets them as such.
    auto hand = [&](const std::shared_ptr<store::ManagedObject>& object, bool isConnection) {
        object->awakeFromFetch();
        if (isConnection) {
            if (auto connection = std::dynamic_pointer_cast<ZNShapeConnectionModel>(object)) {
                _renderer->addConnection(connection);
            }
        } else if (auto item = std::dynamic_pointer_cast<ZNShapeModelObject>(object)) {
            _renderer->addShape(item);
        }
        // A stored seqn other than 0 becomes the ID, so 7 gives ID 7, while 0 gets a fresh one
        // from the renderer. This happens after the object was handed over, so addShape and
        // addConnection cannot rely on the ID.
        const std::int64_t seqn = object->valueForKey(ItemKey::seqn).integerValue();
        object->setValueForKey(seqn != 0 ? seqn : static_cast<std::int64_t>(_renderer->newItemID()), ItemKey::ID);
        ++loaded;
        // Carries on from the 0.25 that openStore ended with. With three items and one connection
        // the reports are 0.4375, 0.625, 0.8125 and 1.0.
        ZNProgressReport::notifyWithProgress(static_cast<float>(0.25 + 0.75 * static_cast<double>(loaded) / total));
    };
    // Items go first because a connection needs the items it joins to be in the editor already.
    for (const auto& item : items) hand(item, false);
    for (const auto& connection : connections) hand(connection, true);
    _renderer->correctZOrder();
}

void SMDocument::saveUserInfo() {
    SKEMO_ASSERT_OWNING_THREAD(ItemDocument::thread);
    MainObject& state = MainObject::sharedMainObject();
    base::Dictionary info;
    // A colour that archives to nil gets no key at all, and loadUserInfo then reads nil for it.
    auto putColor = [&](const char* key, const gfx::Color& color) {
        base::Value value = ColorObject::value(color);
        if (!value.isNil()) info.emplace(key, std::move(value));
    };
    info.emplace("version", kDocumentVersion);
    putColor("strokeColor", state.strokeColor());
    info.emplace("lineWidth", state.lineWidth());
    info.emplace("dashStyle", static_cast<std::int64_t>(state.dashStyle()));
    putColor("fillColor", state.fillColor());
    if (auto font = state.fontName()) info.emplace("fontName", *font);
    info.emplace("fontSize", state.fontSize());
    putColor("textColor", state.textColor());
    info.emplace("textAlignment", static_cast<std::int64_t>(state.textAlignment()));
    info.emplace("connectionStyle", static_cast<std::int64_t>(state.connectionStyle()));
    info.emplace("headArrowStyle", static_cast<std::int64_t>(state.headArrowStyle()));
    info.emplace("tailArrowStyle", static_cast<std::int64_t>(state.tailArrowStyle()));
    info.emplace("filletRadius", state.filletRadius());
    if (auto style = state.style()) info.emplace("style", style->dictionaryRepresentation());
    // Marks the dictionary as complete. loadUserInfo tests only that the key is there, not its
    // value, so without it the saved defaults are ignored.
    info.emplace("hasUserDefaults", true);
    if (auto record = properties()) record->setUserInfo(info);
}

void SMDocument::loadUserInfo() {
    SKEMO_ASSERT_OWNING_THREAD(ItemDocument::thread);
    auto record = properties();
    if (!record) return;
    const base::Dictionary info = record->userInfo();
    if (info.find("hasUserDefaults") == info.end()) return;
    // Returns references into info, which lives until the method ends. A missing key gives nil, so
    // the setters below run regardless and replace the current setting instead of keeping it.
    auto get = [&](const char* key) -> const base::Value& {
        auto it = info.find(key);
        return it != info.end() ? it->second : base::Value::nil();
    };
    MainObject& state = MainObject::sharedMainObject();
    state.setLineWidth(get("lineWidth").floatValue());
    state.setStrokeColor(ColorObject::color(get("strokeColor")));
    state.setDashStyle(static_cast<std::uint32_t>(get("dashStyle").integerValue()));
    state.setFillColor(ColorObject::color(get("fillColor")));
    // Null when the name was left out or is not a string; MainObject then has no font name set.
    const std::string* font = get("fontName").asString();
    state.setFontName(font ? std::optional<std::string>(*font) : std::nullopt);
    state.setFontSize(get("fontSize").floatValue());
    state.setTextColor(ColorObject::color(get("textColor")));
    state.setTextAlignment(static_cast<std::int32_t>(get("textAlignment").integerValue()));
    state.setConnectionStyle(static_cast<std::uint32_t>(get("connectionStyle").integerValue()));
    state.setHeadArrowStyle(static_cast<std::uint32_t>(get("headArrowStyle").integerValue()));
    state.setTailArrowStyle(static_cast<std::uint32_t>(get("tailArrowStyle").integerValue()));
    state.setFilletRadius(get("filletRadius").floatValue());
    // A new style object is made on every load, even when saveUserInfo had no style to store.
    state.setStyle(std::make_shared<ZNStyle>(get("style").asDictionary()));
    if (_renderer) _renderer->hideBezel();
}

}  // namespace skemo
