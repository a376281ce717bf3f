/*
 * Takes the engine's memory at start-up and gives it back at shutdown. One pool block is taken
 * first, and fixed offsets into it give six region pointers. Six further blocks follow in a chain,
 * where each is tried only when the one before it was had. Any failure frees everything taken and
 * nulls the pointers set here, so callers see either all blocks or none.
 */
#include "engine/memory.h"

#include <cstdlib>

u8* engine_pool_base;
u8* player_banks;
u8* character_sprite_region;
u8* portrait_sprites;
u8* action_frame_region;
u8* panel_picture;
u8* scratch_region;
u16* background_pixels;
u16* room_view_picture;
u8* sheet_picture;
u8* picture_scratch;
u8* second_actor_block;
u8* zone_map;
u8* sprite_pool;

namespace {
// Built on calloc, so every block starts zero-filled unless a test replaces engine_alloc.
void* zeroed_alloc(std::size_t bytes) { return std::calloc(1, bytes); }
}  // namespace

void* (*engine_alloc)(std::size_t bytes) = zeroed_alloc;

bool allocate_engine_memory() {
    engine_pool_base = static_cast<u8*>(engine_alloc(kEnginePoolBytes));
    if (engine_pool_base) {
        player_banks = engine_pool_base + kPlayerBanksOffset;
        character_sprite_region = engine_pool_base + kCharacterSpriteRegionOffset;
        portrait_sprites = engine_pool_base + kPortraitSpritesOffset;
        action_frame_region = engine_pool_base + kActionFrameRegionOffset;
        panel_picture = engine_pool_base + kPanelPictureOffset;
        scratch_region = engine_pool_base + kScratchRegionOffset;
    }
    // Each later block is requested only when the previous pointer is non-null, so the first
    // failure leaves all later pointers null. The single check on second_actor_block therefore
    // stands for the whole chain.
    if (engine_pool_base) background_pixels = static_cast<u16*>(engine_alloc(kBackgroundBytes));
    if (background_pixels) room_view_picture = static_cast<u16*>(engine_alloc(kRoomViewBytes));
    if (room_view_picture) zone_map = static_cast<u8*>(engine_alloc(kZoneMapBytes));
    if (zone_map) sheet_picture = static_cast<u8*>(engine_alloc(kSheetPictureBytes));
    if (sheet_picture) picture_scratch = static_cast<u8*>(engine_alloc(kPictureScratchBytes));
    if (picture_scratch) second_actor_block = static_cast<u8*>(engine_alloc(kSecondActorBytes));
    if (second_actor_block) return true;
    // std::free on a null pointer does nothing, so freeing the blocks that were never taken is
    // harmless.
    free_engine_memory();
    return false;
}

void free_engine_memory() {
    std::free(engine_pool_base);
    std::free(background_pixels);
    std::free(room_view_picture);
    std::free(zone_map);
    std::free(sheet_picture);
    std::free(picture_scratch);
    std::free(second_actor_block);
    // The region pointers point into the pool block, so they are only nulled here and never freed
    // on their own.
    engine_pool_base = player_banks = character_sprite_region = portrait_sprites = nullptr;
    action_frame_region = panel_picture = scratch_region = nullptr;
    background_pixels = room_view_picture = nullptr;
    zone_map = sheet_picture = picture_scratch = second_actor_block = nullptr;
}
