// The format chooser on the headless driver: its rows and checkmarks in each mode, the choices it stores in the
// application state, the footer's switch and slider, and the bar button handing the share method on.

#include <gtest/gtest.h>

#include "export/ZNExportedFormatsList.h"
#include "export/format/ZNExportFormat.h"
#include "model/MainObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "platform/ui/headless/HeadlessDriver.h"

using skemo::ZNExportedFormatsList;

namespace {

// Stands in for both the chooser's delegate and the share target, with parent() handing back the
// same object. Both roles write to one list, so the tests can check that the dismissal comes
// before the share call.
struct Recorder final : skemo::ZNShareTarget, skemo::ZNExportedFormatsListDelegate {
    void shareUsingMethod(int method) override { events.push_back("share " + std::to_string(method)); }
    skemo::ZNShareTarget* parent() override { return this; }
    void dismissExportTable() override { events.push_back("dismiss"); }
    std::vector<std::string> events;
};

// The chooser stores its choices in the application-wide MainObject, so the defaults are restored
// before and after each test; otherwise one test's formats would show up as checkmarks in the
// next.
class ZNExportedFormatsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        state().resetToDefaults();
        chooser = std::make_shared<ZNExportedFormatsList>(state());
        chooser->setDelegate(&recorder);
        chooser->view()->setFrame({0, 0, 320, 400});
    }
    void TearDown() override { state().resetToDefaults(); }
    static skemo::MainObject& state() { return skemo::MainObject::sharedMainObject(); }

    // Lays the table out before every lookup, so that a checkmark changed by a tap is read from an
    // up-to-date cell.
    ui::TableViewCell& cell(int row) {
        chooser->tableView().layoutSubviews();
        auto* cell = chooser->tableView().cellForRowAtIndexPath({0, row});
        EXPECT_NE(cell, nullptr);
        return *cell;
    }
    bool checked(int row) { return cell(row).accessoryType() == ui::TableViewCellAccessoryType::Checkmark; }

    void tapRow(int row) {
        auto& table = chooser->tableView();
        static_cast<ui::TableViewDelegate*>(table.tableDelegate())->tableViewDidSelectRowAtIndexPath(table, {0, row});
    }
    // Runs the bar button's stored action directly. The item is fetched anew on each press,
    // because the tests switch modes between presses.
    void pressBarButton() {
        const auto& item = chooser->navigationItem().rightBarButtonItem;
        ASSERT_TRUE(item && item->action);
        item->action();
    }

    // Members are destroyed in reverse order, so the chooser goes before the recorder it points to
    // and before the driver its views were made under.
    ui::HeadlessDriver driver;
    Recorder recorder;
    std::shared_ptr<ZNExportedFormatsList> chooser;
};

TEST_F(ZNExportedFormatsListTest, TheMailModeChecksTheChosenFormatsAndStartsWithoutTheAudioNotes) {
    // Set to true first, so that the false value checked below proves that entering mail mode
    // switches the audio notes off.
    state().setExportAudio(true);
    chooser->willSendMail();
    EXPECT_EQ(chooser->title(), "Export Formats");
    ASSERT_EQ(chooser->tableView().numberOfRowsInSection(0), 4);
    const std::vector<std::string> names{"PDF", "PNG", "JPEG", "Skemo Document (smdz)"};
    // With the defaults restored, the PDF and the exchange file are the formats chosen for mail.
    const std::vector<bool> marks{true, false, false, true};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(cell(row).textLabel()->text(), names[std::size_t(row)]);
        EXPECT_EQ(checked(row), marks[std::size_t(row)]) << row;
    }
    EXPECT_FALSE(state().exportAudio());
    EXPECT_FALSE(chooser->footerView()->isHidden());
    EXPECT_FALSE(chooser->audioSwitch()->isHidden());
    EXPECT_FALSE(chooser->audioSwitch()->isOn());
    EXPECT_TRUE(chooser->slider()->isHidden());
    EXPECT_EQ(chooser->navigationItem().rightBarButtonItem->title, "Compose");

    // JPEG in, the exchange file out: the audio switch follows the exchange file.
    tapRow(2);
    tapRow(3);
    // Stored types count from 1 in row order: row 0 is type 1 and row 2 is type 3. Type 4 went out
    // with the tap on row 3.
    EXPECT_EQ(state().mailFormats(), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_TRUE(checked(2));
    EXPECT_FALSE(checked(3));
    EXPECT_FALSE(chooser->audioSwitch()->isEnabled());
    // Unchecking everything leaves no format at all.
    tapRow(0);
    tapRow(2);
    EXPECT_TRUE(state().mailFormats().empty());

    pressBarButton();
    // Code 0 is the mail method, and it is sent even with no format chosen.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"dismiss", "share 0"}));
}

