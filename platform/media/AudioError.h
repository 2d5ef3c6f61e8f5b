#pragma once

#include <string>

namespace media {

// Why an audio operation failed: the area it came from, a code within that area and a sentence for the user.
struct AudioError {
    std::string domain;
    int code = 0;
    std::string description;
};

// The format of the samples that flow between an input and a recorder: signed 16-bit, interleaved.
struct AudioStreamFormat {
    int sampleRate = 44100;
    int channels = 1;
};

}  // namespace media
