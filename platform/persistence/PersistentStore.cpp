#include "platform/persistence/PersistentStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/Failure.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/SqliteConnection.h"

namespace store {

namespace {

constexpr const char* kMetadataTable = "_metadata";
constexpr const char* kRowColumn = "_pk";
constexpr const char* kEntityColumn = "_entity";

const char* columnType(AttributeType type) {
    switch (type) {
        case AttributeType::Int32:
        case AttributeType::UInt32:
        case AttributeType::Bool:
            return "INTEGER";
        case AttributeType::Float:
            return "REAL";
        case AttributeType::String:
            return "TEXT";
        case AttributeType::Binary:
        case AttributeType::Archived:
            return "BLOB";
    }
    return "BLOB";
}

// The statement that makes a table with these columns, written exactly as SQLite keeps it after it was created
// with the first of them and the rest were added one by one. The schema check compares a file's tables with it.
std::string createTableSQL(std::string_view table, const std::vector<std::pair<std::string, std::string>>& columns) {
    std::string sql = "CREATE TABLE " + SqliteConnection::quoted(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ", ";
        sql += SqliteConnection::quoted(columns[i].first) + " " + columns[i].second;
    }
    return sql + ")";
}

std::optional<base::Value> readInteger(const SqliteStatement& s, int column, std::int64_t low, std::int64_t high) {
    if (s.columnType(column) != SqliteStatement::ColumnType::Integer) return std::nullopt;
    const std::int64_t v = s.columnInteger(column);
    if (v < low || v > high) return std::nullopt;
    return base::Value(v);
}

// A stored value as the attribute holds it in memory; a value of another kind (a file from elsewhere may hold
// anything in any column) reads as none.
base::Value readValue(const SqliteStatement& s, int column, AttributeType type) {
    using CT = SqliteStatement::ColumnType;
    const CT stored = s.columnType(column);
    switch (type) {
        case AttributeType::Int32:
            return readInteger(s, column, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max())
                .value_or(base::Value());
        case AttributeType::UInt32:
            return readInteger(s, column, 0, std::numeric_limits<std::uint32_t>::max()).value_or(base::Value());
        case AttributeType::Float:
            if (stored == CT::Real || stored == CT::Integer) {
                const double d = s.columnReal(column);
                if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return {};
                return base::Value(static_cast<float>(d));
            }
            return {};
        case AttributeType::Bool:
            if (stored == CT::Integer) return base::Value(s.columnInteger(column) != 0);
            return {};
        case AttributeType::String:
            if (stored == CT::Text) return base::Value(s.columnText(column));
            return {};
        case AttributeType::Binary:
            if (stored == CT::Blob) return base::Value(s.columnBlob(column));
            return {};
        case AttributeType::Archived:
            // Kept as the archive; the object decodes it, with the attribute's allowed classes, when it is read.
            if (stored == CT::Blob) return base::Value(s.columnBlob(column));
            return {};
    }
    return {};
}

constexpr SqliteStatement::Binding InPlace = SqliteStatement::Binding::InPlace;

// False when the value cannot be bound; for an archived value, when it cannot be archived.
bool bindValue(SqliteStatement& s, int index, AttributeType type, const base::Value& value) {
    if (value.isNil()) return s.bindNull(index);
    switch (type) {
        case AttributeType::Int32:
        case AttributeType::UInt32:
            return s.bindInteger(index, value.integerValue());
        case AttributeType::Float:
            return s.bindReal(index, value.doubleValue());
        case AttributeType::Bool:
            return s.bindInteger(index, value.boolValue() ? 1 : 0);
        // The object holds its values unchanged while it is saved, so SQLite reads them where they are.
        case AttributeType::String:
            if (const std::string* text = value.asString()) return s.bindText(index, *text, InPlace);
            return s.bindNull(index);
        case AttributeType::Binary:
            if (const base::Data* data = value.asData()) return s.bindBlob(index, *data, InPlace);
            return s.bindNull(index);
        case AttributeType::Archived:
            return false;  // bound from the object's archive
    }
    return s.bindNull(index);
}

}  // namespace

PersistentStore::PersistentStore(std::string path, std::shared_ptr<const ManagedObjectModel> model)
    : _path(std::move(path)), _model(std::move(model)) {}

PersistentStore::~PersistentStore() { close(); }

void PersistentStore::close() {
    if (_db && _schemaPending) {
        std::string message;
        Transaction transaction(*_db);
        bool ok = transaction.begin(&message) && adoptSchemaMadeElsewhere(&message);
        if (ok && _schemaPending) ok = writeSchema({}, &message);
        if (ok) ok = transaction.commit(&message);
        if (!ok) {
            transaction.rollback();
            base::log("Could not create the store at %s: %s", _path.c_str(), message.c_str());
        }
        _schemaPending = false;
    }
    // Statements go before the connection that made them.
    for (Table& table : _tables) {
        table.insert.reset();
        table.update.reset();
        table.remove.reset();
    }
    _db.reset();
}

void PersistentStore::buildLayout() {
    for (const auto& entity : _model->entities()) {
        if (entity->parent()) continue;
        Table table;
        table.root = entity.get();
        // The whole tree, parents before children, so that every column has one place whatever entity adds it.
        std::vector<const EntityDescription*> tree{entity.get()};
        for (std::size_t i = 0; i < tree.size(); ++i) {
            for (const EntityDescription* sub : tree[i]->subentities()) tree.push_back(sub);
        }
        auto addColumn = [&](const std::string& name, const char* type) {
            if (table.columnIndexes.count(name)) return;
            table.columnIndexes.emplace(name, table.columns.size());
            table.columns.push_back({name, type});
        };
        for (const EntityDescription* e : tree) {
            for (const auto& attribute : e->attributes()) addColumn(attribute.name, columnType(attribute.type));
            for (const auto& relationship : e->relationships()) {
                if (!relationship.toMany) addColumn(relationship.name, "INTEGER");
            }
        }
        for (const EntityDescription* e : tree) {
            auto& columns = table.entityColumns[e];
            for (const auto& attribute : e->attributes())
                columns.attributes.push_back(static_cast<int>(table.columnIndexes.at(attribute.name)));
            for (const auto& relationship : e->relationships())
                columns.relationships.push_back(
                    relationship.toMany ? -1 : static_cast<int>(table.columnIndexes.at(relationship.name)));
        }
        _tables.push_back(std::move(table));
    }
}

PersistentStore::Table* PersistentStore::tableFor(const EntityDescription& root) {
    for (Table& table : _tables) {
        if (table.root == &root) return &table;
    }
    return nullptr;
}

std::shared_ptr<PersistentStore> PersistentStore::open(const std::string& path,
                                                       std::shared_ptr<const ManagedObjectModel> model,
                                                       const StoreOptions& options, std::string* error) {
    if (!model || !model->isFinished()) {
        fail(error, "The model of the store at " + path + " is not finished");
        return nullptr;
    }
    struct stat info {};
    const bool exists = lstat(path.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        fail(error, "The store at " + path + " is not a plain file");
        return nullptr;
    }

    std::shared_ptr<PersistentStore> store(new PersistentStore(path, std::move(model)));
    store->buildLayout();
    store->_db = SqliteConnection::open(path, !exists, error);
    if (!store->_db) return nullptr;

    // Nothing is written before the schema has been found to be ours.
    std::map<std::string, std::vector<std::string>> existing;
    if (exists && !store->checkSchema(existing, error)) return nullptr;

    if (existing.empty()) {
        // A new store's tables and metadata are written by the transaction of its first save, so that a new
        // document pays for one commit's syncs, not two. Until then the file is empty, which opens as a new store
        // again; a store closed before it was ever saved writes them then.
        // Pages of 16 KB hold a couple of dozen rows with their archives where the default 4 KB holds six, so a
        // large save writes a quarter of the pages and splits far fewer. Only a new file can take them; existing
        // stores keep the size they were written with.
        if (!store->_db->useRollbackJournal(error) || !store->_db->execute("PRAGMA page_size = 16384", error))
            return nullptr;
        store->_metadata[StoreMetadataVersionKey] = store->_model->versionIdentifier();
        store->_metadata[StoreMetadataLayoutKey] = store->_model->layoutDigest();
        store->_schemaPending = true;
        return store;
    }
    if (!existing.count(kMetadataTable)) {
        fail(error, "The file at " + path + " is not a Skemo store: it has no metadata");
        return nullptr;
    }
    if (!store->readMetadataTable(error)) return nullptr;
    const bool compatible = store->_model->isConfigurationCompatibleWithStoreMetadata(store->_metadata);
    bool complete = true;
    for (const Table& table : store->_tables) {
        auto it = existing.find(table.root->name());
        if (it == existing.end() || it->second.size() != table.columns.size() + 2) complete = false;
    }
    if ((!compatible || !complete) && !options.upgradeAutomatically) {
        fail(error, "The store at " + path + " was written with another model");
        return nullptr;
    }
    if (!store->_db->useRollbackJournal(error)) return nullptr;
    if ((!compatible || !complete) && !store->createOrUpgrade(existing, true, error)) return nullptr;
    return store;
}

bool PersistentStore::checkSchema(std::map<std::string, std::vector<std::string>>& existing, std::string* error) {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> expected;
    expected[kMetadataTable] = {{"key", "TEXT"}, {"value", "TEXT"}};
    for (const Table& table : _tables) {
        auto& columns = expected[table.root->name()];
        columns = {{kRowColumn, "INTEGER PRIMARY KEY"}, {kEntityColumn, "TEXT"}};
        for (const Column& column : table.columns) columns.emplace_back(column.name, column.type);
    }

    SqliteStatement schema = _db->prepare("SELECT type, name, sql FROM sqlite_master", error);
    if (!schema.isValid()) return fail(error, "The file at " + _path + " is not a store: " + _db->lastError());
    std::vector<std::pair<std::string, std::string>> tables;
    int result;
    while ((result = schema.step()) == SQLITE_ROW) {
        const std::string type = schema.columnText(0);
        const std::string name = schema.columnText(1);
        if (type != "table")
            return fail(
                error, "The store at " + _path + " has a " + type + " \"" + name + "\", which a Skemo store never has");
        if (!expected.count(name))
            return fail(error, "The store at " + _path + " has the foreign table \"" + name + "\"");
        tables.emplace_back(name, schema.columnText(2));
    }
    if (result != SQLITE_DONE) return fail(error, "The file at " + _path + " is not a store: " + _db->lastError());

    for (const auto& [name, sql] : tables) {
        const auto& wanted = expected.at(name);
        SqliteStatement info = _db->prepare("SELECT name, type FROM pragma_table_xinfo(?1)", error);
        if (!info.isValid() || !info.bindText(1, name)) return false;
        std::vector<std::pair<std::string, std::string>> present;
        while ((result = info.step()) == SQLITE_ROW) {
            std::string column = info.columnText(0);
            auto it = std::find_if(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == column; });
            if (it == wanted.end())
                return fail(error,
                            "The store at " + _path + " has the foreign column \"" + column + "\" in \"" + name + "\"");
            // The row number's declared type is all of "INTEGER PRIMARY KEY"; the check of the statement below
            // sees the rest.
            const std::string declared = it->second.substr(0, it->second.find(' '));
            if (info.columnText(1) != declared)
                return fail(error, "The column \"" + column + "\" of \"" + name + "\" in the store at " + _path +
                                       " has the wrong type");
            present.emplace_back(std::move(column), it->second);
        }
        if (result != SQLITE_DONE) return fail(error, "Could not read the store at " + _path + ": " + _db->lastError());
        if (present.size() < 2 && name != kMetadataTable)
            return fail(error, "The table \"" + name + "\" of the store at " + _path + " lacks its row columns");
        // Only the statement this program writes: no constraints, defaults, generated columns or table options.
        if (sql != createTableSQL(name, present))
            return fail(error, "The table \"" + name + "\" of the store at " + _path + " is not laid out as ours");
        std::vector<std::string> names;
        for (auto& column : present) names.push_back(column.first);
        existing.emplace(name, std::move(names));
    }
    return true;
}

