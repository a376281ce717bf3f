/*
 * Defines the argument-less hotspot handlers that the header declares, each expanded from one of a
 * few macros, and lists every one of them by name in phrase_handlers. Phrase handlers call
 * say_phrase with a first argument of 1 for room phrases or 0 for global ones, then a phrase
 * number and a variant. The random forms draw their variant through game_rand. Exits do nothing
 * but store a new room_id. The name table is written out by hand, so a handler added here needs
 * its declaration in the header and its ENTRY row below as well.
 */
#include "chapters/common/phrase_handlers.h"

#include "engine/game_state.h"
#include "engine/random.h"
#include "scene/speech.h"
#include "scene/stock_replies.h"

namespace {
// A room phrase with a variant drawn from 0 .. variants - 1.
void say_room_variant(u16 phrase, int variants) { say_phrase(1, phrase, static_cast<u8>(game_rand() % variants)); }
}  // namespace

// Token pasting builds each handler's name from its number. ROOM_PHRASE(5) defines
// say_room_phrase_5, which says room phrase 5 in variant 0.
#define ROOM_PHRASE(n) \
    void say_room_phrase_##n() { say_phrase(1, n, 0); }
// The _random and _rand2 forms both pass 2 to say_room_variant, which takes game_rand() % 2. A
// draw of 7 gives variant 1, and a draw of 6 gives variant 0.
#define ROOM_PHRASE_RANDOM(n) \
    void say_room_phrase_##n##_random() { say_room_variant(n, 2); }
#define ROOM_PHRASE_RAND2(n) \
    void say_room_phrase_##n##_rand2() { say_room_variant(n, 2); }
// Three variants: a draw of 7 gives 7 % 3 = 1, so variant 1. The modulo is taken before the cast
// to u8, so the variant stays within 0..2.
#define ROOM_PHRASE_RAND3(n) \
    void say_room_phrase_##n##_rand3() { say_room_variant(n, 3); }
// Global phrases pass 0 as say_phrase's first argument, where room phrases pass 1.
#define GLOBAL_PHRASE(n) \
    void say_global_phrase_##n() { say_phrase(0, n, 0); }
// With a second argument the variant is fixed rather than drawn. GLOBAL_PHRASE_VARIANT(150, 1)
// defines say_global_phrase_150_1, which always says variant 1.
#define GLOBAL_PHRASE_VARIANT(n, v) \
    void say_global_phrase_##n##_##v() { say_phrase(0, n, v); }
// An exit only stores the id and returns. The running room's frame pass ends once it finds room_id
// outside the room's loop range.
#define GO_TO_ROOM(id) \
    void go_to_room_##id() { room_id = id; }

// Each number here needs a matching declaration in the header and an ENTRY row in the table below.
// A number that has no line here has no handler.
ROOM_PHRASE(1)
ROOM_PHRASE(2)
ROOM_PHRASE(3)
ROOM_PHRASE(5)
ROOM_PHRASE(6)
ROOM_PHRASE(7)
ROOM_PHRASE(9)
ROOM_PHRASE(10)
ROOM_PHRASE(11)
ROOM_PHRASE(12)
ROOM_PHRASE(13)
ROOM_PHRASE(14)
ROOM_PHRASE(15)
ROOM_PHRASE(16)
ROOM_PHRASE(17)
ROOM_PHRASE(18)
ROOM_PHRASE(19)
ROOM_PHRASE(20)
ROOM_PHRASE(21)
ROOM_PHRASE(22)
ROOM_PHRASE(23)
ROOM_PHRASE(24)
ROOM_PHRASE(25)
ROOM_PHRASE(26)
ROOM_PHRASE(27)
ROOM_PHRASE(28)
ROOM_PHRASE(29)
ROOM_PHRASE(30)
ROOM_PHRASE(31)
ROOM_PHRASE(32)
ROOM_PHRASE(33)
ROOM_PHRASE(34)
ROOM_PHRASE(35)
ROOM_PHRASE(36)
ROOM_PHRASE(37)
ROOM_PHRASE(38)
ROOM_PHRASE(40)
ROOM_PHRASE(43)
ROOM_PHRASE(47)

ROOM_PHRASE_RANDOM(4)
ROOM_PHRASE_RANDOM(8)
ROOM_PHRASE_RANDOM(11)
ROOM_PHRASE_RANDOM(13)
ROOM_PHRASE_RANDOM(18)
ROOM_PHRASE_RANDOM(19)
ROOM_PHRASE_RANDOM(20)
ROOM_PHRASE_RANDOM(24)
ROOM_PHRASE_RANDOM(30)

ROOM_PHRASE_RAND2(1)
ROOM_PHRASE_RAND2(3)
ROOM_PHRASE_RAND2(5)
ROOM_PHRASE_RAND2(7)
ROOM_PHRASE_RAND2(9)
ROOM_PHRASE_RAND2(10)
ROOM_PHRASE_RAND2(12)
ROOM_PHRASE_RAND2(14)
ROOM_PHRASE_RAND2(15)
ROOM_PHRASE_RAND2(16)
ROOM_PHRASE_RAND2(17)
ROOM_PHRASE_RAND2(21)
ROOM_PHRASE_RAND2(22)
ROOM_PHRASE_RAND2(27)
ROOM_PHRASE_RAND2(31)
ROOM_PHRASE_RAND2(28)
ROOM_PHRASE_RAND2(34)
ROOM_PHRASE_RAND2(36)
ROOM_PHRASE_RAND2(40)

