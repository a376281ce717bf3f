/*
 * Parses and checks the video container. A ByteSource (a file read with pread, or a vector in
 * memory) supplies exact, bounded reads. read_container checks the header, reads the sound track
 * table and the frame index into a ContainerInfo, and works out each frame's size from the next
 * frame's offset. It then walks the sound packet size fields at the start of every frame.
 * split_frame later cuts one frame's bytes, held in memory, into sound and video packets using the
 * same size fields that read_container has already checked.
 */
#include "media/video/container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/little_endian.h"

namespace media {

namespace {

constexpr u32 kMaxFrames = 1000000;
constexpr u32 kMaxWidth = 7680;
constexpr u32 kMaxHeight = 4800;
constexpr u32 kMaxTracks = 256;
constexpr u32 kAlphaFlag = 0x00100000;
constexpr u16 kSoundStereo = 0x2000;
constexpr u16 kSoundDct = 0x1000;

// Owns the descriptor and closes it on destruction. size_ is fixed at open, so if the file shrinks
// later, read fails rather than returning fewer bytes.
class FileSource : public ByteSource {
   public:
    FileSource(int fd, u64 size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    u64 size() const override { return size_; }
    bool read(u64 offset, void* out, size_t count) override {
        // Written as count > size_ - offset so that offset + count cannot overflow. An offset
        // equal to size_ with a count of 0 passes.
        if (offset > size_ || count > size_ - offset) return false;
        u8* dst = static_cast<u8*>(out);
        while (count) {
            ssize_t got = ::pread(fd_, dst, count, static_cast<off_t>(offset));
            // A read interrupted by a signal is retried. pread may also return fewer bytes than
            // asked for, and the loop continues from where it stopped.
            if (got < 0 && errno == EINTR) continue;
            // Zero means the file ended before count bytes were read, for example because it was
            // truncated after fstat.
            if (got <= 0) return false;
            dst += got;
            offset += static_cast<u64>(got);
            count -= static_cast<size_t>(got);
        }
        return true;
    }

   private:
    int fd_;
    u64 size_;
};

class MemorySource : public ByteSource {
   public:
    explicit MemorySource(std::vector<u8> bytes) : bytes_(std::move(bytes)) {}
    u64 size() const override { return bytes_.size(); }
    bool read(u64 offset, void* out, size_t count) override {
        // The same overflow-free bounds check as the file source.
        if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
        // A zero-byte read copies nothing, so out is never touched.
        if (count) std::memcpy(out, bytes_.data() + offset, count);
        return true;
    }

