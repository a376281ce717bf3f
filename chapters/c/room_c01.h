// Room C01 (id 3010): a conversation room the player never controls. He
// walks in, a partner greets him (his face and talk from the open C37 video
// set, his body turns from a sprite set), a three-level conversation runs on
// the shared runner, a farewell follows, and the room stores 3022 (C02).
// A resumed game goes on to 3022 at once.
//
// Trace: "actor c01_partner <state> <frame>" for each pose entered.
#pragma once

#include "chapters/common/actor_machine.h"
#include "chapters/common/conversation.h"
#include "chapters/common/room_frame.h"
#include "platform/types.h"
#include "scene/dialogue.h"

// The partner: states 0 pose A (frame 0), 1 pose B (20), 2 pose C (67),
// 3 A to B (up to the target, then 1/20), 4 B to A (down to 1, then 0/0),
// 5 B to C (31 up to 66, then 2/67), 6 C to B (65 down to 29, then 1/20).
extern Actor room_c01_partner;
extern const ActorMachine kRoomC01PartnerMachine;
// The machine animation's frame (bank 8, 0-199) and its redraw flag.
extern u8 room_c01_hum_phase;
extern u8 room_c01_hum_dirty;
// The effect voice of the hum (255: none was free).
extern u8 room_c01_hum_voice;

// The conversation's option table: the 1000 records copied at each start.
extern const DialogueOption* const room_c01_options;

// The constants, the hooks.
void room_c01_init_data();
void room_c01_register();
u16 room_c01_depth(i16 x, i16 y);

// The partner's starters (each sets state, first frame and redraw flag;
// set_c without the flag), the turn to a frame (waited for), the tests.
void room_c01_partner_a_to_b();
void room_c01_partner_b_to_a();
void room_c01_partner_b_to_c();
void room_c01_partner_c_to_b();
void room_c01_partner_set_c();
void room_c01_partner_turn_to(u16 frame);
bool room_c01_partner_in_a();
bool room_c01_partner_in_c();
// The per-frame routines: the partner on its 80 ms consumer, the hum on its
// own, and the partner's mouth on talk slot 1's tick.
void room_c01_partner_tick();
void room_c01_hum_tick();
// The hum's playback rate at a phase.
i32 room_c01_hum_rate(u8 phase);
void room_c01_partner_speech_tick(i32 allow_skip);
// The partner's frame for a mouth code in the state he is in.
u16 room_c01_mouth_frame(u8 code);

// The run-list image stands behind the player from row 450 of his feet on,
// in front of him above.
bool room_c01_image_behind_player();
int room_c01_render();

// The waits.
void room_c01_wait();
void room_c01_wait_partner_speech();
void room_c01_wait_partner_pose();
WaitEnd room_c01_wait_walk();
void room_c01_wait_ms(u32 ms);
void room_c01_wait_conversation();

// The partner's line over the C37 picture: the whole frame shown twice, or
// the stored rectangle copied (rect form).
void room_c01_partner_say_over_video(u8 key1, u8 key2);
void room_c01_partner_say_over_video_rect(u8 key1, u8 key2);

// The start's switch-ons and -offs of the options (the visit, the topic
// count, C03's and C09's topics).
void room_c01_adjust_options();

// The main's set-up before the entry (steps 1-4), the entry (3010), the
// conversation and the two farewells.
void room_c01_fresh_setup();
void room_c01_entry();
ConversationEndKind room_c01_conversation();
void room_c01_first_farewell();
void room_c01_later_farewell();
// Stops the hum (every way out).
void room_c01_stop_hum();

bool room_c01_load();
void room_c01_main();
