// The video container parser: good files of each version, damaged ones refused.
#include <functional>

#include "media/video/container.h"
#include "tests/media/test_video_support.h"
#include "tests/support/support.h"

namespace {

using forge::Bytes;

// Reads four bytes at at as a little-endian value; the top byte is cast to u32 before the shift by
// 24 so it cannot reach the sign bit of int.
u32 le32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24; }
// Writes v little-endian, low byte first, over four bytes already in b; b must hold at + 4 bytes.
void set32(Bytes& b, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
}

// With key_interval 4, a 9-frame video has key frames 1, 5 and 9. The two tracks differ in rate,
// channel count, dct and id, so the parser cannot mix them up: the test expects 1 and 2 channels.
forge::VideoPlan plan_with_tracks(char version, bool alpha) {
    forge::VideoPlan plan = test::small_plan(version, alpha);
    plan.key_interval = 4;
    forge::SoundTrackPlan mono;
    mono.rate = 22050;
    mono.tone_hz = 345;
    mono.id = 0;
    forge::SoundTrackPlan stereo;
    stereo.rate = 44100;
    stereo.stereo = true;
    stereo.dct = true;
    stereo.id = 7;
    plan.tracks = {mono, stereo};
    return plan;
}

// Wraps the bytes in a memory source, so the tests parse without touching the disk.
bool parse(const Bytes& bytes, media::ContainerInfo* info, std::string* error) {
    auto source = media::memory_source(bytes);
    return media::read_container(*source, info, error);
}

TEST(VideoContainer, ReadsEveryVersionTheForgeWrites) {
    for (char version : {'b', 'f', 'g', 'h', 'i', 'k'}) {
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(std::string("version ") + version + (alpha ? " with alpha" : ""));
            forge::VideoPlan plan = plan_with_tracks(version, alpha);
            forge::VideoPackets packets;
            Bytes bytes = forge::build_video(plan, test::numbered_frames(plan, 9), &packets);
            media::ContainerInfo info;
            std::string error;
            ASSERT_TRUE(parse(bytes, &info, &error)) << error;
            EXPECT_EQ(info.version, version);
            // The tag packs 'B', 'I', 'K' and the version letter low byte first. For version 'i'
            // the top byte is 0x69; the cast keeps that shift out of int's sign bit.
            EXPECT_EQ(info.codec_tag, 'B' | 'I' << 8 | 'K' << 16 | static_cast<u32>(version) << 24);
            EXPECT_EQ(info.frame_count, 9u);
            EXPECT_EQ(info.width, 160u);
            EXPECT_EQ(info.height, 112u);
            EXPECT_EQ(info.rate_num, 15u);
            EXPECT_EQ(info.rate_den, 1u);
            EXPECT_EQ(info.has_alpha, alpha);
            ASSERT_EQ(info.tracks.size(), 2u);
            EXPECT_EQ(info.tracks[0].rate, 22050u);
            EXPECT_EQ(info.tracks[0].channels, 1u);
            EXPECT_FALSE(info.tracks[0].dct);
            EXPECT_EQ(info.tracks[1].rate, 44100u);
            EXPECT_EQ(info.tracks[1].channels, 2u);
            EXPECT_TRUE(info.tracks[1].dct);
            EXPECT_EQ(info.tracks[1].id, 7u);
            // Key frames 1, 5, 9; the others decode from the one before.
            std::vector<u32> expected_key = {1, 1, 1, 1, 5, 5, 5, 5, 9};
            EXPECT_EQ(info.key_at_or_before, expected_key);
            // Each frame splits into the packets the forge wrote.
            for (u32 f = 0; f < info.frame_count; ++f) {
                const media::FrameEntry& e = info.frames[f];
                media::FrameParts parts;
                ASSERT_TRUE(media::split_frame(bytes.data() + e.offset, e.size, 2, &parts));
                Bytes video(bytes.begin() + e.offset + parts.video_offset,
                            bytes.begin() + e.offset + parts.video_offset + parts.video_size);
                EXPECT_EQ(video, packets.video[f]);
                for (u32 t = 0; t < 2; ++t) EXPECT_EQ(parts.sound_size[t], packets.sound[f][t].size());
            }
        }
    }
}

// Right after opening, the current frame is 1, so frames count from 1, not 0.
TEST(VideoContainer, OpensFromAFileAndReportsAMissingOne) {
    test::TempDir dir;
    forge::VideoPlan plan = test::small_plan('i');
    ASSERT_TRUE(forge::write_file(dir / "v.bik", forge::build_video(plan, test::numbered_frames(plan, 3))));
    std::string error;
    auto video = media::Video::open(dir / "v.bik", {}, &error);
    ASSERT_TRUE(video) << error;
    EXPECT_EQ(video->frame_count(), 3u);
    EXPECT_EQ(video->frame(), 1u);
    EXPECT_FALSE(media::Video::open(dir / "missing.bik", {}, &error));
    EXPECT_NE(error.find("missing.bik"), std::string::npos);
    // A path that exists but is a directory must fail as well.
    EXPECT_FALSE(media::Video::open(dir.path(), {}, &error));  // a folder
}

