#pragma once

#include <memory>

#include "platform/media/AudioInput.h"

namespace media {

// Holds SDL's audio subsystem open for as long as it lives; SDL counts the holders, so the subsystem stays up
// while any session, input or player has one. The driver is SDL's choice (SDL_AUDIODRIVER picks another, such as
// "dummy" or "disk" on a machine without a sound card).
class SdlAudioSystem {
public:
    SdlAudioSystem();
    ~SdlAudioSystem();
    SdlAudioSystem(const SdlAudioSystem&) = delete;
    SdlAudioSystem& operator=(const SdlAudioSystem&) = delete;
    bool isOpen() const { return _open; }

private:
    bool _open = false;
};

// The default recording device through SDL's capture queue.
class SdlAudioInputSource final : public AudioInputSource {
public:
    bool isAvailable() const override;
    std::unique_ptr<AudioInput> open(const AudioStreamFormat& format, AudioError& error) override;
};

}  // namespace media
