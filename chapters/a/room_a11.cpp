/*
 * Runs one two-level scrolling room: a lower ground by the quicksand and an upper ledge above the
 * rock, each with its own copy of the zone tables. The loader's after_zone_copies step calls
 * room_a11_build_levels, which splits the loaded tables into the lower and upper copies.
 * install_level then copies one pair into the live tables, and room_a11_refresh_objects patches
 * them from the story flags. Handlers play sequences through play(), whose render callbacks all go
 * through render_scene. render_scene keeps a static record of what is on the picture and erases
 * only that before drawing again. That record must be cleared with room_a11_forget_drawn whenever
 * the picture is replaced behind its back, as after a video or before a load.
 */
#include "chapters/a/room_a11.h"

#include <cstring>

#include "chapters/a/ambience.h"
#include "chapters/a/common_block.h"
#include "chapters/a/cut_scenes.h"
#include "chapters/common/depth.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_data.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/sequence.h"
#include "chapters/common/waits.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"

// The per-level copies of the zone tables, built once per load by room_a11_build_levels. The
// refresh also writes into a11_lower_hotspots, so a patch survives a later switch back to the
// lower level.
u8 a11_lower_walkable[256];
u8 a11_upper_walkable[256];
u8 a11_lower_hotspots[256];
u8 a11_upper_hotspots[256];
// Set only while the glasses pick-up sequence runs, so render_scene does not draw the glasses on
// the ground while the sequence draws frames of the same bank. The before_load hook clears it.
u8 a11_glasses_hidden;
// The under-layer frame of the spraying sequence. spray_layer writes it step by step and
// room_a11_render_with_two_frames reads it.
u8 a11_spray_under_frame;

