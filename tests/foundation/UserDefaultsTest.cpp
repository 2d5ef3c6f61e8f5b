/*
 * Exercises a key-value settings store through typed setters and getters, then through its file.
 * Most of the file-backed tests follow one path: set values, call synchronize(), and build a
 * second store on the same path, so that what is checked comes from disk and not from the first
 * store's memory. fill() and expectFilled() are a pair whose keys and values must stay in step.
 * Temporary folders keep the tests apart from one another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryFolder.h"

using base::Array;
using base::Dictionary;
using base::UserDefaults;
using base::Value;

namespace {

// An object the store has to refuse: setObject() returns false for it, whereas dates, arrays and
// dictionaries are accepted.
class Thing : public base::Object {
public:
    std::string className() const override { return "Thing"; }
};

// Covers one value of each kind, with a dictionary holding an array to test nesting. A failed
// ASSERT_TRUE returns from this helper only, so the calling test still goes on to its own checks.
void fill(UserDefaults& defaults) {
    defaults.setBool(true, "successfullExit");
    defaults.setInteger(-7, "lastOpenedDocumentTag");
    defaults.setFloat(0.5f, "scale");
    defaults.setDouble(1e-9, "tiny");
    defaults.setString("Welcome", "title");
    ASSERT_TRUE(defaults.setObject(base::Date{700000000.0}, "installDate"));
    ASSERT_TRUE(defaults.setObject(Dictionary{{"shown", Array{1, 2}}}, "NewsStatisics"));
}

void expectFilled(const UserDefaults& defaults) {
    EXPECT_TRUE(defaults.boolForKey("successfullExit"));
    EXPECT_EQ(defaults.integerForKey("lastOpenedDocumentTag"), -7);
    EXPECT_FLOAT_EQ(defaults.floatForKey("scale"), 0.5f);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("tiny"), 1e-9);
    EXPECT_EQ(defaults.stringForKey("title"), "Welcome");
    EXPECT_EQ(defaults.objectForKey("installDate"), Value(base::Date{700000000.0}));
    EXPECT_EQ(defaults.objectForKey("NewsStatisics")["shown"], Value(Array{1, 2}));
}

}  // namespace

TEST(UserDefaultsTest, MissingKeysReadAsZeroFalseOrNothing) {
    UserDefaults defaults;
    EXPECT_FALSE(defaults.boolForKey("absent"));
    EXPECT_EQ(defaults.integerForKey("absent"), 0);
    EXPECT_EQ(defaults.doubleForKey("absent"), 0.0);
    EXPECT_FALSE(defaults.stringForKey("absent"));
    EXPECT_TRUE(defaults.objectForKey("absent").isNil());
    defaults.setInteger(3, "number");
    // The key exists but holds an integer: reading it as a string gives nothing, not "3".
    EXPECT_FALSE(defaults.stringForKey("number"));
}

TEST(UserDefaultsTest, RoundTripsThroughItsFile) {
    TemporaryFolder folder;
    const std::string path = folder / "config/skemo/defaults.plist";  // the folders are made on writing
    {
        UserDefaults defaults(path);
        fill(defaults);
        expectFilled(defaults);
        defaults.setString("gone", "temporary");
        // Removed before synchronize(), so the key must be missing from the file as well as from
        // memory.
        defaults.removeObjectForKey("temporary");
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults again(path);
    expectFilled(again);
    EXPECT_TRUE(again.objectForKey("temporary").isNil());
}

TEST(UserDefaultsTest, RefusedValuesLeaveTheStoreWritable) {
    TemporaryFolder folder;
    UserDefaults defaults(folder / "defaults.plist");
    defaults.setInteger(1, "kept");
    // Captures whatever the refusals print, to keep it out of the test output. Each capture must
    // be ended by GetCapturedStderr() before another can start.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(defaults.setObject(std::make_shared<Thing>(), "object"));
    EXPECT_FALSE(defaults.setObject(Array{Value()}, "array with a hole"));
    // The explicit length 3 keeps the NUL and the "b"; built from the bare literal, the string
    // would end after "a". setString() is not checked here, so the refusal shows only when the key
    // is read back below.
    defaults.setString(std::string("a\0b", 3), "text with a NUL");
    testing::internal::GetCapturedStderr();
    // One refused value that had slipped in could make the whole store unwritable, so success here
    // matters as much as the false results above.
    EXPECT_TRUE(defaults.synchronize());
    UserDefaults again(folder / "defaults.plist");
    EXPECT_EQ(again.integerForKey("kept"), 1);
    EXPECT_TRUE(again.objectForKey("object").isNil());
    EXPECT_FALSE(again.stringForKey("text with a NUL"));
}

TEST(UserDefaultsTest, AnUnreadableFileIsAnEmptyStoreWithOneLogLine) {
    TemporaryFolder folder;
    const std::string corrupt = folder / "corrupt.plist";
    const std::string notADictionary = folder / "array.plist";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a store opens it.
    std::ofstream(corrupt) << "bplist00 this is not what it claims";
    // Well-formed, but its root is an array, so it has no keys to offer and counts as unreadable
    // too.
    std::ofstream(notADictionary) << "<plist><array><integer>1</integer></array></plist>";
    for (const std::string& path : {corrupt, notADictionary}) {
        // Capturing starts before the constructor runs and ends right after it, so the one line
        // counted below must come from opening the file.
        testing::internal::CaptureStderr();
        UserDefaults defaults(path);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(defaults.objectForKey("anything").isNil());
        // The store is usable, and writing it replaces the unreadable file.
        defaults.setBool(true, "showTips");
        EXPECT_TRUE(defaults.synchronize());
        EXPECT_TRUE(UserDefaults(path).boolForKey("showTips"));
    }
}

TEST(UserDefaultsTest, StandardStoreLivesInTheConfigFolder) {
    TemporaryFolder folder;
    ::setenv("SKEMO_CONFIG", folder.path().c_str(), 1);
    // The variable has to be set before this call, because the path checked next lies in the
    // folder it names.
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.path(), folder / "defaults.plist");
    defaults.setBool(true, "showDemo");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_TRUE(UserDefaults(folder / "defaults.plist").boolForKey("showDemo"));
    ::unsetenv("SKEMO_CONFIG");
}
