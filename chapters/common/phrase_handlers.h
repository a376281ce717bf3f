// The shared one-line handlers: argument-less hotspot handlers that only
// make the player speak. Each starts its line and returns at once; the line
// runs on while the room goes on.
//   say_room_phrase_<n>          room phrase n, variant 0
//   say_room_phrase_<n>_random   room phrase n, variant 0 or 1
//   say_room_phrase_<n>_rand2    room phrase n, variant 0 or 1
//   say_room_phrase_<n>_rand3    room phrase n, variant 0, 1 or 2
//   say_global_phrase_<n>        global phrase n, variant 0
//   say_global_phrase_<n>_<v>    global phrase n, variant v
//   say_stock_reply_15_from_hotspot  stock reply 15, stored in a room's slot
// and the exits that only change the room:
//   go_to_room_<id>              room_id := id, nothing else
// A room that needs another one adds it to the lists below (the header, the
// definitions and the name table), never a copy of its own.
#pragma once

#include "platform/types.h"

void say_room_phrase_1();
void say_room_phrase_2();
void say_room_phrase_3();
void say_room_phrase_5();
void say_room_phrase_6();
void say_room_phrase_7();
void say_room_phrase_9();
void say_room_phrase_10();
void say_room_phrase_11();
void say_room_phrase_12();
void say_room_phrase_13();
void say_room_phrase_14();
void say_room_phrase_15();
void say_room_phrase_16();
void say_room_phrase_17();
void say_room_phrase_18();
void say_room_phrase_19();
void say_room_phrase_20();
void say_room_phrase_21();
void say_room_phrase_22();
void say_room_phrase_23();
void say_room_phrase_24();
void say_room_phrase_25();
void say_room_phrase_26();
void say_room_phrase_27();
void say_room_phrase_28();
void say_room_phrase_29();
void say_room_phrase_30();
void say_room_phrase_31();
void say_room_phrase_32();
void say_room_phrase_33();
void say_room_phrase_34();
void say_room_phrase_35();
void say_room_phrase_36();
void say_room_phrase_37();
void say_room_phrase_38();
void say_room_phrase_40();
void say_room_phrase_43();
void say_room_phrase_47();

void say_room_phrase_4_random();
void say_room_phrase_8_random();
void say_room_phrase_11_random();
void say_room_phrase_13_random();
void say_room_phrase_18_random();
void say_room_phrase_19_random();
void say_room_phrase_20_random();
void say_room_phrase_24_random();
void say_room_phrase_30_random();

void say_room_phrase_1_rand2();
void say_room_phrase_3_rand2();
void say_room_phrase_5_rand2();
void say_room_phrase_7_rand2();
void say_room_phrase_9_rand2();
void say_room_phrase_10_rand2();
void say_room_phrase_12_rand2();
void say_room_phrase_14_rand2();
void say_room_phrase_15_rand2();
void say_room_phrase_16_rand2();
void say_room_phrase_17_rand2();
void say_room_phrase_21_rand2();
void say_room_phrase_22_rand2();
void say_room_phrase_27_rand2();
void say_room_phrase_31_rand2();
void say_room_phrase_28_rand2();
void say_room_phrase_34_rand2();
void say_room_phrase_36_rand2();
void say_room_phrase_40_rand2();

void say_room_phrase_1_rand3();
void say_room_phrase_10_rand3();
void say_room_phrase_15_rand3();
void say_room_phrase_23_rand3();
void say_room_phrase_32_rand3();

void say_global_phrase_17();
void say_global_phrase_21();
void say_global_phrase_25();
void say_global_phrase_150_1();

void say_stock_reply_15_from_hotspot();

void go_to_room_3021();
void go_to_room_3030();
void go_to_room_3031();
void go_to_room_3040();
void go_to_room_3051();
void go_to_room_3102();
void go_to_room_3111();
void go_to_room_3112();
void go_to_room_3141();
void go_to_room_3150();
void go_to_room_3156();
void go_to_room_3200();

// Every handler above by its name, for tables and tests.
struct PhraseHandler {
    const char* name;
    void (*handler)();
};
extern const PhraseHandler phrase_handlers[];
extern const u32 phrase_handler_count;
