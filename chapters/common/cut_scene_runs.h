// The run core every chapter's cut-scene players stand on: opening and
// closing a set of video files, runs of frames through the engine's video
// player (Esc cleared and play going on from the current frame, the file's
// last frame as the limit, the last frame held while a line is spoken or a
// count of lines is not reached), the other speaker's lines over a held
// frame, a talking loop on a slot while a line lasts, the callbacks' lines
// by count and frame, and a line said over a held frame of a video that
// stays open between room frames.
//
// "The line" is talk slot 1 (other_speech_active); "left" is a quit or
// room_id 255, which ends every loop here.
#pragma once

#include <cstddef>

#include "engine/video.h"
#include "platform/types.h"

// A set of video files, opened into slots 0, 1, 2 in order.
struct VideoFiles {
    const char* names[3];
    u8 count;
};
// Opens the set; when one file fails, those already open are closed again,
// so that nothing is left half open for a later open to overwrite.
bool open_video_files(const VideoFiles& files);
// Closes the set in the reverse order of opening.
void close_video_files(const VideoFiles& files);

// The open video of current_video_slot, or null.
VideoHandle current_video();

// True when the game was quit or room_id is 255.
bool video_player_left();

// While a run holds its last frame: the frame pump until the other
// speaker's next step is due or one frame's time of the video has passed,
// so that the line keeps its pace and the frame is not shown more often
// than that.
void hold_one_frame(VideoHandle video);

// What a run waits for at its last frame.
struct VideoHold {
    bool no_line = false;  // no line active
    u8 lines = 0;          // video_lines_done at least this
};

// A run: play_video from current_video_frame to `last` on the current slot,
// again after each call Esc stopped (Esc is cleared and ignored), until the
// last frame; then, when the run holds, the last frame stays with one
// callback pass a frame until no line is active and the count is reached.
// The frames are the file's own when the file is shorter; a call that
// shows nothing new ends the run, and so does a held pass that starts no
// line when none is active: either would otherwise repeat for ever.
// False when skip_flag (where the run tests it) or leaving the game ended it.
bool run_video(VideoCallback callback, u32 last, VideoHold hold = {}, bool tests_skip = true);

// The other speaker's line in the room section at volume 1.0, its colour
// kept for the line's following parts.
void say_video_line(u16 phrase, u8 variant, u8 colour, f32 pan = 0.5f);

// Waits for the line with `wait` until it ends or the player is skipped; an
// Esc shows the held frame again (when one is shown) and resumes the line.
void keep_video_line(void (*wait)(), bool frame_shown);

constexpr i32 kNoVideoMouth = -1;
// A line over the held current frame; with a speaker (a lip-sync record),
// that speaker's mouth moves while it is spoken. False when the player was
// skipped or the game left meanwhile.
bool line_over_frame(u16 phrase, u8 variant, u8 colour, void (*wait)(), i32 speaker = kNoVideoMouth);

// A talking loop: frames first-last of `slot`, from `first` again whenever
// `last` is reached, while a line lasts; Esc asks the line to resume at the
// next frame. False when the player was skipped or the game left.
bool talking_loop(u16 slot, u32 first, u32 last);

// A line a callback starts: its count, its frame (`after`: past it, else at
// or past it), its key, colour and pan.
struct VideoLineCue {
    u8 count;
    u32 frame;
    bool after;
    u16 phrase;
    u8 variant;
    u8 colour;
    f32 pan;
};

// The callbacks' common part: true (stop) on a skip or Esc; else the line
// kept going by the plain video speech tick.
bool cue_stop_or_keep_line();

// Starts the row whose count and frame have come (at most one) when no line
// is active; the row, or null.
const VideoLineCue* start_due_line(const VideoLineCue* rows, size_t count);
template <size_t N>
const VideoLineCue* start_due_line(const VideoLineCue (&rows)[N]) {
    return start_due_line(rows, N);
}

// A line over a held frame of a video left open between room frames (a
// room's partner filmed in a video set).
struct HeldFrameLine {
    u32 frame = 0;        // the frame shown, of the video of current_video_slot
    u16 speaker = 0;      // the lip-sync record whose mouth moves
    u8 colour = 12;       // the line's colour, kept for its following parts
    bool mouth = true;    // the speaker's mouth moves while the line is spoken
    bool rect = false;    // only the split-view rectangles copied (else the whole frame, twice)
    bool ends_on_skip = false;  // a set skip_flag ends the wait
    // One wait, repeated while the line lasts; null: one pass of the room's
    // ambience tick, update_video_speech_lipsync_view (0) and pump_frame.
    void (*wait)() = nullptr;
};
// Shows the frame, then the other speaker says (bank, key1, key2) at
// volume 1.0, pan 0.5 and the wait runs until the line ends; video_playing
// (and the moving mouth) are set during the line and cleared after it.
void say_over_video(u8 bank, u16 key1, u8 key2, const HeldFrameLine& line);
