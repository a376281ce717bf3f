/*
 * Turns a sound entry's source into interleaved 16-bit frames through one of three Decoder kinds
 * that open_decoder picks: a raw PCM reader, an IMA ADPCM block decoder and a libmpg123 wrapper.
 * Each keeps a frame position that decode advances and seek clips to the length. Each goes back to
 * its source for bytes as it decodes rather than holding the whole entry. A WAV whose codec is MP3
 * reaches the MP3 decoder through a window over its data chunk, with the outer source owned
 * alongside. The byte map each builds relates stored bytes to frames for position queries.
 */
#include "media/audio/decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/little_endian.h"

namespace media {
namespace {

// The longest sound a decoder accepts, in frames (about 25 minutes at
// 44100 Hz): a corrupt header cannot make a memory sample take gigabytes.
constexpr u64 kMaxFrames = u64(1) << 26;

// Reads block_align bytes per frame straight from the source at the current position: 8-bit data
// as unsigned bytes, anything else as 16-bit samples through le::Reader.
class PcmDecoder : public Decoder {
   public:
    PcmDecoder(std::unique_ptr<Source> source, const WavFormat& format) : source_(std::move(source)), format_(format) {
        channels_ = format.channels;
        rate_ = format.rate;
        // Whole frames only: data_size 10000 with block_align 4 gives 2500 frames, and a trailing
        // partial frame is dropped.
        length_ = std::min(format.data_size / format.block_align, kMaxFrames);
        // One frame per unit of block_align bytes.
        map_.set_units(format.block_align, 1);
    }
    u32 decode(i16* out, u32 max_frames) override {
        // position_ never exceeds length_, because both seek and this method keep it at or below
        // the length.
        u64 left = length_ - position_;
        u32 frames = static_cast<u32>(std::min<u64>(max_frames, left));
        if (frames == 0) return 0;
        u32 bytes = frames * format_.block_align;
        buffer_.resize(bytes);
        // The source is sought on every call, so a seek() in between only has to move position_.
        if (!source_->seek(format_.data_offset + position_ * format_.block_align)) return 0;
        u32 got = source_->read(buffer_.data(), bytes);
        // A short read yields only the whole frames it covers, and position_ moves on by just
        // those.
        frames = got / format_.block_align;
        u32 samples = frames * channels_;
        if (format_.bits == 8) {
            // 8-bit samples are unsigned around 128: byte 200 becomes (200 - 128) * 256 = 18432,
            // and byte 0 becomes -32768.
            for (u32 i = 0; i < samples; ++i) out[i] = static_cast<i16>((buffer_[i] - 128) * 256);
        } else {
            le::Reader in(buffer_.data(), got);
            // Sample i sits at byte 2 * i of the interleaved buffer.
            for (u32 i = 0; i < samples; ++i) out[i] = in.i16_at(2 * i);
        }
        position_ += frames;
        return frames;
    }
    bool seek(u64 frame) override {
        // Never fails: a frame past the end parks at the end, so the next decode answers 0.
        position_ = std::min(frame, length_);
        return true;
    }
    const ByteMap& byte_map() const override { return map_; }

