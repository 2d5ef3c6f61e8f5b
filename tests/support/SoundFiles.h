#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

// Sound fixtures and a reader of CAF headers for the audio tests, written by hand so that the tests check the
// recorder's files without the libraries that wrote them.
namespace sound {

// A sine of the given RMS level in dB below full scale (a level of none gives silence), as 16-bit mono samples.
inline std::vector<std::int16_t> sine(double seconds, std::optional<double> rmsDecibels, double frequency = 440.0,
                                      int rate = 44100) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate), 0);
    if (!rmsDecibels) return samples;
    // A sine's RMS is its peak over the square root of two.
    const double peak = std::pow(10.0, *rmsDecibels / 20.0) * std::sqrt(2.0) * 32767.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(
            std::lround(peak * std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate)));
    }
    return samples;
}

inline void putLE(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit mono PCM WAV file of the samples.
inline void writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int rate = 44100) {
    std::ofstream out(path, std::ios::binary);
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    putLE(out, 36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    putLE(out, 16, 4);
    putLE(out, 1, 2);  // PCM
    putLE(out, 1, 2);  // one channel
    putLE(out, static_cast<std::uint32_t>(rate), 4);
    putLE(out, static_cast<std::uint32_t>(rate * 2), 4);
    putLE(out, 2, 2);
    putLE(out, 16, 2);
    out.write("data", 4);
    putLE(out, bytes, 4);
    for (auto s : samples) putLE(out, static_cast<std::uint16_t>(s), 2);
}

// The same samples headerless, as SDL's disk driver reads them (the machine's byte order, little-endian here).
inline void writeRaw(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
}

// What a CAF file's audio description and data chunks say.
struct CafInfo {
    double sampleRate = 0;
    std::string formatID;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;
    std::int64_t dataBytes = -1;        // the audio data, without the chunk's edit count
    std::vector<std::int16_t> samples;  // for 16-bit PCM
    double seconds() const { return bytesPerFrame ? double(dataBytes) / bytesPerFrame / sampleRate : 0.0; }
};

inline std::uint64_t readBE(std::ifstream& in, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(in.get());
    return value;
}

// Reads the file header ("caff", version 1) and walks the chunks; nothing when it is not a CAF file.
inline std::optional<CafInfo> readCaf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4];
    if (!in.read(magic, 4) || std::string(magic, 4) != "caff" || readBE(in, 2) != 1) return std::nullopt;
    readBE(in, 2);
    CafInfo info;
    char type[4];
    while (in.read(type, 4)) {
        const auto size = static_cast<std::int64_t>(readBE(in, 8));
        const std::string chunk(type, 4);
        const auto start = in.tellg();
        if (chunk == "desc") {
            const std::uint64_t rateBits = readBE(in, 8);
            std::memcpy(&info.sampleRate, &rateBits, 8);
            char id[4];
            in.read(id, 4);
            info.formatID.assign(id, 4);
            info.formatFlags = static_cast<std::uint32_t>(readBE(in, 4));
            info.bytesPerFrame = static_cast<std::uint32_t>(readBE(in, 4));
            readBE(in, 4);  // frames per packet
            info.channelsPerFrame = static_cast<std::uint32_t>(readBE(in, 4));
            info.bitsPerChannel = static_cast<std::uint32_t>(readBE(in, 4));
        } else if (chunk == "data") {
            readBE(in, 4);  // edit count
            // A size of -1 means the data runs to the end of the file.
            if (size == -1) {
                const auto here = in.tellg();
                in.seekg(0, std::ios::end);
                info.dataBytes = static_cast<std::int64_t>(in.tellg() - here);
                in.seekg(here);
            } else {
                info.dataBytes = size - 4;
            }
            if (info.formatID == "lpcm" && info.bitsPerChannel == 16) {
                const bool little = info.formatFlags & 2;
                info.samples.resize(static_cast<std::size_t>(info.dataBytes / 2));
                for (auto& s : info.samples) {
                    const int a = in.get(), b = in.get();
                    s = static_cast<std::int16_t>(little ? (b << 8 | a) : (a << 8 | b));
                }
            }
            if (size == -1) break;
        }
        in.clear();
        in.seekg(start + static_cast<std::streamoff>(size));
    }
    return info;
}

}  // namespace sound
