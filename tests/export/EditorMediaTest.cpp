// The editor's audio notes: recording from the selection overlay's record button into the open document's package,
// metering on the headless driver's virtual clock, playing, and the notes' clean-up on save, on "Clear Document",
// with groups and through exchange files. The microphone is a WAV fixture timed by the same clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "controls/base/ZNCustomButton.h"
#include "editor/VistalVC.h"
#include "editor/ZNArrayController.h"
#include "editor/ZNShapeSelection.h"
#include "export/EditorMedia.h"
#include "export/ExportLibraryServices.h"
#include "model/ZNShapeGroup.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioSession.h"
#include "platform/media/FileAudioInput.h"
#include "platform/ui/AlertView.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/FailingAudioInput.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TemporaryFolder.h"

using skemo::EditorMedia;

namespace {

// The microphone of the test: the WAV fixture, an input that fails after a few reads, or none at all.
class TestSource final : public media::AudioInputSource {
public:
    // The kind can change in the middle of a test: isAvailable and open both read it afresh, so a
    // switch takes effect at the next recording.
    enum class Kind { File, Failing, None };
    TestSource(std::string path, const base::Clock& clock) : _file(std::move(path), clock) {}
    Kind kind = Kind::File;

    bool isAvailable() const override { return kind != Kind::None; }
    std::unique_ptr<media::AudioInput> open(const media::AudioStreamFormat& format, media::AudioError& error) override {
        if (kind == Kind::File) return _file.open(format, error);
        // Opening succeeds here and the failure comes later, while reading, so the recorder has
        // already started when it loses its input.
        return std::make_unique<sound::FailingAudioInput>(3);
    }

private:
    media::FileAudioInputSource _file;
};

// Member order matters in this fixture. The initializer of session uses sounds and sets source,
// and exports is built from session, so the four must stay in this order.
class EditorMediaTest : public EditorTest {
protected:
    // Calls DocumentsFolder::SetUp itself instead of EditorTest::SetUp, so that start can be given
    // the export services built on the test's audio session. A fatal assertion in here keeps the
    // test body from running.
    void SetUp() override {
        // SDL's dummy output stands in for a sound card unless the run names another driver.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Five seconds is longer than any recording made below, so the input does not run out. The
        // -20 level is what the metering test expects to read back.
        sound::writeWav(sounds / "in.wav", sound::sine(5.0, -20.0));
        DocumentsFolder::SetUp();
        start({services.controls, services.organizer, exports, services.help});
        base::setLogSink([this](std::string_view line) { log.emplace_back(line); });
        std::vector<geom::Point> squares;
        for (int i = 0; i < 8; ++i) squares.push_back({100.0f + 90.0f * float(i), 200.0f});
        writeDocument("Plan", squares, version("2.1"));
        ASSERT_TRUE(open("Plan"));
        media = dynamic_cast<EditorMedia*>(editor->media());
        ASSERT_TRUE(media);
        // A copy of the path for the document open now. A test that opens another document must
        // read it again before it uses notes() or writeNote().
        folder = *media->audioDirPath();
    }
    // The alert and the log sink outlive a single test. An alert left by a failed check would show
    // up in the next test, and the sink's lambda holds this fixture, so both go before the base
    // class tears down.
    void TearDown() override {
        if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
        base::setLogSink({});
        EditorTest::TearDown();
    }
    skemo::ZNShapeSelection& selection() { return *editor->selectionView(); }
    skemo::ZNShapeModelObjectPtr item(std::uint32_t ID) { return editor->itemWithID(ID); }

    // Presses the record button with the item selected, lets the seconds pass and presses it again.
    void recordInto(std::uint32_t ID, double seconds) {
        // The tests rely on this leaving just the one item selected, since recording is refused
        // when two are.
        selection().addSingleObjectToSelection(item(ID));
        selection().recordButtonPressed();
        // Moving the virtual clock runs the metering ticks and feeds the microphone for that span
        // without any real waiting.
        driver.clock().advance(seconds);
        selection().recordButtonPressed();
    }
    // A folder that does not exist gives an empty list, the same as a folder without notes. The
    // result is compared as a vector, so the order of names counts.
    std::vector<std::string> notes() const {
        return base::Files::contentsOfFolder(folder).value_or(std::vector<std::string>{});
    }
    // A stand-in note; the audio folder is made first, as the first recording would.
    void writeNote(const std::string& name) {
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(base::Files::createFolder(folder));
        ASSERT_TRUE(base::Files::writeAtomically(base::Files::join(folder, name), std::string_view("note")));
    }
    std::string note(std::uint32_t ID) const { return base::Files::join(folder, std::to_string(ID) + ".caf"); }

