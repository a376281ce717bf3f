#include "chapters/demo/demo_room.h"

#include <cstring>

#include "chapters/demo/demo_effects.h"

#include "chapters/a/ambience.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "chapters/demo/demo_chest.h"
#include "chapters/demo/demo_conversation.h"
#include "chapters/demo/demo_services.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/view.h"
#include "engine/present.h"
#include "engine/video.h"
#include "engine/room_ids.h"
#include "engine/window.h"
#include "scene/bar_icons.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/text_tables.h"
#include "scene/sprites.h"
#include "scene/video_speech.h"
#include "scene/walk.h"
#include "shell/menus.h"

namespace {

constexpr u16 kRoomWidth = 1688;
constexpr u16 kRoomHeight = 600;

// Hotspots.
constexpr u8 kDoor = 1;
constexpr u8 kBox = 2;
constexpr u8 kFigure = 3;
constexpr u8 kPassage = 4;

// Handler slots.
constexpr u16 kLookBox = 301;
constexpr u16 kTakeBox = 302;
constexpr u16 kLeaveByDoor = 303;
constexpr u16 kLookFigure = 304;
constexpr u16 kTalkToFigure = 305;
constexpr u16 kLookPassage = 306;
constexpr u16 kLeaveByPassage = 307;
constexpr u16 kLookDoor = 308;

// The candle, which the box holds: above every chapter's objects, so no
// chapter text operation names or clears it.
constexpr u8 kCandle = 40;

// Global phrases of the room's lines (variant 0).
constexpr u16 kTakeBoxPhrase = 8101;
constexpr u16 kFigureLookPhrase = 8102;
constexpr u16 kFigureTalkPhrase = 8103;  // the table lacks it
constexpr u16 kPassageLookPhrase = 8104;
constexpr u16 kDoorLookPhrase = 8105;
constexpr u16 kPlaceholderPhrase = 30;

// The demo close-up, which the room framework adds.
constexpr u16 kCloseUpRoom = 8110;

u16 entry_id;

// Depth: 160 at the floor's back row 445 to 455 at its front row 599.
u16 demo_depth(i16, i16 y) { return clamp_depth_scale(160 + (y - 445) * 295 / 154); }
// Shear: the right end of the room leans.
f32 demo_shear(i16 x, i16) { return x < 1300 ? 0.0f : static_cast<f32>(1300 - x) * 0.0003f; }

// The box's occluders keep the shadow off it while the feet stand behind
// it; in front of it the box is painted over the finished player.
constexpr i16 kBoxOccluderBank = 4;
constexpr i16 kBoxFrontRow = 540;

// The feet stand behind the box's front row: the player draw keeps its
// shadow off the box.
bool feet_behind_box() { return player_step.y < kBoxFrontRow; }
// On the box's front row: the box is painted over the finished player.
bool feet_on_box_front() {
    return !feet_behind_box() && player_step.x >= 296 && player_step.x <= 399 && player_step.y >= 480 &&
           player_step.y <= kBoxFrontRow;
}

// The strip high on the wall (run list 5) lies further back than the room:
// it moves a quarter of the scroll less.
constexpr u8 kWallStripBank = 5;
i16 wall_strip_parallax(i16 scroll) { return static_cast<i16>(-(scroll / 4)); }
// The tile on the wall (set 10's frame 0) is ordered by the player's y: in
// front of a player standing further back than its row, behind one nearer.
constexpr u8 kWallTileBank = 10;
constexpr i16 kWallTileRow = 500;
bool player_nearer_than_tile() { return player_step.y >= kWallTileRow; }
bool player_further_than_tile() { return !player_nearer_than_tile(); }

// Groups 0 and 1 fall behind the player, group 2 in front.
const RoomLayer kLayers[] = {
    {LAYER_RUN_LIST, kWallStripBank, nullptr, nullptr, wall_strip_parallax},
    {LAYER_SPRITE, kWallTileBank, nullptr, nullptr, nullptr, player_nearer_than_tile},
    {LAYER_PLAYER_OCCLUDERS, kBoxOccluderBank, nullptr, nullptr, nullptr, feet_behind_box},
    {LAYER_PARTICLES, 0},
    {LAYER_PARTICLES, 1},
    {LAYER_FOOTPRINTS},
    {LAYER_EFFECTS},
    {LAYER_HEAD_EFFECT},
    {LAYER_PLAYER},
    {LAYER_SPRITE, kWallTileBank, nullptr, nullptr, nullptr, player_further_than_tile},
    {LAYER_OCCLUDERS, kBoxOccluderBank, nullptr, nullptr, nullptr, feet_on_box_front},
    {LAYER_PARTICLES, 2},
};

// Waits for the player's line to end.
void wait_while_speaking() {
    while (speech_active && !quit_requested.load()) {
        run_chapter_a_ambience();
        run_player_tick(0);
        update_player_speech(1);
        run_demo_room_effects();
        room_render_hook();
        pump_frame();
    }
}

void look_box() { say_phrase(1, 1, 0); }
// The box gives the candle and is gone: its zones become open ground.
void take_box() {
    say_phrase(0, kTakeBoxPhrase, 0);
    room_wait_hook();
    held_object.store(kCandle);
    for (u8& hotspot : zone_hotspot_table)
        if (hotspot == kBox) hotspot = 0;
}
void look_figure() { say_phrase(0, kFigureLookPhrase, 0); }

void talk_to_figure() {
    say_phrase(0, kFigureTalkPhrase, 0);
    room_wait_hook();
    say_phrase(0, kPlaceholderPhrase, 0);
}

void look_passage() { say_phrase(0, kPassageLookPhrase, 0); }
void look_door() { say_phrase(0, kDoorLookPhrase, 0); }

// The passage leads back into this room, at its entry 8102.
constexpr u16 kPassageEntry = 8102;
void leave_by_passage() { room_id = kPassageEntry; }
void leave_by_door() { room_id = kCloseUpRoom; }

// --- the shelf: the inventory's first objects ----------------------------------------------

constexpr u8 kShelf = 6;
constexpr u16 kTakeFromShelf = 312;
constexpr u16 kStockReplyLook = 3;

// The shelf hands over chapter A's objects 1 and 2, each with its close-up.
void take_from_shelf() {
    for (u8 object = 1; object <= 2; ++object) run_inventory_reaction(object, 3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 1, 0);
}

void init_shelf() {
    hotspot_verb[kShelf] = 2;
    hotspot_label_mode[kShelf] = 1;
    hotspot_face_points[kShelf] = {200, 325};
    hotspot_walk_points[kShelf] = {200, 470};
    hotspot_facing[kShelf] = 0;
    hotspot_actions[kShelf][1] = {kStockReplyLook, APPROACH_TURN};
    hotspot_actions[kShelf][2] = {kTakeFromShelf, APPROACH_FACE};
}

void register_shelf() { handler_table[kTakeFromShelf] = take_from_shelf; }

void shelf_texts() {
    store_text(hotspot_names[kShelf], "REGAL");
    store_text(object_names[1], "SCHL\xdcSSEL");
    store_text(object_names[2], "LAMPE");
}

void set_hotspot(u8 hotspot, u8 verb, u8 label_mode, RoomPoint face) {
    hotspot_verb[hotspot] = verb;
    hotspot_label_mode[hotspot] = label_mode;
    hotspot_face_points[hotspot] = face;
}

// The screen on the wall (hotspot 5): taking it is an action of the
// player; looking at it turns the head, then a speaker talks over a still
// frame of a video with a moving mouth and eyes.
constexpr u8 kScreen = 5;
constexpr u16 kLookScreen = 309;
constexpr u16 kTakeScreen = 310;
constexpr u8 kScreenSlot = 1;
constexpr u8 kScreenLine = 10;
constexpr u8 kScreenColour = 18;
const char kScreenVideo[] = "DATAV\\DATAVX01.001";

void take_screen() { start_player_action(7, 0); }

void look_screen() {
    play_player_gesture(2, 4, do_nothing);
    if (quit_requested.load() || room_id == 255) return;
    current_video_slot = kScreenSlot;
    video_playing = 1;
    open_video(&video_handles[kScreenSlot], kScreenVideo);
    // The frame in both buffers: the rectangles' copies flip between them.
    show_video_frame(video_handles[kScreenSlot], 1);
    show_video_frame_quiet(video_handles[kScreenSlot], 1);
    current_video_frame = 1;
    lipsync_regions[0] = {{448, 320, 576, 384}, {416, 192, 608, 240}, kScreenSlot, 1};
    lipsync_region_index = 0;
    video_lipsync_on = 1;
    other_speaker_colour = kScreenColour;
    say_phrase_other(1, kScreenLine, 0, kScreenColour, 1.0f, 0.5f);
    // The subtitles went into the back buffer: into the other one too.
    flip_with_retry();
    draw_bottom_band_rows(0, 3);
    while (other_speech_active && !quit_requested.load() && room_id != 255) {
        update_video_speech_lipsync_view(1);
        pump_frame();
    }
    video_lipsync_on = 0;
    video_playing = 0;
    close_video(&video_handles[kScreenSlot], kScreenVideo);
    drawn_scroll_x = 32767;
    blit_view();
    present_frame();
}

void init_screen() {
    set_hotspot(kScreen, 2, 1, {820, 240});
    hotspot_walk_points[kScreen] = {820, 470};
    hotspot_facing[kScreen] = 0;
    hotspot_actions[kScreen][1] = {kLookScreen, APPROACH_FACE};
    hotspot_actions[kScreen][2] = {kTakeScreen, APPROACH_FACE};
}

void screen_texts() { store_text(hotspot_names[kScreen], "BILDSCHIRM"); }

void register_screen() {
    handler_table[kLookScreen] = look_screen;
    handler_table[kTakeScreen] = take_screen;
}

void init_data() {
    room_width = kRoomWidth;
    room_depth_hook = demo_depth;
    room_shear_hook = demo_shear;
    // Light zone 1 on the left floor and the box, 2 on the lit floor.
    static const u8 tints[3][4] = {{100, 100, 100, 100}, {80, 85, 90, 80}, {100, 90, 55, 60}};
    std::memcpy(light_tints, tints, sizeof tints);
    zone_shadow_colours[1] = static_cast<u16>((40 >> 3) << 11 | (20 >> 2) << 5 | (60 >> 3));
    zone_shadow_colours[2] = static_cast<u16>((90 >> 3) << 11 | (60 >> 2) << 5 | (0 >> 3));
    if (rgb555)
        for (int zone = 1; zone <= 2; ++zone)
            zone_shadow_colours[zone] = static_cast<u16>(((zone_shadow_colours[zone] >> 1) & 0x7FE0) |
                                                         (zone_shadow_colours[zone] & 31));
    current_light_zone = 255;
    footprints_enabled = 1;
    static const i16 rect[4] = {0, kRoomWidth, 445, kRoomHeight};
    std::memcpy(footprint_rect, rect, sizeof rect);
    std::memset(footprint_offsets, 0, sizeof footprint_offsets);
    room_height = kRoomHeight;
    scroll_anchor_x = 512;
    scroll_factor_x = 1.0f;
    scroll_min_x = 0;
    scroll_max_x = kRoomWidth - 1024;
    scroll_anchor_y = scroll_min_y = scroll_max_y = 0;
    scroll_factor_y = 0.0f;

    for (int mode = 0; mode < kPointerModes; ++mode) hotspot_actions[0][mode] = {1, APPROACH_WALK};
    set_hotspot(kDoor, 4, 4, {1550, 320});
    hotspot_quick_exit[kDoor] = 1;
    hotspot_walk_points[kDoor] = {1550, 470};
    hotspot_actions[kDoor][1] = {kLookDoor, APPROACH_TURN};
    hotspot_actions[kDoor][4] = {kLeaveByDoor, APPROACH_PASS};

    set_hotspot(kBox, 2, 1, {350, 510});
    hotspot_walk_points[kBox] = {350, 575};
    hotspot_facing[kBox] = 0;
    hotspot_actions[kBox][1] = {kLookBox, APPROACH_TURN};
    hotspot_actions[kBox][2] = {kTakeBox, APPROACH_FACE};

    set_hotspot(kFigure, 3, 2, {610, 310});
    hotspot_actions[kFigure][1] = {kLookFigure, APPROACH_TURN};
    hotspot_actions[kFigure][3] = {kTalkToFigure, APPROACH_TURN};

    set_hotspot(kPassage, 4, 4, {40, 320});
    hotspot_walk_points[kPassage] = {40, 480};
    hotspot_actions[kPassage][1] = {kLookPassage, APPROACH_TURN};
    hotspot_actions[kPassage][4] = {kLeaveByPassage, APPROACH_PASS};
    init_screen();
    set_demo_object_rows();
    init_shelf();
    init_demo_lever();
    init_demo_chest();
}

// The room's texts (code page 1252).
const HotspotName kNames[] = {{kDoor, "T\xDCR"}, {kBox, "KISTE"}, {kFigure, "FIGUR"}, {kPassage, "DURCHGANG"}};
const VerbText kVerbs[] = {{kFigure, 1, "SIEH DIR # GENAU AN"}, {kDoor, 4, "VERLASS DEN RAUM DURCH DIE #"}};
const ComboText kCombos[] = {
    {kCandle, kFigure, "HALTE DIE # VOR DIE @"},
    {kCandle, kPassage,
     "LEUCHTE LANGSAM MIT DER # IN DEN @, DANN MIT DER # HINTER DEN @ UND ZULETZT MIT DER # UNTER DEN @"},
};
const RoomTextSet kTexts = {kNames, 4, "GEH IN RICHTUNG", kVerbs, 2, kCombos, 2};

void room_texts() {
    apply_room_text_set(kTexts);
    store_text(object_names[kCandle], "KERZE");
    screen_texts();
    shelf_texts();
    demo_lever_texts();
    demo_chest_texts();
}

void register_room() {
    room_wait_hook = wait_while_speaking;
    handler_table[kLookBox] = look_box;
    handler_table[kTakeBox] = take_box;
    handler_table[kLeaveByDoor] = leave_by_door;
    handler_table[kLookFigure] = look_figure;
    handler_table[kTalkToFigure] = talk_to_figure;
    handler_table[kLookPassage] = look_passage;
    handler_table[kLeaveByPassage] = leave_by_passage;
    handler_table[kLookDoor] = look_door;
    register_screen();
    register_demo_conversation();
    register_shelf();
    register_demo_lever();
    register_demo_chest();
}

}  // namespace

