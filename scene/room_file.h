// The room resource file and the shared room loader: the room's picture,
// zone map, zone tables, zone graph and sprite banks, read into the global
// room tables and the sprite pool.
//
// The file, least significant byte first: u32 table length L (4 x blocks);
// the block offset table (L / 4 u32 absolute file positions); the block size
// table (L / 4 u32 byte lengths; a zero ends the banks of rooms that read up
// to the first empty block); then the blocks, one after another: block 0 the
// background (room_width x room_height RGB565 pixels), block 1 the zone map
// as runs (3 bytes each: u8 zone value, u16 length), block 2 the four zone
// tables (walk area, hotspot, extra value and light zone of each zone value,
// 256 bytes each), block 3 the zone graph (the crossing points, then the
// routes, at their fixed sizes), and blocks 4 and up the room's banks:
// sprite sets, run lists and data blocks, in the order the room's code
// expects them. A room without a zone graph has its banks from block 3 on.
// The room's size is not in the file: the room's constant data sets it first.
#pragma once

#include <cstdio>

#include "engine/room_ids.h"
#include "engine/memory.h"
#include "engine/view.h"
#include "platform/types.h"

// Zone value -> hotspot 0-30 (0 = none, the floor).
extern u8 zone_hotspot_table[256];

// The room's walking data: the walk area of each zone value and the zone
// graph of the walk areas, as the room file gives them.
constexpr int kWalkAreas = 51;        // areas 1-50; entry 0 is kept but names none
constexpr int kCrossingPoints = 20;   // per pair of areas
constexpr int kRouteSteps = 49;       // areas passed on the way between two areas
constexpr u16 kCrossingListEnd = 0xFFFF;

struct ZoneWaypoint {
    u16 x, y;  // x = kCrossingListEnd ends a shorter list
};

// Zone value -> walk area 1-50 (0 = not walkable): the table in force.
extern u8 zone_walkable_table[256];
// The table as read from the room file.
extern u8 zone_walkable_table_saved[256];
// The room's current walkability, which room scripts change.
extern u8 zone_walkable_table_initial[256];
// For areas a and c: the points at which a walk crosses from a into c.
extern ZoneWaypoint zone_waypoints[kWalkAreas][kWalkAreas][kCrossingPoints];
// For start area a and target area b: the areas to pass in order, ending with b.
extern u8 zone_routes[kWalkAreas][kWalkAreas][kRouteSteps];

// Whether the route from one area to another can be walked: it names only
// walk areas, reaches its target within its entries, and every hop has a
// crossing point.
bool zone_route_usable(u8 from_area, u8 to_area);
// Checks the walking data after a room's load: the number of routes between
// two walk areas the room uses that cannot be walked, plus the zone values
// that name an area beyond the graph. Each is traced; a walk that would need
// one leaves the player standing, and such a zone value counts as not walkable.
u32 validate_zone_graph();
// The sprite pool: banks lie one after another from sprite_pool on (just
// behind the player character's banks in the engine block); bank i starts at
// sprite_pool + sprite_pool_offsets[i]; sprite_pool_end is the running end.
// One capacity serves the file's block tables and the banks: rooms read
// blocks up to 78, and chapter B rooms record further banks behind them.
constexpr int kSpritePoolBanks = 80;
extern u32 sprite_pool_end;
// kNoBank (sprites.h) for a bank the current room did not load.
extern u32 sprite_pool_offsets[kSpritePoolBanks];

// The file's two tables; a block index names the same entry in both and in
// sprite_pool_offsets.
extern u32 block_offset_table[kSpritePoolBanks];
extern u32 block_size_table[kSpritePoolBanks];
// How many entries the room file's tables hold.
extern u32 room_block_count;

// The other two zone tables: zone value -> footstep surface (1-20) of the
// player's steps, and -> light zone 1-20 for the player's tint (0 = none).
extern u8 footstep_surfaces[256];
extern u8 light_zone_table[256];
// The hotspot table as read from the room file.
extern u8 zone_hotspot_table_saved[256];

constexpr u32 kZoneTableBytes = 4 * 256;
constexpr u32 kZoneWaypointBytes = kWalkAreas * kWalkAreas * kCrossingPoints * 4;  // 208080
constexpr u32 kZoneRouteBytes = kWalkAreas * kWalkAreas * kRouteSteps;            // 127449
constexpr u8 kLastHotspot = 30;
constexpr u8 kLastLightZone = 20;

