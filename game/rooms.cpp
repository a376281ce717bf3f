/*
 * Maps room ids to the functions that run them and holds the chapter starts and main menu the room
 * loop hands control to. room_ranges turns an id into a RoomMainId, and room_mains turns that into
 * a function pointer that may be null. room_mains is filled during static initialization. A lookup
 * is a linear search of the ranges, so the loop pays for it once per pass, not per frame.
 */
#include "game/rooms.h"

#include "chapters/a/room_a10.h"
#include "chapters/a/room_a08.h"
#include "chapters/a/room_a05.h"
#include "chapters/a/room_a09.h"
#include "chapters/a/room_a11.h"
#include "chapters/c/room_c02.h"
#include "chapters/c/room_c05.h"
#include "chapters/c/room_c01.h"
#include "chapters/c/room_c10.h"
#include "chapters/c/room_c04.h"
#include "chapters/c/room_c03.h"
#include "chapters/demo/demo_room.h"
#include "chapters/demo/demo_rooms.h"
#include "interludes/interlude_rooms.h"

#include "shell/chapter_start.h"
#include "shell/title.h"

// Zero-initialized before any dynamic initialization runs, so every slot that fill_room_mains does
// not set stays null (for example ROOM_C05C, ROOM_G01 and ROOM_H04 here), and the loop treats
// those ids as unknown.
RoomMain room_mains[ROOM_MAIN_COUNT] = {};

namespace {
// The rooms that exist so far.
bool fill_room_mains() {
    // Each assignment indexes by the enum value, so the order of these lines does not matter, and
    // a room listed twice would keep its last function.
    room_mains[ROOM_DEMO] = demo_room_main;
    room_mains[ROOM_DEMO_CLOSE_UP] = demo_close_up_main;
    room_mains[ROOM_DEMO_STORY] = demo_story_room_main;
    room_mains[ROOM_I02] = room_i02_main;
    room_mains[ROOM_I01] = room_i01_main;
    room_mains[ROOM_I03] = room_i03_main;
    room_mains[ROOM_I04] = room_i04_main;
    room_mains[ROOM_I05] = room_i05_main;
    room_mains[ROOM_A10] = room_a10_main;
    room_mains[ROOM_A08] = room_a08_main;
    room_mains[ROOM_A05] = room_a05_main;
    room_mains[ROOM_A09] = room_a09_main;
    room_mains[ROOM_A11] = room_a11_main;
    room_mains[ROOM_C02] = room_c02_main;
    room_mains[ROOM_C05] = room_c05_main;
    room_mains[ROOM_C05B] = room_c05b_main;
    room_mains[ROOM_C01] = room_c01_main;
    room_mains[ROOM_C10] = room_c10_main;
    room_mains[ROOM_C04] = room_c04_main;
    room_mains[ROOM_C03] = room_c03_main;
    return true;
}
// The initializer of this flag is what runs fill_room_mains before main. The flag itself is never
// read. Tests that install doubles overwrite the filled slots afterwards.
const bool room_mains_filled = fill_room_mains();
}  // namespace