namespace {

// Chapter A's objects used here.
constexpr u8 kToyDog = 8;
constexpr u8 kGripSpray = 10;
constexpr u8 kGlasses = 12;
constexpr u8 kBranch = 13;
constexpr u8 kMonkey = 14;
// This is an index into object_story_state, not an object number, even though its value equals
// kToyDog. The dog handler reads values 0, 1 and 2 there to choose its video.
constexpr u8 kToyDogState = 8;  // object_story_state index

// Hotspots.
constexpr u8 kRock = 1;
constexpr u8 kQuicksand = 2;
constexpr u8 kJungle = 3;
constexpr u8 kJungleEnd = 4;
constexpr u8 kWayDown = 5;
constexpr u8 kGlassesSpot = 6;
constexpr u8 kLemurPlace = 7;
constexpr u8 kTree = 8;
constexpr u8 kLedge = 9;
constexpr u8 kSpareTexts = 10;
constexpr u8 kRockBothLevels = 11;  // the rock's second band: the tree below, the way down above

// Banks.
constexpr u8 kOccluderBankA = 4;
constexpr u8 kOccluderBankB = 15;
constexpr u8 kClimbBank = 8;
constexpr u8 kWayDownFirstBank = 10;
constexpr u8 kWayDownLaterBank = 12;
constexpr u8 kLemurRunsBank = 16;
constexpr u8 kGlassesBank = 18;
constexpr u8 kArrivalBank = 20;
constexpr u8 kLemurBank = 22;
constexpr u8 kStandingUpBank = 24;
constexpr u8 kSprayUnderBank = 26;
constexpr u8 kSprayOverBank = 28;
constexpr u8 kWayDownFirstTimeBank = 30;
constexpr u8 kLemurPictureA = 32;
constexpr u8 kLemurPictureB = 33;

// The x limits of the levels' snap.
constexpr i16 kUpperMinX = 796;
constexpr i16 kLowerMaxX = 933;
constexpr i16 kBottomRow = 999;

constexpr u8 kNoFacing = 255;

// An object counts as carried when its inventory slot is non-zero.
bool carried(u8 object) { return object_slot[object] != 0; }
// stopped() ends loops on a quit. video_left() also counts a pending load, because a video can end
// in a load from its own menu.
bool stopped() { return quit_requested.load() || room_id == kRoomQuit; }
bool video_left() { return room_id == kRoomQuit || load_pending != 0 || quit_requested.load(); }
u8 coin() { return static_cast<u8>(game_rand() & 1); }
void say(u16 phrase, u8 variant) { say_phrase(1, phrase, variant); }
void say_waited(u16 phrase, u8 variant) {
    say(phrase, variant);
    room_a11_wait();
}
// walk starts a scripted walk. place calls walk_to instead, and the handlers use it to set the
// player down where an animation or video left it.
void walk(i16 x, i16 y, u8 facing) { start_scripted_walk(x, y, facing, 0); }
void place(i16 x, i16 y, u8 facing) { walk_to(x, y, facing, 0, -1); }
void render_pass() { room_a11_render(); }
// Passes this room's renderer, so the gesture's frames are drawn with the room's layers and
// occluders.
void gesture(u8 kind) { play_player_gesture(kind, 1, render_pass); }

// Banks past the pool, or ones the loader left empty, give kNoBank. Every draw and erase below
// checks for that and skips such a bank.
u32 bank_at(u8 bank) { return bank < kSpritePoolBanks ? sprite_pool_offsets[bank] : kNoBank; }

// The background again in the work picture: what was drawn there is gone.
void copy_background_to_view() {
    const u64 pixels = static_cast<u64>(room_width) * room_height;
    if (background_pixels && room_view_picture && pixels * 2 <= kRoomViewBytes && pixels * 2 <= kBackgroundBytes)
        std::memcpy(room_view_picture, background_pixels, pixels * 2);
    room_a11_forget_drawn();
}
// 32767 is the largest i16. scroll_x differs from it, so the next render counts as scrolled and
// blits the whole view.
void full_redraw() { drawn_scroll_x = 32767; }

// --- what the render drew last ----------------------------------------------------------------

struct DrawnFrame {
    bool shown = false;
    u8 bank = 0;
    u16 frame = 0;
};
// render_scene's memory of the picture between calls. It must match the picture, which is why
// room_a11_forget_drawn clears it.
DrawnFrame drawn_frames[2];
bool player_on_picture = false;
bool glasses_on_picture = false;
u8 lemur_on_picture = 0;  // bank, 0: none
bool layers_on_picture = false;
i16 layers_scroll_x = 0, layers_scroll_y = 0;

// Player draws the player alone. Frame draws a bank frame in the player's place. TwoFrames draws a
// frame over the spray under-layer. PlayerAndFrame draws the player together with a frame.
enum class Shown : u8 { Player, Frame, TwoFrames, PlayerAndFrame };

bool glasses_shown() { return !carried(kGlasses) && !a11_glasses_hidden && bank_at(kGlassesBank) != kNoBank; }
// Layer value 1 selects picture bank 32, and any other non-zero value selects bank 33.
u8 lemur_bank() {
    if (a11_lemur_layer == 0) return 0;
    return a11_lemur_layer == 1 ? kLemurPictureA : kLemurPictureB;
}
// A frame beyond the bank's count, or in an empty bank, is neither drawn, erased nor blitted.
bool frame_drawable(u8 bank, u16 frame) { return bank_at(bank) != kNoBank && frame < room_bank_frames(bank); }

// The layers must be erased at the scroll they were drawn at, because their offsets depend on the
// scroll. Erasing at the new scroll would miss them.
void erase_layers(i16 sx, i16 sy) {
    for (u8 i = 0; i < 4; ++i) {
        A11Parallax p = room_a11_parallax(i, sx, sy);
        if (bank_at(p.bank) != kNoBank) erase_run_list_at(bank_at(p.bank), p.dx, p.dy);
    }
}
void draw_layers(i16 sx, i16 sy) {
    for (u8 i = 0; i < 4; ++i) {
        A11Parallax p = room_a11_parallax(i, sx, sy);
        if (bank_at(p.bank) != kNoBank) draw_run_list_at(bank_at(p.bank), p.dx, p.dy);
    }
}

// Erases all that the last render drew, then draws glasses, lemur, player or frames, occluders and
// parallax layers in that order, and blits either the whole view or just the touched rectangles.
// It returns 0 on both paths.
int render_scene(Shown shown, u8 bank_a, u16 frame_a, u8 bank_b, u16 frame_b) {
    const bool scrolled = scroll_x != drawn_scroll_x || scroll_y != drawn_scroll_y;
    const bool glasses = glasses_shown();
    // The lemur counts as absent when its bank is not loaded, so lemur_on_picture never names a
    // bank that cannot be erased.
    const u8 lemur = bank_at(lemur_bank()) != kNoBank ? lemur_bank() : 0;
    // 1. Nothing to do for the player's own frame when nothing moved.
    if (shown == Shown::Player && !player_redraw_flag && !blink_flag && !redraw_request && !chapter_check_flag &&
        !scrolled && glasses == glasses_on_picture && lemur == lemur_on_picture && !drawn_frames[0].shown &&
        !drawn_frames[1].shown)
        return 0;
    const bool player_shown = shown == Shown::Player || shown == Shown::PlayerAndFrame;

    // 2. The glasses, the player and the last frames erased; the next step loaded.
    if (glasses_on_picture) erase_frame(sprite_pool, bank_at(kGlassesBank), 0);
    // This also runs when the player was not on the picture but is about to be drawn, so the
    // player's next step is loaded before draw_player.
    if (player_shown || player_on_picture) erase_player_and_load_step();
    for (const DrawnFrame& d : drawn_frames)
        if (d.shown && frame_drawable(d.bank, d.frame)) erase_frame(sprite_pool, bank_at(d.bank), d.frame);

    // 3. The parallax layers where they were drawn, and a lemur picture.
    if (layers_on_picture) erase_layers(layers_scroll_x, layers_scroll_y);
    if (lemur_on_picture) erase_run_list(bank_at(lemur_on_picture));

    // 4. The glasses on the ground and the lemur's picture.
    if (glasses) draw_frame(sprite_pool, bank_at(kGlassesBank), 0);
    if (lemur) draw_run_list(bank_at(lemur));

    // 5. The player (or the frames in its place), then the occluders.
    if (player_shown) {
        if (speech_active || blink_flag)
            draw_player_talking(do_nothing);
        else
            draw_player(do_nothing);
    }
    // A default DrawnFrame has shown false. Unused slots therefore stay empty, and the record
    // stores nothing for them.
    DrawnFrame wanted[2];
    if (shown != Shown::Player) wanted[0] = {frame_drawable(bank_a, frame_a), bank_a, frame_a};
    if (shown == Shown::TwoFrames) wanted[1] = {frame_drawable(bank_b, frame_b), bank_b, frame_b};
    // Two frames: the lower layer first.
    if (shown == Shown::TwoFrames && wanted[1].shown) draw_frame(sprite_pool, bank_at(bank_b), frame_b);
    if (wanted[0].shown) draw_frame(sprite_pool, bank_at(bank_a), frame_a);
    // The occluders are drawn after the player and the frames, so parts of the scenery cover them.
    if (bank_at(kOccluderBankA) != kNoBank) draw_occluders_over_player(bank_at(kOccluderBankA));
    if (bank_at(kOccluderBankB) != kNoBank) draw_occluders_over_player(bank_at(kOccluderBankB));

    // 6. The parallax layers at this scroll.
    draw_layers(scroll_x, scroll_y);
    // The scroll is stored because the next call erases the layers at this scroll, not at its own.
    layers_on_picture = true;
    layers_scroll_x = scroll_x;
    layers_scroll_y = scroll_y;

    // 7. The rectangles, or the whole view after a scroll or a new lemur picture.
    if (scrolled || lemur != lemur_on_picture) {
        blit_view();
        drawn_scroll_x = scroll_x;
        drawn_scroll_y = scroll_y;
        view_redrawn = 1;
    } else {
        view_redrawn = 0;
        if (glasses || glasses_on_picture) blit_frame_rect(sprite_pool, bank_at(kGlassesBank), 0);
        for (const DrawnFrame& d : drawn_frames)
            if (d.shown && frame_drawable(d.bank, d.frame)) blit_frame_rect(sprite_pool, bank_at(d.bank), d.frame);
        for (const DrawnFrame& d : wanted)
            if (d.shown) blit_frame_rect(sprite_pool, bank_at(d.bank), d.frame);
        if (player_shown || player_on_picture) blit_player_rect();
    }
    // Without the player on screen, its step is not advanced. The pending redraw request is
    // dropped instead, so it cannot block the shortcut later.
    if (player_shown)
        advance_player_step();
    else
        redraw_request = 0;
    player_on_picture = player_shown;
    glasses_on_picture = glasses;
    lemur_on_picture = lemur;
    drawn_frames[0] = wanted[0];
    drawn_frames[1] = wanted[1];
    present_frame();
    return 0;
}

}  // namespace

// === drawing =====================================================================================

A11Parallax room_a11_parallax(u8 layer, i16 sx, i16 sy) {
    // Dividing the scroll by 8, 4, 3 or 2 moves the layers slower than the view, and integer
    // division truncates. At sx = 400: layer 0 is at 5, layer 1 at 30 (its dy is 200 - sy/2),
    // layer 2 at -133, and layer 3 at 10.
    switch (layer) {
        case 0: return {5, static_cast<i16>(55 - sx / 8), 0};
        case 1: return {6, static_cast<i16>(130 - sx / 4), static_cast<i16>(200 - sy / 2)};
        case 2: return {14, static_cast<i16>(-(sx / 3)), 0};
        default: return {7, static_cast<i16>(210 - sx / 2), 0};
    }
}

// Call this whenever the picture is replaced without erasing; otherwise the next render erases
// things that are no longer there.
void room_a11_forget_drawn() {
    drawn_frames[0] = drawn_frames[1] = DrawnFrame{};
    player_on_picture = false;
    glasses_on_picture = false;
    lemur_on_picture = 0;
    layers_on_picture = false;
}

int room_a11_render() { return render_scene(Shown::Player, 0, 0, 0, 0); }
int room_a11_render_with_frame(u8 bank, u16 frame) { return render_scene(Shown::Frame, bank, frame, 0, 0); }
// The second frame is always the spray under-layer at its current frame, and it is drawn below the
// given frame.
int room_a11_render_with_two_frames(u8 bank, u16 frame) {
    return render_scene(Shown::TwoFrames, bank, frame, kSprayUnderBank, a11_spray_under_frame);
}
int room_a11_render_with_extra_frame(u8 bank, u16 frame) {
    return render_scene(Shown::PlayerAndFrame, bank, frame, 0, 0);
}