   private:
    std::vector<u8> bytes_;
};

// Stores the reason and returns false, so every check can end with return fail(...).
bool fail(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

}  // namespace

std::unique_ptr<ByteSource> open_file_source(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    // Only regular files pass, because st_size becomes the source's length. The descriptor is
    // closed here because no FileSource owns it yet.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = path + " is not a file";
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, static_cast<u64>(st.st_size));
}

std::unique_ptr<ByteSource> memory_source(std::vector<u8> bytes) {
    return std::make_unique<MemorySource>(std::move(bytes));
}

bool read_container(ByteSource& source, ContainerInfo* out, std::string* error) {
    *out = {};
    const u64 length = source.size();
    u8 head[48];
    if (length < 44 || !source.read(0, head, 44)) return fail(error, "too short for a video header");
    if (head[0] != 'B' || head[1] != 'I' || head[2] != 'K') return fail(error, "not a video container");
    const char version = static_cast<char>(head[3]);
    if (version != 'b' && version != 'f' && version != 'g' && version != 'h' && version != 'i' && version != 'k')
        return fail(error, std::string("unknown video version '") + version + "'");
    ContainerInfo info;
    info.version = version;
    le::Reader h(head, 44);
    info.codec_tag = h.u32_at(0);
    // The header stores the file size minus 8, so a stored 1000 gives 1008. Every later bound uses
    // this declared size, not the source length, which may be larger.
    const u64 declared = static_cast<u64>(h.u32_at(4)) + 8;
    if (declared > length) return fail(error, "file shorter than its header says (truncated)");
    info.frame_count = h.u32_at(8);
    if (info.frame_count == 0 || info.frame_count > kMaxFrames) return fail(error, "bad frame count");
    if (h.u32_at(12) > declared) return fail(error, "largest frame bigger than the file");
    info.width = h.u32_at(20);
    info.height = h.u32_at(24);
    if (info.width == 0 || info.width > kMaxWidth || info.height == 0 || info.height > kMaxHeight)
        return fail(error, "bad frame size");
    info.rate_num = h.u32_at(28);
    info.rate_den = h.u32_at(32);
    if (info.rate_num == 0 || info.rate_den == 0) return fail(error, "bad frame rate");
    info.video_flags = h.u32_at(36);
    info.has_alpha = (info.video_flags & kAlphaFlag) != 0;
    const u32 track_count = h.u32_at(40);
    if (track_count > kMaxTracks) return fail(error, "too many sound tracks");

    // Version k has one extra u32 after the header, so its tables start at 48 instead of 44.
    u64 pos = 44 + (version == 'k' ? 4 : 0);
    // Computed in 64 bits so the counts cannot overflow. For example, 1 track and 10 frames give
    // 44 + 12 + 40 = 96.
    const u64 table_end = pos + static_cast<u64>(track_count) * 12 + static_cast<u64>(info.frame_count) * 4;
    if (table_end > declared) return fail(error, "track table or frame index beyond the file");

    // Sound tracks: skip the largest decoded sizes, then rates and flags, then ids.
    std::vector<u8> tracks(static_cast<size_t>(track_count) * 12);
    if (!tracks.empty() && !source.read(pos, tracks.data(), tracks.size())) return fail(error, "cannot read the track table");
    le::Reader table(tracks);
    for (u32 t = 0; t < track_count; ++t) {
        // The table holds three arrays of track_count entries each: largest sizes, then rate and
        // flags, then ids. With 2 tracks, rate and flags sit at bytes 8 and 12, and the ids at 16
        // and 20.
        const size_t rate_flags = track_count * 4 + t * 4;
        SoundTrackInfo track;
        track.rate = table.u16_at(rate_flags);
        u16 flags = table.u16_at(rate_flags + 2);
        track.channels = (flags & kSoundStereo) ? 2 : 1;
        track.dct = (flags & kSoundDct) != 0;
        track.id = table.u32_at(track_count * 8 + t * 4);
        if (track.rate == 0) return fail(error, "sound track without a sample rate");
        info.tracks.push_back(track);
    }
    pos += tracks.size();

    // Frame index.
    std::vector<u8> index(static_cast<size_t>(info.frame_count) * 4);
    if (!source.read(pos, index.data(), index.size())) return fail(error, "cannot read the frame index");
    info.frames.resize(info.frame_count);
    info.key_at_or_before.resize(info.frame_count);
    le::Reader entries(index);
    for (u32 f = 0; f < info.frame_count; ++f) {
        u32 entry = entries.u32_at(f * 4);
        // Bit 0 is the key flag and not part of the offset. For example, entry 0x1001 gives offset
        // 0x1000 and marks a key frame.
        info.frames[f].offset = entry & ~1u;
        // Frame 1 counts as a key frame whatever its bit says, and the key_at_or_before fill below
        // relies on this.
        info.frames[f].key = f == 0 || (entry & 1);
    }
    for (u32 f = 0; f < info.frame_count; ++f) {
        FrameEntry& e = info.frames[f];
        // Each frame runs up to the next frame's offset. The last one runs up to the declared file
        // size.
        u64 end = f + 1 < info.frame_count ? info.frames[f + 1].offset : declared;
        if (f == 0 && e.offset < table_end) return fail(error, "first frame overlaps the frame index");
        // Offsets must strictly ascend, so every frame has at least one byte and the size below
        // cannot wrap.
        if (end <= e.offset) return fail(error, "frame index not ascending");
        if (end > declared) return fail(error, "frame beyond the end of the file");
        e.size = static_cast<u32>(end - e.offset);
        // Stored 1-based: with key frames 1 and 4 the values are 1, 1, 1, 4, 4. Frame index 0 is
        // always a key, so index f - 1 is never read for it.
        info.key_at_or_before[f] = e.key ? f + 1 : info.key_at_or_before[f - 1];
    }

    // Each frame's sound packet sizes must stay inside the frame.
    if (track_count) {
        std::vector<u8> size_field(4);
        for (u32 f = 0; f < info.frame_count; ++f) {
            const FrameEntry& e = info.frames[f];
            u64 at = e.offset;
            u64 left = e.size;
            // Each frame starts with one u32 size and its packet per track. left counts the unread
            // bytes, and the left < 4 test keeps left - 4 from underflowing. For example, a
            // 100-byte frame with one track of size 90 passes, leaving 6 bytes of video.
            for (u32 t = 0; t < track_count; ++t) {
                if (left < 4 || !source.read(at, size_field.data(), 4))
                    return fail(error, "frame " + std::to_string(f + 1) + " too short for its sound packets");
                u32 size = le::Reader(size_field).u32_at(0);
                if (size > left - 4)
                    return fail(error, "frame " + std::to_string(f + 1) + ": sound packet runs past the frame");
                at += 4 + static_cast<u64>(size);
                left -= 4 + static_cast<u64>(size);
            }
        }
    }
    *out = std::move(info);
    return true;
}

// Offsets and sizes are relative to frame. at never exceeds size, so size - at cannot wrap. On
// false, out holds the tracks filled so far, with zeros after them.
bool split_frame(const u8* frame, u32 size, u32 track_count, FrameParts* out) {
    out->sound_offset.assign(track_count, 0);
    out->sound_size.assign(track_count, 0);
    u32 at = 0;
    le::Reader r(frame, size);
    for (u32 t = 0; t < track_count; ++t) {
        if (size - at < 4) return false;
        u32 packet = r.u32_at(at);
        at += 4;
        if (packet > size - at) return false;
        out->sound_offset[t] = at;
        out->sound_size[t] = packet;
        at += packet;
    }
    out->video_offset = at;
    out->video_size = size - at;
    return true;
}

}  // namespace media
