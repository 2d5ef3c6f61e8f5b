#pragma once

#include <memory>
#include <string>

#include "platform/media/AudioError.h"
#include "platform/media/AudioFile.h"

namespace media {

class SdlAudioSystem;

// Plays one sound file through SDL's default output device. The file is decoded when the player is made, so a
// file that cannot be played is refused then. Used on the main thread.
class AudioPlayer {
public:
    // The player, or null with the error when the file cannot be read as sound.
    static std::unique_ptr<AudioPlayer> create(const std::string& path, AudioError& error);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts from the beginning; false when no output device can be opened.
    bool play();
    // Stops at once; nothing when not playing.
    void stop();
    // True from play() until the sound has been handed to the device or stop() was called.
    bool isPlaying() const;
    double duration() const { return _audio.duration(); }
    const std::string& url() const { return _path; }

private:
    AudioPlayer(std::string path, DecodedAudio audio);

    std::string _path;
    DecodedAudio _audio;
    std::unique_ptr<SdlAudioSystem> _system;
    unsigned _device = 0;
};

}  // namespace media