// === the levels ==================================================================================

void room_a11_build_levels() {
    std::memcpy(a11_lower_hotspots, zone_hotspot_table, sizeof a11_lower_hotspots);
    std::memcpy(a11_upper_hotspots, zone_hotspot_table, sizeof a11_upper_hotspots);
    for (int v = 0; v < 256; ++v) {
        switch (zone_hotspot_table[v]) {
            case kRock: a11_upper_hotspots[v] = kWayDown; break;  // seen from above, the rock leads down
            case kWayDown: a11_lower_hotspots[v] = 0; break;
            case kTree:
            case kLedge: a11_upper_hotspots[v] = 0; break;
            case kRockBothLevels:
                a11_lower_hotspots[v] = kTree;
                a11_upper_hotspots[v] = kWayDown;
                break;
            default: break;
        }
    }
    std::memcpy(a11_lower_walkable, zone_walkable_table, sizeof a11_lower_walkable);
    std::memcpy(a11_upper_walkable, zone_walkable_table, sizeof a11_upper_walkable);
    for (int v = 0; v < 256; ++v) {
        const u8 area = zone_walkable_table[v];
        if (area >= 4) a11_lower_walkable[v] = 0;
        if (area >= 1 && area <= 3) a11_upper_walkable[v] = 0;
    }
}

namespace {
// The level's tables in force; the walker's copy-back restores its walkability.
void install_level(const u8* walkable, const u8* hotspots, u8 upper, i16 scroll_row) {
    std::memcpy(zone_walkable_table, walkable, sizeof zone_walkable_table);
    std::memcpy(zone_walkable_table_initial, walkable, sizeof zone_walkable_table_initial);
    std::memcpy(zone_hotspot_table, hotspots, sizeof zone_hotspot_table);
    a11_upper_level = upper;
    scroll_min_y = scroll_max_y = scroll_row;
    trace_line("level %s", upper ? "upper" : "lower");
}
}  // namespace

void room_a11_lower_level() { install_level(a11_lower_walkable, a11_lower_hotspots, 0, 400); }
void room_a11_upper_level() { install_level(a11_upper_walkable, a11_upper_hotspots, 1, 0); }

// === walking, speech and the waits ===============================================================

// The shared walker plans over the whole room's walkability and then puts
// back zone_walkable_table_initial, which holds the current level's.
void room_a11_walk(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop) {
    walk_via_zone_graph(x0, y0, x1, y1, final_facing, no_stop);
}

// Both calls pass kBottomRow and true. Only the x range changes with the level.
void room_a11_walk_snap(i16* x, i16* y) {
    if (a11_upper_level)
        snap_onto_walkable(x, y, kUpperMinX, static_cast<i16>(room_width - 1), kBottomRow, true);
    else
        snap_onto_walkable(x, y, 0, kLowerMaxX, kBottomRow, true);
}

// Inside the sequences the player is drawn from a bank: the line goes on
// without a mouth.
void room_a11_speech_step() { update_player_speech_no_mouth(0); }

void room_a11_wait() { wait_while_speaking(); }
void room_a11_wait_walk() { wait_walk(); }
void room_a11_wait_action() { wait_player_action(); }
void room_a11_wait_ms(u32 ms) { wait_ms(ms); }

// === registration and refresh ====================================================================

namespace {

// Sequences copy sequence_tick when they are built. This is why room_a11_sequence rebuilds them
// after register_hooks has set it.
TickFlag* sequence_tick = nullptr;
TickFlag* pan_tick = nullptr;

void register_hooks() {
    room_wait_hook = room_a11_wait;
    room_render_hook = room_a11_render;
    room_depth_hook = depth_scale_linear;
    room_shear_hook = return_zero_float;
    room_walk_hook = room_a11_walk;
    room_walk_snap_hook = room_a11_walk_snap;
    room_sound_detail_hook = do_nothing;
    sequence_tick = room_tick_flag(60);
    pan_tick = room_tick_flag(10);
}

// Slots 314, 315, 321 and 324-326 are left unset here.
void register_slots() {
    handler_table[301] = room_a11_use_rock;
    handler_table[302] = room_a11_way_down;
    handler_table[303] = say_room_phrase_4_random;
    handler_table[304] = room_a11_look_rock;
    handler_table[305] = room_a11_look_quicksand;
    handler_table[306] = say_room_phrase_5;
    handler_table[307] = room_a11_leave_by_jungle;
    handler_table[308] = room_a11_look_jungle_end;
    handler_table[309] = room_a11_leave_by_jungle_end;
    handler_table[310] = room_a11_look_way_down;
    handler_table[311] = room_a11_look_glasses;
    handler_table[312] = room_a11_take_glasses;
    handler_table[313] = room_a11_look_lemur_place;
    handler_table[316] = room_a11_look_tree;
    handler_table[317] = say_room_phrase_14;
    handler_table[318] = room_a11_look_ledge;
    handler_table[319] = room_a11_use_ledge;
    handler_table[320] = room_a11_climb_up;
    handler_table[322] = room_a11_spray_rock;
    handler_table[323] = room_a11_use_lemur_place;
    handler_table[327] = room_a11_object_on_sand;
    handler_table[328] = room_a11_glasses_on_sand;
    handler_table[329] = room_a11_dog_on_lemur_place;
}

}  // namespace

void room_a11_register() { room_register(register_hooks, register_slots); }

// With 255, the current level's tables are reinstalled first, undoing earlier patches, and then
// every patch is applied. The hotspot patches find their zones in zone_hotspot_table_saved and
// write both the live table and the lower copy.
void room_a11_refresh_objects(u8 which) {
    if (which == 255) {
        if (a11_upper_level)
            room_a11_upper_level();
        else
            room_a11_lower_level();
    }
    if ((which == 2 || which == 255) && a11_rock_stage == 2) {
        // At rock stage 2, the rock's verb 4 row leads to slot 320, so the rock now offers the
        // direct climb.
        hotspot_verb[kRock] = 4;
        hotspot_label_mode[kRock] = 4;
    }
    // Once the monkey is carried, the lemur's place disappears from the lower level.
    if ((which == 3 || which == 255) && carried(kMonkey)) {
        for (int v = 0; v < 256; ++v)
            if (zone_hotspot_table_saved[v] == kLemurPlace) zone_hotspot_table[v] = a11_lower_hotspots[v] = 0;
    }
    if ((which == 4 || which == 255) && a11_descent_stage == 2) hotspot_quick_exit[kWayDown] = 1;
    if (which == 5 || which == 255) {
        // Carried glasses turn their spot into quicksand. Seen glasses only swap in the spare
        // sentences, so the spot is named differently after the first look.
        if (carried(kGlasses)) {
            for (int v = 0; v < 256; ++v)
                if (zone_hotspot_table_saved[v] == kGlassesSpot)
                    zone_hotspot_table[v] = a11_lower_hotspots[v] = kQuicksand;
        } else if (a11_glasses_seen == 1) {
            std::memcpy(hotspot_verb_texts[kGlassesSpot][1], hotspot_verb_texts[kSpareTexts][1], kTextSlot);
            std::memcpy(hotspot_verb_texts[kGlassesSpot][2], hotspot_verb_texts[kSpareTexts][2], kTextSlot);
        }
    }
}

