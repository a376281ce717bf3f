/*
 * Wraps three named libavcodec decoders behind VideoCodec and SoundCodec, each keeping its
 * libavcodec context in a private State that is freed with it. Every packet is copied into a
 * padded AVPacket, sent, and then drained: video expects exactly one picture per packet and checks
 * its format and size, while sound drains every frame the packet yields and interleaves the
 * samples as floats. Both decoders get a 4-byte extradata value at open, and a sound decoder that
 * meets a damaged packet is rebuilt from its stored parameters.
 */
#include "media/video/codec.h"

#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include "platform/little_endian.h"

namespace media {

namespace {

// The decoders report damaged packets on stderr; the game reports them itself.
void quiet_library_log() {
    // call_once lets any number of decoders open, from any threads, while the level is set just
    // once.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

std::string av_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A packet of its own, zero-padded as the decoders require, so that their
// bit readers never see the bytes of the next packet.
AVPacket* make_packet(const u8* data, size_t size) {
    // av_new_packet takes an int and adds the padding to it, so sizes beyond INT32_MAX minus the
    // padding are refused before the sum could overflow.
    if (size > static_cast<size_t>(INT32_MAX) - AV_INPUT_BUFFER_PADDING_SIZE) return nullptr;
    AVPacket* packet = av_packet_alloc();
    if (!packet) return nullptr;
    if (av_new_packet(packet, static_cast<int>(size)) < 0) {
        av_packet_free(&packet);
        return nullptr;
    }
    if (size) std::memcpy(packet->data, data, size);
    return packet;
}

bool set_extradata(AVCodecContext* context, u32 value) {
    // Four value bytes plus zeroed padding; the context then owns the block, and
    // avcodec_free_context releases it with the context.
    context->extradata = static_cast<u8*>(av_mallocz(4 + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context->extradata) return false;
    le::Writer(context->extradata, 4).store_u32(0, value);
    context->extradata_size = 4;
    return true;
}

}  // namespace

bool video_decoders_available() {
    return avcodec_find_decoder_by_name("binkvideo") && avcodec_find_decoder_by_name("binkaudio_rdft") &&
           avcodec_find_decoder_by_name("binkaudio_dct");
}

// ---------------------------------------------------------------------------

DecodedPicture::~DecodedPicture() {
    AVFrame* frame = static_cast<AVFrame*>(frame_);
    av_frame_free(&frame);
}

struct VideoCodec::State {
    AVCodecContext* context = nullptr;
    u32 width = 0, height = 0;
    ~State() { avcodec_free_context(&context); }
};

std::unique_ptr<VideoCodec> VideoCodec::open(u32 codec_tag, u32 width, u32 height, u32 flags, std::string* error) {
    quiet_library_log();
    const AVCodec* codec = avcodec_find_decoder_by_name("binkvideo");
    if (!codec) {
        *error = "libavcodec has no decoder for this video format";
        return nullptr;
    }
    // Every failure from here returns with decoder still in scope, so the State destructor frees a
    // half-built context.
    std::unique_ptr<VideoCodec> decoder(new VideoCodec);
    decoder->state_ = std::make_unique<State>();
    State& s = *decoder->state_;
    s.context = avcodec_alloc_context3(codec);
    if (!s.context || !set_extradata(s.context, flags)) {
        *error = "out of memory";
        return nullptr;
    }
    s.context->codec_tag = codec_tag;
    s.context->width = static_cast<int>(width);
    s.context->height = static_cast<int>(height);
    // A single thread keeps the decoder from holding frames back, so decode can take the picture
    // right after sending its packet.
    s.context->thread_count = 1;
    s.width = width;
    s.height = height;
    int result = avcodec_open2(s.context, codec, nullptr);
    if (result < 0) {
        *error = "cannot open the video decoder: " + av_error_text(result);
        return nullptr;
    }
    return decoder;
}

VideoCodec::~VideoCodec() = default;

PictureRef VideoCodec::decode(const u8* data, size_t size, std::string* error) {
    AVPacket* packet = make_packet(data, size);
    if (!packet) {
        *error = "out of memory";
        return nullptr;
    }
    int result = avcodec_send_packet(state_->context, packet);
    // The decoder keeps what it needs of the packet once it is sent, so ours is freed at once.
    av_packet_free(&packet);
    if (result < 0) {
        *error = "damaged video packet: " + av_error_text(result);
        return nullptr;
    }
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        *error = "out of memory";
        return nullptr;
    }
    // One packet must give one picture at once; an EAGAIN answer here also counts as a failure.
    result = avcodec_receive_frame(state_->context, frame);
    if (result < 0) {
        av_frame_free(&frame);
        *error = "no picture from the video packet: " + av_error_text(result);
        return nullptr;
    }
    bool alpha = frame->format == AV_PIX_FMT_YUVA420P;
    // Only 4:2:0 pictures, with or without alpha, and only of the size given at open are passed
    // on; a change of format or size is refused.
    if ((frame->format != AV_PIX_FMT_YUV420P && !alpha) || frame->width != static_cast<int>(state_->width) ||
        frame->height != static_cast<int>(state_->height)) {
        av_frame_free(&frame);
        *error = "unexpected picture from the video decoder";
        return nullptr;
    }
    std::shared_ptr<DecodedPicture> picture(new DecodedPicture);
    // The picture now owns the frame and frees it in its destructor; the view's plane pointers
    // point into that frame.
    picture->frame_ = frame;
    PictureView& v = picture->view_;
    for (int i = 0; i < (alpha ? 4 : 3); ++i) {
        v.planes[i] = frame->data[i];
        v.strides[i] = frame->linesize[i];
    }
    v.width = frame->width;
    v.height = frame->height;
    v.has_alpha = alpha;
    v.full_range = frame->color_range == AVCOL_RANGE_JPEG;
    size_t rows = static_cast<size_t>(frame->height);
    // Chroma planes have half the rows, rounded up (101 rows give 51); the byte count uses
    // strides, so row padding is included.
    size_t half = (rows + 1) / 2;
    picture->bytes_ = static_cast<size_t>(frame->linesize[0]) * rows + static_cast<size_t>(frame->linesize[1]) * half +
                      static_cast<size_t>(frame->linesize[2]) * half +
                      (alpha ? static_cast<size_t>(frame->linesize[3]) * rows : 0);
    return picture;
}

void VideoCodec::flush() { avcodec_flush_buffers(state_->context); }

// ---------------------------------------------------------------------------

struct SoundCodec::State {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    const AVCodec* codec = nullptr;
    u32 rate = 0, channels = 0, codec_tag = 0;
    ~State() {
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
    bool start(std::string* error) {
        // Freeing any earlier context first lets start serve both the first open and the rebuild
        // after a damaged packet.
        avcodec_free_context(&context);
        context = avcodec_alloc_context3(codec);
        if (!context || !set_extradata(context, codec_tag)) {
            *error = "out of memory";
            return false;
        }
        context->sample_rate = static_cast<int>(rate);
        // The decoder gets the default layout for the channel count, which open limits to mono or
        // stereo.
        av_channel_layout_default(&context->ch_layout, static_cast<int>(channels));
        int result = avcodec_open2(context, codec, nullptr);
        if (result < 0) {
            *error = "cannot open the sound decoder: " + av_error_text(result);
            return false;
        }
        return true;
    }
};

std::unique_ptr<SoundCodec> SoundCodec::open(bool dct, u32 rate, u32 channels, u32 codec_tag, std::string* error) {
    quiet_library_log();
    const AVCodec* codec = avcodec_find_decoder_by_name(dct ? "binkaudio_dct" : "binkaudio_rdft");
    if (!codec) {
        *error = "libavcodec has no decoder for this sound format";
        return nullptr;
    }
    if (channels < 1 || channels > 2 || rate == 0) {
        *error = "unsupported sound track";
        return nullptr;
    }
    std::unique_ptr<SoundCodec> decoder(new SoundCodec);
    decoder->state_ = std::make_unique<State>();
    State& s = *decoder->state_;
    s.codec = codec;
    s.rate = rate;
    s.channels = channels;
    s.codec_tag = codec_tag;
    // One frame is allocated here and reused for every receive; decode unrefs it after each one.
    s.frame = av_frame_alloc();
    if (!s.frame) {
        *error = "out of memory";
        return nullptr;
    }
    if (!s.start(error)) return nullptr;
    return decoder;
}

SoundCodec::~SoundCodec() = default;

u32 SoundCodec::channels() const { return state_->channels; }

bool SoundCodec::decode(const u8* data, size_t size, std::vector<float>* samples) {
    State& s = *state_;
    // A null context means the last rebuild failed, so another is tried before this packet.
    if (!s.context) {
        std::string ignored;
        if (!s.start(&ignored)) return false;
    }
    AVPacket* packet = make_packet(data, size);
    if (!packet) return false;
    int result = avcodec_send_packet(s.context, packet);
    av_packet_free(&packet);
    bool ok = result >= 0;
    // One packet holds several blocks; each comes out as a frame of its own
    // and takes at least a few bytes, which bounds the loop.
    size_t frames_left = size / 4 + 8;
    while (ok && frames_left--) {
        result = avcodec_receive_frame(s.context, s.frame);
        // EAGAIN means the decoder wants more input: this packet is used up.
        if (result == AVERROR(EAGAIN)) break;
        if (result < 0) {
            ok = false;
            break;
        }
        const int count = s.frame->nb_samples;
        const u32 channels = s.channels;
        size_t at = samples->size();
        // out is taken after the resize, since resizing may move the vector's storage.
        samples->resize(at + static_cast<size_t>(count) * channels);
        float* out = samples->data() + at;
        if (s.frame->format == AV_SAMPLE_FMT_FLTP) {
            for (u32 c = 0; c < channels; ++c) {
                const float* in = reinterpret_cast<const float*>(s.frame->extended_data[c]);
                // Planar floats: channel c's sample i goes to slot i * channels + c of the
                // appended block.
                for (int i = 0; i < count; ++i) out[static_cast<size_t>(i) * channels + c] = in[i];
            }
        } else if (s.frame->format == AV_SAMPLE_FMT_FLT) {
            std::memcpy(out, s.frame->data[0], static_cast<size_t>(count) * channels * sizeof(float));
        } else {
            // Any other sample format drops this frame's samples and fails the packet.
            samples->resize(at);
            ok = false;
        }
        av_frame_unref(s.frame);
    }
    if (!ok) {
        // A damaged packet can stay stuck inside the decoder; start afresh.
        std::string ignored;
        // If the rebuild fails, the context is freed, leaving it null for the check at the top of
        // the next decode.
        if (!s.start(&ignored)) avcodec_free_context(&s.context);
    }
    return ok;
}

void SoundCodec::flush() {
    // The context can be null after a failed rebuild.
    if (state_->context) avcodec_flush_buffers(state_->context);
}

}  // namespace media