bool PersistentStore::createOrUpgrade(const std::map<std::string, std::vector<std::string>>& existing, bool upgrade,
                                      std::string* error) {
    Transaction transaction(*_db);
    if (!transaction.begin(error)) return false;
    if (!writeSchema(existing, error) || !transaction.commit(error)) {
        transaction.rollback();
        return fail(error, std::string(upgrade ? "Could not upgrade the store at " : "Could not create the store at ") +
                               _path + ": " + (error ? *error : _db->lastError()));
    }
    return true;
}

bool PersistentStore::writeSchema(const std::map<std::string, std::vector<std::string>>& existing, std::string* error) {
    auto run = [&](const std::string& sql) {
        SqliteStatement statement = _db->prepare(sql, error);
        return statement.isValid() && (statement.run() || fail(error, _db->lastError()));
    };
    bool ok = true;
    if (!existing.count(kMetadataTable)) ok = run(createTableSQL(kMetadataTable, {{"key", "TEXT"}, {"value", "TEXT"}}));
    for (const Table& table : _tables) {
        if (!ok) break;
        const std::string& name = table.root->name();
        auto it = existing.find(name);
        if (it == existing.end()) {
            std::vector<std::pair<std::string, std::string>> columns{{kRowColumn, "INTEGER PRIMARY KEY"},
                                                                     {kEntityColumn, "TEXT"}};
            for (const Column& column : table.columns) columns.emplace_back(column.name, column.type);
            ok = run(createTableSQL(name, columns));
            continue;
        }
        for (const Column& column : table.columns) {
            if (std::find(it->second.begin(), it->second.end(), column.name) != it->second.end()) continue;
            ok = run("ALTER TABLE " + SqliteConnection::quoted(name) + " ADD COLUMN " +
                     SqliteConnection::quoted(column.name) + " " + column.type);
            if (!ok) break;
        }
    }
    if (!ok) return false;
    _metadata[StoreMetadataVersionKey] = _model->versionIdentifier();
    _metadata[StoreMetadataLayoutKey] = _model->layoutDigest();
    return writeMetadata(error);
}

