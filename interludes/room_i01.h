// Room I01 (9010): the stage between the new game's opening and chapter A.
// Three seated speakers (A, B, C) and three background animations (E, D1,
// D2) drawn by the room's own render, between which the two-part video I15
// cuts back and forth while the scene's lines are spoken: I13, the I15
// dialogue, I14, then room 1103.
//
// RESOURCE.I01: a room file with background, zone map, zone tables and zone
// graph, then banks from 4 on up to the first empty one: 4, 6 and 8 the
// speakers (body and mouth frames), 10 a still layer (frame 0), 12 an
// occluder list over the whole room, 13 E (frames 0-121), 15 D1 (0-298) and
// 17 D2 (0-319).
#pragma once

#include "platform/types.h"

// A seated speaker: its body frame, its motion mode (0 at rest) and loop
// count, and its mouth overlay.
struct I01Speaker {
    u16 frame;
    u8 mode;
    u8 loops;
    u8 dirty;
    u16 overlay_frame;
    u8 overlay_shown;
};
// A background animation.
struct I01Loop {
    u16 frame;
    u8 dirty;
};
extern I01Speaker i01_speaker_a, i01_speaker_b, i01_speaker_c;
extern I01Loop i01_anim_e, i01_anim_d1, i01_anim_d2;

// The speaker whose mouth the room's speech tick moves.
struct I01Binding {
    I01Speaker* speaker;  // null: none
    u8 base;
    u8 colour;
};
extern I01Binding i01_binding;

constexpr u8 kI01BankA = 4, kI01BankB = 6, kI01BankC = 8, kI01BankStill = 10, kI01BankOccluders = 12,
             kI01BankE = 13, kI01BankD1 = 15, kI01BankD2 = 17;
// Subtitle colours of the three speakers.
constexpr u8 kI01ColourA = 12, kI01ColourB = 14, kI01ColourC = 19;

void room_i01_init_data();
void room_i01_register();
bool room_i01_load();
int room_i01_render();
void room_i01_wait();
void room_i01_main();

// The five animation steps, each on its own 80 ms consumer.
void step_i01_e();
void step_i01_d();
void step_i01_a();
void step_i01_b();
void step_i01_c();
void step_i01_elements();

void set_speaker_a_motion(u8 mode);
void set_speaker_b_motion(u8 mode);
void set_speaker_c_motion(u8 mode);
// Room frames while the speaker moves, at most 5000 ms of the clock (a
// speaker that never rests ends the wait there); skip_flag ends them too.
void wait_speaker_a_motion();
void wait_speaker_b_motion();
void wait_speaker_c_motion();

// Binds the speaker (its frame base and colour) for the room's speech tick.
void bind_i01_speaker(I01Speaker* speaker, u8 base, u8 colour);
// update_video_speech (0) with the bound speaker's mouth.
void i01_speech_tick();
// Room frames while the other speaker's line lasts (or until skip_flag).
void run_i01_line();

void play_i15_sequence();
void run_i01_sequence();