   private:
    std::unique_ptr<Source> source_;
    WavFormat format_;
    u64 position_ = 0;
    std::vector<u8> buffer_;
    ByteMap map_;
};

// Decodes one IMA ADPCM block at a time into frames_ and caches it, so decode calls within the
// same block copy from memory without touching the source.
class AdpcmDecoder : public Decoder {
   public:
    AdpcmDecoder(std::unique_ptr<Source> source, const WavFormat& format) : source_(std::move(source)), format_(format) {
        channels_ = format.channels;
        rate_ = format.rate;
        // Each full block gives frames_per_block frames, and the tail bytes add what
        // ima_frames_in_block finds in them: data_size 5000 with block_align 1024 is 4 full blocks
        // plus a 904-byte tail.
        u64 blocks = format.data_size / format.block_align;
        u32 tail = static_cast<u32>(format.data_size % format.block_align);
        length_ = std::min(blocks * format.frames_per_block + ima_frames_in_block(tail, channels_), kMaxFrames);
        // The last block is usually padded to its full size: the fact chunk
        // says where the sound really ends. Without one, whole blocks play.
        // A count of 0 is taken for a writer that never filled it in.
        if (format.has_fact && format.fact_frames > 0) length_ = std::min<u64>(length_, format.fact_frames);
        map_.set_units(format.block_align, format.frames_per_block);
        // block_ holds one stored block; frames_ holds its decoded, interleaved frames.
        block_.resize(format.block_align);
        frames_.resize(static_cast<size_t>(format.frames_per_block) * channels_);
    }
    u32 decode(i16* out, u32 max_frames) override {
        u32 written = 0;
        while (written < max_frames && position_ < length_) {
            // With frames_per_block 505, position_ 1200 lies in block 2 at frame 190 within it.
            u64 block = position_ / format_.frames_per_block;
            // A block other than the cached one is loaded first; a failed load ends the call with
            // what was already written.
            if (block != decoded_block_ && !load_block(block)) break;
            u32 in_block = static_cast<u32>(position_ % format_.frames_per_block);
            // A short tail block may decode fewer frames than frames_per_block, and a position
            // past those has nothing to give.
            if (in_block >= block_frames_) break;
            u32 n = std::min<u32>(max_frames - written, block_frames_ - in_block);
            // Clipped to the sound's length too, so an end that the fact chunk places inside the
            // last block is kept.
            n = static_cast<u32>(std::min<u64>(n, length_ - position_));
            std::memcpy(out + written * channels_, frames_.data() + in_block * channels_, n * channels_ * sizeof(i16));
            written += n;
            position_ += n;
        }
        return written;
    }
    bool seek(u64 frame) override {
        position_ = std::min(frame, length_);
        return true;
    }
    const ByteMap& byte_map() const override { return map_; }

   private:
    bool load_block(u64 block) {
        // The cache is cleared first, so a failed read or decode leaves no block marked as loaded.
        decoded_block_ = ~u64(0);
        u64 start = format_.data_offset + block * format_.block_align;
        // The last block is cut at the end of the data chunk; no more than block_align bytes are
        // read.
        u64 bytes = std::min<u64>(format_.block_align, format_.data_offset + format_.data_size - start);
        if (!source_->seek(start)) return false;
        u32 got = source_->read(block_.data(), static_cast<u32>(bytes));
        // decode_ima_block answers the frames it made from the bytes actually read; 0 counts as a
        // failed load.
        block_frames_ = decode_ima_block(block_.data(), got, channels_, frames_.data());
        if (block_frames_ == 0) return false;
        decoded_block_ = block;
        return true;
    }

