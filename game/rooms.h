// The room mains, chapter starts and main menu that the room loop hands
// control to. They are reached through function pointers: a room main that
// is not part of the program yet is absent (null), and its ids end the loop
// as an unknown id does. Tests install doubles here.
#pragma once

#include "platform/types.h"

using RoomMain = void (*)();

enum RoomMainId : u8 {
    ROOM_I01, ROOM_I02, ROOM_I03, ROOM_I04, ROOM_I05,
    ROOM_A05, ROOM_A08, ROOM_A09, ROOM_A10, ROOM_A11,
    ROOM_C01, ROOM_C02, ROOM_C03, ROOM_C04, ROOM_C05, ROOM_C05B, ROOM_C05C,
    ROOM_C09, ROOM_C10, ROOM_C11, ROOM_C12, ROOM_C13, ROOM_C14, ROOM_C15, ROOM_C16, ROOM_C17,
    ROOM_C18, ROOM_C19, ROOM_C20, ROOM_C21,
    ROOM_G01, ROOM_G02, ROOM_G03, ROOM_G03B, ROOM_G04, ROOM_G05, ROOM_G06, ROOM_G07, ROOM_G08,
    ROOM_G10, ROOM_G11, ROOM_G12, ROOM_G13,
    ROOM_B01, ROOM_B03, ROOM_B04, ROOM_B04A, ROOM_B05, ROOM_B06, ROOM_B07, ROOM_B08, ROOM_B09, ROOM_B20,
    ROOM_D06, ROOM_D08, ROOM_D09, ROOM_D10, ROOM_D11, ROOM_D12, ROOM_D13, ROOM_D14, ROOM_D15, ROOM_D16,
    ROOM_D17,
    ROOM_E01, ROOM_E02, ROOM_E03, ROOM_E04, ROOM_E05, ROOM_E07, ROOM_E08, ROOM_E10, ROOM_E11,
    ROOM_H02, ROOM_H02_ENDING, ROOM_H04, ROOM_H06,
    ROOM_DEMO, ROOM_DEMO_CLOSE_UP, ROOM_DEMO_STORY,
    ROOM_MAIN_COUNT
};

// Null: the room is absent.
extern RoomMain room_mains[ROOM_MAIN_COUNT];

// One range of ids handled by one room main.
struct RoomRange {
    u16 first, last;
    RoomMainId room;
};
extern const RoomRange room_ranges[];
extern const int room_range_count;

// Which room main handles an id; false for an id no room main lists.
bool room_main_for_id(u16 id, RoomMainId* out);

// Chapter starts by chapter number 1-6 (A, C, G, B, D, E) and the main menu.
extern RoomMain chapter_starts[7];
extern RoomMain main_menu;
