// Writers killed at random moments: skemo-tool creates, strokes into, duplicates, imports and migrates documents and
// is killed part of the way through, again and again. After every kill each document of the collection opens and
// holds what it held before the write or what the write makes of it, and nothing half-made is listed.
//
// SKEMO_KILLED_WRITES=N runs N writes instead of the default.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/MainObject.h"
#include "model/ZNShapeModelObject.h"
#include "model/document/PartialPackage.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "tests/document/LegacyStoreWriter.h"
#include "tests/support/DocumentsFolder.h"
#include "tests/support/ToolRunner.h"

using skemo::SMDocument;
namespace fs = std::filesystem;

extern char** environ;

namespace {

enum class Write { Create, Stroke, Duplicate, Import, Migrate };
constexpr int kWriteKinds = 5;
constexpr int kDefaultWrites = 250;
constexpr std::size_t kLegacyItems = 3;

class KilledWriteTest : public DocumentsFolder {
protected:
    void SetUp() override {
        DocumentsFolder::SetUp();
        skemo::MainObject::sharedMainObject().resetToDefaults();
        std::ofstream circle(path("circle.json"));
        circle << '[';
        for (int i = 0; i <= 40; ++i) {
            const double a = 2 * M_PI * i / 40;
            circle << (i ? "," : "") << '[' << 300 + 60 * std::cos(a) << ',' << 250 + 60 * std::sin(a) << ']';
        }
        circle << ']';
        // A store of the previous version, which opening migrates.
        {
            LegacyStoreWriter writer(skemo::shapeGenerationModel(), path("old.smd"));
            for (std::uint32_t ID = 1; ID <= kLegacyItems; ++ID) {
                auto square = writer.shapeItem("Shape", 4, {100.0f * static_cast<float>(ID), 100}, ID);
                square->setValueForKey(
                    LegacyStoreWriter::straightSegments({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}, {-20, -20}}),
                    "segments");
            }
            writer.save();
        }
    }

