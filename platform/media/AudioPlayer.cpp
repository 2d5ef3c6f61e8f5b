/*
 * Plays a fully decoded sound by handing all its samples to an SDL output device's queue. create()
 * decodes the file, play() opens a new device each time, and stop() closes it. A non-zero _device
 * marks an open device, and _system is held for as long as that device is.
 */
#include "platform/media/AudioPlayer.h"

#include <SDL2/SDL.h>

#include "platform/foundation/Log.h"
#include "platform/media/SdlAudio.h"

namespace media {

AudioPlayer::AudioPlayer(std::string path, DecodedAudio audio) : _path(std::move(path)), _audio(std::move(audio)) {}

std::unique_ptr<AudioPlayer> AudioPlayer::create(const std::string& path, AudioError& error) {
    auto audio = AudioFile::decode(path, error);
    if (!audio) return nullptr;
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(path, std::move(*audio)));
}

AudioPlayer::~AudioPlayer() { stop(); }

bool AudioPlayer::play() {
    // Closing any earlier device drops what is left in its queue, so the sound starts over instead
    // of overlapping itself.
    stop();
    auto system = std::make_unique<SdlAudioSystem>();
    if (!system->isOpen()) return false;
    SDL_AudioSpec want{};
    want.freq = _audio.format.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(_audio.format.channels);
    want.samples = 1024;
    // Passing no place for an obtained format makes SDL convert from the wanted one if the
    // hardware differs. The device opens paused and stays silent until it is unpaused below.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        base::log("Error: the audio output could not be opened: %s", SDL_GetError());
        return false;
    }
    // The whole sound is queued at once; SDL's thread feeds the device from the queue.
    if (SDL_QueueAudio(device, _audio.samples.data(),
                       static_cast<Uint32>(_audio.samples.size() * sizeof(std::int16_t))) != 0) {
        base::log("Error: the sound could not be queued: %s", SDL_GetError());
        SDL_CloseAudioDevice(device);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    _system = std::move(system);
    _device = device;
    return true;
}

void AudioPlayer::stop() {
    if (_device == 0) return;
    // The device has to be closed before the audio system it was opened under is released.
    SDL_CloseAudioDevice(_device);
    _device = 0;
    _system.reset();
}

// The device stays open after the queue runs empty, so the queue size tells the end of the sound,
// not _device.
bool AudioPlayer::isPlaying() const { return _device != 0 && SDL_GetQueuedAudioSize(_device) > 0; }

}  // namespace media
