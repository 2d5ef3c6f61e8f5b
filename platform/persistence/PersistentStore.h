#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Value.h"

namespace store {

class EntityDescription;
class ManagedObject;
class ManagedObjectModel;
class SqliteConnection;
class SqliteStatement;

struct StoreOptions {
    // When the store was written with an older model whose layout differs only by entities and attributes that
    // the current one adds, add them (the rows read as having no value there) instead of refusing the store.
    bool upgradeAutomatically = true;
};

// One SQLite file holding the objects of a model. Each entity tree is one table named after its root entity, with
// the row number, the row's entity name, and one column per attribute and to-one relationship of any entity in
// the tree; the table "_metadata" holds the model's version and layout digest. Stores are made and opened by a
// coordinator; contexts load and save through them.
//
// An existing file is treated as coming from elsewhere: before anything writes to it, its schema must consist of
// plain tables of this layout only (no triggers, views, indexes or other tables, no column defaults or generated
// columns). A file that fails is refused and left as it was.
class PersistentStore {
public:
    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    static std::shared_ptr<PersistentStore> open(const std::string& path,
                                                 std::shared_ptr<const ManagedObjectModel> model,
                                                 const StoreOptions& options, std::string* error);
    // The metadata of the store file at the path, read without the model and without writing. An empty store (a
    // new one never saved) has none: the dictionary is empty.
    static std::optional<base::Dictionary> readMetadata(const std::string& path, std::string* error);

    const std::string& path() const { return _path; }
    const base::Dictionary& metadata() const { return _metadata; }
    bool isOpen() const { return _db != nullptr; }
    // Closes the file; loads and saves fail afterwards.
    void close();

    struct Row {
        std::int64_t row = 0;
        const EntityDescription* entity = nullptr;
        std::vector<base::Value> values;  // by the entity's attribute index
        std::vector<std::int64_t> toOne;  // by relationship index; 0 for none and for to-many relationships
    };
    // Every row of the entity tree with the given root, in row order. Rows whose entity the model lacks are
    // skipped, and values of the wrong type read as none.
    bool loadRows(const EntityDescription& root, std::vector<Row>& rows, std::string* error);

    struct Changes {
        std::vector<ManagedObject*> inserted;
        std::vector<ManagedObject*> updated;
        std::vector<ManagedObject*> deleted;
    };
    // Writes the changes in one transaction. On success `newRows` holds the row numbers of the inserted objects, in
    // their order, and the objects hold them already; on failure the file is as it was and the inserted objects
    // have no rows again.
    bool save(const Changes& changes, std::vector<std::int64_t>& newRows, std::string* error);

private:
    struct Column {
        std::string name;
        const char* type;
    };
    struct Table {
        const EntityDescription* root = nullptr;
        std::vector<Column> columns;  // without the row number and entity name
        std::map<std::string, std::size_t, std::less<>> columnIndexes;
        // Per entity of the tree: the column of each attribute and of each relationship (-1 for to-many ones).
        struct EntityColumns {
            std::vector<int> attributes;
            std::vector<int> relationships;
        };
        std::unordered_map<const EntityDescription*, EntityColumns> entityColumns;
        std::unique_ptr<SqliteStatement> insert, update, remove;
    };

    PersistentStore(std::string path, std::shared_ptr<const ManagedObjectModel> model);
    void buildLayout();
    bool checkSchema(std::map<std::string, std::vector<std::string>>& existing, std::string* error);
    bool createOrUpgrade(const std::map<std::string, std::vector<std::string>>& existing, bool upgrade,
                         std::string* error);
    // The tables and metadata the store lacks, written inside the caller's transaction.
    bool writeSchema(const std::map<std::string, std::vector<std::string>>& existing, std::string* error);
    // For a new store not written yet: takes the schema another connection to the file has written since, if any.
    bool adoptSchemaMadeElsewhere(std::string* error);
    bool readMetadataTable(std::string* error);
    bool writeMetadata(std::string* error);
    // Makes the archives that the changes' archived values lack, on several threads for a large save; false, with
    // the first value that cannot be archived named, when one cannot be.
    bool archiveChanges(const Changes& changes, std::string* error);
    bool bindRow(SqliteStatement& statement, const Table& table, const ManagedObject& object, std::string* error);
    bool prepareStatements(Table& table, std::string* error);
    Table* tableFor(const EntityDescription& root);

    std::string _path;
    std::shared_ptr<const ManagedObjectModel> _model;
    std::unique_ptr<SqliteConnection> _db;
    base::Dictionary _metadata;
    std::vector<Table> _tables;
    // A new store whose tables and metadata are not written yet; its first save writes them.
    bool _schemaPending = false;
};

}  // namespace store