bool PersistentStore::adoptSchemaMadeElsewhere(std::string* error) {
    if (!_schemaPending) return true;
    SqliteStatement count = _db->prepare("SELECT count(*) FROM sqlite_master", error);
    if (!count.isValid() || count.step() != SQLITE_ROW)
        return fail(error, "Could not read the store at " + _path + ": " + _db->lastError());
    if (count.columnInteger(0) == 0) return true;
    // Another connection to the same new file wrote it first. It is taken as it is only when it is ours and
    // written with this model; anything else is left for the file's next opening to judge.
    std::map<std::string, std::vector<std::string>> existing;
    if (!checkSchema(existing, error)) return false;
    bool complete = existing.count(kMetadataTable) > 0;
    for (const Table& table : _tables) {
        auto it = existing.find(table.root->name());
        if (it == existing.end() || it->second.size() != table.columns.size() + 2) complete = false;
    }
    base::Dictionary expected = std::move(_metadata);
    _metadata.clear();
    if (!complete || !readMetadataTable(error) || _metadata != expected) {
        _metadata = std::move(expected);
        return fail(error, "The store at " + _path + " was written meanwhile with another model");
    }
    _schemaPending = false;
    return true;
}

bool PersistentStore::readMetadataTable(std::string* error) {
    SqliteStatement statement = _db->prepare("SELECT key, value FROM \"_metadata\"", error);
    if (!statement.isValid()) return false;
    int result;
    while ((result = statement.step()) == SQLITE_ROW) {
        if (statement.columnType(0) != SqliteStatement::ColumnType::Text ||
            statement.columnType(1) != SqliteStatement::ColumnType::Text)
            continue;
        _metadata[statement.columnText(0)] = statement.columnText(1);
    }
    if (result != SQLITE_DONE) return fail(error, "Could not read the metadata of " + _path + ": " + _db->lastError());
    return true;
}