// The id the game goes to when a room file cannot be used: the main menu.
constexpr u16 kRoomFailedId = kRoomMainMenu;

// What the banks of a room are; only pictures are converted on a 5-5-5
// display, each exactly once.
enum RoomBankKind : u8 {
    BANK_DATA,
    BANK_SPRITE_SET,
    BANK_RUN_LIST,
};
extern u8 room_bank_kinds[kSpritePoolBanks];

// How a room reads its banks after the zone data.
enum RoomBankForm : u8 {
    BANKS_UNTIL_EMPTY,  // from the first bank up to the first zero size entry
    BANKS_FIXED_COUNT,  // a fixed number of banks
    BANKS_IN_RUNS,      // runs of blocks, each started by a seek to its first block
};

struct RoomBankRun {
    u8 first_block;
    u8 count;
};

// A list of bank numbers: {count, {banks...}}.
struct RoomBankList {
    u8 count;
    u8 banks[kSpritePoolBanks];
};

// Alternative blocks: `count` blocks from first_block that stand in for
// banks first_bank.. (see read_room_alternatives).
struct RoomAlternative {
    u8 first_block;
    u8 count;
    u8 first_bank;
};

// How one entry reads its banks: the form, then its alternatives.
struct RoomBankPlan {
    u16 entry = 0;  // the exact room id it serves; 0: every id without a plan of its own
    RoomBankForm form = BANKS_UNTIL_EMPTY;
    u8 count = 0;                         // BANKS_FIXED_COUNT
    const RoomBankRun* runs = nullptr;    // BANKS_IN_RUNS
    u8 run_count = 0;
    const RoomAlternative* alternatives = nullptr;
    u8 alternative_count = 0;
};

// The banks an entry's drawing needs: a room whose file did not give them
// all is refused like a damaged file.
struct RoomNeededBanks {
    u16 entry;  // the exact room id; 0: every id
    const u8* banks;
    u8 count;
};

// Where the room's zone map, zone tables and zone graph come from.
enum RoomZoneData : u8 {
    ZONES_IN_FILE,     // blocks 1-2, and the graph unless has_zone_graph is false (banks from 4, else 3)
    ZONES_OTHER_FILE,  // as ZONES_IN_FILE, then replaced by zone_file's (map block zone_file_block on)
    ZONES_NONE,        // the file holds only the background: banks from block 1, no zones
};

// Chapter B's banks behind the room's own, read before the file is closed.
enum RoomChapterBBanks : u8 {
    CHAPTER_B_NONE,
    CHAPTER_B_BANKS,          // the four effect banks at the next free bank k, the SP2 frames at k + 4
    CHAPTER_B_NO_SP2,         // the effect banks only, the head effect disabled
    CHAPTER_B_EFFECTS_ONLY,   // the effect banks only
};

// A room's particulars for the shared loader.
struct RoomLoader {
    const char* file_name = nullptr;  // "RESOURCE.A10"
    // The player character's sprite set; a room without the player puts the
    // sprite pool at the start of the engine block instead, and the next
    // room that shows the player reads the character file again.
    bool shows_player = true;
    u8 outfit = 0;
    u8 variant = 0;
    u8 sprite_mode = 1;
    i16 occluder_bank = -1;
    // The room's constant data (size, scroll, depth, hotspot tables) and its
    // text operation; then a hook that may patch the sentences.
    void (*init_data)() = nullptr;
    void (*texts)() = nullptr;
    void (*after_texts)() = nullptr;
    // Without a zone graph the banks start at block 3 and no crossing points
    // or routes are read.
    bool has_zone_graph = true;
    RoomBankForm bank_form = BANKS_UNTIL_EMPTY;
    u8 bank_count = 0;  // BANKS_FIXED_COUNT
    const RoomBankRun* bank_runs = nullptr;  // BANKS_IN_RUNS
    u8 bank_run_count = 0;
    // Alternative banks read over the places of normal banks, after them;
    // false when the file could not serve them.
    bool (*alternative_banks)(FILE* file) = nullptr;
    RoomBankList sprite_sets = {};
    RoomBankList run_lists = {};
    // The close-up room without walking reads the block tables without
    // clearing them, copies only the hotspot table, and refreshes its
    // objects before it decodes the zone map and registers.
    bool clear_block_tables = true;
    bool copy_walk_tables = true;
    bool refresh_before_registration = false;
    // After the zone table copies: a room may close walk areas here.
    void (*after_zone_copies)() = nullptr;
    void (*register_room)() = nullptr;
    void (*refresh_objects)(u8 object) = nullptr;  // called with 255 (all)

