// MP3 entries for the forge, through libavcodec's MP3 encoder. The game itself
// only decodes MP3 (with libmpg123); nothing of the game links this.
#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include "tools/forge/sound.h"

namespace forge {
namespace {

// Owns the encoder context, frame and packet for one encode_mp3 call. The destructor releases all
// three, so each early return in encode_mp3 frees whatever was allocated up to that point.
struct Encoding {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Encoding() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

// Pulls every packet the encoder has ready and appends its bytes to out. EAGAIN (the encoder wants
// more input) and EOF (fully flushed) both end the loop as success, and any other negative code is
// a failure. Each packet is unreferenced so the same AVPacket can be reused.
bool drain(Encoding& e, Bytes* out) {
    for (;;) {
        int r = avcodec_receive_packet(e.context, e.packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        out->insert(out->end(), e.packet->data, e.packet->data + e.packet->size);
        av_packet_unref(e.packet);
    }
}

}  // namespace

bool encode_mp3(const Frames& frames, u32 channels, u32 rate, u32 bit_rate, Bytes* out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // out always starts empty. After a failure it may hold the packets written before the error.
    out->clear();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!codec) return fail("libavcodec has no MP3 encoder");
    Encoding e;
    e.context = avcodec_alloc_context3(codec);
    if (!e.context) return fail("no encoder context");
    e.context->bit_rate = bit_rate;
    e.context->sample_rate = static_cast<int>(rate);
    e.context->sample_fmt = AV_SAMPLE_FMT_S16P;
    av_channel_layout_default(&e.context->ch_layout, static_cast<int>(channels));
    if (avcodec_open2(e.context, codec, nullptr) < 0) return fail("the MP3 encoder refuses this format");
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.frame || !e.packet) return fail("out of memory");
    // Falls back to 1152 samples, the MP3 frame length, when the opened context reports no frame
    // size.
    const int frame_size = e.context->frame_size > 0 ? e.context->frame_size : 1152;
    const bool small_last = codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    // frames holds interleaved samples, so total is the count of sample frames per channel. The
    // inner loop below splits them into one S16P plane per channel.
    const u32 total = static_cast<u32>(frames.size() / channels);
    i64 pts = 0;
    for (u32 start = 0; start < total; start += static_cast<u32>(frame_size)) {
        u32 count = std::min<u32>(frame_size, total - start);
        av_frame_unref(e.frame);
        // Without AV_CODEC_CAP_SMALL_LAST_FRAME every frame must be full. Worked: with 2500
        // samples and a frame_size of 1152, the chunks hold 1152, 1152 and 196 samples, and the
        // last is padded with 956 zeros.
        e.frame->nb_samples = small_last ? static_cast<int>(count) : frame_size;
        e.frame->format = AV_SAMPLE_FMT_S16P;
        e.frame->sample_rate = static_cast<int>(rate);
        if (av_channel_layout_copy(&e.frame->ch_layout, &e.context->ch_layout) < 0 ||
            av_frame_get_buffer(e.frame, 0) < 0)
            return fail("out of memory");
        for (u32 c = 0; c < channels; ++c) {
            i16* plane = reinterpret_cast<i16*>(e.frame->data[c]);
            for (int i = 0; i < e.frame->nb_samples; ++i)
                plane[i] = static_cast<u32>(i) < count ? frames[(start + i) * channels + c] : 0;
        }
        e.frame->pts = pts;
        // pts counts samples, padding included, so each frame starts where the previous one ended.
        pts += e.frame->nb_samples;
        if (avcodec_send_frame(e.context, e.frame) < 0 || !drain(e, out)) return fail("MP3 encoding failed");
    }
    // Sending a null frame puts the encoder into draining mode, and the final drain collects the
    // buffered packets until EOF.
    if (avcodec_send_frame(e.context, nullptr) < 0 || !drain(e, out)) return fail("MP3 encoding failed");
    return true;
}

}  // namespace forge