bool PersistentStore::writeMetadata(std::string* error) {
    SqliteStatement clear = _db->prepare("DELETE FROM \"_metadata\"", error);
    if (!clear.isValid() || !clear.run()) return fail(error, _db->lastError());
    SqliteStatement insert = _db->prepare("INSERT INTO \"_metadata\" (key, value) VALUES (?1, ?2)", error);
    if (!insert.isValid()) return false;
    for (const auto& [key, value] : _metadata) {
        if (!value.isString()) continue;
        insert.reset();
        if (!insert.bindText(1, key) || !insert.bindText(2, *value.asString()) || !insert.run())
            return fail(error, _db->lastError());
    }
    return true;
}

std::optional<base::Dictionary> PersistentStore::readMetadata(const std::string& path, std::string* error) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        fail(error, "There is no store at " + path);
        return std::nullopt;
    }
    auto db = SqliteConnection::open(path, false, error);
    if (!db) return std::nullopt;
    // A store killed during its first save is empty once SQLite has rolled its journal back (which the first read
    // does). It is a new store, with no metadata yet, rather than a file of some other kind.
    SqliteStatement count = db->prepare("SELECT count(*) FROM sqlite_master", error);
    if (!count.isValid() || count.step() != SQLITE_ROW) {
        fail(error, "The file at " + path + " is not a Skemo store: " + db->lastError());
        return std::nullopt;
    }
    if (count.columnInteger(0) == 0) return base::Dictionary{};
    SqliteStatement table = db->prepare("SELECT type, sql FROM sqlite_master WHERE name = '_metadata'", error);
    if (!table.isValid() || table.step() != SQLITE_ROW || table.columnText(0) != "table" ||
        table.columnText(1) != createTableSQL(kMetadataTable, {{"key", "TEXT"}, {"value", "TEXT"}})) {
        fail(error, "The file at " + path + " is not a Skemo store");
        return std::nullopt;
    }
    SqliteStatement rows = db->prepare("SELECT key, value FROM \"_metadata\"", error);
    if (!rows.isValid()) return std::nullopt;
    base::Dictionary metadata;
    int result;
    while ((result = rows.step()) == SQLITE_ROW) {
        if (rows.columnType(0) == SqliteStatement::ColumnType::Text &&
            rows.columnType(1) == SqliteStatement::ColumnType::Text)
            metadata[rows.columnText(0)] = rows.columnText(1);
    }
    if (result != SQLITE_DONE) {
        fail(error, "Could not read the metadata of " + path + ": " + db->lastError());
        return std::nullopt;
    }
    return metadata;
}

