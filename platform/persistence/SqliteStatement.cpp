/*
 * Wraps the SQLite calls on one prepared statement, turning result codes into booleans and column
 * values into the program's own types. A caller binds the parameters, then either calls run, or
 * calls step and reads the columns while it stands on a row. A reset is needed before the
 * parameters can be bound again; run does its own, but keeps the bindings.
 */
#include "platform/persistence/SqliteStatement.h"

#include <sqlite3.h>

namespace store {

bool SqliteStatement::bindNull(int index) { return sqlite3_bind_null(_statement.get(), index) == SQLITE_OK; }

bool SqliteStatement::bindInteger(int index, std::int64_t value) {
    return sqlite3_bind_int64(_statement.get(), index, value) == SQLITE_OK;
}

bool SqliteStatement::bindReal(int index, double value) {
    return sqlite3_bind_double(_statement.get(), index, value) == SQLITE_OK;
}

namespace {

// SQLITE_TRANSIENT makes SQLite take its copy before the bind call returns; SQLITE_STATIC makes it
// keep the caller's pointer.
sqlite3_destructor_type destructorFor(SqliteStatement::Binding binding) {
    return binding == SqliteStatement::Binding::InPlace ? SQLITE_STATIC : SQLITE_TRANSIENT;
}

}  // namespace

bool SqliteStatement::bindText(int index, std::string_view text, Binding binding) {
    // An empty view may have no storage, which SQLite would take as NULL.
    if (text.empty()) text = "";
    // The length is passed along, so the view need not end in a zero byte.
    return sqlite3_bind_text64(_statement.get(), index, text.data(), text.size(), destructorFor(binding),
                               SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::bindBlob(int index, const base::Data& data, Binding binding) {
    // An empty vector may have no storage; SQLite takes a null pointer as NULL, so empty data is bound as a
    // zero-length blob explicitly.
    if (data.empty()) return sqlite3_bind_zeroblob(_statement.get(), index, 0) == SQLITE_OK;
    return sqlite3_bind_blob64(_statement.get(), index, data.data(), data.size(), destructorFor(binding)) == SQLITE_OK;
}

int SqliteStatement::step() { return sqlite3_step(_statement.get()); }

bool SqliteStatement::run() {
    const int result = sqlite3_step(_statement.get());
    // Done whatever the step gave, so the statement can run again. The step's result is kept
    // first, since it decides the return value; a row counts as success too, and any further rows
    // are given up.
    sqlite3_reset(_statement.get());
    return result == SQLITE_DONE || result == SQLITE_ROW;
}

void SqliteStatement::reset() {
    sqlite3_reset(_statement.get());
    // sqlite3_reset alone keeps the bindings. Clearing them makes a parameter that is not bound
    // next time NULL instead of the previous value, and drops pointers bound in place.
    sqlite3_clear_bindings(_statement.get());
}

// Tells the type of the value in the current row, not the column's declared type. Ask before
// reading the value, as a read that converts it leaves the type undefined.
SqliteStatement::ColumnType SqliteStatement::columnType(int column) const {
    switch (sqlite3_column_type(_statement.get(), column)) {
        case SQLITE_INTEGER:
            return ColumnType::Integer;
        case SQLITE_FLOAT:
            return ColumnType::Real;
        case SQLITE_TEXT:
            return ColumnType::Text;
        case SQLITE_BLOB:
            return ColumnType::Blob;
        default:
            return ColumnType::Null;
    }
}

std::int64_t SqliteStatement::columnInteger(int column) const { return sqlite3_column_int64(_statement.get(), column); }

double SqliteStatement::columnReal(int column) const { return sqlite3_column_double(_statement.get(), column); }

std::string SqliteStatement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement.get(), column));
    // Asked after the text, because that call may convert the value and the length must be that of
    // the converted form: the integer 42 gives "42" and 2. The bytes are copied since SQLite's
    // pointer does not survive the next step.
    const int length = sqlite3_column_bytes(_statement.get(), column);
    return text ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

base::Data SqliteStatement::columnBlob(int column) const {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(_statement.get(), column));
    const int length = sqlite3_column_bytes(_statement.get(), column);
    // SQLite gives a null pointer for a zero-length blob as well as for NULL, so both read as
    // empty data; columnIsNull tells them apart.
    return bytes ? base::Data(bytes, bytes + length) : base::Data();
}

}  // namespace store
