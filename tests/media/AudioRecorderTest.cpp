// Recording from a sound file standing in for the microphone, on a virtual clock, and from SDL's disk driver: the
// CAF files written, the level meter, and what a failing recording leaves behind.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/media/AudioFile.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/FileAudioInput.h"
#include "tests/support/FailingAudioInput.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TemporaryFolder.h"

using media::AudioError;
using media::AudioRecorder;

namespace {

// A device that fails soon after it starts.
class FailingSource final : public media::AudioInputSource {
public:
    bool isAvailable() const override { return true; }
    // Opening succeeds and the error stays untouched; the failure comes only while recording,
    // which is the case the test is after.
    std::unique_ptr<media::AudioInput> open(const media::AudioStreamFormat&, AudioError&) override {
        return std::make_unique<sound::FailingAudioInput>(2);
    }
};

// Keeps one entry for each finished recording, in order, so the tests can check both the outcome
// and that it was reported only once.
class Delegate final : public media::AudioRecorderDelegate {
public:
    void audioRecorderDidFinishRecording(AudioRecorder&, bool successfully) override {
        results.push_back(successfully);
    }
    std::vector<bool> results;
};

class AudioRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink refers to this fixture, so TearDown has to remove it before the fixture's log
        // is destroyed.
        base::setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override { base::setLogSink({}); }

    // A session recording from a WAV fixture of the samples, timed by the test's clock.
    std::unique_ptr<media::AudioSession> sessionFor(const std::vector<std::int16_t>& samples,
                                                    const std::string& name = "in.wav") {
        sound::writeWav(folder / name, samples);
        // The source runs on the fixture's clock, so sound arrives only when a test advances that
        // clock, and the results do not depend on the speed of the machine.
        auto session =
            std::make_unique<media::AudioSession>(std::make_shared<media::FileAudioInputSource>(folder / name, clock));
        // Without a category that allows recording the session offers no input and record() fails.
        session->setCategory(media::AudioSession::Category::PlayAndRecord);
        return session;
    }

    // Records for the seconds in steps of 10 ms, updating the meters at each, and gives the levels read.
    std::vector<float> record(AudioRecorder& recorder, double seconds) {
        std::vector<float> levels;
        recorder.setMeteringEnabled(true);
        EXPECT_TRUE(recorder.record());
        // Rounds instead of truncating, because a product such as 0.29 * 100 falls just below the
        // whole number and would lose a step. Half a second gives 50 steps.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 100)); ++i) {
            // The clock has to move before the meters are updated, so that 10 ms of new sound, 441
            // samples at 44100 Hz, is there to be measured.
            clock.advance(0.01);
            recorder.updateMeters();
            levels.push_back(recorder.averagePowerForChannel(0));
        }
        // The file under the final name is complete only after the stop, so tests read it once
        // this helper has returned.
        recorder.stop();
        return levels;
    }

    // Repeated calls use the same file name unless told otherwise, which the tests on replacing
    // and on keeping an earlier recording rely on.
    std::unique_ptr<AudioRecorder> recorder(media::AudioSession& session, const std::string& name = "7.caf") {
        AudioError error;
        auto made = AudioRecorder::create(folder / name, {}, session, error);
        EXPECT_TRUE(made) << error.description;
        if (made) made->setDelegate(&delegate);
        return made;
    }

    TemporaryFolder folder;
    // Sessions keep using this clock, so they must not outlive the fixture; the tests hold them as
    // locals.
    base::VirtualClock clock{100.0};
    Delegate delegate;
    std::vector<std::string> log;
};