// Searched in order, and the first range whose first..last holds the id wins. ROOM_C15 owns two
// separate ranges, 3150-3159 and 3250-3251, so one room main can serve ids that are not
// contiguous.
const RoomRange room_ranges[] = {
    {9010, 9010, ROOM_I01}, {9020, 9020, ROOM_I02}, {9030, 9030, ROOM_I03}, {9040, 9040, ROOM_I04},
    {9050, 9050, ROOM_I05},
    {1050, 1052, ROOM_A05}, {1080, 1081, ROOM_A08}, {1090, 1091, ROOM_A09}, {1100, 1104, ROOM_A10},
    {1110, 1113, ROOM_A11},
    {3010, 3010, ROOM_C01}, {3020, 3022, ROOM_C02}, {3030, 3035, ROOM_C03}, {3040, 3040, ROOM_C04},
    {3050, 3056, ROOM_C05}, {3060, 3060, ROOM_C05B}, {3065, 3067, ROOM_C05C},
    {3090, 3092, ROOM_C09}, {3100, 3105, ROOM_C10}, {3110, 3112, ROOM_C11}, {3120, 3123, ROOM_C12},
    {3130, 3130, ROOM_C13}, {3140, 3143, ROOM_C14}, {3150, 3159, ROOM_C15}, {3250, 3251, ROOM_C15},
    {3160, 3161, ROOM_C16}, {3170, 3170, ROOM_C17},
    {3180, 3182, ROOM_C18}, {3190, 3191, ROOM_C19}, {3200, 3201, ROOM_C20}, {3210, 3210, ROOM_C21},
    {7010, 7012, ROOM_G01}, {7020, 7024, ROOM_G02}, {7030, 7034, ROOM_G03}, {7037, 7039, ROOM_G03B},
    {7040, 7043, ROOM_G04},
    {7050, 7052, ROOM_G05}, {7060, 7062, ROOM_G06}, {7070, 7071, ROOM_G07}, {7080, 7085, ROOM_G08},
    {7100, 7100, ROOM_G10}, {7110, 7110, ROOM_G11}, {7120, 7120, ROOM_G12}, {7130, 7130, ROOM_G13},
    {2010, 2014, ROOM_B01}, {2030, 2033, ROOM_B03}, {2040, 2044, ROOM_B04}, {2049, 2049, ROOM_B04A},
    {2050, 2052, ROOM_B05}, {2060, 2062, ROOM_B06}, {2070, 2075, ROOM_B07}, {2080, 2083, ROOM_B08},
    {2090, 2092, ROOM_B09}, {2200, 2200, ROOM_B20},
    {4060, 4060, ROOM_D06}, {4080, 4085, ROOM_D08}, {4090, 4099, ROOM_D09}, {4100, 4102, ROOM_D10},
    {4110, 4114, ROOM_D11},
    {4120, 4123, ROOM_D12}, {4130, 4132, ROOM_D13}, {4140, 4142, ROOM_D14}, {4150, 4150, ROOM_D15},
    {4160, 4167, ROOM_D16}, {4170, 4170, ROOM_D17},
    {5010, 5017, ROOM_E01}, {5020, 5021, ROOM_E02}, {5030, 5035, ROOM_E03}, {5040, 5040, ROOM_E04},
    {5050, 5050, ROOM_E05},
    {5070, 5070, ROOM_E07}, {5080, 5081, ROOM_E08}, {5100, 5100, ROOM_E10}, {5110, 5110, ROOM_E11},
    {5820, 5820, ROOM_H02}, {5821, 5821, ROOM_H02_ENDING}, {5860, 5860, ROOM_H06},
    // The demo rooms of the forged data (chapter A).
    {kDemoRoomFirstId, kDemoRoomLastId, ROOM_DEMO},
    {kDemoCloseUpFirstId, kDemoCloseUpLastId, ROOM_DEMO_CLOSE_UP},
    {kDemoStoryRoomId, kDemoStoryRoomId, ROOM_DEMO_STORY},
};
// The element count, derived from the array size so that adding a range needs no other change.
const int room_range_count = sizeof room_ranges / sizeof room_ranges[0];

// Linear scan with inclusive bounds. For example, id 1102 falls in {1100, 1104} and yields
// ROOM_A10, while 1105 matches nothing and returns false with *out untouched.
bool room_main_for_id(u16 id, RoomMainId* out) {
    for (int i = 0; i < room_range_count; ++i) {
        if (id >= room_ranges[i].first && id <= room_ranges[i].last) {
            *out = room_ranges[i].room;
            return true;
        }
    }
    return false;
}

// Indexed by chapter number 1-6 in the order A, C, G, B, D, E. Slot 0 is null because no chapter
// is numbered 0.
RoomMain chapter_starts[7] = {nullptr,         start_chapter_a, start_chapter_c, start_chapter_g,
                              start_chapter_b, start_chapter_d, start_chapter_e};
RoomMain main_menu = run_main_menu;
