// A video's sound: the down-mix rule, the tracks chosen at open, packets
// decoded whole, go-to, pause and the end of the sound.
#include <cmath>

#include "tests/media/test_video_support.h"

namespace {

using media::MixBins;

// Each case gives six bins, where 32768 is full level, and the channel count of the source. The
// expected gains encode the rule: fronts pass at bin/32768, centre and rears at 0.707 of that, the
// low-frequency bin never. A mono source feeds both outputs from its one channel. Example: fronts
// 12768 and rears 32768 on mono give 12768/32768 + 0.707 ≈ 0.390 + 0.707 ≈ 1.097 on each side.
TEST(VideoSoundMix, SixBinsReachTwoSpeakers) {
    struct Case {
        const char* what;
        MixBins bins;
        u32 channels;
        media::StereoGains want;
    };
    // c is the weight the cases expect for centre and rear bins; half is c halved, the share the
    // centre gets on each of the four paths when the source is stereo.
    const f32 c = 0.707f, half = 0.3535f;
    const Case cases[] = {
        {"front pair, mono", {32768, 32768, 0, 0, 0, 0}, 1, {1, 0, 1, 0}},
        {"front pair, stereo", {32768, 32768, 0, 0, 0, 0}, 2, {1, 0, 0, 1}},
        {"front left only", {32768, 0, 0, 0, 0, 0}, 1, {1, 0, 0, 0}},
        {"centre, mono", {0, 0, 32768, 0, 0, 0}, 1, {c, 0, c, 0}},
        {"centre, stereo", {0, 0, 32768, 0, 0, 0}, 2, {half, half, half, half}},
        {"low frequency is dropped", {0, 0, 0, 32768, 0, 0}, 1, {0, 0, 0, 0}},
        {"rears, mono", {0, 0, 0, 0, 32768, 32768}, 1, {c, 0, c, 0}},
        {"rear left, stereo", {0, 0, 0, 0, 32768, 0}, 2, {c, 0, 0, 0}},
        {"fronts at 12768 and rears", {12768, 12768, 0, 0, 32768, 32768}, 1, {12768.f / 32768 + c, 0, 12768.f / 32768 + c, 0}},
        {"half level", {16384, 16384, 0, 0, 0, 0}, 2, {0.5f, 0, 0, 0.5f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        media::StereoGains g = media::mix_bins_to_stereo(k.bins, k.channels);
        // The 1e-4 tolerance absorbs the rounding in 0.707 and 0.3535 as written here.
        EXPECT_NEAR(g.left_from_left, k.want.left_from_left, 1e-4);
        EXPECT_NEAR(g.left_from_right, k.want.left_from_right, 1e-4);
        EXPECT_NEAR(g.right_from_left, k.want.right_from_left, 1e-4);
        EXPECT_NEAR(g.right_from_right, k.want.right_from_right, 1e-4);
    }
}

// Builds one sound track plan, by default 22050 Hz mono with the non-dct codec; a tone_hz of 0
// gives a silent track, as PacketsAreDecodedWhole expects of it.
forge::SoundTrackPlan tone(u32 hz, u32 id, u16 rate = 22050, bool stereo = false, bool dct = false) {
    forge::SoundTrackPlan t;
    t.rate = rate;
    t.stereo = stereo;
    t.dct = dct;
    t.tone_hz = hz;
    t.id = id;
    return t;
}

// Four tracks with tones of their own: 345, 689, 1034 and 1378 Hz.
forge::VideoPlan four_tracks(char version = 'i') {
    forge::VideoPlan plan = test::small_plan(version);
    // Ids equal positions here, so choosing by id or by position picks the same track.
    plan.tracks = {tone(345, 0), tone(689, 1), tone(1034, 2), tone(1378, 3)};
    return plan;
}

// Decodes count frames starting where the video stands: the first decode is at the current frame,
// and each later one follows next_frame(0). An ASSERT failure only returns from this helper; the
// calling test goes on.
void decode_frames(media::Video& video, u32 count) {
    for (u32 f = 0; f < count; ++f) {
        if (f) video.next_frame(0);
        ASSERT_TRUE(video.decode());
    }
}

TEST(VideoSound, WithoutSelectionTheFirstTrackPlays) {
    forge::VideoPlan plan = four_tracks();
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 30)));
    ASSERT_TRUE(video);
    // Without select_tracks only one sound exists, and it is the track with id 0.
    ASSERT_EQ(video->sound_count(), 1u);
    auto sound = video->sound(0);
    EXPECT_EQ(sound->track_id(), 0u);
    EXPECT_EQ(sound->rate(), 22050u);
    decode_frames(*video, 10);
    std::vector<i16> pcm = test::pull_all(*sound);
    // pull_all returns interleaved stereo samples. The bound counts ten frames at 15 a second, so
    // 2 * 22050 * 10 / 15 = 29400 samples.
    EXPECT_GT(pcm.size(), 2u * 22050 * 10 / 15);
    // The mono track shows the same tone on channel 0 and channel 1, since a mono source feeds
    // both sides.
    EXPECT_NEAR(test::tone_frequency(pcm, 22050, 0), forge::video_tone_hz(plan, plan.tracks[0]), 5);
    EXPECT_NEAR(test::tone_frequency(pcm, 22050, 1), forge::video_tone_hz(plan, plan.tracks[0]), 5);
    EXPECT_GT(test::peak(pcm, 0), 3000);

