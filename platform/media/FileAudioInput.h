#pragma once

#include <string>

#include "platform/media/AudioInput.h"

namespace base {
class Clock;
}

namespace media {

// A sound file standing in for a microphone: an input opened from it delivers the file's samples as fast as the
// clock moves, as a device would, and silence once the file has run out. It lets the recorder be driven on a
// machine without a sound card, and exactly, on a virtual clock. The file must have the format the input is opened
// with (any sound file format libsndfile reads).
class FileAudioInputSource final : public AudioInputSource {
public:
    // The clock must outlive the inputs.
    FileAudioInputSource(std::string path, const base::Clock& clock) : _path(std::move(path)), _clock(clock) {}
    bool isAvailable() const override { return true; }
    std::unique_ptr<AudioInput> open(const AudioStreamFormat& format, AudioError& error) override;

private:
    std::string _path;
    const base::Clock& _clock;
};

}  // namespace media
