/*
 * Reads the sound in a media file through FFmpeg, giving either its length or its samples as
 * interleaved 16-bit values at one fixed rate. Both entry points open the file with openInput()
 * and let FFmpeg choose the best audio stream. decode() then moves packets into the decoder,
 * decoded frames into the resampler and converted samples onto the end of the result, until the
 * input ends or the length limit is reached. Both stages hold samples back, so they are flushed at
 * the end, decoder first.
 */
#include "platform/media/AudioFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/UniqueHandle.h"

namespace media {

namespace {

constexpr const char* kDomain = "media.AudioFile";
constexpr int kRate = 44100;

// FFmpeg's free functions take the address of a pointer so that they can null it. These wrappers
// take the pointer by value, as the handles' deleters need, and only the local copy is nulled.
void closeInput(AVFormatContext* context) { avformat_close_input(&context); }
void freeCodec(AVCodecContext* context) { avcodec_free_context(&context); }
void freeResampler(SwrContext* context) { swr_free(&context); }
void freePacket(AVPacket* packet) { av_packet_free(&packet); }
void freeFrame(AVFrame* frame) { av_frame_free(&frame); }

using InputHandle = base::UniqueHandle<AVFormatContext, closeInput>;

// The opened file with its stream information read, or null.
InputHandle openInput(const std::string& path) {
    // FFmpeg's own messages would repeat ours; only its worst ones stay.
    av_log_set_level(AV_LOG_FATAL);
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    // A failed avformat_open_input() frees the context itself, so the handle takes ownership only
    // after success. From here on the early return closes the input too.
    InputHandle input(context);
    if (avformat_find_stream_info(context, nullptr) < 0) return nullptr;
    return input;
}

}  // namespace

double AudioFile::durationOfFile(const std::string& path) {
    const auto input = openInput(path);
    if (!input) return 0.0;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return 0.0;
    const AVStream* stream = input->streams[index];
    // The stream's duration counts units of its time base: 441000 units of 1/44100 s make 10
    // seconds.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    }
    // Some containers give no length for the stream, only one for the whole file, counted in
    // microseconds: 2500000 makes 2.5 seconds.
    if (input->duration != AV_NOPTS_VALUE && input->duration > 0) {
        return static_cast<double>(input->duration) / AV_TIME_BASE;
    }
    return 0.0;
}

std::optional<DecodedAudio> AudioFile::decode(const std::string& path, AudioError& error, double maxSeconds) {
    const auto input = openInput(path);
    const AVCodec* codec = nullptr;
    // A file that did not open gets index -1, so the check below covers both that and a file
    // without a decodable audio stream.
    const int index = input ? av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0) : -1;
    if (index < 0 || !codec) {
        error = {kDomain, 1, "The file holds no sound that can be played."};
        return std::nullopt;
    }
    base::UniqueHandle<AVPacket, freePacket> packet(av_packet_alloc());
    base::UniqueHandle<AVFrame, freeFrame> frame(av_frame_alloc());
    base::UniqueHandle<AVCodecContext, freeCodec> decoder(avcodec_alloc_context3(codec));
    if (!packet || !frame || !decoder ||
        avcodec_parameters_to_context(decoder.get(), input->streams[index]->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        error = {kDomain, 2, "The file's sound cannot be decoded."};
        return std::nullopt;
    }
    DecodedAudio result;
    // A file with six channels comes out as stereo, a mono file stays mono.
    result.format = {kRate, std::min(decoder->ch_layout.nb_channels, 2)};
    if (result.format.channels < 1) {
        error = {kDomain, 2, "The file's sound has no channels."};
        return std::nullopt;
    }
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, result.format.channels);
    SwrContext* made = nullptr;
    if (swr_alloc_set_opts2(&made, &outLayout, AV_SAMPLE_FMT_S16, kRate, &decoder->ch_layout, decoder->sample_fmt,
                            decoder->sample_rate, 0, nullptr) < 0 ||
        swr_init(made) < 0) {
        // No handle owns the resampler yet, so it is freed by hand. swr_free() accepts the null
        // left by a failed allocation.
        swr_free(&made);
        error = {kDomain, 2, "The file's sound cannot be converted."};
        return std::nullopt;
    }
    base::UniqueHandle<SwrContext, freeResampler> resampler(made);
    // Counts single samples, not frames: the default 600 seconds allow 26460000 samples in mono
    // and twice that in stereo. Being a multiple of the channel count, it never cuts a stereo pair
    // in half.
    const auto limit = static_cast<std::size_t>(maxSeconds * kRate) * static_cast<std::size_t>(result.format.channels);

    // Converts one decoded frame (or, for null, what the resampler still holds) onto the end of the samples.
    auto append = [&](const AVFrame* decoded) {
        const int inCount = decoded ? decoded->nb_samples : 0;
        // An upper bound that includes what the resampler has buffered, so the vector is first
        // grown to this size and then cut back to what was really written.
        const int room = swr_get_out_samples(resampler.get(), inCount);
        if (room <= 0) return;
        const std::size_t at = result.samples.size();
        result.samples.resize(at + static_cast<std::size_t>(room * result.format.channels));
        auto* out = reinterpret_cast<std::uint8_t*>(result.samples.data() + at);
        const int got =
            swr_convert(resampler.get(), &out, room,
                        decoded ? const_cast<const std::uint8_t**>(decoded->extended_data) : nullptr, inCount);
        // An error from swr_convert() is negative and counts as 0, which leaves the samples as
        // they were before the call.
        result.samples.resize(at + static_cast<std::size_t>(std::max(got, 0) * result.format.channels));
    };
    // Takes every frame the decoder has ready.
    auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            append(frame.get());
            av_frame_unref(frame.get());
        }
    };
    bool truncated = false;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // Packets of other streams, and those the decoder refuses, are skipped and reading goes
        // on. Draining after each packet leaves the decoder ready to accept the next one.
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) drain();
        av_packet_unref(packet.get());
        if (result.samples.size() >= limit) {
            truncated = true;
            break;
        }
    }
    // A null packet tells the decoder that the input has ended, so it gives out its delayed
    // frames. Only after those have passed through the resampler can its own remainder be fetched.
    // A truncated sound needs neither.
    if (!truncated) {
        avcodec_send_packet(decoder.get(), nullptr);
        drain();
        append(nullptr);
    }
    // The limit is checked between packets and the flush adds more, so the end can overshoot and
    // is trimmed here.
    if (result.samples.size() > limit) {
        result.samples.resize(limit);
        truncated = true;
    }
    if (truncated) base::log("Error: only the first %.0f seconds of %s are played", maxSeconds, path.c_str());
    return result;
}

}  // namespace media
