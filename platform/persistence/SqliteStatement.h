#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/UniqueHandle.h"
#include "platform/foundation/Value.h"

namespace store {

// One prepared statement. Values only ever reach SQL through bind(); the text of a statement is fixed by the
// program. Used inside the persistence library only.
class SqliteStatement {
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt* statement) : _statement(statement) {}

    bool isValid() const { return _statement != nullptr; }

    // Whether SQLite copies bound text and blobs, or reads them where they are: in place only when the caller
    // keeps them alive and unchanged until the statement is reset.
    enum class Binding { Copied, InPlace };

    // Parameters count from 1.
    bool bindNull(int index);
    bool bindInteger(int index, std::int64_t value);
    bool bindReal(int index, double value);
    bool bindText(int index, std::string_view text, Binding binding = Binding::Copied);
    bool bindBlob(int index, const base::Data& data, Binding binding = Binding::Copied);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Runs a statement that returns no rows; true when it completed.
    bool run();
    void reset();

    enum class ColumnType { Integer, Real, Text, Blob, Null };
    ColumnType columnType(int column) const;
    std::int64_t columnInteger(int column) const;
    double columnReal(int column) const;
    std::string columnText(int column) const;
    base::Data columnBlob(int column) const;
    bool columnIsNull(int column) const { return columnType(column) == ColumnType::Null; }

private:
    base::UniqueHandle<sqlite3_stmt, sqlite3_finalize> _statement;
};

}  // namespace store