    // A video without sound tracks has none to play.
    forge::VideoPlan silent = test::small_plan('i');
    auto quiet = test::open_bytes(forge::build_video(silent, test::numbered_frames(silent, 2)));
    EXPECT_EQ(quiet->sound_count(), 0u);
    // An index past the last sound gives no sound at all, not an error.
    EXPECT_EQ(quiet->sound(0), nullptr);
}

TEST(VideoSound, SelectedTracksPlayWithTheirMixBins) {
    forge::VideoPlan plan = four_tracks();
    media::VideoOptions options;
    options.select_tracks = true;
    options.tracks = {0, 1, 2, 3};
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 20)), options);
    ASSERT_TRUE(video);
    ASSERT_EQ(video->sound_count(), 4u);
    // Bins are set by track id, one track each: front pair, centre, low frequency, front left.
    EXPECT_TRUE(video->set_mix_bins(0, {32768, 32768, 0, 0, 0, 0}));
    EXPECT_TRUE(video->set_mix_bins(1, {0, 0, 32768, 0, 0, 0}));
    EXPECT_TRUE(video->set_mix_bins(2, {0, 0, 0, 32768, 0, 0}));
    EXPECT_TRUE(video->set_mix_bins(3, {32768, 0, 0, 0, 0, 0}));
    // Id 9 names no selected track, so the call is refused.
    EXPECT_FALSE(video->set_mix_bins(9, media::kFrontMixBins));
    decode_frames(*video, 8);
    std::vector<i16> pcm[4];
    for (u32 t = 0; t < 4; ++t) pcm[t] = test::pull_all(*video->sound(t));
    for (u32 t = 0; t < 4; ++t) {
        EXPECT_EQ(video->sound(t)->track_id(), t);
        // All four tracks share one rate and one set of frames, so each queues as many samples as
        // track 0.
        EXPECT_EQ(pcm[t].size(), pcm[0].size());
    }
    // Full in front, the centre at 0.707 on both sides, the low-frequency
    // speaker silent, the front left only on the left.
    EXPECT_NEAR(test::tone_frequency(pcm[1], 22050, 0), forge::video_tone_hz(plan, plan.tracks[1]), 8);
    // The centre track peaks at 0.707 of the front track, within 3% of that peak.
    EXPECT_NEAR(test::peak(pcm[1], 0), test::peak(pcm[0], 0) * 0.707, test::peak(pcm[0], 0) * 0.03);
    // The low-frequency track is silent on both sides.
    EXPECT_EQ(test::peak(pcm[2], 0) + test::peak(pcm[2], 1), 0);
    EXPECT_GT(test::peak(pcm[3], 0), 3000);
    EXPECT_EQ(test::peak(pcm[3], 1), 0);
}