// === entries and main ============================================================================

void room_a11_entry_1110() {
    // Each entry returns early on a quit or a pending chapter check, before it touches any level
    // or position.
    if (room_id == kRoomQuit || chapter_check_flag) return;
    room_a11_lower_level();
    // 317, 867 is the rock's first point in the hotspot records.
    place(317, 867, 0);
}

void room_a11_entry_1111() {
    if (room_id == kRoomQuit || chapter_check_flag) return;
    room_a11_lower_level();
    // Placed off the picture's edge without a frame of its own.
    room_render_hook = do_nothing_render;
    place(30, 925, 1);
    room_render_hook = room_a11_render;
    // No render showed the placed step, so it is still the one to walk
    // from: as a drawn placement leaves it, not the table's stale entry 0.
    Total_camino = 2;
    walk(210, 925, 1);
    // The arrival scene plays on every entry by the jungle until the monkey is carried.
    if (!carried(kMonkey)) room_a11_arrival_scene();
}

void room_a11_entry_1112() {
    if (room_id == kRoomQuit || chapter_check_flag) return;
    room_a11_upper_level();
    // 1635, 437 is the jungle end's first point in the hotspot records. The player then walks into
    // view along the upper level.
    place(1635, 437, 5);
    walk(1480, 438, 5);
}

// The test video: its player lets nothing skip it; then the room loop ends.
void room_a11_entry_1113() {
    if (room_id == kRoomQuit || chapter_check_flag) return;
    play_video_test();
    room_id = kRoomQuit;
}

void room_a11_fresh_setup() {
    // A stream that is already playing is left alone, so re-entering the room does not restart it.
    if (sound_stream_status(0) != SOUND_STATUS_PLAYING) {
        play_sound_stream(0, 30, 0, 0.0f);
        fade_sound_stream(0, 0.0f, 0.5f, 500, 0);
    }
}

namespace {
// room_run_main picks the entry whose id equals room_id, in the range 1110-1113 given in
// room_a11_desc.
const RoomEntry kEntries[] = {
    {1110, room_a11_entry_1110, false},
    {1111, room_a11_entry_1111, false},
    {1112, room_a11_entry_1112, false},
    {1113, room_a11_entry_1113, false},
};
}  // namespace

const RoomDesc& room_a11_desc() {
    // The descriptor is static and refilled on every call. Its before_load hook clears the hidden
    // glasses and the drawn record, because a load replaces the picture.
    static RoomDesc desc{1110, 1113};
    desc.form = ROOM_FORM_WALKING;
    desc.side = ROOM_SIDE_AC;
    desc.loader = &room_a11_load();
    desc.before_load = [] {
        a11_glasses_hidden = 0;
        room_a11_forget_drawn();
    };
    desc.entries = kEntries;
    desc.entry_count = sizeof kEntries / sizeof kEntries[0];
    desc.fresh_setup = room_a11_fresh_setup;
    desc.per_frame = run_chapter_a_ambience;
    desc.ambience = run_chapter_a_ambience;
    return desc;
}

void room_a11_main() { room_run_main(room_a11_desc()); }

// === the loader ==================================================================================

namespace {
// Every bank the room draws.
const u8 kNeededBanks[] = {4, 5, 6, 7, 8, 10, 12, 14, 15, 16, 18, 20, 22, 24, 26, 28, 30, 32, 33};
const RoomNeededBanks kNeeded[] = {{0, kNeededBanks, sizeof kNeededBanks}};
}  // namespace

const RoomLoader& room_a11_load() {
    static RoomLoader loader;
    loader.file_name = "RESOURCE.A11";
    loader.shows_player = true;
    loader.outfit = 0;
    loader.variant = 1;
    loader.sprite_mode = 1;
    loader.occluder_bank = -1;
    loader.init_data = room_a11_init_data;
    loader.texts = room_a11_texts;
    loader.bank_form = BANKS_UNTIL_EMPTY;
    // The counts 11 and 6 equal the lengths of their lists.
    loader.sprite_sets = {11, {8, 10, 12, 16, 18, 20, 22, 24, 26, 28, 30}};
    loader.run_lists = {6, {5, 6, 7, 14, 32, 33}};
    // The level split runs after the zone tables are copied, because room_a11_build_levels reads
    // the loaded tables.
    loader.after_zone_copies = room_a11_build_levels;
    loader.register_room = room_a11_register;
    loader.refresh_objects = room_a11_refresh_objects;
    loader.needed_banks = kNeeded;
    loader.needed_bank_count = 1;
    return loader;
}

// === handlers and sequences ======================================================================