TEST_F(AudioRecorderTest, TwoSecondsOfTheInputBecomeAMonoPcmCafFileOfTwoSeconds) {
    // One second longer than the recording, so the input cannot run out before the stop.
    const auto input = sound::sine(3.0, -20.0);
    auto session = sessionFor(input);
    auto rec = recorder(*session);
    record(*rec, 2.0);

    const auto caf = sound::readCaf(folder / "7.caf");
    ASSERT_TRUE(caf);
    EXPECT_EQ(caf->sampleRate, 44100.0);
    EXPECT_EQ(caf->formatID, "lpcm");
    EXPECT_EQ(caf->channelsPerFrame, 1u);
    EXPECT_EQ(caf->bitsPerChannel, 16u);
    EXPECT_TRUE(caf->formatFlags & 2) << "little-endian";
    EXPECT_NEAR(caf->seconds(), 2.0, 0.001);
    // Two seconds at 44100 samples a second.
    ASSERT_EQ(caf->samples.size(), 88200u);
    // The samples must match one by one from the very start of the input, so nothing is dropped,
    // resampled or scaled on the way.
    EXPECT_TRUE(std::equal(caf->samples.begin(), caf->samples.end(), input.begin()));
    EXPECT_NEAR(media::AudioFile::durationOfFile(folder / "7.caf"), 2.0, 0.001);
    // Exactly one report, and a successful one.
    EXPECT_EQ(delegate.results, std::vector<bool>{true});
    // Nothing is left beside the recording and the fixture.
    EXPECT_EQ(base::Files::contentsOfFolder(folder.path()), (std::vector<std::string>{"7.caf", "in.wav"}));
}

TEST_F(AudioRecorderTest, TheMeterReadsTheRmsLevelOfEachTenMilliseconds) {
    struct Case {
        std::optional<double> level;
        float expected;
    };
    // The last case is a silent input, which must read as the floor of -120 instead of the
    // negative infinity that a logarithm of zero would give.
    for (const Case& c : {Case{-20.0, -20.0f}, Case{-6.0, -6.0f}, Case{-45.0, -45.0f}, Case{std::nullopt, -120.0f}}) {
        auto session = sessionFor(sound::sine(1.0, c.level));
        auto rec = recorder(*session);
        // The meter starts at the floor, so a reading taken too early looks like silence and not
        // like full level.
        EXPECT_EQ(rec->averagePowerForChannel(0), AudioRecorder::kSilence) << "before the first update";
        const auto levels = record(*rec, 0.5);
        for (float level : levels) EXPECT_NEAR(level, c.expected, 0.3f);
        EXPECT_EQ(rec->averagePowerForChannel(1), AudioRecorder::kSilence) << "a channel the recording lacks";
    }
}

TEST_F(AudioRecorderTest, RecordingAgainReplacesTheFileWithTheSecondRecording) {
    // The two sessions get fixtures with different names, because the first one is still open when
    // the second file is written.
    auto loud = sessionFor(sound::sine(2.0, -6.0), "loud.wav");
    auto rec = recorder(*loud);
    record(*rec, 1.0);
    auto quiet = sessionFor(sound::sine(2.0, std::nullopt), "quiet.wav");
    auto again = recorder(*quiet);
    record(*again, 0.5);

    const auto caf = sound::readCaf(folder / "7.caf");
    ASSERT_TRUE(caf);
    // A length of 0.5 shows that nothing of the longer first recording remains behind the new
    // samples.
    EXPECT_NEAR(caf->seconds(), 0.5, 0.001);
    EXPECT_TRUE(std::all_of(caf->samples.begin(), caf->samples.end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(AudioRecorderTest, AFailingRecordingLeavesTheEarlierFileAsItWas) {
    auto session = sessionFor(sound::sine(2.0, -6.0));
    auto rec = recorder(*session);
    record(*rec, 1.0);
    // The limit of 1 << 24 bytes, 16 MiB, is far above the roughly 88 KB that one second of 16-bit
    // mono takes.
    const auto before = base::Files::readFile(folder / "7.caf", 1 << 24);

    media::AudioSession failing(std::make_shared<FailingSource>());
    failing.setCategory(media::AudioSession::Category::PlayAndRecord);
    auto broken = recorder(failing);
    // The helper expects record() to succeed, and it does: the device goes away only after the
    // start, while the clock advances.
    record(*broken, 0.1);

    // The first entry belongs to the good recording, the second to the broken one, which is
    // reported once although stop() is still called after the failure.
    EXPECT_EQ(delegate.results, (std::vector<bool>{true, false}));
    EXPECT_FALSE(broken->isRecording());
    // Compared byte for byte: a new recording may take the place of the old file only when it
    // succeeds.
    EXPECT_EQ(base::Files::readFile(folder / "7.caf", 1 << 24), before);
    // The broken recording's unfinished data must not stay in the folder either.
    EXPECT_EQ(base::Files::contentsOfFolder(folder.path()), (std::vector<std::string>{"7.caf", "in.wav"}));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("The device went away.") != std::string::npos; }));
}