TEST_F(ZNExportedFormatsListTest, TheUploadModesShareOneSingleChoice) {
    chooser->willSendDropbox();
    EXPECT_TRUE(checked(3));
    tapRow(1);
    // Row 1 is stored as type 2. Unlike the mail list, where each tap toggles its own row, a tap
    // here replaces the earlier choice.
    EXPECT_EQ(state().boxFormat(), 2u);
    EXPECT_TRUE(checked(1));
    EXPECT_FALSE(checked(3));
    EXPECT_FALSE(chooser->audioSwitch()->isEnabled());
    // Tapping the checked row keeps it checked.
    tapRow(1);
    EXPECT_TRUE(checked(1));

    chooser->willSendBox();
    // The row was chosen in Dropbox mode and is still checked in Box mode, because both modes read
    // the same stored format.
    EXPECT_TRUE(checked(1));
    EXPECT_EQ(chooser->navigationItem().rightBarButtonItem->title, "Upload");
    pressBarButton();
    chooser->willSendDropbox();
    pressBarButton();
    // The two modes share a button title but not a method: 5 for Box and 4 for Dropbox, decided by
    // the mode entered last before the press.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"dismiss", "share 5", "dismiss", "share 4"}));

    // The upload modes show the current audio choice, and the switch stores it.
    state().setExportAudio(true);
    chooser->willSendBox();
    EXPECT_TRUE(chooser->audioSwitch()->isOn());
    chooser->audioSwitch()->setOn(false);
    // The switch's handler is called by hand here, after its position has been changed in code.
    chooser->setAudioAttachment();
    EXPECT_FALSE(state().exportAudio());
}

TEST_F(ZNExportedFormatsListTest, TheVideoModeTogglesThePreviewAndTheSliderStoresWholeSeconds) {
    chooser->willSaveVideo();
    ASSERT_EQ(chooser->tableView().numberOfRowsInSection(0), 1);
    EXPECT_EQ(cell(0).textLabel()->text(), "Preview");
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(chooser->slider()->isHidden());
    EXPECT_FALSE(chooser->infoText()->isHidden());
    EXPECT_TRUE(chooser->audioSwitch()->isHidden());
    EXPECT_EQ(chooser->navigationItem().rightBarButtonItem->title, "Generate");

    // The first tap turns the default off and the second turns it back on, so the row works as a
    // toggle and not as a single choice.
    tapRow(0);
    EXPECT_FALSE(state().previewEnabled());
    EXPECT_FALSE(checked(0));
    tapRow(0);
    EXPECT_TRUE(state().previewEnabled());

    // Fractions are cut off and not rounded, so 4.9 gives 4. A value past the upper end is held
    // there, so 12 gives 10. The label must show the same whole number that is stored.
    for (const auto& [value, seconds] :
         std::vector<std::pair<float, std::uint32_t>>{{4.9f, 4}, {1.0f, 1}, {10.0f, 10}, {12.0f, 10}}) {
        chooser->slider()->setValue(value);
        chooser->sliderAction();
        EXPECT_EQ(state().frameInterval(), seconds) << value;
        EXPECT_EQ(chooser->sliderValueLabel()->text(), std::to_string(seconds) + " s");
    }
    pressBarButton();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"dismiss", "share 2"}));
}

}  // namespace
