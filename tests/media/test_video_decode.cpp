// Decoding through the video player: pictures as the forge drew them, going
// to frames in any order, the cache and the second decoder, frame timing.
#include <random>

#include "media/video/reference.h"
#include "tests/media/test_video_support.h"
#include "tests/support/support.h"

namespace {

using test::Planes;

TEST(VideoDecode, TheDecodersAreThere) { EXPECT_TRUE(media::video_decoders_available()); }

TEST(VideoDecode, PicturesAreWhatTheForgeDrewInEveryVersion) {
    for (char version : {'b', 'f', 'g', 'h', 'i', 'k'}) {
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(std::string("version ") + version + (alpha ? " with alpha" : ""));
            forge::VideoPlan plan = test::small_plan(version, alpha);
            auto frames = test::numbered_frames(plan, 24);
            auto video = test::open_bytes(forge::build_video(plan, frames));
            ASSERT_TRUE(video);
            EXPECT_EQ(video->picture(), nullptr);
            for (u32 f = 1; f <= 24; ++f) {
                if (f > 1) video->next_frame(0);
                ASSERT_EQ(video->frame(), f);
                ASSERT_TRUE(video->decode());
                ASSERT_EQ(video->picture()->has_alpha, alpha);
                EXPECT_EQ(video->picture()->full_range, version == 'k');
                ASSERT_EQ(test::copy_planes(*video->picture()), test::forged_planes(plan, frames[f - 1])) << "frame " << f;
            }
            // Played through, each frame was decoded once, from one decoder.
            EXPECT_EQ(video->stats().pictures_decoded, 24u);
            EXPECT_EQ(video->stats().decoders, 1u);
        }
    }
}

// Any order of go-tos gives the pictures of a straight decode of all packets.
TEST(VideoDecode, GoingAnywhereMatchesAStraightDecode) {
    for (char version : {'b', 'h', 'k'}) {
        SCOPED_TRACE(std::string("version ") + version);
        forge::VideoPlan plan = test::small_plan(version, version == 'k');
        plan.key_interval = 8;
        forge::VideoPackets packets;
        auto bytes = forge::build_video(plan, test::numbered_frames(plan, 40), &packets);
        media::ReferenceDecoder reference('B' | 'I' << 8 | 'K' << 16 | static_cast<u32>(version) << 24, plan.width,
                                          plan.height, plan.alpha ? 0x00100000 : 0, packets.video);
        ASSERT_TRUE(reference.ok());
        std::vector<Planes> straight;
        for (size_t i = 0; i < packets.video.size(); ++i) {
            ASSERT_TRUE(reference.decode(i));
            straight.push_back(test::copy_planes(reference.view()));
        }

        media::VideoOptions options;
        options.cache_pictures = 5;
        auto video = test::open_bytes(bytes, options);
        ASSERT_TRUE(video);
        std::mt19937 random(5);
        for (int step = 0; step < 300; ++step) {
            u32 f = 1 + random() % 40;
            if (random() % 3 == 0 && video->frame() < 40) {
                video->next_frame(0);
                f = video->frame();
            } else {
                video->go_to(f);
            }
            ASSERT_TRUE(video->decode());
            ASSERT_EQ(test::copy_planes(*video->picture()), straight[f - 1]) << "step " << step << " frame " << f;
        }
        EXPECT_EQ(video->stats().decoders, 2u);
    }
}

TEST(VideoDecode, GoingBackDecodesForwardFromTheKeyFrame) {
    forge::VideoPlan plan = test::small_plan('i');
    plan.key_interval = 30;
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 60)));
    ASSERT_TRUE(video);
    video->go_to(45);
    ASSERT_TRUE(video->decode());
    EXPECT_EQ(video->stats().pictures_decoded, 45u - 31 + 1);  // frames 31..45
    // Back to 35: a restart at key frame 31 on the decoder that is free.
    video->go_to(35);
    ASSERT_TRUE(video->decode());
    EXPECT_EQ(video->stats().pictures_decoded, 15u + 5);
    EXPECT_EQ(video->stats().restarts, 2u);
    // Back again, before the first key frame after 1.
    video->go_to(3);
    ASSERT_TRUE(video->decode());
    EXPECT_EQ(video->stats().pictures_decoded, 20u + 3);
    EXPECT_EQ(video->stats().restarts, 3u);
}