    std::unique_ptr<Source> source_;
    WavFormat format_;
    u64 position_ = 0;
    // All ones: no block cached yet.
    u64 decoded_block_ = ~u64(0);
    u32 block_frames_ = 0;
    std::vector<u8> block_;
    std::vector<i16> frames_;
    ByteMap map_;
};

// libmpg123 over our sources: its reader callbacks read and seek the source.
class Mp3Decoder : public Decoder {
   public:
    // `outer` is kept alive for a window source that reads from it.
    Mp3Decoder(std::unique_ptr<Source> outer, std::unique_ptr<Source> source)
        : outer_(std::move(outer)), source_(std::move(source)) {}
    // The handle is closed and deleted only if open() got as far as creating it.
    ~Mp3Decoder() override {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    // Creates the libmpg123 handle over source_ and learns rate, channels and length; on failure
    // *error gets the reason and open_mp3 discards the decoder.
    bool open(const char** error) {
        static std::once_flag once;
        // mpg123_init runs once per process, however many decoders open and from whichever
        // threads.
        std::call_once(once, [] { mpg123_init(); });
        int err = MPG123_OK;
        handle_ = mpg123_new(nullptr, &err);
        if (!handle_) return fail(error, "MP3 decoder cannot start");
        mpg123_param(handle_, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
        // Always 16-bit signed output, at whatever rate and channel count the data has.
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t rate_count = 0;
        mpg123_rates(&rates, &rate_count);
        for (size_t i = 0; i < rate_count; ++i)
            mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // The library reads through read_cb and seek_cb with this decoder as their handle, so all
        // input comes from source_.
        if (mpg123_replace_reader_handle(handle_, read_cb, seek_cb, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, this) != MPG123_OK)
            return fail(error, "MP3 data cannot be opened");
        // Scanning the frames gives the exact length and an index for seeking.
        mpg123_scan(handle_);
        long rate = 0;
        int channels = 0, encoding = 0;
        // Rates outside 1000..192000 Hz and channel counts other than 1 or 2 are refused, as is
        // data in which no format can be found.
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate < 1000 || rate > 192000 ||
            channels < 1 || channels > 2)
            return fail(error, "no MPEG audio frames");
        rate_ = static_cast<u32>(rate);
        channels_ = static_cast<u32>(channels);
        off_t length = mpg123_length(handle_);
        // An unknown or non-positive length becomes 0, which makes next_frame end at once;
        // anything longer is cut at kMaxFrames.
        length_ = length > 0 ? std::min<u64>(static_cast<u64>(length), kMaxFrames) : 0;
        // The scan moved the read point; decoding starts again from frame 0.
        if (mpg123_seek(handle_, 0, SEEK_SET) < 0) return fail(error, "MP3 data cannot be rewound");
        return true;
    }

    // Copies from the frame that next_frame decoded and fetches a new one when it is used up,
    // until max_frames are written or the data ends.
    u32 decode(i16* out, u32 max_frames) override {
        u32 written = 0;
        while (written < max_frames && !ended_) {
            if (pending_ == 0 && !next_frame()) break;
            u32 n = std::min(max_frames - written, pending_);
            std::memcpy(out + written * channels_, pending_data_, n * channels_ * sizeof(i16));
            pending_data_ += n * channels_;
            pending_ -= n;
            written += n;
            position_ += n;
        }
        return written;
    }

    // Drops the pending frame and clears the end flag; position_ becomes the frame the library
    // actually reached.
    bool seek(u64 frame) override {
        pending_ = 0;
        ended_ = false;
        mapping_ = false;  // the unit table is only built by one pass from the start
        frame = std::min(frame, length_);
        off_t at = mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET);
        // A failed seek leaves the decoder ended, so decode answers 0 until the next successful
        // seek.
        if (at < 0) {
            ended_ = true;
            return false;
        }
        position_ = static_cast<u64>(at);
        return true;
    }

    const ByteMap& byte_map() const override { return map_; }

   private:
    static bool fail(const char** error, const char* why) {
        if (error) *error = why;
        return false;
    }

    // Decodes frames into pending_ and pending_data_, passing over format notices and empty
    // frames; 64 of them in a row without audio end the data.
    bool next_frame() {
        for (int tries = 0; tries < 64; ++tries) {
            if (position_ >= length_) {
                ended_ = true;
                return false;
            }
            off_t number = 0;
            unsigned char* audio = nullptr;
            size_t bytes = 0;
            // audio points into memory owned by the handle, not by this decoder.
            int result = mpg123_decode_frame(handle_, &number, &audio, &bytes);
            // Data that changes its rate or channels midway ends there.
            if (result == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(handle_, &rate, &channels, &encoding);
                // A notice with the same rate and channels just moves on to the next frame.
                if (static_cast<u32>(rate) != rate_ || static_cast<u32>(channels) != channels_) {
                    ended_ = true;
                    return false;
                }
                continue;
            }
            if (result != MPG123_OK) {
                ended_ = true;
                return false;
            }
            // bytes holds 16-bit interleaved samples: 4608 bytes in stereo are 1152 frames.
            u32 frames = static_cast<u32>(bytes / (2 * channels_));
            // While mapping_ holds, each frame adds a unit pairing the library's mpg123_framepos
            // value with the output frame where the frame begins.
            if (mapping_) map_.add_unit(static_cast<u64>(mpg123_framepos(handle_)), position_);
            // An empty frame still records its unit but gives no audio.
            if (frames == 0) continue;
            // Never beyond the length the scan found.
            frames = static_cast<u32>(std::min<u64>(frames, length_ - position_));
            pending_ = frames;
            pending_data_ = reinterpret_cast<const i16*>(audio);
            return true;
        }
        ended_ = true;
        return false;
    }