    // Starts skemo-tool on the documents folder and kills it after the delay, unless it ends first.
    void runAndKill(const std::vector<std::string>& arguments, std::chrono::microseconds delay) {
        std::vector<std::string> all{toolPath()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + delay;
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    std::vector<std::string> docs(const std::vector<std::string>& rest) {
        std::vector<std::string> arguments{"docs", "--documents", root()};
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        return arguments;
    }

    // The items of a listed document, each checked to carry its sequence number; nothing when it does not open.
    std::optional<std::size_t> itemsOf(const std::string& ID) {
        auto document = SMDocument::documentWithID(ID);
        if (!document) return std::nullopt;
        auto items = document->selectModelsWithTypeName(skemo::ZNShapeModelObject::entityName);
        if (!items) return std::nullopt;
        std::size_t count = 0;
        for (const auto& object : *items) {
            const auto item = std::dynamic_pointer_cast<skemo::ZNShapeModelObject>(object);
            if (!item || item->deleted()) continue;
            EXPECT_NE(item->seqn(), 0u) << ID << " holds an item saved without its sequence number";
            ++count;
        }
        return count;
    }

    std::set<std::string> listed() {
        const auto IDs = SMDocument::existingIDs().value_or(std::vector<std::string>{});
        return {IDs.begin(), IDs.end()};
    }
};

}  // namespace

TEST_F(KilledWriteTest, EveryDocumentOpensWholeAfterWritersAreKilledAtRandomMoments) {
    const char* asked = std::getenv("SKEMO_KILLED_WRITES");
    const int writes = asked ? std::max(1, std::atoi(asked)) : kDefaultWrites;
    std::mt19937 random(20240601);

    // Plan is drawn into and copied; Incoming.smdz is an exchange file of Plan with one item.
    auto run = [&](const std::vector<std::string>& arguments) { runAndKill(arguments, std::chrono::seconds(30)); };
    run(docs({"create", "Plan"}));
    run({"stroke", "--documents", root(), "--doc", "Plan", "--recognition", "off", path("circle.json")});
    run(docs({"export", "Plan"}));
    ASSERT_TRUE(fs::exists(path("Plan.smdz")));
    fs::rename(path("Plan.smdz"), path("Incoming.smdz"));
    std::size_t planItems = 1;
    std::set<std::size_t> planCounts{planItems};

    // How long each kind of write takes when left alone, so that the kills fall all over it.
    std::map<Write, std::chrono::microseconds> length;
    std::map<Write, std::vector<std::string>> command;
    std::string oldID;
    auto prepare = [&](Write write, int i) {
        switch (write) {
            case Write::Create:
                command[write] = docs({"create", "New_" + std::to_string(i)});
                break;
            case Write::Stroke:
                command[write] = {"stroke", "--documents",   root(), "--doc",
                                  "Plan",   "--recognition", "off",  path("circle.json")};
                break;
            case Write::Duplicate:
                command[write] = docs({"duplicate", "Plan"});
                break;
            case Write::Import:
                command[write] = docs({"import", path("Incoming.smdz")});
                break;
            case Write::Migrate:
                oldID = "Old_" + std::to_string(i);
                ASSERT_TRUE(SMDocument::createFilePackageForID(oldID));
                fs::copy_file(path("old.smd"), *SMDocument::filePathForID(oldID, skemo::DocumentFileTypeStore));
                command[write] = docs({"dump", oldID});
                break;
        }
    };
    for (int k = 0; k < kWriteKinds; ++k) {
        const Write write = static_cast<Write>(k);
        prepare(write, -1 - k);
        const auto start = std::chrono::steady_clock::now();
        run(command[write]);
        length[write] = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    }
    planItems = *itemsOf("Plan");
    planCounts.insert(planItems);

    int killed = 0;
    for (int i = 0; i < writes; ++i) {
        const Write write = static_cast<Write>(i % kWriteKinds);
        prepare(write, i);
        const std::set<std::string> before = listed();
        std::uniform_int_distribution<long> moment(0, length[write].count() * 6 / 5);
        const auto delay = std::chrono::microseconds(moment(random));
        const auto start = std::chrono::steady_clock::now();
        runAndKill(command[write], delay);
        if (std::chrono::steady_clock::now() - start < length[write]) ++killed;

        SCOPED_TRACE("write " + std::to_string(i) + " killed after " + std::to_string(delay.count()) + " µs");
        const std::set<std::string> after = listed();
        for (const std::string& ID : after) {
            if (before.count(ID) && ID != "Plan" && ID != oldID) continue;
            const auto items = itemsOf(ID);
            ASSERT_TRUE(items) << ID << " does not open";
            if (ID == "Plan") {
                EXPECT_TRUE(*items == planItems || *items == planItems + 1) << *items << " after " << planItems;
                planItems = *items;
                planCounts.insert(planItems);
            } else if (ID == oldID) {
                EXPECT_EQ(*items, kLegacyItems);
            } else if (ID.starts_with("New_")) {
                EXPECT_EQ(*items, 0u) << ID;
            } else if (ID.starts_with("Incoming")) {
                EXPECT_EQ(*items, 1u) << ID;
            } else if (ID.starts_with("Plan-")) {
                EXPECT_TRUE(planCounts.count(*items)) << ID << " holds " << *items;
            } else {
                ADD_FAILURE() << "unexpected document " << ID;
            }
        }
        if (HasFailure()) break;
    }

    // Nothing half-made is anywhere: every entry of the packages folder is a package that opens, once what the
    // killed writers left under hidden names is cleared away.
    skemo::PartialPackage::removeAbandoned();
    for (const auto& entry : fs::directory_iterator(path(".data"))) {
        EXPECT_EQ(entry.path().extension(), ".smp") << entry.path();
    }
    for (const std::string& ID : listed()) EXPECT_TRUE(itemsOf(ID)) << ID << " does not open";
    // Most writes were cut short, or the test would show little.
    EXPECT_GT(killed, writes / 3);
}
