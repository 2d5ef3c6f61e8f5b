// The template documents the build makes and start-up installs: they land in an empty collection as documents
// that open like any other, with their items, their thumbnails and the version of a current document.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeModelObject.h"
#include "model/document/SMDocument.h"
#include "model/document/SMDocumentProperties.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "tests/support/DocumentsFolder.h"

using namespace skemo;
namespace fs = std::filesystem;

namespace {

// What each template holds: every item that is not a connection, and the connections between them.
struct Expected {
    // Serves both as the document's ID and as the stem of the template's file names in the
    // resource folder.
    const char* ID;
    std::size_t shapes;
    std::size_t connections;
};
// The rows stand in alphabetical order because the installed IDs are sorted before being compared
// with this table. A new row has to keep that order.
constexpr Expected kTemplates[] = {
    {"Flow Chart", 11, 10},
    {"Mind Map", 20, 18},
    {"Network", 12, 9},
    {"Org Chart", 13, 10},
};

class TemplatesTest : public DocumentsFolder {
protected:
    // Installing depends on two user defaults as well as on the documents folder. Both are put
    // back to the state of a first start, since they live in shared defaults that an earlier test
    // may have changed.
    void SetUp() override {
        DocumentsFolder::SetUp();
        MainObject::sharedMainObject().resetToDefaults();
        auto& defaults = base::UserDefaults::standardUserDefaults();
        defaults.setBool(false, "templates");
        defaults.removeObjectForKey("templatesForVersion");
    }
    void TearDown() override {
        // The current document is held globally, so it is let go before the folder under it is
        // taken down.
        SMDocument::setCurrentDocument(nullptr);
        MainObject::sharedMainObject().resetToDefaults();
        DocumentsFolder::TearDown();
    }

    // Sorting makes the result independent of the order in which the folder is listed. A failed
    // listing counts as no documents.
    static std::vector<std::string> installedIDs() {
        auto IDs = SMDocument::existingIDs().value_or(std::vector<std::string>{});
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }
};

}  // namespace

TEST_F(TemplatesTest, TheBuildMakesAStoreAndAThumbnailForEveryTemplate) {
    // The templates lie in a folder named after the document version, the same 2.1 that the
    // installed documents and the user default must report.
    const fs::path folder = fs::path(base::resourceDirectory()) / "2.1";
    for (const Expected& expected : kTemplates) {
        EXPECT_TRUE(fs::is_regular_file(folder / (std::string(expected.ID) + ".smd"))) << expected.ID;
        EXPECT_TRUE(fs::is_regular_file(folder / (std::string(expected.ID) + ".png"))) << expected.ID;
    }
}