    static mpg123_ssize_t read_cb(void* self, void* buffer, size_t count) {
        Source& s = *static_cast<Mp3Decoder*>(self)->source_;
        // Each read is capped at 1 << 30 bytes so the count fits the source's u32 read.
        return static_cast<mpg123_ssize_t>(s.read(buffer, static_cast<u32>(std::min<size_t>(count, 1u << 30))));
    }
    static off_t seek_cb(void* self, off_t offset, int whence) {
        Source& s = *static_cast<Mp3Decoder*>(self)->source_;
        // SEEK_SET counts from 0, SEEK_CUR from the source's current position and SEEK_END from
        // its size; a target below 0 or a failed seek answers -1.
        i64 base = whence == SEEK_CUR ? static_cast<i64>(s.tell()) : whence == SEEK_END ? static_cast<i64>(s.size()) : 0;
        i64 target = base + static_cast<i64>(offset);
        if (target < 0 || !s.seek(static_cast<u64>(target))) return -1;
        return static_cast<off_t>(target);
    }

    // Declared before source_, so it is destroyed after the window source that reads from it.
    std::unique_ptr<Source> outer_;
    std::unique_ptr<Source> source_;
    mpg123_handle* handle_ = nullptr;
    u64 position_ = 0;
    u32 pending_ = 0;
    const i16* pending_data_ = nullptr;
    bool ended_ = false;
    // Units are added to map_ only while this holds.
    bool mapping_ = true;
    ByteMap map_;
};

// Built before opening, so that its `this` can be handed to the library as the reader handle; on
// failure it is dropped along with both sources.
std::unique_ptr<Decoder> open_mp3(std::unique_ptr<Source> outer, std::unique_ptr<Source> source, const char** error) {
    auto decoder = std::make_unique<Mp3Decoder>(std::move(outer), std::move(source));
    if (!decoder->open(error)) return nullptr;
    return decoder;
}

}  // namespace

// Raw MP3 goes straight to libmpg123; anything else must parse as a WAV, whose codec then picks
// the decoder.
std::unique_ptr<Decoder> open_decoder(std::unique_ptr<Source> source, bool mp3, const char** error) {
    if (!source) {
        if (error) *error = "no data";
        return nullptr;
    }
    if (mp3) return open_mp3(nullptr, std::move(source), error);
    WavFormat format;
    if (!read_wav_header(*source, &format, error)) return nullptr;
    switch (format.codec) {
        case WavCodec::Pcm:
            return std::make_unique<PcmDecoder>(std::move(source), format);
        case WavCodec::ImaAdpcm:
            return std::make_unique<AdpcmDecoder>(std::move(source), format);
        case WavCodec::Mp3: {
            // The window limits the MP3 decoder to the data chunk; the outer source it reads from
            // moves into the decoder as well, so it outlives the window.
            auto window = std::make_unique<WindowSource>(*source, format.data_offset, format.data_size);
            return open_mp3(std::move(source), std::move(window), error);
        }
    }
    // Reached only for a codec value outside the three handled.
    return nullptr;
}

bool is_mp3_name(const char* name) {
    if (!name) return false;
    size_t n = std::strlen(name);
    if (n < 4) return false;
    const char* ext = name + n - 4;
    // OR-ing in 32 lower-cases an ASCII letter, so ".MP3", ".Mp3" and ".mp3" all match; the digit
    // must match as it stands.
    return ext[0] == '.' && (ext[1] | 32) == 'm' && (ext[2] | 32) == 'p' && ext[3] == '3';
}

bool looks_like_wav(const void* data, u64 size) {
    // Only the RIFF tag is checked; fewer than 4 bytes never count as a WAV.
    return size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
}

}  // namespace media
