// Player character drawing: the light-zone tints, the character's sprite
// data as the sprite files deliver it, decoding a frame into the player
// planes, footsteps and footprints, and the drawing hook.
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

// The image-space row down to which the head part reaches, by loaded set.
inline constexpr u16 head_rows[6] = {0, 167, 176, 176, 176, 176};

// The decoded image: colour, alpha (0 transparent .. 255 opaque) and shadow
// coverage, kPlayerPlaneSide x kPlayerPlaneSide.
extern u16 player_colour_plane[600 * 600];
extern u8 player_alpha_plane[600 * 600];
extern u8 player_shadow_plane[600 * 600];

// The light zone the palette was last tinted for (255 = none yet).
extern u8 current_light_zone;
// The variant's palette tinted for that zone, in the display's layout.
extern u16 tinted_palette[kPaletteColours];
// Colour of the shadow and the footprints in that zone.
extern u16 footprint_colour;

extern u8 footstep_surface;
extern u8 last_footstep_slot;
extern u8 footstep_played;
extern u8 left_footprint_placed;

// Smooth drawing when anti-aliasing is on, else fast drawing.
using DrawPlayerHook = void (*)();
extern DrawPlayerHook draw_player_hook;

// Loads the step to show into player_step and erases the player's old place.
void erase_player_and_load_step();
// Calls the callback, decodes the step's frame, tinted, into the planes and
// draws it through draw_player_hook; footsteps and footprints.
void draw_player(void (*callback)());
// The same for a speaking or blinking player: the head from the talk frames.
void draw_player_talking(void (*callback)());
// Blits the player's erase rectangle, widened by the shear, cut to the view.
void blit_player_rect();
// The rectangle blit_player_rect blits before it is cut to the view.
struct PlayerRect {
    i32 left, width, top, last_row;
};
PlayerRect player_blit_area();
// The light zone for the feet when the point under them has none.
u8 find_light_zone_near_feet();
// After the render's blits: the shown step moves on and redraw_request is
// cleared.
void advance_player_step();

// The player animation counters back at their start values, after a new
// sprite set: the next draw tints and places afresh.
void reset_player_animation_counters();

// Decodes one frame record (32 bytes: u32 data offset, colour, shadow and
// alpha run counts) whose data lies in bank (bank_bytes) into the planes.
// parts: which runs are written (the others are passed over). Colour
// indices at or past colours read colour 0; shadow coverage is taken
// through percent_table[level]. Stops at the first run that leaves the bank.
constexpr u8 kDecodeColour = 1;
constexpr u8 kDecodeAlpha = 2;
constexpr u8 kDecodeShadow = 4;
void decode_player_frame(const u8* record, const u8* bank, u32 bank_bytes, const u16* palette, u32 colours,
                         u8 level, u8 parts);
// Only colour runs (a blink overlay): data offset and run count.
void decode_colour_runs(u32 offset, u32 runs, const u8* bank, u32 bank_bytes, const u16* palette, u32 colours);
// Clears the given planes over the image rows first .. last (inclusive).
void clear_player_planes(u8 parts, i32 first, i32 last);