bool PersistentStore::loadRows(const EntityDescription& root, std::vector<Row>& rows, std::string* error) {
    if (!_db) return fail(error, "The store at " + _path + " is closed");
    Table* table = tableFor(root);
    if (!table) return fail(error, "The store at " + _path + " has no table for " + root.name());
    if (!adoptSchemaMadeElsewhere(error)) return false;
    if (_schemaPending) return true;  // a new store, whose tables its first save makes
    std::string sql = "SELECT " + SqliteConnection::quoted(kRowColumn) + ", " + SqliteConnection::quoted(kEntityColumn);
    for (const Column& column : table->columns) sql += ", " + SqliteConnection::quoted(column.name);
    sql += " FROM " + SqliteConnection::quoted(root.name()) + " ORDER BY " + SqliteConnection::quoted(kRowColumn);
    SqliteStatement select = _db->prepare(sql, error);
    if (!select.isValid()) return false;

    std::size_t skipped = 0;
    int result;
    while ((result = select.step()) == SQLITE_ROW) {
        const EntityDescription* entity = _model->entity(select.columnText(1));
        auto columns = entity ? table->entityColumns.find(entity) : table->entityColumns.end();
        if (columns == table->entityColumns.end()) {
            ++skipped;
            continue;
        }
        Row row;
        row.row = select.columnInteger(0);
        row.entity = entity;
        const auto& [attributeColumns, relationshipColumns] = columns->second;
        row.values.reserve(attributeColumns.size());
        for (std::size_t i = 0; i < attributeColumns.size(); ++i)
            row.values.push_back(readValue(select, attributeColumns[i] + 2, entity->attributes()[i].type));
        row.toOne.assign(relationshipColumns.size(), 0);
        for (std::size_t i = 0; i < relationshipColumns.size(); ++i) {
            const int column = relationshipColumns[i] + 2;
            if (relationshipColumns[i] >= 0 && select.columnType(column) == SqliteStatement::ColumnType::Integer)
                row.toOne[i] = select.columnInteger(column);
        }
        rows.push_back(std::move(row));
    }
    if (result != SQLITE_DONE) return fail(error, "Could not read the store at " + _path + ": " + _db->lastError());
    if (skipped)
        base::log("Skipped %zu rows of %s in %s whose entity the model does not know", skipped, root.name().c_str(),
                  _path.c_str());
    return true;
}

bool PersistentStore::prepareStatements(Table& table, std::string* error) {
    if (table.insert) return true;
    const std::string name = SqliteConnection::quoted(table.root->name());
    std::string columns = SqliteConnection::quoted(kEntityColumn), values = "?1", assignments;
    assignments = SqliteConnection::quoted(kEntityColumn) + " = ?1";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const std::string parameter = "?" + std::to_string(i + 2);
        columns += ", " + SqliteConnection::quoted(table.columns[i].name);
        values += ", " + parameter;
        assignments += ", " + SqliteConnection::quoted(table.columns[i].name) + " = " + parameter;
    }
    const std::string row = "?" + std::to_string(table.columns.size() + 2);
    SqliteStatement insert = _db->prepare("INSERT INTO " + name + " (" + columns + ") VALUES (" + values + ")", error);
    SqliteStatement update = _db->prepare(
        "UPDATE " + name + " SET " + assignments + " WHERE " + SqliteConnection::quoted(kRowColumn) + " = " + row,
        error);
    SqliteStatement remove =
        _db->prepare("DELETE FROM " + name + " WHERE " + SqliteConnection::quoted(kRowColumn) + " = ?1", error);
    if (!insert.isValid() || !update.isValid() || !remove.isValid()) return false;
    table.insert = std::make_unique<SqliteStatement>(std::move(insert));
    table.update = std::make_unique<SqliteStatement>(std::move(update));
    table.remove = std::make_unique<SqliteStatement>(std::move(remove));
    return true;
}