TEST(VideoDecode, TheSameFrameAgainAndTheNextOneAreCheap) {
    forge::VideoPlan plan = test::small_plan('i');
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 20)));
    ASSERT_TRUE(video);
    ASSERT_TRUE(video->decode());
    video->next_frame(0);
    ASSERT_TRUE(video->decode());
    EXPECT_EQ(video->stats().pictures_decoded, 2u);
    // The same frame again, and a go-to where the video stands: nothing decoded.
    video->go_to(2);
    ASSERT_TRUE(video->decode());
    ASSERT_TRUE(video->decode());
    EXPECT_EQ(video->stats().pictures_decoded, 2u);
    EXPECT_EQ(video->stats().restarts, 1u);  // the first picture only
    // Frame 1 is still cached.
    video->go_to(1);
    ASSERT_TRUE(video->decode());
    EXPECT_EQ(video->stats().pictures_decoded, 2u);
}

// A held frame alternating with face frames elsewhere in the file: after the
// first round everything comes from the cache, and playing on from the held
// frame continues its decoder without starting again.
TEST(VideoDecode, LipSyncPatternKeepsThePlayingPosition) {
    forge::VideoPlan plan = test::small_plan('i');
    plan.key_interval = 50;
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 150)));
    ASSERT_TRUE(video);
    const u32 held = 40, base = 120;
    video->go_to(held);
    ASSERT_TRUE(video->decode());
    const u32 codes[] = {3, 0, 5, 3, 1, 5, 0, 2, 3, 1, 4};
    auto one_round = [&] {
        for (u32 code : codes) {
            video->go_to(held);
            ASSERT_TRUE(video->decode());
            video->go_to(base + code);
            ASSERT_TRUE(video->decode());
        }
    };
    one_round();
    EXPECT_EQ(video->stats().decoders, 2u);
    media::VideoStats before = video->stats();
    // The held frame and the face frames are in the cache now.
    one_round();
    one_round();
    EXPECT_EQ(video->stats().pictures_decoded, before.pictures_decoded);
    // Playing on from the held frame continues the first decoder.
    video->go_to(held);
    ASSERT_TRUE(video->decode());
    video->next_frame(0);
    ASSERT_TRUE(video->decode());
    EXPECT_EQ(video->frame(), held + 1);
    EXPECT_EQ(video->stats().pictures_decoded, before.pictures_decoded + 1);
    EXPECT_EQ(video->stats().restarts, before.restarts);
}

TEST(VideoDecode, TheCacheKeepsToItsBudget) {
    forge::VideoPlan plan = test::small_plan('i');
    plan.key_interval = 0;
    auto frames = test::numbered_frames(plan, 12);
    media::VideoOptions small;
    small.cache_pictures = 4;
    auto video = test::open_bytes(forge::build_video(plan, frames), small);
    ASSERT_TRUE(video);
    for (u32 f = 1; f <= 10; ++f) {
        video->go_to(f);
        ASSERT_TRUE(video->decode());
    }
    u32 decoded = video->stats().pictures_decoded;
    video->go_to(8);  // still cached
    ASSERT_TRUE(video->decode());
    EXPECT_EQ(video->stats().pictures_decoded, decoded);
    video->go_to(2);  // long gone: decoded again from frame 1
    ASSERT_TRUE(video->decode());
    EXPECT_GT(video->stats().pictures_decoded, decoded);
    EXPECT_EQ(test::copy_planes(*video->picture()), test::forged_planes(plan, frames[1]));

    // A byte budget smaller than one picture still keeps the last one.
    media::VideoOptions tiny;
    tiny.cache_bytes = 1;
    auto other = test::open_bytes(forge::build_video(plan, frames), tiny);
    other->go_to(5);
    ASSERT_TRUE(other->decode());
    u32 before = other->stats().pictures_decoded;
    ASSERT_TRUE(other->decode());
    EXPECT_EQ(other->stats().pictures_decoded, before);
}

TEST(VideoDecode, GoToClampsAndTheEndWrapsToTheStart) {
    forge::VideoPlan plan = test::small_plan('i');
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 5)));
    ASSERT_TRUE(video);
    video->go_to(0);
    EXPECT_EQ(video->frame(), 1u);
    video->go_to(99);
    EXPECT_EQ(video->frame(), 5u);
    video->next_frame(0);
    EXPECT_EQ(video->frame(), 1u);
}

TEST(VideoDecode, DamagedPicturesLeaveThePictureBefore) {
    forge::VideoPlan plan = test::small_plan('i');
    forge::VideoPackets packets;
    auto bytes = forge::build_video(plan, test::numbered_frames(plan, 3), &packets);
    // Frame 2's packet loses its planes: its first word is kept, the rest
    // turns into an impossible block count.
    u32 offset = bytes[44 + 4] | bytes[44 + 5] << 8 | bytes[44 + 6] << 16 | bytes[44 + 7] << 24;
    offset &= ~1u;
    for (size_t i = offset + 4; i < offset + packets.video[1].size(); ++i) bytes[i] = 0xFF;
    auto video = test::open_bytes(bytes);
    ASSERT_TRUE(video);
    ASSERT_TRUE(video->decode());
    Planes first = test::copy_planes(*video->picture());
    video->next_frame(0);
    EXPECT_FALSE(video->decode());
    EXPECT_EQ(test::copy_planes(*video->picture()), first);
}