namespace {

// A footstep of the player: one of room samples 0-3 where the player stands.
void footstep() {
    // The sample is 0-3 at random. It is placed at the player's x, and its second coordinate is
    // the distance between scroll_y and scroll_max_y.
    start_room_sample(static_cast<i8>(game_rand() % 4), player_step.x, static_cast<f32>(scroll_max_y - scroll_y));
}
void tick_player() { run_player_tick(0); }
void tick_player_and_speech() {
    run_player_tick(0);
    update_player_speech(0);
}

// step_event calls footstep at the given step. effect_event plays effect id at a point and volume.
SequenceEvent step_event(u16 step) { return {step, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep}; }
SequenceEvent effect_event(u16 step, i32 id, f32 x, f32 y, f32 z, f32 volume) {
    return {step, SEQ_EFFECT, id, 1, 1, 0, x, y, z, volume, nullptr};
}

// The line the lemur's run brings, on leaving step 32.
void lemur_runs_line() {
    // Before a visit by the jungle the line is variant 0. After one, it is variant 4 before any
    // fall and variant 6 after.
    if (!a11_left_by_jungle)
        say(0, 0);
    else if (a11_fall_count == 0)
        say(0, 4);
    else
        say(0, 6);
}

// The way-down pans: 20 ticks of 10 ms from (250, upper) down to (100, 400).
u8 pan_ticks = 0;
// Only scroll_x is reset, and scroll_y goes on from where it is. Storing 1 makes the first
// pan_pass take a tick at once.
void pan_start() {
    pan_ticks = 0;
    scroll_x = 250;
    if (pan_tick) pan_tick->store(1);
}
// One pass: true when a tick moved the view.
bool pan_pass() {
    if (pan_ticks >= 20 || !pan_tick || !take_tick(*pan_tick)) return false;
    ++pan_ticks;
    // Tick n gives x = 250 - trunc(7.5n): n = 1 gives 243 and n = 20 gives 100. Each tick also
    // adds 20 rows, so 20 ticks move the view 400 rows.
    scroll_x = static_cast<i16>(250 - static_cast<i32>(7.5f * static_cast<f32>(pan_ticks)));
    scroll_y = static_cast<i16>(scroll_y + 20);
    return true;
}
void later_way_down_upkeep() {
    pan_pass();
    update_player_speech_no_mouth(0);
}
void npc_speech() { update_player_speech_no_mouth(0); }

// Step-to-frame maps. way_down_first holds frame 0 for step 0, plays n-1 for steps 1-62, and holds
// 61 for steps 63-64. way_down_first_time shows frame n+9. way_down_later holds frame 0 for steps
// 0-11 and then counts 1-15. spray_under is 1-51 for steps 41-91 and 0 elsewhere.
struct Tables {
    u16 pick_up[134];
    u16 way_down_first[65];
    u16 way_down_first_time[43];
    u16 way_down_later[27];
    u8 spray_under[102];
    Tables() {
        for (u16 n = 0; n < 134; ++n) pick_up[n] = n;
        for (u16 n = 0; n < 65; ++n) way_down_first[n] = n == 0 ? 0 : n <= 62 ? n - 1 : 61;
        for (u16 n = 0; n < 43; ++n) way_down_first_time[n] = static_cast<u16>(n + 9);
        for (u16 n = 0; n < 27; ++n) way_down_later[n] = n <= 11 ? 0 : static_cast<u16>(n - 11);
        for (u16 n = 0; n < 102; ++n) spray_under[n] = static_cast<u8>(n >= 41 && n <= 91 ? n - 40 : 0);
    }
};
const Tables& tables() {
    // The tables are built once, on first use, and shared by every rebuild of the sequences.
    static const Tables t;
    return t;
}

const SequenceEvent kPickUpEvents[] = {step_event(38), step_event(41), step_event(50),
                                       step_event(53), step_event(120), step_event(132)};
const SequenceEvent kRockEvents[] = {effect_event(10, 96, 317, 0, 400, 1.0f), step_event(46), step_event(48),
                                     step_event(63), step_event(71)};
const SequenceEvent kRockSprayedEvents[] = {effect_event(10, 97, 317, 0, 400, 1.0f)};
const SequenceEvent kLemurEvents[] = {step_event(7), step_event(15)};
const SequenceEvent kStandingUpEvents[] = {step_event(14)};
const SequenceEvent kArrivalEvents[] = {
    {7, SEQ_ROOM_SAMPLE, 0, 4, 1, 0, 670, 0, 0, 1.0f, nullptr},
    {17, SEQ_ROOM_SAMPLE, 0, 4, 1, 0, 670, 0, 0, 1.0f, nullptr},
    effect_event(40, 94, 670, 0, 800, 1.0f),
    effect_event(71, 95, 670, 0, 600, 1.0f),
};
// Cues on leaving a step fire on the tick that raises the counter past it.
const SequenceEvent kLemurRunsEvents[] = {
    effect_event(0, 90, 350, 0, 800, 1.0f),   effect_event(7, 23, 460, 912, 0, 0.3f),
    effect_event(33, 22, 460, 912, 0, 0.3f),  {33, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, lemur_runs_line},
    effect_event(54, 23, 460, 912, 0, 0.3f),  effect_event(59, 24, 460, 912, 0, 0.3f),
    effect_event(75, 23, 460, 912, 0, 0.2f),  effect_event(83, 22, 460, 912, 0, 0.1f),
};
const SequenceEvent kWayDownFirstEvents[] = {
    step_event(5),  step_event(11), step_event(16), step_event(18), step_event(33),
    step_event(41), step_event(46), {50, SEQ_LINE, 8, 1, 1, 3, 0, 0, 0, 1.0f, nullptr},
};
const SequenceEvent kWayDownFirstTimeEvents[] = {step_event(16), step_event(29), step_event(31), step_event(40)};
const SequenceEvent kWayDownLaterEvents[] = {step_event(3)};
const SequenceEvent kSprayingEvents[] = {
    effect_event(16, 91, 280, 0, 800, 1.0f), effect_event(28, 100, 280, 0, 800, 0.5f),
    effect_event(38, 92, 280, 0, 800, 0.8f), step_event(51),
    effect_event(80, 101, 280, 0, 800, 0.5f),
};

// Gives an event array's length as the u8 that Sequence::event_count takes.
template <size_t N>
constexpr u8 count_of(const SequenceEvent (&)[N]) {
    return static_cast<u8>(N);
}

Sequence sequences[A11_SEQUENCE_COUNT];
// Static, because the spraying sequence keeps a pointer to it.
SequenceLayer spray_layer;

void build_sequences() {
    const Tables& t = tables();
    // make fills the fields every sequence shares. The frame tables, layer updates and first steps
    // are set afterwards for the sequences that need them.
    auto make = [](u8 bank, u16 steps, const SequenceEvent* events, u8 count, int (*render)(u8, u16)) {
        Sequence s;
        s.bank = bank;
        s.steps = steps;
        s.events = events;
        s.event_count = count;
        s.tick = sequence_tick;
        s.render = render;
        return s;
    };
    Sequence* s = sequences;
    s[A11_GLASSES_PICK_UP] = make(kGlassesBank, 133, kPickUpEvents, count_of(kPickUpEvents), room_a11_render_with_frame);
    s[A11_GLASSES_PICK_UP].frames = t.pick_up;
    s[A11_GLASSES_PICK_UP].frame_count = 134;
    s[A11_ROCK_ATTEMPT] = make(kClimbBank, 71, kRockEvents, count_of(kRockEvents), room_a11_render_with_frame);
    s[A11_ROCK_ATTEMPT].layer_update = tick_player;
    s[A11_ROCK_ATTEMPT_SPRAYED] =
        make(kClimbBank, 37, kRockSprayedEvents, count_of(kRockSprayedEvents), room_a11_render_with_frame);
    s[A11_ROCK_ATTEMPT_SPRAYED].layer_update = tick_player;
    s[A11_LEMUR] = make(kLemurBank, 40, kLemurEvents, count_of(kLemurEvents), room_a11_render_with_frame);
    s[A11_STANDING_UP] =
        make(kStandingUpBank, 19, kStandingUpEvents, count_of(kStandingUpEvents), room_a11_render_with_frame);
    s[A11_ARRIVAL] = make(kArrivalBank, 94, kArrivalEvents, count_of(kArrivalEvents), room_a11_render_with_frame);
    s[A11_LEMUR_RUNS_PAST] =
        make(kLemurRunsBank, 91, kLemurRunsEvents, count_of(kLemurRunsEvents), room_a11_render_with_extra_frame);
    s[A11_LEMUR_RUNS_PAST].layer_update = tick_player_and_speech;
    s[A11_WAY_DOWN_FIRST_PART] = make(kWayDownFirstBank, 64, kWayDownFirstEvents, count_of(kWayDownFirstEvents),
                                      room_a11_render_with_frame);
    s[A11_WAY_DOWN_FIRST_PART].frames = t.way_down_first;
    s[A11_WAY_DOWN_FIRST_PART].frame_count = 65;
    s[A11_WAY_DOWN_FIRST_PART].layer_update = npc_speech;
    s[A11_WAY_DOWN_FIRST_TIME] = make(kWayDownFirstTimeBank, 42, kWayDownFirstTimeEvents,
                                      count_of(kWayDownFirstTimeEvents), room_a11_render_with_frame);
    s[A11_WAY_DOWN_FIRST_TIME].frames = t.way_down_first_time;
    s[A11_WAY_DOWN_FIRST_TIME].frame_count = 43;
    s[A11_WAY_DOWN_FIRST_TIME].first_step = 1;
    s[A11_WAY_DOWN_LATER] = make(kWayDownLaterBank, 26, kWayDownLaterEvents, count_of(kWayDownLaterEvents),
                                 room_a11_render_with_frame);
    s[A11_WAY_DOWN_LATER].frames = t.way_down_later;
    s[A11_WAY_DOWN_LATER].frame_count = 27;
    s[A11_WAY_DOWN_LATER].first_step = 1;
    s[A11_WAY_DOWN_LATER].layer_update = later_way_down_upkeep;
    s[A11_SPRAYING] =
        make(kSprayOverBank, 101, kSprayingEvents, count_of(kSprayingEvents), room_a11_render_with_two_frames);
    // During spraying, this layer writes a11_spray_under_frame from the spray_under table each
    // step, and room_a11_render_with_two_frames draws that frame.
    spray_layer = {&a11_spray_under_frame, nullptr, t.spray_under, 102};
    s[A11_SPRAYING].layers = &spray_layer;
    s[A11_SPRAYING].layer_count = 1;
}

// The full redraw afterwards makes the next render blit the whole view, so no sequence frame is
// left on screen around the player.
WaitEnd play(A11Sequence which) {
    WaitEnd end = run_sequence(room_a11_sequence(which));
    // The player stands in its place again.
    full_redraw();
    return end;
}

}  // namespace

