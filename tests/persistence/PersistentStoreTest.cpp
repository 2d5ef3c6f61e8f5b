/*
 * Exercises stores on real files: what is written, what is refused and what survives a failure.
 * Most tests save through a context, alter or inspect the file behind its back with plain SQLite
 * or file calls, and then open it again to see what the store makes of it. Inner blocks end a
 * context's life before the file is touched from outside. Byte comparisons show that a refused
 * store was left alone, and separate contexts show what really reached the disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/persistence/PersistentStore.h"
#include "platform/persistence/SqliteConnection.h"
#include "tests/persistence/StoreFixture.h"

using base::Value;
using storetest::fileContents;
using storetest::StoreTest;

namespace {

// Runs SQL on the file directly, as another program would.
void runSQL(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(result, SQLITE_OK) << sql << ": " << (message ? message : "");
    // sqlite3_free accepts null, so the case without a message needs no check.
    sqlite3_free(message);
    sqlite3_close(db);
}

// The page size that the file's header records.
unsigned pageSize(const std::string& path) {
    const std::string header = fileContents(path).substr(0, 100);
    // The size sits in bytes 16 and 17, high byte first. For 16384, which is 0x4000, they are 0x40
    // and 0x00, and 0x40 << 8 | 0x00 gives it back. The casts to unsigned char keep a byte above
    // 0x7f from turning negative. A file too short to hold both bytes gives 0.
    if (header.size() < 18) return 0;
    return static_cast<unsigned>(static_cast<unsigned char>(header[16])) << 8 | static_cast<unsigned char>(header[17]);
}

// Asks through a connection of its own, so it learns what the file itself records. Write-ahead
// logging is kept in the file; without it, a new connection reports its default, delete. If the
// query yields no row, the result is empty.
std::string journalMode(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
    std::string mode;
    if (sqlite3_step(statement) == SQLITE_ROW) mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return mode;
}

}  // namespace

// A transaction guard keeps its changes only when its commit succeeds; any other way out rolls them back.
TEST_F(StoreTest, ATransactionIsRolledBackUnlessItCommits) {
    std::string error;
    auto db = store::SqliteConnection::open(path, true, &error);
    ASSERT_TRUE(db) << error;
    ASSERT_TRUE(db->execute("CREATE TABLE t (x INTEGER)", &error)) << error;
    // The guard is local to the lambda, so each return ends it: after a failed statement, without
    // a commit, or after one.
    const auto insert = [&](int x, bool commit) {
        store::Transaction transaction(*db);
        if (!transaction.begin(&error)) return false;
        const std::string sql = "INSERT INTO t VALUES (" + std::to_string(x) + ")";
        if (!db->execute(sql.c_str(), &error)) return false;
        if (!commit) return true;  // leaves without committing
        return transaction.commit(&error);
    };
    EXPECT_TRUE(insert(1, false));
    EXPECT_TRUE(insert(2, true));
    {
        // After an early rollback the connection is free for the next transaction, and the guard's end keeps it.
        store::Transaction transaction(*db);
        ASSERT_TRUE(transaction.begin(&error));
        ASSERT_TRUE(db->execute("INSERT INTO t VALUES (3)", &error));
        transaction.rollback();
        // This opens a second guard on the same connection while the first is still in scope. When
        // the outer guard ends, it must not undo the row that the inner one committed.
        ASSERT_TRUE(insert(4, true));
    }
    auto rows = db->prepare("SELECT group_concat(x) FROM t", &error);
    ASSERT_EQ(rows.step(), SQLITE_ROW);
    // Row 1 was left uncommitted and row 3 rolled back by hand, which leaves the two committed
    // rows.
    EXPECT_EQ(rows.columnText(0), "2,4");
}

TEST_F(StoreTest, StoresFromElsewhereAreCheckedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        const char* sql;
    };
    // Each statement turns a valid store into one with a single foreign trait. SQLite cannot add a
    // default or a check to an existing column, so those rows drop the table and create it again
    // with the clause in place.
    const Case cases[] = {
        {"trigger", "CREATE TRIGGER t AFTER INSERT ON \"Shape\" BEGIN DELETE FROM \"Properties\"; END"},
        {"view", "CREATE VIEW v AS SELECT 1"},
        {"index", "CREATE INDEX i ON \"Shape\" (\"ID\")"},
        {"foreign table", "CREATE TABLE other (x)"},
        {"foreign column", "ALTER TABLE \"Shape\" ADD COLUMN evil TEXT"},
        {"column default",
         "DROP TABLE \"Properties\"; CREATE TABLE \"Properties\" (\"_pk\" INTEGER PRIMARY KEY, \"_entity\" TEXT, "
         "\"canvasScale\" REAL DEFAULT 1)"},
        {"check constraint",
         "DROP TABLE \"Properties\"; CREATE TABLE \"Properties\" (\"_pk\" INTEGER PRIMARY KEY, \"_entity\" TEXT, "
         "\"canvasScale\" REAL CHECK (\"canvasScale\" > 0))"},
        {"column of another type",
         "DROP TABLE \"Properties\"; CREATE TABLE \"Properties\" (\"_pk\" INTEGER PRIMARY KEY, \"_entity\" TEXT, "
         "\"canvasScale\" TEXT)"},
        {"no metadata", "DROP TABLE \"_metadata\""},
    };
    for (const Case& c : cases) {
        // Starts each row from a new store, so changes do not pile up. Removing a file that does
        // not exist is not an error, which covers the first round.
        std::filesystem::remove(path);
        {
            auto context = open();
            context->insertNewObjectForEntityForName("Shape");
            ASSERT_TRUE(context->save());
        }
        runSQL(path, c.sql);
        // Read after the foreign SQL has run, so any difference later comes from open() alone.
        const std::string before = fileContents(path);
        std::string error;
        EXPECT_EQ(open(nullptr, {}, &error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(fileContents(path), before) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path + "-journal")) << c.what;
    }
}

TEST_F(StoreTest, FilesThatAreNotStoresAreRefused) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before it is read back.
    std::ofstream(path) << "This is a text file, not a store, and it is long enough to fill a page header or two.";
    const std::string before = fileContents(path);
    std::string error;
    EXPECT_EQ(open(nullptr, {}, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_EQ(fileContents(path), before);
    EXPECT_FALSE(store::PersistentStoreCoordinator::metadataForPersistentStoreAtPath(path));

    // A symbolic link in place of the store is not followed.
    std::filesystem::remove(path);
    // The link's target does not exist. Had the link been followed, opening could have created a
    // store there, which the last check would notice.
    std::filesystem::create_symlink(_folder + "/elsewhere.smd", path);
    EXPECT_EQ(open(nullptr, {}, &error), nullptr);
    EXPECT_FALSE(std::filesystem::exists(_folder + "/elsewhere.smd"));
}

TEST_F(StoreTest, ValuesOfTheWrongKindInAForeignStoreReadAsNone) {
    {
        auto context = open();
        // The IDs are 0, 1 and 2, and the rows are addressed below by the keys 1, 2 and 3.
        for (int i = 0; i < 3; ++i) context->insertNewObjectForEntityForName("Shape")->setValueForKey(i, "ID");
        ASSERT_TRUE(context->save());
    }
    // SQLite lets a column hold values of other types, so these updates succeed. Row 1 gets text,
    // a blob, a negative number and a link to a row that does not exist; row 2 claims an entity of
    // another tree; row 3 gets a number too large for 32 bits.
    runSQL(path,
           "UPDATE \"Shape\" SET \"ID\" = 'seven', \"scale\" = x'00', \"shapeType\" = -5, \"closed\" = 'x', "
           "\"containingGroup\" = 99 WHERE \"_pk\" = 1;"
           "UPDATE \"Shape\" SET \"_entity\" = 'Properties' WHERE \"_pk\" = 2;"
           "UPDATE \"Shape\" SET \"textAlignment\" = 9999999999 WHERE \"_pk\" = 3;");
    auto context = open();
    ASSERT_TRUE(context);
    auto shapes = fetch(*context, "Shape");
    // The row that claims another tree's entity is skipped.
    ASSERT_EQ(shapes.size(), 2u);
    for (const char* key : {"ID", "scale", "shapeType", "closed"})
        EXPECT_TRUE(shapes[0]->valueForKey(key).isNil()) << key;
    // A link to a missing row reads as no object, and the row itself is still loaded.
    EXPECT_EQ(shapes[0]->relatedObject("containingGroup"), nullptr);
    EXPECT_TRUE(shapes[1]->valueForKey("textAlignment").isNil());
    // With the second row skipped, index 1 is the third row, whose ID is 2. One bad value does not
    // cost a row its good ones.
    EXPECT_EQ(shapes[1]->valueForKey("ID"), Value(2));
}

TEST_F(StoreTest, OlderStoresGainNewAttributesThatReadAsNone) {
    {
        auto context = open(storetest::makeModel(false));
        ASSERT_TRUE(context);
        context->insertNewObjectForEntityForName("Shape")->setValueForKey(1, "ID");
        ASSERT_TRUE(context->save());
    }
    const std::string before = fileContents(path);
    std::string error;
    // With upgrading off, the older layout is refused, and the bytes must show that nothing was
    // added on the way.
    EXPECT_EQ(open(nullptr, {.upgradeAutomatically = false}, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fileContents(path), before);

    auto metadata = store::PersistentStoreCoordinator::metadataForPersistentStoreAtPath(path);
    ASSERT_TRUE(metadata);
    EXPECT_EQ((*metadata)[store::StoreMetadataVersionKey], Value("1"));
    EXPECT_TRUE(storetest::makeModel(false)->isConfigurationCompatibleWithStoreMetadata(*metadata));
    EXPECT_FALSE(storetest::makeModel(true)->isConfigurationCompatibleWithStoreMetadata(*metadata));

    {
        // The default options upgrade the store while opening it. The old row keeps its ID, and
        // the attribute it never had reads as nil.
        auto context = open();
        ASSERT_TRUE(context);
        auto o = fetch(*context, "Shape").at(0);
        EXPECT_EQ(o->valueForKey("ID"), Value(1));
        EXPECT_TRUE(o->valueForKey("innerText").isNil());
        o->setValueForKey("label", "innerText");
        ASSERT_TRUE(context->save());
    }
    // The upgrade must also renew the recorded layout, or the next open would take the store for
    // an old one.
    metadata = store::PersistentStoreCoordinator::metadataForPersistentStoreAtPath(path);
    EXPECT_TRUE(storetest::makeModel(true)->isConfigurationCompatibleWithStoreMetadata(*metadata));
    // The temporary context lives until the end of the whole expression, so the object is read
    // while its context still exists.
    EXPECT_EQ(fetch(*open(), "Shape").at(0)->valueForKey("innerText"), Value("label"));
}

// A new store takes pages large enough for several rows with their archives; a store written with smaller pages
// reads and saves as before and keeps them.
TEST_F(StoreTest, NewStoresUseLargePagesAndOlderOnesKeepTheirs) {
    {
        auto context = open();
        context->insertNewObjectForEntityForName("Shape")->setValueForKey(1, "ID");
        ASSERT_TRUE(context->save());
    }
    EXPECT_EQ(pageSize(path), 16384u);
    // On an existing database a new page size takes effect only when VACUUM rebuilds the file.
    runSQL(path, "PRAGMA page_size = 4096; VACUUM;");
    ASSERT_EQ(pageSize(path), 4096u);
    {
        auto context = open();
        ASSERT_TRUE(context);
        EXPECT_EQ(fetch(*context, "Shape").at(0)->valueForKey("ID"), Value(1));
        context->insertNewObjectForEntityForName("Shape")->setValueForKey(2, "ID");
        ASSERT_TRUE(context->save());
    }
    EXPECT_EQ(pageSize(path), 4096u);
    EXPECT_EQ(fetch(*open(), "Shape").size(), 2u);
}

TEST_F(StoreTest, StoresKeepTheRollbackJournal) {
    {
        auto context = open();
        context->insertNewObjectForEntityForName("Shape");
        ASSERT_TRUE(context->save());
    }
    // A store that another program switched to a write-ahead log comes back to the rollback journal.
    runSQL(path, "PRAGMA journal_mode = WAL");
    // Makes sure that the switch took hold; otherwise the checks below would pass without testing
    // anything.
    ASSERT_EQ(journalMode(path), "wal");
    {
        auto context = open();
        ASSERT_TRUE(context);
        context->insertNewObjectForEntityForName("Shape");
        ASSERT_TRUE(context->save());
        // Checked while the context is still open. SQLite removes the log when the last connection
        // closes, so a later check could pass even if the log had been in use.
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    }
    EXPECT_EQ(journalMode(path), "delete");
    EXPECT_EQ(fetch(*open(), "Shape").size(), 2u);
}

TEST_F(StoreTest, SaveReportsAFullDiskAndKeepsTheChanges) {
    auto context = open();
    ASSERT_TRUE(context);
    // Saving before the insert makes the size that of a store without rows.
    ASSERT_TRUE(context->save());
    const auto size = std::filesystem::file_size(path);
    auto o = context->insertNewObjectForEntityForName("Shape");
    // 1 << 20 is 1,048,576 bytes, far more than the 4096 that the limit below leaves for growth.
    o->setValueForKey(base::Data(1 << 20, 7), "pointsData");

    // A file size limit stands in for a full disk: writes past it fail as they would on one.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    // Ignoring SIGXFSZ matters too: by default the signal ends the process, whereas now the write
    // returns an error.
    limit.rlim_cur = size + 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string error;
    const bool saved_ok = context->save(&error);
    // Restored before any check, so that neither the test's own output nor the second save falls
    // under the limit.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(saved_ok);
    EXPECT_FALSE(error.empty());
    // The failed save must keep the changes pending, because the save below has to write the same
    // object without it being inserted again.
    EXPECT_TRUE(context->hasChanges());
    EXPECT_TRUE(fetch(*open(), "Shape").empty());
    ASSERT_TRUE(context->save(&error)) << error;
    EXPECT_EQ(fetch(*open(), "Shape").size(), 1u);
}

// The child reports through its exit code: 0 if the save failed with a message, 1 if it succeeded
// or gave none, 2 if the store did not open, 3 if the privileges could not be dropped.
TEST_F(StoreTest, SaveReportsAReadOnlyFile) {
    {
        auto context = open();
        context->insertNewObjectForEntityForName("Shape");
        ASSERT_TRUE(context->save());
    }
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The child may run under another user id. Mode 0755 lets it reach the file but not create a
    // journal beside it.
    ASSERT_EQ(chmod(_folder.c_str(), 0755), 0);
    // Permissions do not hold back the superuser, so the check runs in a child without its privileges.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(3);
            auto context = open();
            if (!context) std::_Exit(2);
            fetch(*context, "Shape").at(0)->setValueForKey(5, "ID");
            std::string error;
            std::_Exit(!context->save(&error) && !error.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    chmod(path.c_str(), 0644);
    // Read again in the parent, where the child's objects do not exist, so a nil ID shows that the
    // value 5 never reached the file.
    EXPECT_TRUE(fetch(*open(), "Shape").at(0)->valueForKey("ID").isNil());
}

TEST_F(StoreTest, AStoreIsAddedOnce) {
    auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(storetest::makeModel());
    ASSERT_TRUE(coordinator->addPersistentStore(path));
    std::string error;
    // The same file under another spelling: comparing the path strings alone would take it for a
    // second store.
    EXPECT_FALSE(coordinator->addPersistentStore(_folder + "/./data.smd", {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(coordinator->persistentStores().size(), 1u);
    EXPECT_FALSE(coordinator->addPersistentStore(_folder + "/missing/data.smd", {}, &error));
}
