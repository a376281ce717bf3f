// Room C10, the tall beach: 1024 x 1364, scrolling vertically, with a
// mechanical bull, a hatch in a wall behind which a person lives and sings,
// and a block of butter. Ids 3100-3105.
//
// Trace lines (besides the framework's): "sequence <bank> <steps>" for each
// scripted animation (the figure's bank), "wait timeout <ms>" when the
// song's stop or the effect wait reaches its bound.
#pragma once

#include "platform/types.h"

constexpr u16 kRoomC10First = 3100;
constexpr u16 kRoomC10Last = 3105;

// Drawing.
int room_c10_render();
// The room without the player, a figure's frame in his place.
int room_c10_render_figure(u8 bank, u16 frame);
// The close view at the hatch: the player's figure and the person's bank at
// c10_hatch_frame, the prop at c10_prop_frame.
int room_c10_render_closeup(u8 player_bank, u16 frame, u8 person_bank);
// The room with the player and the hatch bank at c10_hatch_frame.
int room_c10_render_with_hatch(u8 hatch_bank);
int room_c10_render_hatch30();

// Speech ticks on the sprite mouth tick.
void room_c10_hatch_speech(i32 allow_skip, u16 base);
void room_c10_player_closeup_speech(u16 base);
void room_c10_character_speech(i32 allow_skip);

// Per-frame routines.
void room_c10_anim_tick();
void room_c10_song_tick();
void room_c10_start_song();

// The waits.
void room_c10_wait();
void room_c10_wait_walk();
void room_c10_wait_action();
void room_c10_wait_ms(u32 ms);
void room_c10_wait_other();
void room_c10_wait_other_plain();
void room_c10_wait_hatch(u16 base, u8 bank);
void room_c10_wait_player_hatch(u8 bank);
void room_c10_wait_hatch_closeup(u16 base, u8 player_bank, u8 person_bank);
void room_c10_wait_player_closeup(u16 base, u8 player_bank, u8 person_bank);
void room_c10_wait_character();
void room_c10_wait_character_turn();
void room_c10_wait_speaker24();
void room_c10_wait_effects();

// Hooks.
u16 room_c10_depth(i16 x, i16 y);
void room_c10_walk(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop);
void room_c10_walk_snap(i16* x, i16* y);

void room_c10_register();
void room_c10_refresh_objects(u8 index);
void room_c10_entry_3100();
void room_c10_entry_3101();
void room_c10_entry_3102();
void room_c10_entry_3103();
void room_c10_entry_3104();
void room_c10_entry_3105();
void room_c10_video_sequence();
void room_c10_video_end_sequence();
void room_c10_main();
bool room_c10_load();

// Sequences.
void room_c10_climb_in();
void room_c10_climb_out();
void room_c10_hatch_open();
void room_c10_hatch_close();
void room_c10_hatch_talk_sequence();
void room_c10_toolbox_sequence();
void room_c10_butter_sequence();
void room_c10_closeup_sequence();
void room_c10_talk_hatch();

void room_c10_texts();
void room_c10_init_data();

// Room-local state, not saved: the song's state (5 at program start), the
// clock time its pause ends (0: not armed), the effect voice of the last
// bull sound (255: none) and the last of the four bull calls (0: none).
extern u8 c10_song_state;
extern u32 c10_song_deadline_ms;
extern u8 c10_last_bull_voice;
extern u8 c10_last_bull_call;
// Redraw flags of the bull and of block 9.
extern u8 c10_bull_dirty, c10_block9_dirty;

// The song's cut points (ms) and the places state 4 starts it at.
extern const i32 kC10SongCutPoints[8];
extern const i32 kC10SongStarts[8];
// The first cut point after a position; -1 past the last.
i32 c10_next_cut_point(i32 position_ms);