    // Constants other code reads (a room's own hook coefficients), stored
    // before the player's set is chosen.
    void (*store_constants)() = nullptr;
    // Whether the loader reads the room's phrase texts (rooms that clear
    // their texts, or read another section, do not).
    bool loads_text_section = true;
    RoomZoneData zone_data = ZONES_IN_FILE;
    const char* zone_file = nullptr;  // ZONES_OTHER_FILE: "RESOURCE.001"
    u8 zone_file_block = 0;           // its zone map block; the zone tables follow, then the graph
    // ZONES_OTHER_FILE: whether the other file serves this time (null: always).
    bool (*zone_file_used)() = nullptr;
    // Bank plans by entry; the one whose entry is room_id, else the one of
    // entry 0, else the form above. With plan_by_state the room's state
    // chooses the plan's index instead.
    const RoomBankPlan* bank_plans = nullptr;
    u8 bank_plan_count = 0;
    u8 (*plan_by_state)() = nullptr;
    RoomChapterBBanks chapter_b = CHAPTER_B_NONE;
    // Bytes kept free behind the banks for the room's own use (a mask): the
    // pool's running end moves past them; room_pool_kept_offset says where.
    u32 kept_pool_bytes = 0;
    // Every bank read is a sprite set except those listed as run lists or
    // in data_banks.
    bool all_sprite_sets = false;
    RoomBankList data_banks = {};
    // Walk areas closed at load: written into zone_walkable_table_initial,
    // which is copied back into zone_walkable_table.
    const u8* closed_walk_areas = nullptr;
    u8 closed_walk_area_count = 0;
    // The zone map decoded first, then the registration, and no refresh.
    bool decode_before_registration = false;
    const RoomNeededBanks* needed_banks = nullptr;
    u8 needed_bank_count = 0;
    // After the banks are read and the file closed, before the conversion.
    void (*after_banks)() = nullptr;
    // A room that reads blocks by fixed number refuses a file whose tables
    // hold fewer entries, like a damaged file (0: any).
    u8 min_block_count = 0;
};

// The pool's running end when the room's main load was done: partial loads
// of blocks that are not in the pool start there.
extern u32 room_pool_end_after_load;
// Where the kept bytes lie in the pool (kNoBank: none).
extern u32 room_pool_kept_offset;

// The bytes that lie loaded without a gap from pool offset `offset` on
// (up to sprite_pool_end or the next place nothing was read to): the bound
// of a sprite set or run list drawn from sprite_pool. 0 for a place not
// loaded; 0xFFFFFFFF before any room file was read.
u32 room_pool_loaded_bytes(u32 offset);
// Whether the run list at `offset` may be painted into the background: true
// once per read of the background and of the list's place.
bool claim_run_list_paint(u32 offset);

// Loads a room: every step below in order. False when the room file is
// missing or cannot be used: the message was shown, room_id is the main
// menu's, and the room main returns at once.
bool load_room(const RoomLoader& room);