// Offsets in the forge's files (two tracks, version i): header 44 bytes,
// track table 24 bytes, then the frame index.
constexpr size_t kIndex = 44 + 2 * 12;

TEST(VideoContainer, RefusesDamagedFiles) {
    forge::VideoPlan plan = plan_with_tracks('i', false);
    const Bytes good = forge::build_video(plan, test::numbered_frames(plan, 5));
    // Clearing bit 0 of the first index entry gives the byte offset where the last two cases write
    // their bogus sound sizes.
    const u32 first_frame = le32(good, kIndex) & ~1u;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"cut in the header", [](Bytes& b) { b.resize(30); }},
        {"cut in the index", [](Bytes& b) { b.resize(kIndex + 6); }},
        {"cut in the last frame", [](Bytes& b) { b.resize(b.size() - 3); }},
        {"not the container", [](Bytes& b) { b[0] = 'R'; }},
        {"unknown version", [](Bytes& b) { b[3] = 'j'; }},
        {"size beyond the file", [](Bytes& b) { set32(b, 4, le32(b, 4) + 1); }},
        {"no frames", [](Bytes& b) { set32(b, 8, 0); }},
        {"frame count beyond the index", [](Bytes& b) { set32(b, 8, 100000); }},
        {"absurd frame count", [](Bytes& b) { set32(b, 8, 0xFFFFFFFF); }},
        {"largest frame beyond the file", [](Bytes& b) { set32(b, 12, 0x7FFFFFFF); }},
        {"no width", [](Bytes& b) { set32(b, 20, 0); }},
        {"huge height", [](Bytes& b) { set32(b, 24, 100000); }},
        {"no frame rate", [](Bytes& b) { set32(b, 32, 0); }},
        {"too many tracks", [](Bytes& b) { set32(b, 40, 300); }},
        {"track without a rate", [](Bytes& b) { b[44 + 8] = 0, b[44 + 9] = 0; }},
        {"index not ascending",
         [](Bytes& b) {
             // Swapping the second and third offsets puts a larger offset before a smaller one.
             u32 second = le32(b, kIndex + 4), third = le32(b, kIndex + 8);
             set32(b, kIndex + 4, third);
             set32(b, kIndex + 8, second);
         }},
        {"repeated offset", [](Bytes& b) { set32(b, kIndex + 8, le32(b, kIndex + 4)); }},
        {"offset beyond the file", [](Bytes& b) { set32(b, kIndex + 16, 0x7FFFFFF0); }},
        {"first frame inside the index", [](Bytes& b) { set32(b, kIndex, kIndex + 4); }},
        {"sound packet beyond its frame", [&](Bytes& b) { set32(b, first_frame, 0x00100000); }},
        {"second sound packet beyond its frame",
         [&](Bytes& b) { set32(b, first_frame + 4 + le32(b, first_frame), 0xFFFFFFF0); }},
    };
    std::string error;
    media::ContainerInfo info;
    // The undamaged file must parse first, so each refusal below comes from its own damage alone.
    ASSERT_TRUE(parse(good, &info, &error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of good, so the damage does not pile up from case to
        // case.
        Bytes bad = good;
        c.damage(bad);
        // The error is cleared so that the non-empty check sees this case's message, not one left
        // by the case before.
        error.clear();
        EXPECT_FALSE(parse(bad, &info, &error));
        EXPECT_FALSE(error.empty());
        // Opening a Video from the same bytes must also fail, not only the bare parser.
        EXPECT_FALSE(media::Video::open_memory(bad, {}, &error));
    }
}

// The frame is built as: size 4, four bytes of sound, size 0, then one byte of video, 13 bytes in
// all. The first sound part is at 4 with size 4, the second is empty, and the video part is at 12
// with size 1.
TEST(VideoContainer, SplitFrameStaysInsideTheFrame) {
    Bytes frame;
    forge::put_u32(frame, 4);
    forge::put_u32(frame, 0xAABBCCDD);
    forge::put_u32(frame, 0);
    frame.push_back(9);
    media::FrameParts parts;
    ASSERT_TRUE(media::split_frame(frame.data(), static_cast<u32>(frame.size()), 2, &parts));
    EXPECT_EQ(parts.sound_offset[0], 4u);
    EXPECT_EQ(parts.sound_size[0], 4u);
    EXPECT_EQ(parts.sound_size[1], 0u);
    EXPECT_EQ(parts.video_offset, 12u);
    EXPECT_EQ(parts.video_size, 1u);
    // A third track would need a 4-byte size at 12, but only 1 byte is left there.
    EXPECT_FALSE(media::split_frame(frame.data(), static_cast<u32>(frame.size()), 3, &parts));  // no room for a size
    // The second sound size now claims bytes 12 to 14, past the 13-byte frame.
    set32(frame, 8, 2);
    EXPECT_FALSE(media::split_frame(frame.data(), static_cast<u32>(frame.size()), 2, &parts));
}

}  // namespace