const Sequence& room_a11_sequence(A11Sequence which) {
    // Every call rebuilds all the sequences, so they use the current sequence_tick. An
    // out-of-range index falls back to sequence 0.
    build_sequences();
    return sequences[which < A11_SEQUENCE_COUNT ? which : 0];
}

void room_a11_way_down_lead_in() {
    pan_start();
    bool line_started = false;
    while (!stopped()) {
        if (line_started && !speech_active) break;
        room_ambience_tick();
        pan_pass();
        if (pan_ticks >= 20 && !line_started) {
            say(8, 4);
            line_started = true;
        }
        room_a11_speech_step();
        room_a11_render_with_frame(kWayDownFirstTimeBank, 0);
        pump_frame();
    }
}

// 301: the rock.
void room_a11_use_rock() {
    // There are three paths. Before the spray, an attempt raises the stage to 1. Sprayed without
    // the monkey, the player falls. Sprayed with the monkey, the player climbs to the upper level
    // at stage 2.
    if (!a11_spray_used) {
        if (a11_rock_stage == 0) {
            say_waited(1, 0);
            walk_to_hotspot(kRock);
            say(1, 1);
        } else {
            walk_to_hotspot(kRock);
            say(1, 2);
        }
        room_a11_wait();
        if (play(A11_ROCK_ATTEMPT) == WAIT_LEFT) return;
        place(317, 867, 3);
        say(1, static_cast<u8>(3 + coin()));
        a11_rock_stage = 1;
        return;
    }
    walk_to_hotspot(kRock);
    if (!carried(kMonkey)) {
        if (a11_fall_count <= 2) say(1, a11_fall_count == 0 ? 5 : a11_fall_count == 1 ? 11 : 12);
        room_a11_wait();
        if (play(A11_ROCK_ATTEMPT_SPRAYED) == WAIT_LEFT) return;
        play_video_a02();
        if (video_left()) return;
        // The video drew over the view picture, so the background is copied back and the drawn
        // record is dropped before anything is placed.
        copy_background_to_view();
        full_redraw();
        place(396, 892, 5);
        if (a11_fall_count == 0) {
            say(1, 8);
            a11_fall_count = 1;
        } else {
            say(1, 10);
            a11_fall_count = 2;
        }
        return;
    }
    if (a11_rock_stage < 2) say_waited(1, 13);
    if (play(A11_ROCK_ATTEMPT_SPRAYED) == WAIT_LEFT) return;
    play_video_a01();
    if (video_left()) return;
    copy_background_to_view();
    room_a11_upper_level();
    scroll_x = 256;
    scroll_y = 0;
    full_redraw();
    if (play(A11_STANDING_UP) == WAIT_LEFT) return;
    place(805, 451, 3);
    say(1, 15);
    a11_rock_stage = 2;
    // Patch 2 now sees stage 2 and switches the rock to its climb verb.
    room_a11_refresh_objects(2);
}

// 302: the way down.
void room_a11_way_down() {
    // With the quick exit set after the second descent, the walk down is skipped and the player
    // goes straight to the lower level.
    if (quick_exit_running) {
        room_a11_lower_level();
        scroll_x = 100;
        scroll_y = 400;
        full_redraw();
        place(348, 903, 5);
        return;
    }
    // The stage is read before the sequences, because the end of the handler decides on the stage
    // it started with.
    const u8 stage = a11_descent_stage;
    gesture(4);
    if (stage == 0) {
        gesture(4);
        say_waited(8, 0);
    } else if (stage == 1) {
        say_waited(8, 1);
    } else if (stage == 2) {
        say_waited(8, 2);
    }
    if (stopped() || play(A11_WAY_DOWN_FIRST_PART) == WAIT_LEFT) return;
    if (stage == 0) {
        play_effect(98, 550, -400, 600, 1.0f, 1);
        room_a11_way_down_lead_in();
        if (stopped() || play(A11_WAY_DOWN_FIRST_TIME) == WAIT_LEFT) return;
    } else {
        play_effect(99, 550, -400, 600, 1.0f, 1);
        pan_start();
        if (play(A11_WAY_DOWN_LATER) == WAIT_LEFT) return;
    }
    room_a11_lower_level();
    full_redraw();
    place(348, 903, 5);
    // The stages go 0 to 1 to 2. Reaching 2 also sets the quick exit through patch 4.
    if (stage == 0) {
        a11_descent_stage = 1;
    } else if (stage == 1) {
        say(8, 5);
        a11_descent_stage = 2;
        room_a11_refresh_objects(4);
    }
}

// 304
void room_a11_look_rock() {
    if (!a11_spray_used)
        say(2, a11_rock_stage == 0 ? 0 : 1);
    else
        say(2, a11_fall_count == 0 && a11_rock_stage < 2 ? 2 : 3);
}

namespace {
// The first look at the glasses: the player goes near and sees them.
void glasses_first_seen() {
    // The refresh afterwards swaps in the glasses' own sentences.
    walk_to_hotspot(kGlassesSpot);
    say(9, 1);
    a11_glasses_seen = 1;
    room_a11_refresh_objects(5);
}
}  // namespace

// 305
void room_a11_look_quicksand() {
    if (carried(kGlasses)) {
        say(3, static_cast<u8>(2 + coin()));
    } else if (a11_glasses_seen) {
        say(3, 1);
    } else {
        say_waited(3, 0);
        glasses_first_seen();
    }
}

// 307 and 309
void room_a11_leave_by_jungle() {
    // The flag changes the lemur's lines, the lemur-place lines and the arrival scene on the next
    // visit.
    a11_left_by_jungle = 1;
    room_id = 1052;
}
void room_a11_look_jungle_end() { say(6, a09_visited ? 1 : 0); }
void room_a11_leave_by_jungle_end() {
    a11_left_by_jungle = 1;
    room_id = 1091;
}