bool PersistentStore::bindRow(SqliteStatement& statement, const Table& table, const ManagedObject& object,
                              std::string* error) {
    const EntityDescription& entity = *object._entity;
    const auto& [attributeColumns, relationshipColumns] = table.entityColumns.at(&entity);
    statement.reset();
    if (!statement.bindText(1, entity.name(), InPlace)) return fail(error, _db->lastError());
    for (std::size_t i = 0; i < attributeColumns.size(); ++i) {
        const int parameter = attributeColumns[i] + 2;
        bool bound;
        if (entity.attributes()[i].type == AttributeType::Archived) {
            const ManagedObject::Archive& archive = *object.archiveFor(i);
            if (!archive.decoded || !object._values[i].isNil()) {
                // The object keeps the archive it made, so the bytes stay put until the row is written.
                const base::Data* bytes = object.archiveOf(i);
                bound = bytes && statement.bindBlob(parameter, *bytes, InPlace);
            } else {
                bound = statement.bindNull(parameter);
            }
        } else {
            bound = bindValue(statement, parameter, entity.attributes()[i].type, object._values[i]);
        }
        if (!bound)
            return fail(error,
                        "the value of " + entity.attributes()[i].name + " of a " + entity.name() + " cannot be stored");
    }
    bool ok = true;
    for (std::size_t i = 0; ok && i < relationshipColumns.size(); ++i) {
        if (relationshipColumns[i] < 0) continue;
        auto target = object._relations[i].one.lock();
        std::int64_t row = 0;
        if (target && target->_store == this) row = target->_pk;
        ok = row ? statement.bindInteger(relationshipColumns[i] + 2, row)
                 : statement.bindNull(relationshipColumns[i] + 2);
    }
    return ok || fail(error, _db->lastError());
}

bool PersistentStore::archiveChanges(const Changes& changes, std::string* error) {
    // The archived values that have no archive yet, in the order the rows are written.
    struct Job {
        const ManagedObject* object;
        std::size_t index;
    };
    std::vector<Job> jobs;
    for (const auto* list : {&changes.inserted, &changes.updated}) {
        for (const ManagedObject* object : *list) {
            const auto& attributes = object->_entity->attributes();
            for (std::size_t i = 0; i < attributes.size(); ++i) {
                if (attributes[i].type != AttributeType::Archived || object->_values[i].isNil()) continue;
                const ManagedObject::Archive* archive = object->archiveFor(i);
                if (archive && !archive->bytes) jobs.push_back({object, i});
            }
        }
    }
    // Archiving is most of what a large save costs beyond SQLite's own work, and each value is archived on its own
    // from values that nothing changes while the save runs, so a large save shares the values out among a few
    // threads. The bytes are the same whichever thread makes them.
    constexpr std::size_t kJobsPerThread = 512;
    constexpr std::size_t kBlock = 64;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min({std::size_t{4}, cores, jobs.size() / kJobsPerThread});
    std::vector<char> made(jobs.size(), 0);
    auto work = [&](std::atomic<std::size_t>& next) {
        for (std::size_t start; (start = next.fetch_add(kBlock)) < jobs.size();) {
            for (std::size_t j = start; j < std::min(jobs.size(), start + kBlock); ++j)
                made[j] = jobs[j].object->archiveOf(jobs[j].index) != nullptr;
        }
    };
    std::atomic<std::size_t> next{0};
    if (threads > 1) {
        std::vector<std::thread> helpers;
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work, std::ref(next));
        work(next);
        for (std::thread& helper : helpers) helper.join();
    } else {
        work(next);
    }
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        if (made[j]) continue;
        const EntityDescription& entity = *jobs[j].object->_entity;
        return fail(error, "the value of " + entity.attributes()[jobs[j].index].name + " of a " + entity.name() +
                               " cannot be stored");
    }
    return true;
}

