#include "platform/media/SdlAudio.h"

#include <SDL2/SDL.h>

#include "platform/foundation/Log.h"

namespace media {

SdlAudioSystem::SdlAudioSystem() {
    _open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!_open) base::log("Error: no audio: %s", SDL_GetError());
}

SdlAudioSystem::~SdlAudioSystem() {
    if (_open) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

constexpr const char* kDomain = "media.SdlAudioInput";

// SDL fills the device's queue from its own thread; reading takes what is queued, on the reader's thread, so no
// lock of our own is needed.
class SdlAudioInput final : public AudioInput {
public:
    SdlAudioInput(std::unique_ptr<SdlAudioSystem> system, SDL_AudioDeviceID device, int channels)
        : _system(std::move(system)), _device(device), _channels(channels) {}
    ~SdlAudioInput() override { SDL_CloseAudioDevice(_device); }

    bool read(std::vector<std::int16_t>& samples, AudioError& error) override {
        if (SDL_GetAudioDeviceStatus(_device) == SDL_AUDIO_STOPPED) {
            error = {kDomain, 2, "The audio input stopped."};
            return false;
        }
        std::int16_t chunk[4096];
        for (;;) {
            const Uint32 got = SDL_DequeueAudio(_device, chunk, sizeof chunk);
            // Only whole frames are handed over; SDL queues whole frames, so nothing is left behind.
            const std::size_t count =
                got / sizeof(std::int16_t) / static_cast<std::size_t>(_channels) * static_cast<std::size_t>(_channels);
            samples.insert(samples.end(), chunk, chunk + count);
            if (got < sizeof chunk) return true;
        }
    }

private:
    std::unique_ptr<SdlAudioSystem> _system;
    SDL_AudioDeviceID _device;
    int _channels;
};

}  // namespace

bool SdlAudioInputSource::isAvailable() const {
    SdlAudioSystem system;
    return system.isOpen() && SDL_GetNumAudioDevices(1) > 0;
}

std::unique_ptr<AudioInput> SdlAudioInputSource::open(const AudioStreamFormat& format, AudioError& error) {
    auto system = std::make_unique<SdlAudioSystem>();
    if (!system->isOpen()) {
        error = {kDomain, 1, "Audio is not available."};
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = format.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = 512;
    // No changes allowed: SDL converts whatever the device gives into exactly this format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    if (device == 0) {
        error = {kDomain, 1, std::string("The audio input could not be opened: ") + SDL_GetError()};
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudioInput>(std::move(system), device, format.channels);
}

}  // namespace media
