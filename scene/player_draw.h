// Player character drawing: the light-zone tints, the character's sprite
// data as the sprite files deliver it, and the drawing hook.
#pragma once

#include "platform/types.h"

constexpr int kLightZones = 21;
// Per light zone: red, green and blue per cent and the shadow level.
extern u8 light_tints[kLightZones][4];
extern u16 zone_shadow_colours[kLightZones];

// Two character sets (the second only outside sprite mode 1): per set a
// palette of up to 8000 colours in the display's 16-bit layout, and the
// frame tables as read (32-byte records, least significant byte first).
constexpr int kCharacterSets = 2;
constexpr int kPaletteColours = 8000;
extern u16 player_palettes[kCharacterSets][kPaletteColours];
extern u16 player_palette_counts[kCharacterSets];
// [facing 0-7][frame code 0-18]
constexpr u32 kCharacterFrameTableBytes = 8 * 19 * 32;
extern u8 character_frames[kCharacterSets][kCharacterFrameTableBytes];
// [head group 0-5][mouth code 0-37], then 6 blink overlays of 8 bytes.
constexpr u32 kTalkFrameTableBytes = 6 * 38 * 32 + 6 * 8;
extern u8 talk_frames[kCharacterSets][kTalkFrameTableBytes];
// The frame table of the player action in use, by frame code.
constexpr u32 kActionFrameTableBytes = 64 * 32;
extern u8 action_frames[kActionFrameTableBytes];

// Smooth drawing when anti-aliasing is on, else fast drawing.
using DrawPlayerHook = void (*)();
extern DrawPlayerHook draw_player_hook;

// The six player animation counters back at their start values.
void reset_player_animation_counters();
