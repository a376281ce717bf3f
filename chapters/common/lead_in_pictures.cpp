/*
 * Plays a chapter's opening pictures. A tick-driven loop steps through a list of picture indices
 * from one sprite bank, and then a timed menu window runs before the fade. The menu_left flag
 * links serve_menu, which opens the menu on Esc, to menu_ended, which stops the wait; it is reset
 * just before the wait starts.
 */
#include "chapters/common/lead_in_pictures.h"

#include <cstring>

#include "chapters/common/waits.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/room_file.h"
#include "scene/skip_input.h"
#include "scene/sprites.h"

namespace {

constexpr u32 kMenuWaitMs = 4000;
constexpr u16 kFadeTicks = 100;

bool menu_left;
bool game_left() { return quit_requested.load() != 0 || room_id == kRoomQuit; }
// Gives a limit of 5 to 19 ticks between steps.
u8 next_delay() { return static_cast<u8>(5 + game_rand() % 15); }

bool menu_ended() { return menu_left; }
void serve_menu() {
    if (!menu_request) return;
    if (open_game_menu_in_sequence())
        menu_left = true;
    else
        drawn_scroll_x = 32767;
}

}  // namespace

LeadInEnd play_lead_in_pictures(u8 bank, const u8* list, u8 count, TickFlag* tick) {
    if (room_view_picture) std::memset(room_view_picture, 0, static_cast<size_t>(room_width) * room_height * 2);
    const u32 offset = bank < kSpritePoolBanks ? sprite_pool_offsets[bank] : kNoBank;
    // With count 0 or 1, last is 0, so the picture loop never runs and play goes straight to sound
    // 126 and the menu wait.
    const u8 last = count > 0 ? static_cast<u8>(count - 1) : 0;
    u8 index = 0, counter = 0;
    u8 delay = next_delay();
    if (tick) tick->store(1);
    while (index < last) {
        if (skip_flag) return LEAD_IN_SKIPPED;
        if (game_left()) return LEAD_IN_LEFT;
        // Without a tick flag no step ever comes, so the loop ends only on a skip or on leaving.
        if (tick && take_tick(*tick)) {
            if (counter == delay) {
                counter = 0;
                delay = next_delay();
                ++index;
                // index is raised before the read, so entries 1..count-1 are shown and list[0]
                // never is.
                const u8 picture = list[index];
                if (picture != kLeadInNoPicture) {
                    play_ui_sample(120 + static_cast<i32>(game_rand() % 4), 0, 1.0f);
                    if (offset != kNoBank) {
                        draw_frame(sprite_pool, offset, picture);
                        blit_frame_rect(sprite_pool, offset, picture);
                    }
                    present_frame();
                }
            } else {
                ++counter;
            }
        }
        pump_frame();
    }
    play_ui_sample(126, 0, 1.0f);
    // Four seconds by the clock (the shared seconds counter is left alone);
    // Esc opens the menu.
    menu_left = false;
    const WaitEnd end = run_ms_wait(kMenuWaitMs, menu_ended, true, serve_menu);
    if (end == WAIT_SKIPPED) return LEAD_IN_SKIPPED;
    // Any end other than a skip or a timeout counts as left and skips the fade.
    if (end != WAIT_TIMED_OUT) return LEAD_IN_LEFT;
    fade_out(kFadeTicks);
    return LEAD_IN_RAN;
}