TEST_F(AudioRecorderTest, ARecorderIsRefusedForFormatsItCannotWriteAndFoldersItCannotWriteTo) {
    auto session = sessionFor(sound::sine(1.0, -6.0));
    AudioError error;
    media::AudioRecorderSettings aac;
    aac.formatID = media::fourCharCode("aac ");
    EXPECT_FALSE(AudioRecorder::create(folder / "1.caf", aac, *session, error));
    EXPECT_FALSE(error.description.empty());
    // Cleared so that the description checked below can only come from the second call.
    error = {};
    // The folder does not exist, and this is refused when the recorder is made, not only once
    // recording starts.
    EXPECT_FALSE(AudioRecorder::create(folder / "missing/1.caf", {}, *session, error));
    EXPECT_FALSE(error.description.empty());
}

TEST_F(AudioRecorderTest, WithoutInputOrOutsideRecordingTheSessionOffersNoInput) {
    // A null source stands for a machine without a microphone. The category allows recording, so
    // the missing device is the only reason for the refusal.
    media::AudioSession none(nullptr);
    none.setCategory(media::AudioSession::Category::PlayAndRecord);
    EXPECT_FALSE(none.inputIsAvailable());
    AudioError error;
    EXPECT_FALSE(none.openInput({}, error));
    EXPECT_EQ(error.description, "Audio input hardware not available");

    auto session = sessionFor(sound::sine(1.0, -6.0));
    // Here the input exists but the category is for playback only, which is enough to make it
    // unavailable.
    session->setCategory(media::AudioSession::Category::Playback);
    EXPECT_FALSE(session->inputIsAvailable());
    auto rec = recorder(*session);
    // The recorder itself can still be made; only the start fails, and it must leave no empty file
    // behind.
    EXPECT_FALSE(rec->record());
    EXPECT_FALSE(base::Files::exists(folder / "7.caf"));
}

// SDL's disk driver reads the "microphone" from a raw file in real time; what it reads must reach the note.
TEST_F(AudioRecorderTest, RecordsFromSdlCaptureThroughTheDiskDriver) {
    const auto input = sound::sine(2.0, -10.0, 1000.0);
    sound::writeRaw(folder / "in.raw", input);
    // Replaces a driver that is already set, as this test works only with the disk driver. The
    // variables have to be set before the session opens the device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (folder / "in.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "out.raw").c_str(), 1);
    {
        media::AudioSession session;
        session.setCategory(media::AudioSession::Category::PlayAndRecord);
        ASSERT_TRUE(session.setActive(true));
        ASSERT_TRUE(session.inputIsAvailable());
        auto rec = recorder(session);
        ASSERT_TRUE(rec->record());
        // Waits for 0.2 s of sound but gives up after 40 rounds of at least 10 ms, so a device
        // that delivers nothing cannot hang the test.
        for (int i = 0; i < 40 && rec->currentTime() < 0.2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            rec->updateMeters();
        }
        rec->stop();
    }
    // Set back after the block has closed the session, so that later tests in the same process do
    // not read from this test's files.
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const auto caf = sound::readCaf(folder / "7.caf");
    ASSERT_TRUE(caf);
    // 4410 samples are 0.1 s, half of what the loop waits for, which leaves room for a slow
    // device.
    ASSERT_GE(caf->samples.size(), 4410u);
    // The device may deliver a little silence first; after it comes the input from its start.
    const auto first = std::find_if(caf->samples.begin(), caf->samples.end(), [](std::int16_t s) { return s != 0; });
    // Makes sure that 2000 samples follow the first sound, so the comparison below stays inside
    // the recording; a wholly silent recording fails here.
    ASSERT_LT(first + 2000, caf->samples.end());
    // The sine starts at zero, and that sample cannot be told from the leading silence, so the
    // first non-zero sample corresponds to the input's second one.
    EXPECT_TRUE(std::equal(first, first + 2000, input.begin() + 1));
}

}  // namespace