// The forge's numbered video (the demo's start-up video): its frames show
// their numbers, and its track a tone.
TEST(VideoDecode, TheNumberedVideoShowsItsFrameNumbers) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(forge::write_numbered_video(dir / "DATAVI02.001", 264, &error)) << error;
    auto video = media::Video::open(dir / "DATAVI02.001", {}, &error);
    ASSERT_TRUE(video) << error;
    EXPECT_EQ(video->frame_count(), 264u);
    EXPECT_EQ(video->width(), 1024u);
    EXPECT_EQ(video->height(), 768u);
    ASSERT_EQ(video->sound_count(), 1u);
    std::vector<u8> screen(1024 * 768 * 2);
    media::Surface surface{screen.data(), 2048, 1024, 768, media::PixelLayout::Rgb565};
    for (u32 frame : {1u, 100u, 264u}) {
        video->go_to(frame);
        ASSERT_TRUE(video->decode());
        ASSERT_TRUE(video->copy_frame(surface, 0, 0));
        int digit_cells = 0;
        for (u32 row = 0; row < 48; ++row) {
            for (u32 col = 0; col < 64; ++col) {
                const u8* p = screen.data() + (row * 16 + 8) * 2048 + (col * 16 + 8) * 2;
                // Red and blue of a 5-6-5 pixel both high: the digits' white
                // (not the background's blue nor the bar's orange).
                bool bright = ((p[1] >> 3) & 31) > 25 && (p[0] & 31) > 25;
                bool digit = forge::numbered_digit_cell(1024, 768, frame, col, row);
                EXPECT_EQ(bright, digit) << "frame " << frame << " cell " << col << "," << row;
                digit_cells += digit;
            }
        }
        EXPECT_GT(digit_cells, 20);
    }
    auto sound = video->sound(0);
    video->go_to(1);
    for (u32 f = 1; f <= 12; ++f) {
        if (f > 1) video->next_frame(0);
        ASSERT_TRUE(video->decode());
    }
    std::vector<i16> pcm = test::pull_all(*sound);
    EXPECT_NEAR(test::tone_frequency(pcm, sound->rate(), 0), 345, 5);
}

TEST(VideoClock, FramesFallDueAtTheFileRate) {
    forge::VideoPlan plan = test::small_plan('i');
    plan.rate_num = 15;
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 30)));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->wait_ms(1000), 0u);  // frame 1 is due at once
    ASSERT_TRUE(video->decode());
    video->next_frame(1000);  // frame 1 counts as shown at 1000 ms
    EXPECT_EQ(video->wait_ms(1000), 66u);
    EXPECT_EQ(video->wait_ms(1060), 6u);
    EXPECT_EQ(video->wait_ms(1066), 0u);
    video->next_frame(1070);  // frame 3 at 1133
    EXPECT_EQ(video->wait_ms(1070), 63u);
    // Paused for a second: the clock stands still, then shifts.
    video->pause(true, 1100);
    EXPECT_EQ(video->wait_ms(5000), 33u);
    video->pause(false, 2100);
    EXPECT_EQ(video->wait_ms(2100), 33u);
    // Far behind: the next frame is due at once and the clock goes on from there.
    video->next_frame(9000);
    EXPECT_EQ(video->wait_ms(9000), 0u);
    video->next_frame(9000);
    EXPECT_EQ(video->wait_ms(9000), 66u);
    // A go-to stops the clock until the next frame.
    video->go_to(20);
    EXPECT_EQ(video->wait_ms(9000), 0u);
    video->next_frame(12000);
    EXPECT_EQ(video->wait_ms(12000), 66u);
}

TEST(VideoClock, FractionalRatesDoNotDrift) {
    forge::VideoPlan plan = test::small_plan('i');
    plan.rate_num = 30000;
    plan.rate_den = 1001;  // 29.97 frames a second
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 40)));
    ASSERT_TRUE(video);
    u32 now = 0;
    for (int i = 0; i < 30; ++i) {
        video->next_frame(now);
        now += video->wait_ms(now);
    }
    EXPECT_EQ(now, 1001u);  // 30 frames take 1.001 s
}

}  // namespace
