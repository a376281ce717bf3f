// The demo's rows of the shared room services: the lever in the demo room
// (hotspot 7), whose take says room line 1 in one of two variants and plays
// a clip of bank 8 through the sequence player with room samples at steps 2
// and 6; and the demo close-up's own music, handed over on its entry and
// handed back on leaving.
#pragma once

#include "platform/types.h"

constexpr u8 kDemoLever = 7;
constexpr u16 kTakeLeverSlot = 314;
constexpr u8 kLeverClipBank = 8;
constexpr u16 kLeverClipSteps = 8;
// The close-up's music: M entry 3, endless, faded in and out over a second.
constexpr u32 kCloseUpMusicEntry = 3;
constexpr u32 kCloseUpMusicFadeMs = 1000;

// The demo room's constant data, slots (and the clip's tick consumer) and
// texts for the lever.
void init_demo_lever();
void register_demo_lever();
void demo_lever_texts();
// The take handler.
void take_demo_lever();

// The close-up's fresh set-up (entry 8110 only) and its exit clean-up.
void demo_close_up_music_in();
void demo_close_up_music_out();