// 310, 311
void room_a11_look_way_down() { say(7, a11_descent_stage == 0 ? 0 : 1); }
void room_a11_look_glasses() {
    if (a11_glasses_seen) {
        say(9, static_cast<u8>(2 + coin()));
        return;
    }
    say_waited(9, 0);
    glasses_first_seen();
}

// 312: the glasses are fetched with a branch.
void room_a11_take_glasses() {
    if (!a11_glasses_seen) say_waited(9, 1);
    say_waited(10, 0);
    // The camera holds still while the player fetches the branch.
    const i16 min_x = scroll_min_x, max_x = scroll_max_x;
    scroll_min_x = scroll_max_x = scroll_x;
    walk(160, 928, 5);
    wait_for_effect(play_effect(93, 160, 0, 200, 1.0f, 1));
    run_inventory_reaction(kBranch, 1, 10, 1, 0, 3, 0, 0, 0, 1, 0, 1, 0);
    walk_to_hotspot(kGlassesSpot);
    scroll_min_x = min_x;
    scroll_max_x = max_x;
    if (stopped()) return;
    // The pick-up frames come from the same bank as the glasses on the ground. Hiding them keeps
    // render_scene from drawing frame 0 as well, and the flag is cleared before the result is
    // checked.
    a11_glasses_hidden = 1;
    WaitEnd end = play(A11_GLASSES_PICK_UP);
    a11_glasses_hidden = 0;
    if (end == WAIT_LEFT) return;
    run_inventory_reaction(kGlasses, 1, 10, 2, 0, 3, 0, 0, 0, 1, 0, 1, 0);
    room_a11_refresh_objects(5);
}

// 313, 316, 318
void room_a11_look_lemur_place() { say(11, a11_left_by_jungle ? 1 : 0); }
void room_a11_look_tree() { say(13, a11_rock_stage < 2 ? 0 : 1); }
void room_a11_look_ledge() { say(15, a11_rock_stage < 2 ? 0 : 1); }

// 319
void room_a11_use_ledge() {
    if (a11_rock_stage == 2) {
        say(16, 2);
    } else if (a11_ledge_tried) {
        say(16, 1);
    } else {
        walk(933, 935, 0);
        gesture(3);
        turn_in_place(3);
        gesture(4);
        say(16, 0);
        a11_ledge_tried = 1;
    }
}

// 320: up the climbed rock, at once.
void room_a11_climb_up() {
    // Moves to the upper level directly, with no sequence or video.
    room_a11_upper_level();
    scroll_x = 292;
    scroll_y = 0;
    full_redraw();
    place(805, 451, 3);
}

// 322: the grip spray on the rock.
void room_a11_spray_rock() {
    // Spraying needs at least one try at the rock first (stage 1) and works only once.
    if (a11_rock_stage == 0) {
        say(17, 0);
    } else if (a11_spray_used) {
        say(17, 3);
    } else {
        say_waited(17, 1);
        walk_to_hotspot(kRock);
        if (play(A11_SPRAYING) == WAIT_LEFT) return;
        say(17, 2);
        a11_spray_used = 1;
    }
}

// 323
void room_a11_use_lemur_place() {
    walk(348, 895, kNoFacing);
    gesture(4);
    say(12, 0);
    if (a11_left_by_jungle) {
        room_a11_wait();
        room_a11_wait_ms(1000);
        say(12, 1);
    }
}

// 327, 328: the stock reply of slot 5 now and then.
void room_a11_object_on_sand() {
    // Half of the items given here get slot 5's stock reply. The glasses on the sand get it 30% of
    // the time.
    if (game_rand() % 100 < 50)
        call_handler(5);
    else
        say(18, 0);
}
void room_a11_glasses_on_sand() {
    if (game_rand() % 100 < 30)
        call_handler(5);
    else
        say(19, 0);
}

// 329: the toy dog for the lemur.
void room_a11_dog_on_lemur_place() {
    // Before the first fall the dog goes to slot 37, and once the monkey is carried the handler
    // only answers.
    if (a11_fall_count == 0) {
        call_handler(37);
        return;
    }
    if (carried(kMonkey)) {
        say(20, 12);
        return;
    }
    // The dog state chooses the opening line, the video (0: a03, 1: a04, 2: a05) and whether the
    // lemur keeps the dog or trades it.
    const u8 dog = object_story_state[kToyDogState];
    if (a11_lemur_stage == 0) {
        say(20, 0);
    } else if (dog == 0) {
        say(20, 6);
    } else if (dog == 1) {
        say(20, a11_lemur_stage == 1 ? 4 : 6);
    } else if (dog == 2) {
        say(20, 8);
    }
    room_a11_wait();
    walk(159, 893, 3);
    if (a11_lemur_stage == 0) say_waited(20, 1);
    if (play(A11_LEMUR) == WAIT_LEFT) return;
    if (dog == 0)
        play_video_a03();
    else if (dog == 1)
        play_video_a04();
    else if (dog == 2)
        play_video_a05();
    if (video_left()) return;
    copy_background_to_view();
    full_redraw();
    // With dog state 0 or 1 the lemur takes the dog. A first success sets the lemur stage to 1 or
    // 2 by the dog state, and state 1 at stage 1 raises it to 2.
    if (dog < 2) {
        // The lemur ran off with the dog.
        place(45, 915, 3);
        walk(190, 915, 3);
        drop_held_object(1);
        remove_inventory_object(kToyDog);
        if (a11_lemur_stage == 0) {
            say(20, 3);
            a11_lemur_stage = dog == 0 ? 1 : 2;
        } else if (dog == 1 && a11_lemur_stage == 1) {
            say(20, 5);
            a11_lemur_stage = 2;
        } else {
            say(20, 7);
        }
        return;
    }
    // The trade: the dog for the monkey.
    a11_lemur_layer = 1;
    place(45, 915, 3);
    say_waited(20, 9);
    walk(390, 925, kNoFacing);
    walk(390, 910, 0);
    say_waited(20, 10);
    start_player_action(4, 0);
    room_a11_wait_action();
    full_redraw();
    a11_lemur_layer = 2;
    drop_held_object(1);
    remove_inventory_object(kToyDog);
    run_inventory_reaction(kMonkey, 1, 20, 11, 0, 3, 0, 0, 0, 1, 0, 1, 0);
    walk(390, 925, 7);
    say_waited(20, 13);
    start_player_action(4, 0);
    room_a11_wait_action();
    full_redraw();
    object_story_state[kToyDogState] = 0;
    a11_lemur_layer = 0;
    run_inventory_reaction(kToyDog, 1, 20, 14, 2, 3, 0, 0, 0, 1, 0, 1, 0);
    room_a11_refresh_objects(3);
}

// Entry 1111: the lemur runs past, and the first arrival at the quicksand.
void room_a11_arrival_scene() {
    // The lemur's run plays first on every such entry. The quicksand scene follows only before the
    // player has left by the jungle.
    if (play(A11_LEMUR_RUNS_PAST) == WAIT_LEFT) return;
    room_a11_wait();
    if (!a11_left_by_jungle) {
        say_waited(0, 1);
        walk(400, 925, 1);
        gesture(3);
        say_waited(0, 2);
        walk_to_hotspot(kQuicksand);
        if (play(A11_ARRIVAL) == WAIT_LEFT) return;
        turn_in_place(4);
        say(0, 3);
    } else if (a11_fall_count != 0) {
        say(0, 7);
    }
}