ROOM_PHRASE_RAND3(1)
ROOM_PHRASE_RAND3(10)
ROOM_PHRASE_RAND3(15)
ROOM_PHRASE_RAND3(23)
ROOM_PHRASE_RAND3(32)

GLOBAL_PHRASE(17)
GLOBAL_PHRASE(21)
GLOBAL_PHRASE(25)
GLOBAL_PHRASE_VARIANT(150, 1)

void say_stock_reply_15_from_hotspot() { say_stock_reply_15(); }

// Each exit sets room_id and nothing else: no walk, wait or trace runs inside it.
GO_TO_ROOM(3021)
GO_TO_ROOM(3030)
GO_TO_ROOM(3031)
GO_TO_ROOM(3040)
GO_TO_ROOM(3051)
GO_TO_ROOM(3102)
GO_TO_ROOM(3111)
GO_TO_ROOM(3112)
GO_TO_ROOM(3141)
GO_TO_ROOM(3150)
GO_TO_ROOM(3156)
GO_TO_ROOM(3200)

#define ENTRY(f) {#f, f}

const PhraseHandler phrase_handlers[] = {
    ENTRY(say_room_phrase_1),
    ENTRY(say_room_phrase_2),
    ENTRY(say_room_phrase_3),
    ENTRY(say_room_phrase_5),
    ENTRY(say_room_phrase_6),
    ENTRY(say_room_phrase_7),
    ENTRY(say_room_phrase_9),
    ENTRY(say_room_phrase_10),
    ENTRY(say_room_phrase_11),
    ENTRY(say_room_phrase_12),
    ENTRY(say_room_phrase_13),
    ENTRY(say_room_phrase_14),
    ENTRY(say_room_phrase_15),
    ENTRY(say_room_phrase_16),
    ENTRY(say_room_phrase_17),
    ENTRY(say_room_phrase_18),
    ENTRY(say_room_phrase_19),
    ENTRY(say_room_phrase_20),
    ENTRY(say_room_phrase_21),
    ENTRY(say_room_phrase_22),
    ENTRY(say_room_phrase_23),
    ENTRY(say_room_phrase_24),
    ENTRY(say_room_phrase_25),
    ENTRY(say_room_phrase_26),
    ENTRY(say_room_phrase_27),
    ENTRY(say_room_phrase_28),
    ENTRY(say_room_phrase_29),
    ENTRY(say_room_phrase_30),
    ENTRY(say_room_phrase_31),
    ENTRY(say_room_phrase_32),
    ENTRY(say_room_phrase_33),
    ENTRY(say_room_phrase_34),
    ENTRY(say_room_phrase_35),
    ENTRY(say_room_phrase_36),
    ENTRY(say_room_phrase_37),
    ENTRY(say_room_phrase_38),
    ENTRY(say_room_phrase_40),
    ENTRY(say_room_phrase_43),
    ENTRY(say_room_phrase_47),
    ENTRY(say_room_phrase_4_random),
    ENTRY(say_room_phrase_8_random),
    ENTRY(say_room_phrase_11_random),
    ENTRY(say_room_phrase_13_random),
    ENTRY(say_room_phrase_18_random),
    ENTRY(say_room_phrase_19_random),
    ENTRY(say_room_phrase_20_random),
    ENTRY(say_room_phrase_24_random),
    ENTRY(say_room_phrase_30_random),
    ENTRY(say_room_phrase_1_rand2),
    ENTRY(say_room_phrase_3_rand2),
    ENTRY(say_room_phrase_5_rand2),
    ENTRY(say_room_phrase_7_rand2),
    ENTRY(say_room_phrase_9_rand2),
    ENTRY(say_room_phrase_10_rand2),
    ENTRY(say_room_phrase_12_rand2),
    ENTRY(say_room_phrase_14_rand2),
    ENTRY(say_room_phrase_15_rand2),
    ENTRY(say_room_phrase_16_rand2),
    ENTRY(say_room_phrase_17_rand2),
    ENTRY(say_room_phrase_21_rand2),
    ENTRY(say_room_phrase_22_rand2),
    ENTRY(say_room_phrase_27_rand2),
    ENTRY(say_room_phrase_31_rand2),
    ENTRY(say_room_phrase_28_rand2),
    ENTRY(say_room_phrase_34_rand2),
    ENTRY(say_room_phrase_36_rand2),
    ENTRY(say_room_phrase_40_rand2),
    ENTRY(say_room_phrase_1_rand3),
    ENTRY(say_room_phrase_10_rand3),
    ENTRY(say_room_phrase_15_rand3),
    ENTRY(say_room_phrase_23_rand3),
    ENTRY(say_room_phrase_32_rand3),
    ENTRY(say_global_phrase_17),
    ENTRY(say_global_phrase_21),
    ENTRY(say_global_phrase_25),
    ENTRY(say_global_phrase_150_1),
    ENTRY(say_stock_reply_15_from_hotspot),
    ENTRY(go_to_room_3021),
    ENTRY(go_to_room_3030),
    ENTRY(go_to_room_3031),
    ENTRY(go_to_room_3040),
    ENTRY(go_to_room_3051),
    ENTRY(go_to_room_3102),
    ENTRY(go_to_room_3111),
    ENTRY(go_to_room_3112),
    ENTRY(go_to_room_3141),
    ENTRY(go_to_room_3150),
    ENTRY(go_to_room_3156),
    ENTRY(go_to_room_3200),
};
// ENTRY pairs each handler with its own identifier, stringized by #f, so a lookup by name matches
// the function's name exactly. The count is the array's size divided by one row's size, so it
// follows every row added or removed.
const u32 phrase_handler_count = sizeof phrase_handlers / sizeof phrase_handlers[0];
