// The rooms of the new game's opening: 9020 (the opening videos) and I01
// (9010, its two videos), which lead on to chapter A's room A10 (1103).
#pragma once

// STAND-IN until the interlude sequences are built: I16, then I18 in two
// parts, then room 9010 (1103 when skipped).
void room_i02_main();
// STAND-IN until room I01 is built: I13, then I14, then 1103.
void room_i01_main();