namespace {

// The entries: 8101 comes in through the door, 8102 out of the passage,
// 8103 turns on the spot.
void entry_8101() {
    walk_to(1550, 470, 4, 0, -1);
    start_scripted_walk(1400, 520, 255, 0);
}
void entry_8102() {
    walk_to(20, 560, 4, 0, -1);
    start_scripted_walk(200, 520, 255, 0);
    say_phrase(1, 2, 0);
    room_wait_hook();
}
void entry_8103() { turn_in_place(2); }

const RoomEntry kEntries[] = {
    {8101, entry_8101, false},
    {8102, entry_8102, false},
    {8103, entry_8103, false},
};

void after_load() {
    load_demo_room_effects();
    room_wait_extra = run_demo_room_effects;
    walk_to(200, 520, 4, 0, -1);
}

void per_frame() {
    run_chapter_a_ambience();
    run_demo_room_effects();
}

}  // namespace

const RoomLayer* demo_room_layers(u8* count) {
    *count = sizeof kLayers / sizeof kLayers[0];
    return kLayers;
}

void demo_room_main() {
    entry_id = room_id;
    static RoomLoader room;
    room.file_name = "DEMO.810";
    room.shows_player = true;
    room.outfit = 0;
    room.variant = 0;
    room.sprite_mode = 1;
    room.init_data = init_data;
    room.texts = room_texts;
    room.register_room = [] { room_register(nullptr, register_room); };
    room.sprite_sets = {2, {kWallTileBank, kDemoSparkleBank}};
    room.run_lists = {1, {kWallStripBank}};
    RoomDesc desc{kDemoRoomFirstId, kDemoRoomLastId};
    // Every entry id is a way in of its own: the loop ends when another is stored.
    desc.loop_first = desc.loop_last = entry_id;
    desc.form = ROOM_FORM_WALKING;
    desc.side = ROOM_SIDE_AC;
    desc.loader = &room;
    desc.after_load = after_load;
    desc.entries = kEntries;
    desc.entry_count = 3;
    desc.per_frame = per_frame;
    desc.ambience = run_chapter_a_ambience;
    desc.exit_cleanup = leave_demo_room_effects;
    desc.layers = demo_room_layers(&desc.layer_count);
    room_run_main(desc);
}
