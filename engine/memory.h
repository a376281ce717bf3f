// The engine memory: one large block cut into fixed regions, and six further
// blocks, all taken once at start-up and given back at shutdown.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr u32 kEnginePoolBytes = 77091840;
constexpr u32 kPlayerBanksOffset = 0;
constexpr u32 kCharacterSpriteRegionOffset = 47954432;
constexpr u32 kPortraitSpritesOffset = 55274432;
constexpr u32 kActionFrameRegionOffset = 63774432;
constexpr u32 kPanelPictureOffset = 67474432;
constexpr u32 kScratchRegionOffset = 68703232;

constexpr u32 kCharacterSpriteRegionBytes = 7320000;
constexpr u32 kPortraitSpritesBytes = 8500000;
constexpr u32 kActionFrameRegionBytes = 3700000;
constexpr u32 kPanelPictureBytes = 1228800;
constexpr u32 kScratchRegionBytes = 8388608;

// The player character's extra banks are kept at the top of the player-bank
// region, where the room banks never reach: the sprite pool ends below them.
constexpr u32 kPlayerExtraBanksBytes = 262144;
constexpr u32 kPlayerExtraBanksOffset = kCharacterSpriteRegionOffset - kPlayerExtraBanksBytes;
constexpr u32 kSpritePoolLimitOffset = kPlayerExtraBanksOffset;

constexpr u32 kBackgroundBytes = 3288000;
constexpr u32 kRoomViewBytes = 3288000;
constexpr u32 kZoneMapBytes = 1644000;
constexpr u32 kSheetPictureBytes = 1519744;
constexpr u32 kPictureScratchBytes = 307200;
constexpr u32 kSecondActorBytes = 1048576;

extern u8* engine_pool_base;
extern u8* player_banks;
extern u8* character_sprite_region;
extern u8* portrait_sprites;
extern u8* action_frame_region;
extern u8* panel_picture;
extern u8* scratch_region;
extern u16* background_pixels;
extern u16* room_view_picture;
extern u8* sheet_picture;
extern u8* picture_scratch;
extern u8* second_actor_block;
// One byte per room pixel, taken at start-up with the engine memory.
extern u8* zone_map;
// Where the current room's sprite banks begin within the engine block (the
// room loader and the character sprites set it; see scene/room_file.h).
extern u8* sprite_pool;

// How the engine takes its blocks; tests replace it to make one fail.
extern void* (*engine_alloc)(std::size_t bytes);

// Takes every block; false when one could not be had (the rest are freed).
bool allocate_engine_memory();
void free_engine_memory();
