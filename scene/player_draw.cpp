#include "scene/player_draw.h"

#include "scene/player_scale.h"

u8 light_tints[kLightZones][4];
u16 zone_shadow_colours[kLightZones];

u16 player_palettes[kCharacterSets][kPaletteColours];
u16 player_palette_counts[kCharacterSets];
u8 character_frames[kCharacterSets][kCharacterFrameTableBytes];
u8 talk_frames[kCharacterSets][kTalkFrameTableBytes];
u8 action_frames[kActionFrameTableBytes];

DrawPlayerHook draw_player_hook = draw_player_smooth;

// STAND-IN until player drawing is built: it has no counters yet.
void reset_player_animation_counters() {}
