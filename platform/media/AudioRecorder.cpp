/*
 * Records sound from a session's input into a CAF file, writing to a temporary file that takes the
 * place of the target only when the recording ends well. record() opens the file and the input,
 * and updateMeters() must then be called regularly, since it moves the arrived samples to the file
 * through pull(). stop() and the destructor end in finish(), which fetches the last samples,
 * closes the file and renames it. Any failure on the way removes the temporary file and leaves an
 * earlier recording at the path untouched.
 */
#include "platform/media/AudioRecorder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UniqueHandle.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"

namespace media {

namespace {
constexpr const char* kDomain = "media.AudioRecorder";
}

// Owns the open libsndfile handle and closes it on destruction, unless finish() has released it to
// close it itself.
struct AudioRecorder::File {
    base::UniqueHandle<SNDFILE, sf_close> handle;
};

AudioRecorder::AudioRecorder(std::string path, const AudioRecorderSettings& settings, AudioSession& session)
    : _path(std::move(path)), _settings(settings), _session(session) {
    // The temporary file lies in the target's own directory, because a rename cannot move a file
    // to another filesystem.
    _temporaryPath = base::Files::join(base::Files::deletingLastPathComponent(_path),
                                       "." + base::Files::lastPathComponent(_path) + ".recording");
    _levels.assign(static_cast<std::size_t>(std::max(settings.numberOfChannels, 1)), kSilence);
}

std::unique_ptr<AudioRecorder> AudioRecorder::create(const std::string& path, const AudioRecorderSettings& settings,
                                                     AudioSession& session, AudioError& error) {
    // The rate must be a whole number because both the file header and the input take it as an
    // int: 44100.5 would otherwise be cut to 44100, and currentTime() would divide by a different
    // rate.
    const bool supported = settings.formatID == kAudioFormatLinearPCM && settings.linearPCMBitDepth == 16 &&
                           !settings.linearPCMIsFloat && settings.numberOfChannels >= 1 &&
                           settings.numberOfChannels <= 2 && settings.sampleRate >= 8000.0 &&
                           settings.sampleRate <= 192000.0 && std::floor(settings.sampleRate) == settings.sampleRate;
    if (!supported) {
        error = {kDomain, 1, "The recording format is not supported."};
        return nullptr;
    }
    std::unique_ptr<AudioRecorder> recorder(new AudioRecorder(path, settings, session));
    if (!recorder->openFile(error)) return nullptr;
    return recorder;
}

// A recording still running is kept, as if stopped, but the delegate is not called. A file that
// was opened without a recording running is removed.
AudioRecorder::~AudioRecorder() {
    if (isRecording()) {
        finish(true);
    } else if (_file) {
        _file.reset();
        std::remove(_temporaryPath.c_str());
    }
}

bool AudioRecorder::openFile(AudioError& error) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(_settings.sampleRate);
    info.channels = _settings.numberOfChannels;
    info.format =
        SF_FORMAT_CAF | SF_FORMAT_PCM_16 | (_settings.linearPCMIsBigEndian ? SF_ENDIAN_BIG : SF_ENDIAN_LITTLE);
    SNDFILE* handle = sf_open(_temporaryPath.c_str(), SFM_WRITE, &info);
    if (!handle) {
        // With no handle to ask, sf_strerror(nullptr) gives the reason the open failed.
        error = {kDomain, 2, std::string("The recording could not be written: ") + sf_strerror(nullptr)};
        return false;
    }
    _file = std::make_unique<File>(File{base::UniqueHandle<SNDFILE, sf_close>(handle)});
    _frames = 0;
    return true;
}

bool AudioRecorder::prepareToRecord() {
    AudioError error;
    // create() has already opened the first file. After finish() there is none, so a further
    // recording opens a new one here, which also sets the frame count back to 0.
    if (_file) return true;
    if (openFile(error)) return true;
    base::log("recorder: %s", error.description.c_str());
    return false;
}

