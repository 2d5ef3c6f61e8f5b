#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/AudioError.h"

namespace media {

// A running source of recorded sound. It gathers samples by itself from the moment it is opened; read() hands over
// what has arrived since the last call. Used on one thread.
class AudioInput {
public:
    virtual ~AudioInput() = default;
    // Appends the samples that have arrived (16-bit, interleaved in the format it was opened with). False when the
    // input has failed and will give nothing more; the error says why.
    virtual bool read(std::vector<std::int16_t>& samples, AudioError& error) = 0;
};

// Where inputs come from: the machine's default recording device, a sound file standing in for one, or nothing.
class AudioInputSource {
public:
    virtual ~AudioInputSource() = default;
    // Whether an input can be opened at all, as the session reports it before recording.
    virtual bool isAvailable() const = 0;
    // A started input in the format, or null with the error.
    virtual std::unique_ptr<AudioInput> open(const AudioStreamFormat& format, AudioError& error) = 0;
};

}  // namespace media