TEST(VideoSound, TracksAreChosenByIdOrElsePosition) {
    forge::VideoPlan plan = test::small_plan('i');
    plan.tracks = {tone(345, 10), tone(689, 11), tone(1034, 1)};
    media::VideoOptions options;
    options.select_tracks = true;
    // Id 0: none, so the track at position 0. Id 1: the third track. Id 2:
    // none, and position 2 is that third track again. Id 3: nothing there.
    options.tracks = {0, 1, 2, 3};
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 2)), options);
    ASSERT_TRUE(video);
    // Id 2 falls back to position 2, which id 1 has already taken, and id 3 finds nothing. That
    // leaves two sounds, kept in selection order.
    ASSERT_EQ(video->sound_count(), 2u);
    EXPECT_EQ(video->sound(0)->track_id(), 10u);
    EXPECT_EQ(video->sound(1)->track_id(), 1u);

    // Speaker levels reach a track by the id it was selected with, else by
    // its own id; the track taken by position answers to id 0.
    const MixBins left_only = {32768, 0, 0, 0, 0, 0}, right_only = {0, 32768, 0, 0, 0, 0};
    // The track taken by position answers to id 0, the id it was selected with.
    EXPECT_TRUE(video->set_mix_bins(0, left_only));
    EXPECT_TRUE(video->set_mix_bins(1, right_only));
    // Id 3 selected nothing, so there is nothing to set.
    EXPECT_FALSE(video->set_mix_bins(3, left_only));
    decode_frames(*video, 2);
    std::vector<i16> first = test::pull_all(*video->sound(0)), third = test::pull_all(*video->sound(1));
    EXPECT_GT(test::peak(first, 0), 3000);
    EXPECT_EQ(test::peak(first, 1), 0);
    EXPECT_EQ(test::peak(third, 0), 0);
    EXPECT_GT(test::peak(third, 1), 3000);
    // The first track also answers to its own id 10, and these bins replace the left-only ones.
    EXPECT_TRUE(video->set_mix_bins(10, right_only));  // its own id
    // The go-to drops what was queued, so the next pull holds only sound mixed under the new bins.
    video->go_to(1);
    decode_frames(*video, 2);
    first = test::pull_all(*video->sound(0));
    EXPECT_EQ(test::peak(first, 0), 0);
    EXPECT_GT(test::peak(first, 1), 3000);
}

// The queued sound equals the packets decoded straight by libavcodec, each
// packet whole, every block of it.
TEST(VideoSound, PacketsAreDecodedWhole) {
    for (char version : {'b', 'i', 'k'}) {
        // Four track shapes: mono 22050, stereo 44100, stereo 44100 with dct, and a silent mono
        // 11025 dct track.
        for (auto track : {tone(345, 0), tone(345, 0, 44100, true, false), tone(345, 0, 44100, true, true),
                           tone(0, 0, 11025, false, true)}) {
            SCOPED_TRACE(testing::Message() << version << " rate " << track.rate << " stereo " << track.stereo << " dct " << track.dct);
            forge::VideoPlan plan = test::small_plan(version);
            plan.tracks = {track};
            forge::VideoPackets packets;
            auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 12), &packets));
            ASSERT_TRUE(video);
            decode_frames(*video, 12);
            std::vector<i16> pcm = test::pull_all(*video->sound(0));

            std::string error;
            // The codec tag packs 'B', 'I', 'K' and the version letter into bytes 0 to 3, the same
            // tag the reference video decoder takes.
            auto codec = media::SoundCodec::open(track.dct, track.rate, track.stereo ? 2 : 1,
                                                 'B' | 'I' << 8 | 'K' << 16 | static_cast<u32>(version) << 24, &error);
            ASSERT_TRUE(codec) << error;
            std::vector<float> straight;
            u32 reported = 0;
            for (auto& frame : packets.sound) {
                // Frames with an empty first packet carry no sound and are skipped.
                if (frame[0].empty()) continue;
                reported += frame[0][0] | frame[0][1] << 8 | frame[0][2] << 16;
                ASSERT_TRUE(codec->decode(frame[0].data(), frame[0].size(), &straight));
            }
            const u32 channels = track.stereo ? 2 : 1;
            ASSERT_EQ(straight.size() / channels, reported / 2 / channels);
            // The queued sound is always two channels, so it has pcm.size() / 2 sample pairs
            // whatever the track's layout.
            ASSERT_EQ(pcm.size() / 2, straight.size() / channels);
            for (size_t i = 0; i < pcm.size() / 2; ++i) {
                // For mono, channels - 1 is 0, so r reads the same sample as l and the one channel
                // fills both sides.
                float l = straight[i * channels], r = straight[i * channels + channels - 1];
                // Decoded floats scaled by 32768 and rounded must match the queued i16 within one
                // step.
                ASSERT_NEAR(pcm[2 * i], std::nearbyint(l * 32768), 1) << i;
                ASSERT_NEAR(pcm[2 * i + 1], std::nearbyint(r * 32768), 1) << i;
            }
            if (track.tone_hz) EXPECT_NEAR(test::tone_frequency(pcm, track.rate, 1), forge::video_tone_hz(plan, track), 5);
            else EXPECT_EQ(test::peak(pcm, 0), 0);
        }
    }
}

