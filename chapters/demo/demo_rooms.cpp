/*
 * Two small rooms built on the room framework: a close-up with a panel to look at and a way back,
 * and a story room that plays one sprite bank while a second speaker talks. Each main function
 * fills a static RoomLoader (file, banks, data, text and registration callbacks) and a RoomDesc,
 * then passes both to room_run_main. Registration installs the hooks and fills the handler_table
 * slots that hotspot_actions name by number. The close-up leaves for id 8102; the story room's
 * sequence moves on to 8100 unless the game is quitting.
 */
#include "chapters/demo/demo_rooms.h"

#include "chapters/a/ambience.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/demo/demo_services.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/view.h"
#include "engine/window.h"
#include "engine/timer.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/sprites.h"
#include "scene/text_tables.h"

namespace {

// Where both rooms send the player back to: the demo room, out of the passage.
constexpr u16 kBackToDemoRoom = 8102;
// Where story_sequence sends the player when it ends, and also the story room's resume_exit_id.
constexpr u16 kStoryNextId = 8100;

// The story room: the whole view when something asked for it.
int render_still_view() {
    // Draws nothing unless a redraw was asked for, the scroll moved since the last blit, or
    // chapter_check_flag is set; either way the result is 0.
    if (!redraw_request && drawn_scroll_x == scroll_x && drawn_scroll_y == scroll_y && !chapter_check_flag)
        return 0;
    blit_view();
    // Remembering the scroll just shown lets the next call skip an unchanged view; the request is
    // cleared only after the blit.
    drawn_scroll_x = scroll_x;
    drawn_scroll_y = scroll_y;
    view_redrawn = 1;
    redraw_request = 0;
    present_frame();
    return 0;
}

void wait_line() { wait_line_without_drawing(); }

// --- the close-up ---------------------------------------------------------------------------

constexpr u8 kPanel = 1;
// Hotspot indices; kLookPanel and kLeaveBack are handler_table slots that close_up_slots fills and
// close_up_init_data points the hotspots at.
constexpr u8 kBack = 2;
constexpr u16 kLookPanel = 301;
constexpr u16 kLeaveBack = 302;

// Relies on close_up_hooks having set room_wait_hook, so the wait after the phrase uses wait_line.
void look_panel() {
    say_phrase(1, 1, 0);
    room_wait_hook();
}
void leave_back() { room_id = kBackToDemoRoom; }

// The second index of hotspot_actions is the verb: the panel answers verb 1, the way back verb 4,
// and neither makes the player walk.
void close_up_init_data() {
    room_width = 1024;
    room_height = 600;
    hotspot_verb[kPanel] = 1;
    hotspot_label_mode[kPanel] = 1;
    hotspot_actions[kPanel][1] = {kLookPanel, APPROACH_STAY};
    hotspot_verb[kBack] = 4;
    hotspot_label_mode[kBack] = 4;
    hotspot_actions[kBack][4] = {kLeaveBack, APPROACH_STAY};
}

const HotspotName kCloseUpNames[] = {{kPanel, "SCHALTFELD"}, {kBack, "ZUR\xDC" "CK"}};
// The count 2 must match the length of kCloseUpNames.
const RoomTextSet kCloseUpTexts = {kCloseUpNames, 2, "", nullptr, 0, nullptr, 0};
void close_up_texts() { apply_room_text_set(kCloseUpTexts); }

void close_up_hooks() { room_wait_hook = wait_line; }
void close_up_slots() {
    handler_table[kLookPanel] = look_panel;
    handler_table[kLeaveBack] = leave_back;
}
void close_up_register() { room_register(close_up_hooks, close_up_slots); }

void close_up_after_load() {
    // The listener sits at x 512, the middle of the 1024-pixel-wide room set in
    // close_up_init_data.
    set_listener_position(512.0f, 0.0f);
    drawn_scroll_x = 32767;
}

// Entry 8111 goes straight back.
void entry_8111() { room_id = kBackToDemoRoom; }
// The only entry row; entry_count in demo_close_up_main must stay 1 to match.
const RoomEntry kCloseUpEntries[] = {{8111, entry_8111, true}};

// --- the story room -------------------------------------------------------------------------

constexpr u8 kStoryBank = 3;
// Each frame stays up for at least 250 ms, so a bank of 12 frames runs about 3 s, well inside
// kStoryBoundMs.
constexpr u16 kStoryFrameMs = 250;
constexpr u8 kSpeakerColour = 18;
// The sequence ends within this much of the ms clock, whatever happens.
constexpr u32 kStoryBoundMs = 10000;

void story_texts() { clear_room_texts(); }
void story_hooks() {
    // story_sequence calls room_render_hook directly, so this hook must be set before the sequence
    // runs.
    room_render_hook = render_still_view;
    room_wait_hook = wait_line;
}
void story_register() { room_register(story_hooks, nullptr); }

// Bank 3's frames in the player's place while a second speaker talks; Esc
// skips it; then the demo room.
void story_sequence() {
    cutscene_running = 1;
    // Clearing skip_flag first keeps an earlier Esc from ending the sequence at once.
    skip_flag = 0;
    set_status_text(empty_text);
    // Makes drawn_scroll_x differ from scroll_x, so the render just below blits the whole view
    // even without a redraw request.
    drawn_scroll_x = 32767;
    room_render_hook();
    say_phrase_other(1, 1, 0, kSpeakerColour, 1.0f, 0.5f);
    const u32 start = clock_ms();
    const u32 offset = sprite_pool_offsets[kStoryBank];
    // The frame count is the bank's first two bytes, low byte first: bytes 0x0C, 0x00 give 12. A
    // missing bank counts as 0 frames.
    const u16 frames = offset == kNoBank ? 0 : static_cast<u16>(sprite_pool[offset] | sprite_pool[offset + 1] << 8);
    u16 frame = 0;
    u32 frame_start = start;
    bool drawn = false;
    // Unsigned subtraction keeps the elapsed time right even when the millisecond clock wraps.
    while (!quit_requested.load() && room_id != kRoomQuit && !skip_flag &&
           static_cast<u32>(clock_ms() - start) < kStoryBoundMs) {
        // The first pass draws frame 0 at once. Later passes erase the shown frame, blit its
        // rectangle, then draw the next; with 3 frames, the pass after frame 2 erases it and
        // breaks, so no frame is left on screen.
        if (frames && (!drawn || static_cast<u32>(clock_ms() - frame_start) >= kStoryFrameMs)) {
            if (drawn) {
                erase_frame(sprite_pool, offset, frame);
                blit_frame_rect(sprite_pool, offset, frame);
                if (++frame >= frames) break;
            }
            draw_frame(sprite_pool, offset, frame);
            blit_frame_rect(sprite_pool, offset, frame);
            present_frame();
            frame_start = clock_ms();
            drawn = true;
        }
        // Without frames, the sequence lasts as long as the other speaker's line; with frames, the
        // end of the line does not end it.
        if (!frames && !other_speech_active) break;
        update_player_speech_no_mouth(0);
        pump_frame();
    }
    stop_talking(1);
    cutscene_running = 0;
    skip_flag = 0;
    // A quit already under way keeps room_id instead of being overwritten with the next room.
    if (room_id != kRoomQuit && !quit_requested.load()) room_id = kStoryNextId;
}

}  // namespace

