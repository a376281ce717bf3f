/*
 * Runs a headless game for video tests and gives ways to check what it showed, played and traced.
 * SetUp opens a trace file and writes the data folder before any test step runs. start_game then
 * brings up the display, the sound device, optional WAV recording and the timer, in that order.
 * Test videos are built by the forge into the data folder, and expected frames are decoded
 * separately through media::Video into the display's pixel layout. shows compares those frames
 * with the screen rows, and recorded_sound and trace_text close their files before reading them
 * back.
 */
#include "tests/engine/video_fixture.h"

#include "engine/display.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "media/video/video.h"

namespace test {

void VideoTest::SetUp() {
    EngineTest::SetUp();
    // The trace file lives in the test folder, so it needs the base SetUp to have run first.
    ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
    write_data();
    app_active.store(1);
}

void VideoTest::TearDown() {
    // Every slot gets a close call, opened or not, so a test that forgets to close its videos
    // still leaves none open before the timer stops.
    for (VideoHandle& slot : video_handles) close_video(&slot, "");
    plat::stop_timer();
    trace_close();
    EngineTest::TearDown();
}

void VideoTest::start_game(const char* display_list, bool record_sound) {
    start_display(display_list);
    ASSERT_EQ(start_sound(), 1u);
    if (record_sound) {
        ASSERT_TRUE(plat::headless::write_audio_to(dir_ / "out.wav"));
        // Taken just after recording begins, so sound_frame_at counts frames from this moment.
        recording_started_ms_ = plat::headless::virtual_ms();
    }
    ASSERT_TRUE(plat::start_timer(timer_callback));
}

forge::VideoPlan VideoTest::plan(std::vector<forge::SoundTrackPlan> tracks) {
    forge::VideoPlan p;
    // Every plan starts from these fields, so a test only needs to supply its sound tracks.
    p.version = 'i';
    p.width = 160;
    p.height = 112;
    p.key_interval = 10;
    p.tracks = std::move(tracks);
    return p;
}

forge::SoundTrackPlan VideoTest::tone_track(u32 id, u32 hz) {
    forge::SoundTrackPlan t;
    t.rate = 22050;
    t.tone_hz = hz;
    t.id = id;
    return t;
}

std::string VideoTest::write_video(const std::string& name, const forge::Bytes& bytes) {
    // EXPECT rather than ASSERT, so a failed write is reported but the test goes on and the name
    // is still returned.
    EXPECT_TRUE(forge::write_file(data("DATAV/" + name), bytes));
    // The files are written with '/' under the host data folder, but the name returned uses '\\',
    // the form the engine's video calls take.
    return "DATAV\\" + name;
}

std::string VideoTest::write_video(const std::string& name, const forge::VideoPlan& p, u32 frames) {
    return write_video(name, forge::build_numbered_video(p, frames));
}

std::vector<u8> VideoTest::Picture::row(int y, int x, int count) const {
    // Byte offset of pixel (x, y) in rows of `width` pixels; for example y 2, x 3, width 160 and 2
    // bytes a pixel give (320 + 3) * 2 = 646. There is no bounds check, so the span must lie
    // inside the picture.
    const u8* at = bytes.data() + (static_cast<size_t>(y) * width + x) * bytes_per_pixel;
    return std::vector<u8>(at, at + static_cast<size_t>(count) * bytes_per_pixel);
}

VideoTest::Picture VideoTest::expected_frame(const std::string& name, u32 frame) {
    Picture p;
    std::string error;
    auto video = media::Video::open(plat::resolve_data_path(name.c_str()), {}, &error);
    EXPECT_TRUE(video) << error;
    // When the file cannot be opened, the failure is recorded and an empty Picture of width 0
    // comes back.
    if (!video) return p;
    video->go_to(frame);
    EXPECT_TRUE(video->decode());
    // Depths 24 and 32 pick their own layouts. Any other depth is 16-bit, and the rgb555 flag then
    // picks 5-5-5 over 5-6-5.
    media::PixelLayout layout = display_bpp == 24   ? media::PixelLayout::Rgb24
                                : display_bpp == 32 ? media::PixelLayout::Rgb32
                                : rgb555            ? media::PixelLayout::Rgb555
                                                    : media::PixelLayout::Rgb565;
    p.width = static_cast<int>(video->width());
    p.height = static_cast<int>(video->height());
    // For example, a 16-bit display gives 2 bytes a pixel, so a 160 x 112 frame needs 35840 bytes.
    p.bytes_per_pixel = static_cast<int>(display_bpp / 8);
    p.bytes.assign(static_cast<size_t>(p.width) * p.height * p.bytes_per_pixel, 0);
    // The stride is one packed row, so the surface matches Picture::row's addressing exactly.
    media::Surface surface{p.bytes.data(), p.width * p.bytes_per_pixel, p.width, p.height, layout};
    video->copy_frame(surface, 0, 0);
    return p;
}

bool VideoTest::shows(bool front, int x, int y, const Picture& picture, int px, int py, int w, int h) {
    for (int r = 0; r < h; ++r) {
        // front picks the front buffer and otherwise the back buffer. The first row that differs
        // ends the check with false.
        std::vector<u8> screen = front ? front_row(y + r, x, w) : back_row(y + r, x, w);
        if (screen != picture.row(py + r, px, w)) return false;
    }
    return true;
}

std::vector<i16> VideoTest::recorded_sound() {
    // The device is closed first so the WAV file is complete before it is read.
    plat::close_audio();
    std::vector<u8> bytes = read_file(dir_ / "out.wav");
    std::vector<i16> out;
    // Skips the 44-byte canonical WAV header and joins little-endian byte pairs into samples; a
    // trailing odd byte is dropped.
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) out.push_back(static_cast<i16>(bytes[i] | bytes[i + 1] << 8));
    return out;
}

// 441 frames for every whole 10 ms since recording began, that is 44100 a second. For example, 125
// ms in gives 12 * 441 = 5292, and 9 ms gives 0. ms must not be before the start, or the unsigned
// difference wraps.
size_t VideoTest::sound_frame_at(u64 ms) const { return static_cast<size_t>((ms - recording_started_ms_) / 10 * 441); }

std::string VideoTest::trace_text() {
    // Closing flushes the trace so every line written so far is in the file.
    trace_close();
    std::vector<u8> bytes = read_file(dir_ / "trace.txt");
    // Later tracing goes to trace2.txt, so a second call reads trace.txt again, not the newer
    // lines.
    EXPECT_TRUE(trace_open((dir_ / "trace2.txt").c_str()));
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace test