bool PersistentStore::save(const Changes& changes, std::vector<std::int64_t>& newRows, std::string* error) {
    newRows.clear();
    if (!_db) return fail(error, "The store at " + _path + " is closed");
    // A save is one transaction, and a large document's save touches more pages than SQLite's default cache of
    // 2 MB holds. Past it, SQLite spills pages into the file in the middle of the transaction, which under the
    // rollback journal costs another sync of the journal each time. The cache is therefore larger while a save
    // runs (it only grows as pages are used) and back to the default afterwards, so that loading, which reads
    // every page once, does not keep them all.
    _db->execute("PRAGMA cache_size = -32768", nullptr);
    struct CacheRestore {
        SqliteConnection& db;
        ~CacheRestore() { db.execute("PRAGMA cache_size = -2000", nullptr); }
    } cacheRestore{*_db};
    Transaction transaction(*_db);
    if (!transaction.begin(error)) return fail(error, "Could not save the store at " + _path + ": " + _db->lastError());

    std::string message;
    if (!adoptSchemaMadeElsewhere(&message)) {
        transaction.rollback();
        return fail(error, message);
    }
    const bool creating = _schemaPending;
    auto resetStatements = [&]() {
        for (Table& table : _tables) {
            if (!table.insert) continue;
            table.insert->reset();
            table.update->reset();
            table.remove->reset();
        }
    };
    // Inserted objects take their rows as they are written, so that the rows after them can refer to them; a
    // save that fails gives the rows back, and the objects are as new as before.
    auto failed = [&](std::string message) {
        resetStatements();
        transaction.rollback();
        // The rollback took the tables of a new store with it, and the statements made for them.
        if (creating) {
            for (Table& table : _tables) {
                table.insert.reset();
                table.update.reset();
                table.remove.reset();
            }
        }
        for (std::size_t i = 0; i < newRows.size(); ++i) changes.inserted[i]->_pk = 0;
        newRows.clear();
        return fail(error, "Could not save the store at " + _path + ": " + message);
    };
    if (creating && !writeSchema({}, &message)) return failed(message);
    for (Table& table : _tables) {
        if (!prepareStatements(table, &message)) return failed(message);
    }
    if (!archiveChanges(changes, &message)) return failed(message);

    newRows.reserve(changes.inserted.size());
    // Objects that refer to a new object inserted after them get their relationship columns in a second pass.
    std::vector<std::pair<ManagedObject*, std::int64_t>> needsLinks;
    for (ManagedObject* object : changes.inserted) {
        Table* table = tableFor(object->_entity->root());
        if (!table) return failed("no table for " + object->_entity->name());
        if (!bindRow(*table->insert, *table, *object, &message)) return failed(message);
        if (table->insert->step() != SQLITE_DONE) return failed(_db->lastError());
        const std::int64_t row = sqlite3_last_insert_rowid(_db->handle());
        object->_pk = row;
        newRows.push_back(row);
        for (const auto& relation : object->_relations) {
            auto target = relation.one.lock();
            if (target && !target->_pk) {
                needsLinks.emplace_back(object, row);
                break;
            }
        }
    }
    auto update = [&](const ManagedObject& object, std::int64_t row) {
        Table* table = tableFor(object._entity->root());
        if (!table || !bindRow(*table->update, *table, object, &message)) return failed(message);
        if (!table->update->bindInteger(static_cast<int>(table->columns.size()) + 2, row) ||
            table->update->step() != SQLITE_DONE)
            return failed(_db->lastError());
        return true;
    };
    for (const auto& [object, row] : needsLinks) {
        if (!update(*object, row)) return false;
    }
    for (ManagedObject* object : changes.updated) {
        if (object->_pk && !update(*object, object->_pk)) return false;
    }
    for (ManagedObject* object : changes.deleted) {
        if (!object->_pk) continue;
        Table* table = tableFor(object->_entity->root());
        if (!table) return failed("no table for " + object->_entity->name());
        table->remove->reset();
        if (!table->remove->bindInteger(1, object->_pk) || table->remove->step() != SQLITE_DONE)
            return failed(_db->lastError());
    }
    resetStatements();
    if (!transaction.commit(&message)) return failed(message);
    _schemaPending = false;
    return true;
}

}  // namespace store
