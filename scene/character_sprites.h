// The character sprite files RESOURCE.SP1-SP5: u32 L, then L bytes of u32
// entry offsets and L bytes of u32 entry sizes, then the entries. Entries
// come in records of 101; an outfit has two records (a set of the player
// character and a second set). The file is chosen by the chapter of room_id.
#pragma once

#include <cstdio>

#include "platform/types.h"

// What the rooms ask for.
extern u8 player_outfit;
extern u8 player_variant;
extern u8 player_sprite_mode;
// What is loaded: the set number (1-5, 255 = nothing) and the outfit,
// variant and mode it was loaded for.
extern u8 last_sprite_set;
extern u8 loaded_outfit;
extern u8 loaded_variant;
extern u8 loaded_sprite_mode;

constexpr u32 kRecordEntries = 101;
constexpr u32 kWalkingBanks = 8;            // one a facing
constexpr u32 kWalkingBankBytes = 1800000;  // in the player-bank region
constexpr u32 kCharacterBanks = 6;          // one a head group
constexpr u32 kCharacterBankBytes = 610000;  // in the character sprite region
constexpr u32 kSecondWalkingSetOffset = 14400000;
constexpr u32 kSecondCharacterSetOffset = 3660000;
constexpr u32 kSpriteFileMaxEntries = 2048;

// Which entries hold the chapter B second actor's frames and the effect
// frames that load_sp2_frames reads, in RESOURCE.SP2 (past every outfit).
constexpr u32 kSp2SecondActorEntry = 1010;
constexpr u32 kSp2EffectFramesEntry = 1011;
// The head effect's offsets and gesture rows.
constexpr u32 kSp2HeadEffectTablesEntry = 1012;
constexpr u32 kHeadEffectTablesBytes = 136;
// An effect frame record: one u32 shape offset for each of 8 rows x 11 columns.
constexpr u32 kEffectFrameRecordBytes = 352;

// read_sprite_set: the facing group of a facing and the action group of an
// action kind (1-12) choose the action's entry pair in the outfit's record.
inline constexpr u8 facing_group_of[8] = {0, 1, 2, 2, 3, 4, 4, 5};
inline constexpr u8 action_group_of[13] = {0, 0, 1, 2, 3, 4, 5, 2, 2, 3, 4, 5, 6};

// The extra banks: per record the frame table and six facing groups of
// seven action frame tables, each cut to {41, 19, 36, 11, 12, 12, 17} x 32
// bytes; null when not loaded.
constexpr int kExtraBanksPerRecord = 1 + 6 * 7;
inline constexpr u8 kExtraBankUnits[7] = {41, 19, 36, 11, 12, 12, 17};
extern u8* player_extra_banks[2][kExtraBanksPerRecord];
extern u32 player_extra_bank_bytes[2][kExtraBanksPerRecord];

struct SpriteFileTables {
    u32 count;
    u32 offsets[kSpriteFileMaxEntries];
    u32 sizes[kSpriteFileMaxEntries];
    u64 file_size;
};

// 1 SP1, 2 SP2, 3 SP3, 4 SP4, 5 SP5 by room_id / 1000.
u8 sprite_set_for_room(u16 id);
// The tables of an open sprite file of file_size bytes; false when damaged.
bool read_sprite_file_tables(FILE* file, u64 file_size, SpriteFileTables* out);

// Loads the player character's banks for room_id, player_outfit,
// player_variant and player_sprite_mode unless they are loaded already.
void load_sprite_set();
// Loads one player action's frames; 1 when they exist and fit.
int read_sprite_set(u8 action);
void load_player_extra_banks();
// From the stream's position: u32 byte count n, then n bytes into the second
// actor block. False (the block kept) when they do not fit or are short.
bool load_second_actor_frames(FILE* stream, u32 entry_bytes);
void load_sp2_frames(u8 bank);
