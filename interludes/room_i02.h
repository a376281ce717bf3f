// The interlude rooms of RESOURCE.I02: the new game's opening (9020) and the
// openings of chapters C (9030), G (9040) and B (9050): still pictures with
// small animations, particles, two speaking voices and ambient sound. Two of
// their steps also serve chapter B's ending.
//
// RESOURCE.I02: the room-file head, then blocks 0.. read in order into the
// sprite pool up to the first empty one: 0, 3 and 6 full pictures (1024 x
// 600), 1, 4 and 7 the scenes' sprite sets (frames 0-84), 9, 10 and 11
// run-list overlays; the four particle banks of RESOURCE.000 follow them.
#pragma once

#include "platform/types.h"

// Scene 3: picture 0 and set 1; scene 2: picture 3, set 4, overlay 11,
// particle groups 2 and 3; scene 0: picture 6, set 7, overlays 9 and 10,
// particle groups 0 and 1.
extern u8 i02_scene;
extern u8 i02_sprite_set;
extern u16 i02_frame;
extern u32 i02_frame_changed;
// Index into the running frame order (0 = the frame already shown).
extern u8 i02_step;
// The last ambient sample (129-133).
extern u8 i02_last_sample;
// Set once the spoken line passes the step's cue position (or ends).
extern u8 i02_cue;
// 1 while one of the rooms (or a step of chapter B's ending) runs.
extern u8 i02_sequence_running;

// The frame orders, by their use.
enum I02Order : u8 {
    I02_ORDER_OPENING_HOLD,   // opening gesture holding its last frame
    I02_ORDER_SHORT_GESTURE,  // short opening gesture
    I02_ORDER_GESTURE_BACK,   // the gesture back
    I02_ORDER_LONG_HOLD,      // long hold, gesture, hold and back while a line is spoken
    I02_ORDER_THIRTEEN,       // thirteen frames, once the line's cue has come
    I02_ORDER_BACKWARD,       // frames 47 down to 32, then 0
    I02_ORDER_OPENING_RUN,    // a scene's opening run, with a sample at index 5
    I02_ORDER_COUNT
};
struct I02FrameOrder {
    const u8* frames;
    u8 length;  // characters in the order
    u8 last;    // the last index it plays (the long hold: the least)
};
extern const I02FrameOrder i02_frame_orders[I02_ORDER_COUNT];

void room_i02_main();  // 9020
void room_i03_main();  // 9030
void room_i04_main();  // 9040
void room_i05_main();  // 9050

// Loads RESOURCE.I02 and the room's texts (section 9020 for the interlude
// rooms, else room_id's). False when the file is missing or damaged: the
// message was shown and room_id is the main menu's.
bool room_i02_load();
// Draws a run-list overlay at a pool offset into the room view picture.
void draw_run_overlay(u32 pool_offset);
// The same into any 1024 x 600 picture, from `bytes` bytes of data: runs
// are cut to the picture and to the data, a run that starts beyond either
// is skipped.
void draw_run_overlay_into(u16* picture, const u8* data, u32 bytes);
// Converts an overlay's colours to 5-5-5 in place.
void convert_run_overlay_to_555(u8* data, u32 bytes);

// Shows a scene: its picture (and overlays) as background and view, its
// set at `frame`, the whole view drawn at the next render.
void show_i02_scene(u8 scene, u16 frame);
// Draws what changed: the frame, the scene's particle groups, or the whole view.
void i02_render();
// On its 250 ms tick: a new ambient sample when UI sample 0 has finished.
void i02_ambient_sound();
// Plays a frame order; the long hold says `n`/`v` in `colour` when no line
// runs (after 1000 ms of quiet) and goes on while the line lasts. False
// when it was stopped (skip, a quit or a load).
bool play_i02_order(u8 order, u16 n = 0, u8 v = 0, u8 colour = 12);
// Says n/v of section 902's bank in `colour` and cycles frames 0-20 while it
// plays, setting i02_cue once voice stream 1 passes cue_ms or the line
// ends; with until_cue it returns at the cue. False when stopped.
bool run_i02_line_animation(u16 n, u8 v, u8 colour, bool until_cue, u32 cue_ms = 1000);

// Chapter B's ending: scene 3 with its opening run; scene 0 with the short
// gesture and the gesture back. Neither speaks; skip_flag stops both.
void play_i02_step_1();
void play_i02_step_2();