bool AudioRecorder::record() {
    if (isRecording()) return true;
    if (!prepareToRecord()) return false;
    AudioError error;
    _input = _session.openInput({static_cast<int>(_settings.sampleRate), _settings.numberOfChannels}, error);
    // The opened file is kept when the input fails, so a later record() can use it. If none
    // follows, the destructor removes it.
    if (!_input) {
        base::log("recorder: %s %d %s", error.domain.c_str(), error.code, error.description.c_str());
        return false;
    }
    std::fill(_levels.begin(), _levels.end(), kSilence);
    return true;
}

// Moves what the input has gathered into the file and, with metering on, measures it. Needs both
// _input and _file to be set. When nothing has arrived it succeeds and the levels keep their last
// values.
bool AudioRecorder::pull(AudioError& error) {
    _buffer.clear();
    if (!_input->read(_buffer, error)) return false;
    const auto channels = static_cast<std::size_t>(_settings.numberOfChannels);
    const auto frames = static_cast<sf_count_t>(_buffer.size() / channels);
    if (frames == 0) return true;
    if (sf_writef_short(_file->handle.get(), _buffer.data(), frames) != frames) {
        error = {kDomain, 3, std::string("The recording could not be written: ") + sf_strerror(_file->handle.get())};
        return false;
    }
    _frames += frames;
    // Each channel's level is the root mean square of this batch in decibels relative to full
    // scale. Samples that all have magnitude 16384 give 0.5, or about -6 dB. Digital silence is
    // handled apart because the logarithm of 0 is minus infinity, and the clamp keeps very quiet
    // sound from falling below kSilence.
    if (_metering) {
        for (std::size_t c = 0; c < channels; ++c) {
            double sum = 0.0;
            for (std::size_t i = c; i < _buffer.size(); i += channels) {
                const double v = _buffer[i] / 32768.0;
                sum += v * v;
            }
            const double rms = std::sqrt(sum / static_cast<double>(frames));
            const double level = rms > 0.0 ? 20.0 * std::log10(rms) : kSilence;
            _levels[c] = static_cast<float>(std::clamp(level, static_cast<double>(kSilence), 0.0));
        }
    }
    return true;
}

void AudioRecorder::updateMeters() {
    if (!isRecording()) return;
    AudioError error;
    if (pull(error)) return;
    // The input or the file failed: the recording cannot be finished, and the earlier one stays.
    base::log("recorder: %s %d %s", error.domain.c_str(), error.code, error.description.c_str());
    // The recording is fully torn down before the delegate hears of it, so the callback sees the
    // final state.
    finish(false);
    if (_delegate) _delegate->audioRecorderDidFinishRecording(*this, false);
}

void AudioRecorder::stop() {
    if (!isRecording()) return;
    const bool ok = finish(true);
    if (_delegate) _delegate->audioRecorderDidFinishRecording(*this, ok);
}

// Ends the recording and returns whether the new file is now at the target path. With `keep` false
// the samples still waiting are not fetched and the temporary file is discarded.
bool AudioRecorder::finish(bool keep) {
    AudioError error;
    // This last pull saves what has arrived since the previous updateMeters(), so it must come
    // before the input is released.
    bool ok = keep && pull(error);
    if (keep && !ok) base::log("recorder: %s %d %s", error.domain.c_str(), error.code, error.description.c_str());
    _input.reset();
    if (ok) {
        sf_write_sync(_file->handle.get());
        // Closing can still fail while the last data is written, and the handle's own cleanup
        // would lose that result. The handle is therefore released and closed by hand, before the
        // rename makes the file visible.
        ok = sf_close(_file->handle.release()) == 0;
    }
    _file.reset();
    // The rename replaces the earlier recording in one step, so a reader sees either it or the new one.
    if (ok && std::rename(_temporaryPath.c_str(), _path.c_str()) != 0) {
        base::log("recorder: could not replace %s", _path.c_str());
        ok = false;
    }
    if (!ok) std::remove(_temporaryPath.c_str());
    return ok;
}

double AudioRecorder::currentTime() const { return static_cast<double>(_frames) / _settings.sampleRate; }

float AudioRecorder::averagePowerForChannel(int channel) const {
    if (channel < 0 || static_cast<std::size_t>(channel) >= _levels.size()) return kSilence;
    return _levels[static_cast<std::size_t>(channel)];
}

}  // namespace media
