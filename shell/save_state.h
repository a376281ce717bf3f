// The running game as one flat byte string, save_state: a fixed prefix of
// globals, the sound record, a middle part of variable length, the chapter
// block of room_id's thousands digit and a 34-byte tail whose last byte is
// the pixel-format flag. Every value at its width, least significant byte
// first, records field by field; one field list serves both directions.
#pragma once

#include <string>

#include "engine/sound_snapshot.h"
#include "platform/types.h"

constexpr u32 kSavePrefixBytes = 113255;
constexpr u32 kSaveMiddleStart = kSavePrefixBytes + SOUND_SNAPSHOT_SIZE;  // 115644
constexpr u32 kSaveTailBytes = 34;
constexpr u32 kWalkStepBytes = 35;
constexpr u32 kParticleGroupBytes = 28;
constexpr u32 kParticleBytes = 15;
constexpr u32 kFootprintBytes = 8;
constexpr u32 kEffectAnimBytes = 6;
constexpr u32 kSaveStoryStateBytes = 25;
constexpr u32 kSaveParticleGroups = 10;
constexpr u32 kSaveParticlesPerGroup = 1000;
// The rings' part when footprints are on: both positions of each ring and
// 100 footprints, 10 effect animations.
constexpr u32 kSaveRingBytes = 2 + 2 + 100 * kFootprintBytes + 2 + 2 + 10 * kEffectAnimBytes;
// The chapter blocks by room_id / 1000 (0: none).
constexpr u16 kChapterBlockBytes[10] = {0, 194, 483, 838, 529, 314, 0, 548, 0, 0};
constexpr u16 kLargestChapterBlock = 838;
// The middle part without particles or rings: the story state, the group
// count and the footprint flag.
constexpr u32 kSaveMiddleFixedBytes = kSaveStoryStateBytes + 2 + 1;
constexpr u32 kSaveShortestState = kSaveMiddleStart + kSaveMiddleFixedBytes + kSaveTailBytes;
constexpr u32 kSaveLongestState =
    kSaveMiddleStart + kSaveMiddleFixedBytes +
    kSaveParticleGroups * (kParticleGroupBytes + kSaveParticlesPerGroup * kParticleBytes) + kSaveRingBytes +
    kLargestChapterBlock + kSaveTailBytes;

extern u8 save_state[kSaveLongestState];
extern u32 save_state_length;

// Values of the layout that no built code reads: kept as plain globals of
// their width, so their bytes survive a load and the next save.
extern u8 hover_byte_3, hover_byte_4;
extern u16 reserved_word_1, reserved_word_2;
extern u8 reserved_byte_1;
extern u8 player_draw_byte_1;
extern u16 player_draw_word_1, player_draw_word_2, player_draw_word_3, player_draw_word_4, player_draw_word_5,
    player_draw_word_6, player_draw_word_7, player_draw_word_8, player_draw_word_9, player_draw_word_10,
    player_draw_word_11;
// The footprint and effect rings are taken up again by the per-frame ticks
// (set by a load that brought rings back).
extern u8 footprints_active, effect_anims_active;

// A chapter's block as the chapter lays it out; the spine fills the table
// by thousands digit at start-up (a digit without a chapter block keeps
// size 0). The pack writes exactly `size` bytes, the unpack reads them.
struct SaveBlockLayout {
    u16 size;
    void (*pack)(u8* block, u32 size);
    void (*unpack)(const u8* block, u32 size);
};
extern SaveBlockLayout save_block_layouts[10];

// A field of the tail's help part: the help scene's memory, at its width.
struct SaveField {
    const char* name;
    void* address;
    u8 width;   // 1, 2 or 4
    u16 count;  // elements
    u16 offset; // in the tail
};
constexpr int kHelpFields = 6;
// The help scene's fields at tail offsets 0-29 (30-32 are 0); the spine
// fills the addresses at start-up.
extern SaveField save_help_fields[kHelpFields];

// Whether the room loop has a room of this id (chapter starts included);
// the spine installs its test at start-up. Null: every id.
extern bool (*save_room_listed)(u16 id);

// The chapter block's length for a room id (0 for none).
u32 chapter_block_bytes(u16 room_id);

// Fills save_state and save_state_length from the running game.
void pack_save_state();
// The running game from save_state (a state check_save_state accepted).
// The last byte is left to the caller: it only says the pixel layout.
void unpack_save_state();
// Whether `length` bytes at `state` are a state the unpack can take: every
// count, index and table entry in range and the length exactly the one the
// layout gives. False with a reason otherwise. Reads nothing else.
bool check_save_state(const u8* state, u32 length, std::string* reason);
