/*
 * Room mains for the two interlude rooms. I02 plays three videos in turn and passes on to I01,
 * which plays two more and then leads to room 1103. Each stops early on a skip, a quit or a game
 * loaded meanwhile.
 */
#include "interludes/interlude_rooms.h"

#include "engine/game_state.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/window.h"
#include "interludes/interlude_videos.h"
#include "scene/phrases.h"

namespace {

constexpr u16 kRoomI01 = 9010;
constexpr u16 kRoomI02 = 9020;
constexpr u16 kRoomA10Entry3 = 1103;

// False once the player skipped, the game is ending, or a loaded game set the chapter check, so no
// further video starts.
bool goes_on() { return !skip_flag && room_id != kRoomQuit && !chapter_check_flag; }

}  // namespace

// STAND-IN until the interlude sequences are built.
void room_i02_main() {
    load_text_section(kRoomI02);
    cutscene_running = 1;
    skip_flag = 0;
    if (goes_on()) play_video_i16();
    if (goes_on()) play_video_i18_part1();
    if (goes_on()) play_video_i18_part2();
    // A skip bypasses I01 and goes straight to room 1103, with sound stopped and the cutscene
    // state cleared.
    if (skip_flag) {
        stop_all_sound();
        room_id = kRoomA10Entry3;
        cutscene_running = 0;
        skip_flag = 0;
    } else if (room_id != kRoomQuit && !chapter_check_flag) {
        // cutscene_running stays set for room I01, as the real room leaves it.
        room_id = kRoomI01;
    }
    menu_request = 0;
}

// STAND-IN until room I01 is built.
void room_i01_main() {
    load_text_section(kRoomI01);
    cutscene_running = 1;
    skip_flag = 0;
    play_video_i13();
    // A quit or a loaded game leaves room_id as it was set, and only the cutscene state is
    // cleared.
    if (room_id == kRoomQuit || chapter_check_flag) {
        cutscene_running = 0;
        skip_flag = 0;
        return;
    }
    if (!skip_flag) play_video_i14();
    if (skip_flag) stop_all_sound();
    // Without a quit, both the played and the skipped paths lead to room 1103.
    if (room_id != kRoomQuit) room_id = kRoomA10Entry3;
    cutscene_running = 0;
    skip_flag = 0;
}
