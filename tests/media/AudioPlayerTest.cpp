// Playing sound files through SDL's dummy output, which consumes the sound in real time, and reading their length.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/foundation/Files.h"
#include "platform/media/AudioFile.h"
#include "platform/media/AudioPlayer.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class AudioPlayerTest : public ::testing::Test {
protected:
    // SDL's dummy output stands in for a sound card unless the run names another driver.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }

    TemporaryFolder folder;
};

TEST_F(AudioPlayerTest, PlaysUntilTheSoundHasGoneOutOrItIsStopped) {
    sound::writeWav(folder / "short.wav", sound::sine(0.2, -10.0));
    sound::writeWav(folder / "long.wav", sound::sine(5.0, -10.0));
    media::AudioError error;
    auto shortOne = media::AudioPlayer::create(folder / "short.wav", error);
    ASSERT_TRUE(shortOne) << error.description;
    EXPECT_NEAR(shortOne->duration(), 0.2, 0.001);
    EXPECT_FALSE(shortOne->isPlaying());
    ASSERT_TRUE(shortOne->play());
    EXPECT_TRUE(shortOne->isPlaying());
    const auto start = std::chrono::steady_clock::now();
    while (shortOne->isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(shortOne->isPlaying());
    // The dummy driver has one output device, which the first player holds until it goes.
    shortOne.reset();

    auto longOne = media::AudioPlayer::create(folder / "long.wav", error);
    ASSERT_TRUE(longOne);
    ASSERT_TRUE(longOne->play());
    longOne->stop();
    EXPECT_FALSE(longOne->isPlaying());
    // Playing again starts afresh.
    ASSERT_TRUE(longOne->play());
    EXPECT_TRUE(longOne->isPlaying());
}

TEST_F(AudioPlayerTest, FilesThatAreNotSoundAreRefusedAndHaveNoLength) {
    ASSERT_TRUE(
        base::Files::writeAtomically(folder / "garbage.caf", std::string_view("caff and nothing else, really")));
    for (const std::string name : {"garbage.caf", "missing.caf"}) {
        media::AudioError error;
        EXPECT_FALSE(media::AudioPlayer::create(folder / name, error)) << name;
        EXPECT_FALSE(error.description.empty()) << name;
        EXPECT_EQ(media::AudioFile::durationOfFile(folder / name), 0.0) << name;
    }
}

TEST_F(AudioPlayerTest, DecodingBringsEveryRateToTheOutputRate) {
    sound::writeWav(folder / "22k.wav", sound::sine(1.0, -10.0, 440.0, 22050), 22050);
    media::AudioError error;
    const auto decoded = media::AudioFile::decode(folder / "22k.wav", error);
    ASSERT_TRUE(decoded) << error.description;
    EXPECT_EQ(decoded->format.sampleRate, 44100);
    EXPECT_EQ(decoded->format.channels, 1);
    EXPECT_NEAR(decoded->duration(), 1.0, 0.01);
    EXPECT_NEAR(media::AudioFile::durationOfFile(folder / "22k.wav"), 1.0, 0.001);
}

}  // namespace