// The steps, for rooms that read their zone data from another file or add
// blocks of their own. A step that finds the file unusable shows the
// message once and sets room_id to kRoomFailedId; the room then calls
// abandon_room_load.
//
// The busy icon on, the room's bank kinds, the player character's set.
void begin_room_load(const RoomLoader& room);
// sprite_pool_end 0, every bank marked not loaded, the file opened. Null
// when it is missing (the file-not-found message was shown).
FILE* open_room_file(const char* name);
// The table length and both tables (cleared first when asked).
bool read_room_tables(FILE* file, bool clear);
// Blocks 0-2 and, with a graph, the crossing points and routes, read on from
// where the file stands. The room's size must fit the pictures and the zone
// map, and each block its buffer. Zone values that name a walk area beyond
// 50, a hotspot beyond 30 or a light zone beyond 20 become 0.
bool read_room_pictures(FILE* file, bool with_zone_graph);
// Block 0 only, for a file without zone data: no zone map (the map all 0),
// the zone tables cleared; the graph is left as it was.
bool read_room_background_only(FILE* file);
// One bank, read on from where the file stands, at the end of the pool.
bool read_room_bank(FILE* file, u8 block);
bool read_room_banks_fixed(FILE* file, u8 first_block, u8 count);
bool read_room_banks_until_empty(FILE* file, u8 first_block);
bool read_room_bank_run(FILE* file, u8 first_block, u8 count);
// Reads `bytes` bytes of a block (from its offset entry) to a place in the
// pool and records it as bank `bank` (255: recorded nowhere). Other banks
// whose bytes lay there are no longer loaded; the running end grows past it.
bool read_room_block_into(FILE* file, u8 block, u32 bytes, u32 pool_offset, u8 bank);
// Alternative banks: blocks first_block.., each read with its own size,
// stand for banks first_bank... When they fit the places of the banks they
// replace (one after another from the first one's place) they go there,
// else they are appended at the pool's running end; the end never moves
// back, and a bank whose bytes they overwrite is marked not loaded.
bool read_room_alternatives(FILE* file, u8 first_block, u8 count, u8 first_bank);
// The same for a room's alternatives in place of loaded banks: refused when
// a bank it replaces was not loaded.
bool read_room_banks_in_place(FILE* file, u8 first_block, u8 first_bank, u8 count);
// Whether every bank the current entry's drawing needs was loaded; refuses
// the file when one is missing.
bool check_needed_banks(const RoomLoader& room);
// Blocks first_block.. (a seek to the first, then on in the file), each with
// its own size, laid one after another in the pool from pool_offset and
// recorded as banks first_bank.. (255: recorded nowhere). Other banks whose
// bytes lay there are no longer loaded; the pool's running end moves on
// past them when they reach beyond it, and never back.
bool read_room_blocks_at(FILE* file, u8 first_block, u8 count, u32 pool_offset, u8 first_bank);
// `bytes` bytes kept free at the pool's running end (zeroed), which moves
// past them: a place the room reads into later. False (refused) when they do
// not fit the pool.
bool reserve_room_pool_bytes(u32 bytes, u32* place);
// A block of the room's own appended to the pool and recorded as a bank.
bool append_room_bank(u8 bank, const void* bytes, u32 length);
// A second file that holds zone data for the room (its tables are read with
// read_room_tables and take the place of the room file's); the pool is left
// as it is. Null when it is missing (the file-not-found message was shown).
FILE* open_room_data_file(const char* name);
// The zone map runs from block map_block (a seek to it), the four zone
// tables from the block after it and, with a graph, the crossing points and
// routes that follow: in the place of those the room file gave.
bool read_room_zone_blocks(FILE* file, u8 map_block, bool with_zone_graph);
// On a 5-5-5 display: the background and every picture bank read since the
// last conversion, each once (banks that name one place, once for all).
void convert_room_pictures();
// The saved and initial copies of the zone tables (only the hotspot table
// without walk tables), then the check of the zone graph.
void copy_room_zone_tables(bool walk_tables);
// Closes walk areas for the room's start: every zone value of one of them
// becomes 0 in zone_walkable_table_initial, which is copied back into
// zone_walkable_table (the saved copy keeps them for the walkers).
void close_walk_areas_at_load(const u8* areas, u8 count);
// The background into the work picture; the busy icon off.
void finish_room_load();
// Closes the file (when open), makes sure the room is left and the busy
// icon is off; returns false.
bool abandon_room_load(FILE* file);

// The partial reloads below trace "reload <file> <block>... as <bank>..."
// when the blocks have replaced the banks.
//
// Reads banks again during play: the file is opened again, its tables read,
// `count` blocks from first_block read in place of banks first_bank..,
// converted when the display needs it; then the busy icon goes off.
bool reload_room_banks(const char* name, u8 first_block, u8 first_bank, u8 count);
// The same into a place the room reserved (reserve_room_pool_bytes): the
// blocks, each with its own size, one after another from pool_offset,
// recorded as banks first_bank..; refused when together they are larger
// than the place's place_bytes, so a reload never overwrites another bank.
bool reload_room_blocks_into(const char* name, u8 first_block, u8 count, u32 pool_offset, u32 place_bytes,
                             u8 first_bank);
// A partial load during play: blocks first_block.. each at its own index,
// one after another from the place of first_block when it is in the pool,
// else from room_pool_end_after_load; banks overwritten on the way are
// marked not loaded. Converted when the display needs it.
bool load_room_blocks_partial(const char* name, u8 first_block, u8 count);