TEST(VideoSound, GoToDropsTheQueueAndGoesOnFromTheTargetFrame) {
    forge::VideoPlan plan = test::small_plan('i');
    plan.tracks = {tone(345, 0)};
    // With no lead frames, the sound queued at frame 20 is exactly that frame's own packet,
    // packets.sound[19][0].
    plan.sound_lead_frames = 0;
    forge::VideoPackets packets;
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 30), &packets));
    ASSERT_TRUE(video);
    auto sound = video->sound(0);
    decode_frames(*video, 3);
    EXPECT_GT(sound->queued(), 0u);
    video->go_to(20);
    EXPECT_EQ(sound->queued(), 0u);
    ASSERT_TRUE(video->decode());
    const forge::Bytes& packet = packets.sound[19][0];
    // For this mono track, the byte count / 2 is the number of samples queued; an empty packet
    // queues none.
    u32 expected = packet.empty() ? 0 : (packet[0] | packet[1] << 8 | packet[2] << 16) / 2;
    EXPECT_EQ(sound->queued(), expected);
    // Decoding the same frame again queues nothing more; the next frame does.
    ASSERT_TRUE(video->decode());
    EXPECT_EQ(sound->queued(), expected);
    video->next_frame(0);
    ASSERT_TRUE(video->decode());
    EXPECT_GT(sound->queued(), expected);
}

TEST(VideoSound, PauseHoldsTheSound) {
    forge::VideoPlan plan = test::small_plan('i');
    plan.tracks = {tone(345, 0)};
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 10)));
    ASSERT_TRUE(video);
    decode_frames(*video, 3);
    auto sound = video->sound(0);
    i16 buffer[2 * 64];
    // pull takes a count of stereo sample pairs, so the buffer holds 2 * 64 values.
    EXPECT_EQ(sound->pull(buffer, 64), 64u);
    video->pause(true, 0);
    EXPECT_TRUE(sound->paused());
    u32 waiting = sound->queued();
    // While paused a pull yields nothing and leaves the queue untouched.
    EXPECT_EQ(sound->pull(buffer, 64), 0u);
    EXPECT_EQ(sound->queued(), waiting);
    video->pause(false, 0);
    EXPECT_EQ(sound->pull(buffer, 64), 64u);
}

TEST(VideoSound, FinishesAtTheEndAndWhenClosed) {
    forge::VideoPlan plan = test::small_plan('i');
    plan.tracks = {tone(345, 0)};
    // Without a lead, frame 6 adds sound only when it is decoded, which keeps finished false until
    // that sound is pulled.
    plan.sound_lead_frames = 0;  // the last frame carries sound of its own
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 6)));
    ASSERT_TRUE(video);
    auto sound = video->sound(0);
    decode_frames(*video, 5);
    test::pull_all(*sound);
    EXPECT_FALSE(sound->finished());
    video->next_frame(0);
    ASSERT_TRUE(video->decode());
    EXPECT_FALSE(sound->finished());  // the last frame's sound still waits
    test::pull_all(*sound);
    EXPECT_TRUE(sound->finished());
    video->go_to(2);  // sound again from frame 2
    // A go-to clears finished straight away, before any new sound is decoded.
    EXPECT_FALSE(sound->finished());
    ASSERT_TRUE(video->decode());
    // The sound taken earlier is still pulled after the video is gone; it reports finished and
    // yields no samples.
    video.reset();  // the mixer still holds the track
    EXPECT_TRUE(sound->finished());
    i16 buffer[2 * 16];
    EXPECT_EQ(sound->pull(buffer, 16), 0u);
}

}  // namespace