void demo_close_up_main() {
    // The loader is static, so room.loader points to an object that outlives this call; its fields
    // are set again on every entry.
    static RoomLoader loader;
    loader.file_name = "DEMO.811";
    loader.shows_player = false;
    loader.init_data = close_up_init_data;
    loader.texts = close_up_texts;
    loader.bank_form = BANKS_FIXED_COUNT;
    loader.bank_count = 4;
    loader.copy_walk_tables = false;
    loader.register_room = close_up_register;
    RoomDesc room{kDemoCloseUpFirstId, kDemoCloseUpLastId};
    // The loop covers only the id the player entered with, 8110 or 8111.
    room.loop_first = room.loop_last = room_id;
    room.form = ROOM_FORM_CLOSE_UP;
    room.side = ROOM_SIDE_AC;
    room.loader = &loader;
    room.after_load = close_up_after_load;
    room.entries = kCloseUpEntries;
    room.entry_count = 1;
    // demo_close_up_music_in starts the music only on id 8110.
    room.fresh_setup = demo_close_up_music_in;
    room.exit_cleanup = demo_close_up_music_out;
    room.ambience = chapter_a_ambience_tick;
    // No layers: the view alone, through the shared render.
    room.shared_render = true;
    room_run_main(room);
}

void demo_story_room_main() {
    static RoomLoader loader;
    loader.file_name = "DEMO.812";
    loader.shows_player = false;
    loader.init_data = [] {
        room_width = 1024;
        room_height = 600;
    };
    loader.texts = story_texts;
    loader.has_zone_graph = false;
    loader.bank_form = BANKS_FIXED_COUNT;
    loader.bank_count = 1;
    // One sprite set holding bank 3, the bank story_sequence reads its frame count and frames
    // from.
    loader.sprite_sets = {1, {kStoryBank}};
    loader.register_room = story_register;
    RoomDesc room{kDemoStoryRoomId, kDemoStoryRoomId};
    room.form = ROOM_FORM_STORY;
    room.side = ROOM_SIDE_CG;
    room.loader = &loader;
    room.resume_exit_id = kStoryNextId;
    room.ambience = chapter_a_ambience_tick;
    room.sequence = story_sequence;
    room_run_main(room);
}
