/*
 * Wraps libavcodec's binkvideo decoder. The constructor opens a context from the container's tag,
 * size and flags, and copies every packet into a padded AVPacket once. decode sends one packet and
 * receives its picture into a single reused AVFrame, which view exposes as a PictureView. Any
 * failure in the constructor leaves ok() false, and decode then refuses every call.
 */
#include "media/video/reference.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "platform/little_endian.h"

namespace media {

struct ReferenceDecoder::State {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    std::vector<AVPacket*> packets;
    bool ok = false;
    // Frees whatever the constructor managed to allocate before any of its early returns.
    ~State() {
        for (AVPacket*& p : packets) av_packet_free(&p);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

ReferenceDecoder::ReferenceDecoder(u32 codec_tag, u32 width, u32 height, u32 flags,
                                   const std::vector<std::vector<u8>>& packets)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    const AVCodec* codec = avcodec_find_decoder_by_name("binkvideo");
    if (!codec) return;
    s.context = avcodec_alloc_context3(codec);
    s.frame = av_frame_alloc();
    if (!s.context || !s.frame) return;
    s.context->codec_tag = codec_tag;
    s.context->width = static_cast<int>(width);
    s.context->height = static_cast<int>(height);
    s.context->thread_count = 1;
    // The decoder takes the video flags from 4 bytes of extradata. av_mallocz zeroes the padding
    // that libavcodec requires after them.
    s.context->extradata = static_cast<u8*>(av_mallocz(4 + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!s.context->extradata) return;
    le::Writer(s.context->extradata, 4).store_u32(0, flags);
    s.context->extradata_size = 4;
    if (avcodec_open2(s.context, codec, nullptr) < 0) return;
    for (const auto& bytes : packets) {
        AVPacket* p = av_packet_alloc();
        // av_new_packet adds the input padding itself, so the copy below fills only the payload.
        if (!p || av_new_packet(p, static_cast<int>(bytes.size())) < 0) {
            av_packet_free(&p);
            return;
        }
        if (!bytes.empty()) std::memcpy(p->data, bytes.data(), bytes.size());
        s.packets.push_back(p);
    }
    s.ok = true;
}

ReferenceDecoder::~ReferenceDecoder() = default;

bool ReferenceDecoder::ok() const { return state_->ok; }

bool ReferenceDecoder::decode(size_t index) {
    State& s = *state_;
    if (!s.ok || index >= s.packets.size()) return false;
    // Unreferenced first, so after a failed decode view() returns an empty PictureView rather than
    // the previous picture.
    av_frame_unref(s.frame);
    // The packet is sent by reference, so libavcodec copies nothing.
    if (avcodec_send_packet(s.context, s.packets[index]) < 0) return false;
    return avcodec_receive_frame(s.context, s.frame) >= 0;
}

void ReferenceDecoder::flush() {
    // Drops the decoder's buffered state, for example before decoding again from a key frame.
    if (state_->context) avcodec_flush_buffers(state_->context);
}

PictureView ReferenceDecoder::view() const {
    PictureView v;
    const AVFrame* f = state_->frame;
    if (!f || !f->data[0]) return v;
    // Only the YUVA format has a fourth plane, so alpha decides whether 3 or 4 planes are copied.
    bool alpha = f->format == AV_PIX_FMT_YUVA420P;
    for (int i = 0; i < (alpha ? 4 : 3); ++i) {
        v.planes[i] = f->data[i];
        v.strides[i] = f->linesize[i];
    }
    v.width = f->width;
    v.height = f->height;
    v.has_alpha = alpha;
    v.full_range = f->color_range == AVCOL_RANGE_JPEG;
    return v;
}

}  // namespace media