// === texts and constant data =====================================================================

namespace {
// Code page 1252.
const HotspotName kNames[] = {
    {kRock, "FELSEN"},
    {kQuicksand, "TREIBSAND"},
    {kJungle, "DSCHUNGEL"},
    {kJungleEnd, "ENDE DES DSCHUNGELS"},
    {kGlassesSpot, "BRILLE"},
    {kLemurPlace, "BEREICH, IN DEM DER LEMURE WAR"},
    {kTree, "UMGEST\xdcRZTER BAUM"},
    {kLedge, "VORSPRUNG"},
};
const VerbText kVerbs[] = {
    {kRock, 1, "BETRACHTE DEN #"},
    {kRock, 2, "KLETTERE AUF DEN #"},
    {kRock, 4, "KLETTERE AUF DEN #"},
    {kQuicksand, 1, "BETRACHTE DEN #"},
    {kQuicksand, 2, "BER\xdcHRE DEN #"},
    {kJungle, 4, "KEHR IN DEN # ZUR\xdc" "CK"},
    {kJungleEnd, 4, "GEH IN RICHTUNG #"},
    {kWayDown, 1, "BETRACHTE DEN WEG NACH UNTEN"},
    {kWayDown, 4, "STEIG DEN WEG HINAB"},
    {kGlassesSpot, 1, "BETRACHTE DEN GL\xc4NZENDEN GEGENSTAND"},
    {kGlassesSpot, 2, "NIMM DEN GL\xc4NZENDEN GEGENSTAND"},
    {kLedge, 2, "KLETTERE AUF DEN #"},
    // The glasses' sentences once the player knows them: refresh 5 copies them.
    {kSpareTexts, 1, "BETRACHTE DIE BRILLE"},
    {kSpareTexts, 2, "NIMM DIE BRILLE"},
};
// This is the only combination text: the grip spray on the rock.
const ComboText kCombos[] = {{kGripSpray, kRock, "SPR\xdcH # AUF DEN @"}};
const RoomTextSet kTexts = {kNames, sizeof kNames / sizeof kNames[0], "GEH IN RICHTUNG",
                            kVerbs, sizeof kVerbs / sizeof kVerbs[0], kCombos,
                            sizeof kCombos / sizeof kCombos[0]};

// The rock's and jungle end's first points are the places the entries put the player. The tree and
// the ledge have 0, 0 as their first point.
const HotspotRecord kHotspotRecords[] = {
    {kRock, {317, 867}, {317, 867}, 0, 1, 1, 6, 1},
    {kQuicksand, {670, 945}, {720, 870}, 0, 1, 1, 0, 0},
    {kJungle, {30, 925}, {0, 870}, 0, 4, 4, 4, 1},
    {kJungleEnd, {1635, 437}, {1640, 395}, 0, 4, 4, 5, 1},
    {kWayDown, {796, 451}, {550, 550}, 5, 4, 4, 3, 0},
    {kGlassesSpot, {887, 937}, {827, 893}, 7, 1, 1, 0, 0},
    {kLemurPlace, {348, 895}, {348, 895}, 3, 1, 1, 0, 0},
    {kTree, {0, 0}, {568, 708}, 0, 1, 1, 0, 0},
    {kLedge, {0, 0}, {950, 700}, 0, 1, 1, 0, 0},
};
// Each row sends a verb on a hotspot to a handler slot. For the rock, verb 1 goes to 304, verb 2
// to 301 and verb 4 to 320.
const HotspotActionRow kActions[] = {
    {kRock, 1, 304, APPROACH_TURN},      {kRock, 2, 301, APPROACH_STAY},      {kRock, 4, 320, APPROACH_STAY},
    {kQuicksand, 1, 305, APPROACH_TURN}, {kQuicksand, 2, 303, APPROACH_TURN}, {kJungle, 1, 306, APPROACH_TURN},
    {kJungle, 4, 307, APPROACH_PASS},    {kJungleEnd, 1, 308, APPROACH_TURN}, {kJungleEnd, 4, 309, APPROACH_PASS},
    {kWayDown, 1, 310, APPROACH_TURN},   {kWayDown, 4, 302, APPROACH_FACE},   {kGlassesSpot, 1, 311, APPROACH_TURN},
    {kGlassesSpot, 2, 312, APPROACH_FACE}, {kLemurPlace, 1, 313, APPROACH_TURN},
    {kLemurPlace, 2, 323, APPROACH_STAY}, {kTree, 1, 316, APPROACH_TURN},     {kTree, 2, 317, APPROACH_TURN},
    {kLedge, 1, 318, APPROACH_TURN},     {kLedge, 2, 319, APPROACH_TURN},
};
}  // namespace

void room_a11_texts() { apply_room_text_set(kTexts); }

void room_a11_init_data() {
    room_width = kRoomA11Width;
    room_height = kRoomA11Height;
    scroll_min_x = 100;
    scroll_max_x = 520;
    scroll_factor_x = 0.666667f;
    scroll_anchor_x = 570;
    scroll_min_y = 0;
    scroll_max_y = 400;
    scroll_factor_y = 0.0f;
    scroll_anchor_y = 0;
    // One scale for the whole room.
    depth_split_y_a[0] = 0;
    depth_split_y_b[0] = 1000;
    depth_slope_1 = 0.0f;
    depth_offset_1 = 200.0f;
    depth_scale_at_a[0] = 200;
    depth_scale_at_b[0] = 200;
    current_light_zone = 255;
    static const u8 kTints[9][4] = {{60, 65, 65, 100}, {70, 75, 75, 100}, {72, 76, 76, 100},
                                    {74, 77, 77, 100}, {76, 78, 78, 100}, {78, 80, 80, 100},
                                    {83, 84, 84, 100}, {87, 87, 87, 100}, {90, 90, 90, 100}};
    // Light zones 1-9 take rows 0-8 of kTints.
    for (int zone = 1; zone <= 9; ++zone) {
        std::memcpy(light_tints[zone], kTints[zone - 1], 4);
        zone_shadow_colours[zone] = 0;
    }

    apply_hotspot_records(kHotspotRecords);
    hotspot_actions[0][0] = {1, APPROACH_WALK};
    apply_hotspot_actions(kActions);

    set_default_object_rows(kChapterAObjects, kLedge);
    // Every object used on the quicksand or the way down goes to slot 327, and the glasses to 328.
    // The rows that follow override single pairs.
    for (u8 object = 1; object <= kChapterAObjects; ++object) {
        const u16 slot = object == kGlasses ? 328 : 327;
        item_hotspot_actions[object][kQuicksand] = {slot, APPROACH_TURN};
        item_hotspot_actions[object][kWayDown] = {slot, APPROACH_TURN};
    }
    item_hotspot_actions[kToyDog][kLemurPlace] = {329, APPROACH_TURN};
    item_hotspot_actions[kGripSpray][kRock] = {322, APPROACH_TURN};
    // The monkey used on either jungle hotspot goes to shared slot 69.
    item_hotspot_actions[kMonkey][kJungle] = {69, APPROACH_TURN};
    item_hotspot_actions[kMonkey][kJungleEnd] = {69, APPROACH_TURN};
}
