#include "platform/persistence/SqliteConnection.h"

#include <sqlite3.h>

namespace store {

namespace {

constexpr int kBusyTimeoutMilliseconds = 2000;

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::string& path, bool create, std::string* error) {
    // A connection is used only on the thread that opened its store, so SQLite need not lock around every
    // call on it.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    // SQLite gives a handle even when opening fails, and the handle must still be closed.
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &opened, flags, nullptr);
    Handle db(opened);
    if (result != SQLITE_OK) {
        if (error)
            *error =
                "Could not open the store at " + path + ": " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(result));
        return nullptr;
    }
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(std::move(db)));
    sqlite3* handle = connection->handle();
    sqlite3_extended_result_codes(handle, 1);
    // Another connection writing the same file holds it only for the length of its save; waiting a short while
    // for it beats failing at once with "database is locked".
    sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds);
    if (sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK ||
        !connection->execute("PRAGMA trusted_schema = OFF", error)) {
        if (error && error->empty()) *error = "Could not make the store at " + path + " safe to open";
        return nullptr;
    }
    return connection;
}

bool SqliteConnection::useRollbackJournal(std::string* error) {
    SqliteStatement statement = prepare("PRAGMA journal_mode = DELETE", error);
    if (!statement.isValid()) return false;
    if (statement.step() != SQLITE_ROW || statement.columnText(0) != "delete") {
        if (error) *error = "Could not switch the store to the rollback journal: " + lastError();
        return false;
    }
    return true;
}

SqliteStatement SqliteConnection::prepare(std::string_view sql, std::string* error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(_db.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        if (error) *error = lastError();
        sqlite3_finalize(statement);
        return {};
    }
    return SqliteStatement(statement);
}

bool SqliteConnection::execute(const char* sql, std::string* error) {
    if (sqlite3_exec(_db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (error) *error = lastError();
        return false;
    }
    return true;
}

void SqliteConnection::rollback() {
    if (!sqlite3_get_autocommit(_db.get())) sqlite3_exec(_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string SqliteConnection::lastError() const { return sqlite3_errmsg(_db.get()); }

std::string SqliteConnection::quoted(std::string_view identifier) {
    std::string result = "\"";
    for (char c : identifier) {
        result += c;
        if (c == '"') result += '"';
    }
    return result + "\"";
}

}  // namespace store
