#pragma once

#include <memory>

#include "platform/media/AudioInput.h"

namespace media {

class SdlAudioSystem;

// The program's audio as a whole: what it means to do with sound (its category), whether it is active, and where
// recordings come from. Recorders open their input through the session. Used on the main thread.
class AudioSession {
public:
    enum class Category { Playback, PlayAndRecord };

    // A session that records from the default device through SDL.
    AudioSession();
    // A session that records from the given source; null stands for a machine without audio input.
    explicit AudioSession(std::shared_ptr<AudioInputSource> input);
    ~AudioSession();
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    Category category() const { return _category; }
    void setCategory(Category category) { _category = category; }
    // Activating opens the audio system for as long as the session stays active; false when there is none.
    bool setActive(bool active);
    bool isActive() const { return _system != nullptr; }

    // Whether recording can start: the category records and an input is there.
    bool inputIsAvailable() const;
    // A started input, or null with the error.
    std::unique_ptr<AudioInput> openInput(const AudioStreamFormat& format, AudioError& error);

private:
    std::shared_ptr<AudioInputSource> _input;
    Category _category = Category::Playback;
    std::unique_ptr<SdlAudioSystem> _system;
};

}  // namespace media
