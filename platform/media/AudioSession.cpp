/*
 * Gates recording on the session's category and on an available source, and holds the audio
 * subsystem open from activation to deactivation. The two are independent: openInput does not ask
 * whether the session is active.
 */
#include "platform/media/AudioSession.h"

#include "platform/media/SdlAudio.h"

namespace media {

namespace {
constexpr const char* kDomain = "media.AudioSession";
}

AudioSession::AudioSession() : AudioSession(std::make_shared<SdlAudioInputSource>()) {}

AudioSession::AudioSession(std::shared_ptr<AudioInputSource> input) : _input(std::move(input)) {}

AudioSession::~AudioSession() = default;

bool AudioSession::setActive(bool active) {
    if (!active) {
        _system.reset();
        return true;
    }
    if (_system) return true;
    auto system = std::make_unique<SdlAudioSystem>();
    // The holder is stored once it has opened, so a failed activation leaves the session inactive
    // and can be tried again.
    if (!system->isOpen()) return false;
    _system = std::move(system);
    return true;
}

bool AudioSession::inputIsAvailable() const {
    return _category == Category::PlayAndRecord && _input && _input->isAvailable();
}

std::unique_ptr<AudioInput> AudioSession::openInput(const AudioStreamFormat& format, AudioError& error) {
    if (!inputIsAvailable()) {
        error = {kDomain, 1, "Audio input hardware not available"};
        return nullptr;
    }
    return _input->open(format, error);
}

}  // namespace media