    TemporaryFolder sounds;
    // Not owned: the session is handed the shared pointer. It has to be declared before session,
    // because its own initializer would otherwise run later and reset the address to null.
    TestSource* source = nullptr;
    media::AudioSession session{[this] {
        auto made = std::make_shared<TestSource>(sounds / "in.wav", driver.clock());
        source = made.get();
        return made;
    }()};
    skemo::ExportLibraryServices exports{session, base::NotificationCenter::defaultCenter()};
    EditorMedia* media = nullptr;
    std::string folder;
    std::vector<std::string> log;
};

TEST_F(EditorMediaTest, TheRecordButtonRecordsTwoSecondsIntoTheItemsNoteAndAgainReplacesIt) {
    EXPECT_EQ(session.category(), media::AudioSession::Category::PlayAndRecord);
    recordInto(7, 2.0);
    EXPECT_FALSE(media->isRecording());
    EXPECT_EQ(notes(), std::vector<std::string>{"7.caf"});
    const auto caf = sound::readCaf(note(7));
    ASSERT_TRUE(caf);
    EXPECT_EQ(caf->sampleRate, 44100.0);
    EXPECT_EQ(caf->channelsPerFrame, 1u);
    EXPECT_EQ(caf->formatID, "lpcm");
    EXPECT_EQ(caf->bitsPerChannel, 16u);
    EXPECT_NEAR(caf->seconds(), 2.0, 0.02);
    EXPECT_NEAR(EditorMedia::getDurationForAudioFile(note(7)), 2.0, 0.02);
    EXPECT_TRUE(media->exsistAudioFileWithID(7));
    EXPECT_FALSE(media->exsistAudioFileWithID(3));

    // The second input is silence and shorter. Zero samples show that nothing of the sine remains,
    // and the length of 1 second rules out both an appended note, which would last 3, and an empty
    // one, which would pass the all-zero check.
    sound::writeWav(sounds / "in.wav", sound::sine(5.0, std::nullopt));
    recordInto(7, 1.0);
    EXPECT_EQ(notes(), std::vector<std::string>{"7.caf"});
    const auto second = sound::readCaf(note(7));
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->seconds(), 1.0, 0.02);
    EXPECT_TRUE(std::all_of(second->samples.begin(), second->samples.end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(EditorMediaTest, MeteringAnnouncesEveryTenMillisecondsAndObserversReadTheTickBefore) {
    std::vector<double> times;
    std::vector<float> seen;
    base::Value sender;
    // Declared after the locals that the lambda captures by reference, so it is destroyed before
    // them.
    auto observation = base::NotificationCenter::defaultCenter().addObserver(
        skemo::AudioMeteredNotification, [&](const base::Notification& n) {
            times.push_back(driver.clock().now());
            // Read inside the handler, this is still the value of the previous tick, because the
            // notification goes out before the new level is stored.
            seen.push_back(state().audioMixValue());
            sender = n.object;
        });
    selection().addSingleObjectToSelection(item(7));
    selection().recordButtonPressed();
    driver.clock().advance(0.5);
    EXPECT_GT(state().audioMeterDiff(), 0.0f) << "the record button's level bar follows the level";
    selection().recordButtonPressed();
    const auto after = times.size();
    // A chain still running would add about ten more ticks in this time.
    driver.clock().advance(0.1);

    // Half a second holds 50 gaps of 10 ms, so 51 ticks means one at the press itself and one at
    // the very end.
    ASSERT_EQ(after, 51u);
    EXPECT_EQ(times.size(), after) << "the chain ends with the recording";
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.01, 1e-6);
    // Entry 0 is the value from before any tick and entry 1 is the result of the first tick, which
    // is why the level check below starts at index 2.
    EXPECT_EQ(seen.front(), -120.0f);
    // The first tick measured nothing yet; from the second on, the sine's level shows.
    for (std::size_t i = 2; i < seen.size(); ++i) EXPECT_NEAR(seen[i], -20.0f, 0.5f) << i;
    EXPECT_EQ(sender.asObject().get(), editor.get());
    EXPECT_EQ(state().audioMeterDiff(), 0.0f) << "the level bar is hidden when recording stops";
}

TEST_F(EditorMediaTest, NothingIsRecordedUnlessOneUnlockedListedItemIsSelectedAndInputIsThere) {
    writeNote("3.caf");
    const auto before = base::Files::readFile(note(3), 1024);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool warns;
    };
    // The cases run in order on one editor and nothing is undone between them: item 7 stays
    // locked, item 8 stays removed and the input stays absent. The case without input therefore
    // comes last.
    const std::vector<Case> cases{
        {"two items selected",
         [&] {
             selection().addSingleObjectToSelection({item(7), item(6)});
         },
         false},
        {"a locked item",
         [&] {
             item(7)->setLocked(true);
             selection().addSingleObjectToSelection(item(7));
         },
         false},
        {"nothing selected", [&] { selection().clearSelection(); }, false},
        // The item left the drawing: the last recording's item (3) must not get this one.
        {"an item not in the list",
         [&] {
             selection().addSingleObjectToSelection(item(8));
             editor->removeShape(item(8));
         },
         false},
        {"no input device",
         [&] {
             source->kind = TestSource::Kind::None;
             selection().addSingleObjectToSelection(item(5));
         },
         true},
    };
    // The recording before, for item 3, so that an ID left from it would be used again.
    recordInto(3, 0.1);
    // The limit of 1 << 20 bytes is ample: 0.1 seconds of 16-bit mono at 44100 Hz is 8820 bytes of
    // samples.
    const auto recorded = base::Files::readFile(note(3), 1 << 20);
    for (const auto& c : cases) {
        c.arrange();
        editor->selectionButtonPressed(selection().recordButton());
        driver.clock().advance(0.2);
        // The stop press ends a recording that should not have begun, so that its file would be
        // there for the checks that follow.
        editor->selectionButtonPressed(selection().stopButton());
        EXPECT_EQ(notes(), std::vector<std::string>{"3.caf"}) << c.what;
        EXPECT_EQ(base::Files::readFile(note(3), 1 << 20), recorded) << c.what;
        auto* alert = ui::AlertView::visibleAlert();
        EXPECT_EQ(alert != nullptr, c.warns) << c.what;
        if (alert) {
            EXPECT_EQ(alert->title(), "Warning");
            EXPECT_EQ(alert->message(), "Audio input hardware not available");
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
            alert->dismissWithClickedButtonIndex(0, false);
        }
    }
    EXPECT_NE(before, recorded);
}

TEST_F(EditorMediaTest, AFailingRecorderLeavesTheItemsEarlierNote) {
    recordInto(7, 0.5);
    const auto before = base::Files::readFile(note(7), 1 << 20);
    source->kind = TestSource::Kind::Failing;
    editor->selectionButtonPressed(selection().recordButton());
    // Nobody presses stop here; the recording has to end by itself when the reads fail.
    driver.clock().advance(0.2);
    EXPECT_FALSE(media->isRecording());
    EXPECT_EQ(base::Files::readFile(note(7), 1 << 20), before);
    // The failed attempt must not leave a partial file beside the earlier note either.
    EXPECT_EQ(notes(), std::vector<std::string>{"7.caf"});
    EXPECT_NE(std::find(log.begin(), log.end(), "audioRecorderDidFinishRecording:successfully:"), log.end());
}

TEST_F(EditorMediaTest, PlayingIsRefusedWhileRecordingAndRecordingStopsPlaying) {
    recordInto(7, 1.0);
    media->playAudio(note(7));
    EXPECT_TRUE(media->isPlaying());
    selection().addSingleObjectToSelection(item(6));
    selection().recordButtonPressed();
    EXPECT_TRUE(media->isRecording());
    EXPECT_FALSE(media->isPlaying());
    media->playAudio(note(7));
    EXPECT_FALSE(media->isPlaying());
    driver.clock().advance(0.5);
    // Finishes the note of item 6, which is played further down.
    selection().recordButtonPressed();
    // A file that is not sound plays nothing and only says so in the log.
    writeNote("2.caf");
    media->playAudio(note(2));
    EXPECT_FALSE(media->isPlaying());
    EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(EditorMedia::getDurationForAudioFile(note(2)), 0.0);
    media->playAudio(note(6));
    EXPECT_TRUE(media->isPlaying());
    media->stopPlaying();
    EXPECT_FALSE(media->isPlaying());
}

TEST_F(EditorMediaTest, SavingDeletesTheNotesOfItemsThatLeftTheDrawingAndClearingDeletesAll) {
    // The name x.caf belongs to no item ID, and saving removes it as well.
    for (const char* name : {"3.caf", "7.caf", "x.caf"}) writeNote(name);
    std::vector<skemo::ZNShapeModelObjectPtr> others;
    // The items are gathered first and deleted afterwards, so the list does not change while it is
    // being walked.
    for (const auto& listed : editor->shapes()->items()) {
        if (listed->ID() != 3) others.push_back(listed);
    }
    editor->document()->deleteItems(others);
    editor->saveDocumentA();
    EXPECT_EQ(notes(), std::vector<std::string>{"3.caf"});

    writeNote("7.caf");
    // Clearing ignores the drawing: 3.caf goes although item 3 is still listed.
    media->clearAllAudioFiles();
    EXPECT_TRUE(notes().empty());
    EXPECT_NE(std::find(log.begin(), log.end(), "Deleted file with path " + note(7)), log.end());
}

// With an empty list every note would count as left over, so saving must skip the clean-up in that
// case instead of deleting both files.
TEST_F(EditorMediaTest, ADocumentWithNoItemsKeepsItsNotesOnSave) {
    writeDocument("Empty", {}, version("2.1"));
    ASSERT_TRUE(open("Empty"));
    folder = *media->audioDirPath();
    ASSERT_TRUE(base::Files::createFolder(folder));
    for (const char* name : {"3.caf", "7.caf"}) writeNote(name);
    editor->saveDocumentA();
    EXPECT_EQ(notes(), (std::vector<std::string>{"3.caf", "7.caf"}));
}

TEST_F(EditorMediaTest, GroupedItemsKeepTheirNotes) {
    for (const char* name : {"3.caf", "4.caf", "5.caf"}) writeNote(name);
    // Grouping as the editor does it: the members leave the list for their group.
    auto group = skemo::ZNShapeGroup::createWithItems({item(3), item(4)});
    ASSERT_TRUE(group);
    // The group gets an ID of its own, so notes 3 and 4 match nothing at the top level of the
    // list. They survive only if the clean-up also looks at the group's members.
    group->setID(editor->newItemID());
    editor->removeShape(item(3));
    editor->removeShape(item(4));
    editor->addShape(group);
    // Item 5 stays in the list and is only marked as deleted, which is enough for its note to go.
    item(5)->setDeleted(true);
    editor->saveDocumentA();
    EXPECT_EQ(notes(), (std::vector<std::string>{"3.caf", "4.caf"}));
}

TEST_F(EditorMediaTest, AnExchangeFileWithAudioCarriesTheNotesAndTheyPlayAfterImport) {
    recordInto(7, 0.5);
    editor->saveDocumentA();
    for (bool withAudio : {true, false}) {
        state().setExportAudio(withAudio);
        // Exports the saved document by its ID, so the second pass still takes Plan although the
        // first import is the one open by then.
        const auto bytes = skemo::SMDocument::exportToNSDataDocumentWithID("Plan");
        ASSERT_TRUE(bytes);
        const std::string file = sounds / (withAudio ? "With.smdz" : "Without.smdz");
        ASSERT_TRUE(base::Files::writeAtomically(file, *bytes));
        const auto ID = skemo::SMDocument::importFromPathGivingID(file);
        ASSERT_TRUE(ID);
        ASSERT_TRUE(open(*ID));
        EXPECT_EQ(media->exsistAudioFileWithID(7), withAudio) << *ID;
        if (!withAudio) continue;
        const auto path = *media->audioFilePathForID(7);
        // note() still points into the folder of Plan, so a different path shows that the import
        // has its own copy and does not play the original's.
        EXPECT_NE(path, note(7));
        EXPECT_NEAR(EditorMedia::getDurationForAudioFile(path), 0.5, 0.02);
        media->playAudio(path);
        EXPECT_TRUE(media->isPlaying());
        media->stopPlaying();
    }
}

}  // namespace