TEST_F(TemplatesTest, InstallingIntoAnEmptyCollectionGivesDocumentsThatOpenWithTheirItems) {
    // Confirms the starting point: if installing were not needed, the checks below could pass on
    // leftovers.
    ASSERT_TRUE(SMDocument::templatesNeedInstalling());
    SMDocument::installTemplates();

    std::vector<std::string> wanted;
    for (const Expected& expected : kTemplates) wanted.push_back(expected.ID);
    EXPECT_EQ(installedIDs(), wanted);
    EXPECT_TRUE(base::UserDefaults::standardUserDefaults().boolForKey("templates"));
    EXPECT_EQ(base::UserDefaults::standardUserDefaults().stringForKey("templatesForVersion"), "2.1");
    // The two defaults written by the installation, together with the installed documents, must be
    // enough to stop a second round at the next start.
    EXPECT_FALSE(SMDocument::templatesNeedInstalling());

    for (const Expected& expected : kTemplates) {
        SCOPED_TRACE(expected.ID);
        // The thumbnail is the editor's: 210 × 168 points, filled as far as the square canvas allows.
        const auto thumbnail = gfx::Image::fromFile(*SMDocument::filePathForID(expected.ID, DocumentFileTypeThumbnail));
        ASSERT_TRUE(thumbnail);
        // Fitting a 1024 by 1024 canvas into 210 by 168 is limited by the height, at a scale of
        // 168/1024. The height is therefore exact, while the width has only an upper bound.
        EXPECT_EQ(thumbnail->pixelHeight(), 168);
        EXPECT_LE(thumbnail->pixelWidth(), 210);

        auto document = SMDocument::documentWithID(expected.ID);
        ASSERT_TRUE(document);
        // This query and the next divide the items in two: everything that is not a connection,
        // and the connections alone. Together they match the two counts in the table.
        const auto shapes = document->selectModelObjectsExceptWithShapeType(ZNShapeConnectionModel::kShapeType);
        const auto connections = document->selectModelsWithTypeName(ZNShapeConnectionModel::entityName);
        // Either query can fail and give nothing, so both results are checked before they are
        // used.
        ASSERT_TRUE(shapes && connections);
        EXPECT_EQ(shapes->size(), expected.shapes);
        EXPECT_EQ(connections->size(), expected.connections);
        // Every connection joins two different items of the template, found by their stored IDs.
        std::vector<std::uint32_t> IDs;
        // Items of another class are passed over here although they count in the total above. A
        // connection to one of them would then fail the lookup.
        for (const auto& object : *shapes) {
            if (auto item = std::dynamic_pointer_cast<ZNShapeModelObject>(object)) IDs.push_back(item->ID());
        }
        const auto known = [&](std::uint32_t ID) { return std::find(IDs.begin(), IDs.end(), ID) != IDs.end(); };
        for (const auto& object : *connections) {
            auto connection = std::dynamic_pointer_cast<ZNShapeConnectionModel>(object);
            ASSERT_TRUE(connection);
            EXPECT_TRUE(known(connection->obj1ID()) && known(connection->obj2ID()));
            EXPECT_NE(connection->obj1ID(), connection->obj2ID());
        }
        // A template opens as a current document: the version decides how its background and canvas are read.
        const base::Dictionary userInfo = document->properties()->userInfo();
        // Stops the test if the entry is absent, as at() would otherwise throw.
        ASSERT_TRUE(userInfo.count("version"));
        EXPECT_EQ(userInfo.at("version").stringValue(), "2.1");
        EXPECT_EQ(document->properties()->canvasSizeAsString(), "{1024, 1024}");
    }
}

TEST_F(TemplatesTest, InstallingAgainAddsNoCopiesAndKeepsTheUsersChanges) {
    SMDocument::installTemplates();
    const auto first = installedIDs();
    {
        // The block ends with the change committed, the current document cleared and the local
        // handle released, so the second installation meets a stored document and not one being
        // edited.
        auto document = SMDocument::documentWithID("Flow Chart");
        ASSERT_TRUE(document);
        SMDocument::setCurrentDocument(document);
        auto items = document->selectModelObjectsExceptWithShapeType(ZNShapeConnectionModel::kShapeType);
        ASSERT_TRUE(items && !items->empty());
        // The first item stands for the user's edit. The check after the second installation takes
        // the first item again, so the test relies on the query giving the same order for the same
        // store.
        auto item = std::dynamic_pointer_cast<ZNShapeModelObject>(items->front());
        ASSERT_TRUE(item);
        item->setInnerText(std::string("My own title"));
        ASSERT_TRUE(document->commit());
        SMDocument::setCurrentDocument(nullptr);
    }

    // Called directly, without asking templatesNeedInstalling, so installTemplates itself has to
    // leave existing documents alone.
    SMDocument::installTemplates();

    // Equal lists rule out both lost documents and copies added under new names.
    EXPECT_EQ(installedIDs(), first);
    auto document = SMDocument::documentWithID("Flow Chart");
    ASSERT_TRUE(document);
    auto items = document->selectModelObjectsExceptWithShapeType(ZNShapeConnectionModel::kShapeType);
    ASSERT_TRUE(items && !items->empty());
    auto item = std::dynamic_pointer_cast<ZNShapeModelObject>(items->front());
    ASSERT_TRUE(item);
    // The list of IDs would look the same if the template had been overwritten, so the edited text
    // is what proves that the store was kept.
    EXPECT_EQ(item->innerText(), std::optional<std::string>("My own title"));
}
