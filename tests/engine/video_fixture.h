// A headless game with a display, sound and forge-made videos in its data
// folder, for the video players' tests.
#pragma once

#include <string>
#include <vector>

#include "engine/video.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/video.h"

namespace test {

class VideoTest : public EngineTest {
   protected:
    void SetUp() override;
    void TearDown() override;
    // Display, sound (recorded to out.wav when asked) and the timer.
    void start_game(const char* display_list = "565,24,32", bool record_sound = false);

    // A numbered video of 160 x 112 at 15 frames a second, a key frame every
    // 10 frames, with the given sound tracks.
    static forge::VideoPlan plan(std::vector<forge::SoundTrackPlan> tracks = {});
    static forge::SoundTrackPlan tone_track(u32 id, u32 hz = 345);
    // Writes the file as "DATAV\\<name>" and answers that name.
    std::string write_video(const std::string& name, const forge::Bytes& bytes);
    std::string write_video(const std::string& name, const forge::VideoPlan& plan, u32 frames);

    // The frame of a file as the display shows it: the picture converted
    // independently of the players, row by row in the display's bytes.
    struct Picture {
        int width = 0, height = 0, bytes_per_pixel = 0;
        std::vector<u8> bytes;
        std::vector<u8> row(int y, int x, int count) const;
    };
    Picture expected_frame(const std::string& name, u32 frame);
    // True when the screen area at (x, y) shows the picture's area at (px, py).
    bool shows(bool front, int x, int y, const Picture& picture, int px, int py, int w, int h);

    // The recorded sound, once the device is closed: stereo frames from the
    // start of recording.
    std::vector<i16> recorded_sound();
    // Frames recorded before virtual time `ms` (the recording started at start_game).
    size_t sound_frame_at(u64 ms) const;

    std::string trace_text();

    u64 recording_started_ms_ = 0;
};

}  // namespace test
