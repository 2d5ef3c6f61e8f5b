/*
 * Delivers a sound file's samples at the pace of a clock. Opening demands that the file's rate and
 * channel count equal the requested format and notes the starting time. Each read then appends the
 * frames that fell due since the last successful one, from the file while it lasts and as zeros
 * afterwards.
 */
#include "platform/media/FileAudioInput.h"

#include <sndfile.h>

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/UniqueHandle.h"

namespace media {

namespace {

constexpr const char* kDomain = "media.FileAudioInput";

using SndFile = base::UniqueHandle<SNDFILE, sf_close>;

class FileAudioInput final : public AudioInput {
public:
    FileAudioInput(SndFile file, const base::Clock& clock, AudioStreamFormat format)
        : _file(std::move(file)), _clock(clock), _format(format), _start(clock.now()) {}

    bool read(std::vector<std::int16_t>& samples, AudioError& error) override {
        // Frames due by now, counted from the opening, so that rounding never accumulates.
        const auto due = static_cast<sf_count_t>(std::floor((_clock.now() - _start) * _format.sampleRate));
        if (due <= _delivered) return true;
        // At 44100 Hz a read 0.5 s after opening delivers 22050 frames; one at 0.75 s has 33075
        // due and asks for the remaining 11025.
        const sf_count_t frames = due - _delivered;
        const std::size_t at = samples.size();
        samples.resize(at + static_cast<std::size_t>(frames * _format.channels), 0);
        if (!_exhausted) {
            const sf_count_t got = sf_readf_short(_file.get(), samples.data() + at, frames);
            if (got < 0 || sf_error(_file.get()) != SF_ERR_NO_ERROR) {
                // The caller's buffer returns to its former length, and _delivered still stands at
                // the last successful read.
                samples.resize(at);
                error = {kDomain, 2, sf_strerror(_file.get())};
                return false;
            }
            // The rest of the request is already silence.
            if (got < frames) _exhausted = true;
        }
        _delivered = due;
        return true;
    }

private:
    SndFile _file;
    const base::Clock& _clock;
    AudioStreamFormat _format;
    double _start;
    sf_count_t _delivered = 0;
    bool _exhausted = false;
};

}  // namespace

std::unique_ptr<AudioInput> FileAudioInputSource::open(const AudioStreamFormat& format, AudioError& error) {
    SF_INFO info{};
    SndFile file(sf_open(_path.c_str(), SFM_READ, &info));
    if (!file) {
        // There is no handle after a failed open, so libsndfile is asked with null for the error
        // of that open.
        error = {kDomain, 1, std::string("The sound file could not be read: ") + sf_strerror(nullptr)};
        return nullptr;
    }
    if (info.samplerate != format.sampleRate || info.channels != format.channels) {
        error = {kDomain, 1, "The sound file has another sample rate or channel count than the recording."};
        return nullptr;
    }
    return std::make_unique<FileAudioInput>(std::move(file), _clock, format);
}

}  // namespace media
