#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/UniqueHandle.h"
#include "platform/persistence/SqliteStatement.h"

namespace store {

// One open SQLite database file, configured the same way for every store: defensive mode and untrusted schema
// (so that nothing in a file from elsewhere can run functions with side effects or corrupt the file through
// SQL), the rollback journal rather than a write-ahead log (a package is copied and exported whole and must not
// depend on side files), and no following of a symbolic link in place of the file. Used inside the persistence
// library only.
class SqliteConnection {
public:
    // Opens an existing file, or creates it when `create` is set. On failure nothing, with the error.
    static std::unique_ptr<SqliteConnection> open(const std::string& path, bool create, std::string* error);

    // Switches to the rollback journal; this writes to the file when it used a write-ahead log before.
    bool useRollbackJournal(std::string* error);

    // Prepares a statement whose text the program wrote; names in it are identifiers of the model, quoted.
    SqliteStatement prepare(std::string_view sql, std::string* error);
    // Runs statements that take no parameters.
    bool execute(const char* sql, std::string* error);

    bool begin(std::string* error) { return execute("BEGIN IMMEDIATE", error); }
    bool commit(std::string* error) { return execute("COMMIT", error); }
    void rollback();

    std::string lastError() const;
    sqlite3* handle() const { return _db.get(); }

    // An identifier of the model in double quotes.
    static std::string quoted(std::string_view identifier);

private:
    using Handle = base::UniqueHandle<sqlite3, sqlite3_close>;
    explicit SqliteConnection(Handle db) : _db(std::move(db)) {}
    Handle _db;
};

// One transaction on a connection for the length of a scope. It is rolled back when the scope ends without a
// commit that succeeded, on every way out of it, so that a failed save leaves the file as it was. rollback()
// ends it at once, for a caller that has more to undo after the rollback.
class Transaction {
public:
    explicit Transaction(SqliteConnection& db) : _db(db) {}
    ~Transaction() { rollback(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begin(std::string* error) {
        _open = _db.begin(error);
        return _open;
    }
    bool commit(std::string* error) {
        if (!_db.commit(error)) return false;
        _open = false;
        return true;
    }
    void rollback() {
        if (!_open) return;
        _db.rollback();
        _open = false;
    }

private:
    SqliteConnection& _db;
    bool _open = false;
};

}  // namespace store
