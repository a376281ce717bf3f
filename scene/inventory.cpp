/*
 * Keeps the carried-object tables, composes the inventory panel into a 1024 x 600 picture, and
 * runs the modal inventory screen with its animated portrait. Objects live in 1-based slots,
 * mirrored by object_slot. draw_inventory_screen rebuilds the panel from the clean panel area plus
 * icon sprites, and save_inventory_panel snapshots the result so later steps can put it back.
 * Sprite sets are cached in fixed shares of the scratch region. The zone map holds slot numbers
 * while the screen is shown, and the room's map otherwise. Clicks can hold an object, combine two,
 * run an object's verb handler, or fly an object's close-up between its slot and the centre of the
 * panel.
 */
#include "scene/inventory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "platform/little_endian.h"
#include "scene/bar_icons.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/skip_input.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/status_line.h"
#include "scene/zone_map.h"
#include "shell/chapter_start.h"

// The object whose close-up is on show, or 0. While it is nonzero, build_inventory_zones builds
// only that object's shape, and show_object_closeup does nothing.
u8 inventory_pending_object;

// Indexed by slot from 1 to inventory_count; index 0 is unused. The zone value of a slot is its
// slot number, so object_of_zone can read this array with a zone value directly.
u8 inventory_slots[kInventoryObjects];
u8 inventory_count;
// The inverse of inventory_slots: an object's slot, or 0 when it is not carried. Adding and
// removing update both arrays together.
u8 object_slot[kInventoryObjects];
u8 object_icon[kInventoryObjects];
u8 object_cursor[kInventoryObjects];
u8 object_state[kInventoryObjects];
u8 object_label_mode[kInventoryObjects];
// Handler slots for call_handler, indexed by object and then by cursor mode. Under mode 2, a 0
// entry makes a left click take the object into the hand instead of calling a handler.
u16 object_actions[kInventoryObjects][kObjectVerbs];
// Indexed by the held object and then the hovered object. Entries 1 and 5 are swapped for
// pick_random_stock_reply before the call.
u16 object_on_object_actions[kInventoryObjects][kInventoryObjects];
// The slot the held object was taken from; its picture is kept in held_slot_picture until it is
// put back.
u8 held_object_slot;
// 1 while the held object is over another object, otherwise 0. It is added to object_cursor to
// pick the pointer.
u8 held_object_cursor_offset;
u16 held_slot_picture[kSlotPictureWidth * kSlotPictureHeight];

u8 hovered_object;
// 255 matches no object, so the first hover check after a reset always counts as a change.
u8 last_hovered_object = 255;
u8 inventory_open;
// Set when the screen opens with an object held and the pointer in the top bar. Without it,
// handle_inventory_click would close the screen at once because the pointer is outside the play
// area.
u8 held_entered_from_bar;
// 255 means not yet recorded. run_inventory_screen compares this value with antialias_enabled to
// decide whether closing needs a full room redraw.
u8 inventory_antialias_seen = 255;

// Indexed by slot, with entry 0 unused. draw_inventory_screen fills it for every slot, even when
// the icon set fails, because the zones and the close-ups use these positions.
SlotPos inventory_slot_pos[kInventorySlots + 1];

namespace {

// Sets how many icons go in one row. For example, 3 objects give 3 per row, 9 give 5 and 30 give
// 7.
constexpr u8 icons_per_row(int count) {
    if (count <= 4) return static_cast<u8>(count);
    if (count <= 8) return 4;
    if (count <= 15) return 5;
    if (count <= 24) return 6;
    if (count <= 35) return 7;
    return 8;
}

// Computes the row width and the top-left corner of the icon block. For example, a count of 7
// gives n = 4 and rows = 2, so x = 404 - 192 = 212 and y = 308 - 96 = 212. A count of 48 gives n =
// 8 and rows = 6, so x = y = 20.
constexpr InventoryLayout layout_for(int count) {
    if (count == 0) return {0, 0, 0, 0};
    int n = icons_per_row(count);
    int rows = (count + n - 1) / n;
    return {static_cast<u8>(n), 0, static_cast<u16>(404 - 48 * n), static_cast<u16>(308 - 48 * rows)};
}

}  // namespace

// One layout for each icon count from 0 to 48, worked out at compile time and indexed by the
// clamped inventory_count.
const InventoryLayout inventory_layout[kInventorySlots + 1] = {
#define ROW(n) layout_for(n)
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),  ROW(8),  ROW(9),
    ROW(10), ROW(11), ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17), ROW(18), ROW(19),
    ROW(20), ROW(21), ROW(22), ROW(23), ROW(24), ROW(25), ROW(26), ROW(27), ROW(28), ROW(29),
    ROW(30), ROW(31), ROW(32), ROW(33), ROW(34), ROW(35), ROW(36), ROW(37), ROW(38), ROW(39),
    ROW(40), ROW(41), ROW(42), ROW(43), ROW(44), ROW(45), ROW(46), ROW(47), ROW(48),
#undef ROW
};

// The composed panel area saved after each add or remove. load_inventory_panel copies it back to
// clear a close-up from the screen.
u16 saved_inventory_panel[kPanelWidth * kPanelHeight];
// The pixels under the portrait. Frames are drawn with alpha, so this area is restored before each
// frame to keep earlier frames from showing through.
u16 portrait_background[kPortraitWidth * kPortraitHeight];

u8 portrait_mood;
// The mood for each phrase part. portrait_mouth_frame uses it to pick the row of mouth frames.
u8 phrase_part_moods[kPhraseParts];
u8 portrait_frame;
u8 portrait_gesture_running;
u8 portrait_gesture_target;
// +1 while a gesture plays forward and -1 on the way back to the neutral frame.
i8 portrait_gesture_step;
u8 portrait_blink_count;
u8 portrait_eyes_closed;

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 600;
// Each frame header takes 14 bytes after the leading u16 frame count. The header holds the u32
// offset of the frame's runs at +0 and the u16 run count at +12.
constexpr u32 kFrameHeaderBytes = 14;
// The top-left corner, in picture coordinates, of the large close-up and of its zone shape.
constexpr i16 kCloseupX = 172;
constexpr i16 kCloseupY = 106;

// Eye frames by mood: closed; open is one higher.
constexpr u8 kClosedEyes[6] = {64, 75, 86, 97, 105, 113};
// The idle gestures: mood 4 runs 99-104, mood 5 107-112.
constexpr u8 kGestureFirst[2] = {99, 107};
constexpr u8 kGestureLast[2] = {104, 112};

// A silent add composes without touching the zones.
bool silent_add = false;
// The screen was opened by a script scene (the reaction): no loop runs.
u16 closeup_background[kPanelWidth * kPanelHeight];

// --- sprite sets of the panel ----------------------------------------------------------------

// Where each kind of set lives in the scratch region: above what the
// character sprites keep at its start, in shares of the rest.
enum SetPlace : u8 { PLACE_ICONS, PLACE_CLOSEUPS, PLACE_ZONES, PLACE_CLIP, PLACES };
// The shares add up to 8, so the four places split the free part of the region end to end. For
// example, with 8000 free bytes the icons get 2000, the close-ups 3000 from +2000, the zones 1000
// from +5000 and the clip 2000 from +6000.
constexpr u32 kPlaceShares[PLACES] = {2, 3, 1, 2};  // eighths of the free part

// The cache record for one place. load_set skips the archive read when the item, the ok flag and
// the pixel layout all match the request.
struct PanelSet {
    u16 item = 0xFFFF;  // loaded pair (0xFFFF: none)
    u8 layout_555 = 0;  // the pixels were converted
    u8 ok = 0;
    u16 frames = 0;
    u32 bytes = 0;
    u8* data = nullptr;
};
// One record per SetPlace. forget_inventory_sets clears them all so the next load reads from the
// archive again.
PanelSet sets[PLACES];

// The bytes at the start of the scratch region that the character sprites
// keep (the effect frames' records and their pointer table).
u32 scratch_used_below() {
    // Returns 0 when there is no region, no effect table, or a table that lies outside the region.
    if (!scratch_region || !head_effect.sprite_table) return 0;
    const u8* table = reinterpret_cast<const u8*>(head_effect.sprite_table);
    if (table < scratch_region || table >= scratch_region + kScratchRegionBytes) return 0;
    // The reserved part ends after the table's frames_per_cell * 88 pointers and is rounded up to
    // 16 bytes. For example, a table at offset 100 with one frame and 8-byte pointers ends at 804,
    // which rounds up to 816.
    u64 end = static_cast<u64>(table - scratch_region) +
              static_cast<u64>(head_effect.frames_per_cell) * 88 * sizeof(const u8*);
    end = (end + 15) & ~static_cast<u64>(15);
    return end >= kScratchRegionBytes ? kScratchRegionBytes : static_cast<u32>(end);
}

// Each place starts after the reserved bytes plus the shares of the places before it. Dividing by
// 8 first can leave a few bytes at the end of the region unused. With no region, the place gets a
// null pointer and a capacity of 0.
void place_of(SetPlace place, u8** at, u32* capacity) {
    u32 base = scratch_used_below();
    u32 free_bytes = kScratchRegionBytes - base;
    u32 start = base;
    for (int p = 0; p < place; ++p) start += free_bytes / 8 * kPlaceShares[p];
    *at = scratch_region ? scratch_region + start : nullptr;
    *capacity = scratch_region ? free_bytes / 8 * kPlaceShares[place] : 0;
}

// Every frame's runs lie inside the set.
bool runs_fit(const u8* data, u32 bytes, u16 frames) {
    le::Reader r(data, bytes);
    const u64 run_base = 2 + static_cast<u64>(frames) * kFrameHeaderBytes;
    for (u32 f = 0; f < frames; ++f) {
        u64 h = 2 + static_cast<u64>(f) * kFrameHeaderBytes;
        u64 at = run_base + r.u32_at(h);
        u16 runs = r.u16_at(h + 12);
        for (u32 k = 0; k < runs; ++k) {
            if (at + 6 > bytes) return false;
            u8 kind = data[at + 4], count = data[at + 5];
            at += 6 + static_cast<u64>(count) * (kind == 1 ? 3 : 2);
            if (at > bytes) return false;
        }
    }
    // The walk of the runs checks only the run bytes. The result also depends on the reader's own
    // status after the header reads.
    return r.ok();
}

// Reads the pair at item into its place; false (traced) when the pair is
// not two contiguous items, the first not exactly the header of its count,
// the runs leave the set, or it does not fit its place.
bool load_set(SetPlace place, u16 item, bool convert) {
    PanelSet& s = sets[place];
    u8 want_555 = convert && rgb555 ? 1 : 0;
    // A cache hit needs the same pixel layout. A set loaded without conversion is read again if
    // the caller now wants 555.
    if (s.item == item && s.ok && s.layout_555 == want_555) return true;
    u8* at;
    u32 capacity;
    place_of(place, &at, &capacity);
    // The record is cleared before the read, so any failure below leaves the place marked not
    // loaded.
    s = PanelSet{};
    // The two items must lie end to end in the archive, so a single read of their total size fills
    // the place with both.
    bool ok = at && item + 1u < item_count &&
              static_cast<u64>(item_offsets[item]) + item_sizes[item] == item_offsets[item + 1];
    u32 first = ok ? item_sizes[item] : 0, second = ok ? item_sizes[item + 1] : 0;
    u64 total = static_cast<u64>(first) + second;
    // The first item must hold at least the frame count, and the pair must fit the place's share.
    ok = ok && first >= 2 && total <= capacity;
    if (ok) {
        FILE* f = open_main_archive();
        ok = f && read_item_bytes(f, item, at, capacity, static_cast<u32>(total));
        if (f) std::fclose(f);
    }
    u16 frames = ok ? static_cast<u16>(at[0] | (at[1] << 8)) : 0;
    // The first item must be exactly the header. For example, 3 frames need 2 + 3 * 14 = 44 bytes.
    ok = ok && first == 2 + static_cast<u32>(frames) * kFrameHeaderBytes &&
         runs_fit(at, static_cast<u32>(total), frames);
    if (!ok) {
        trace_line("inventory: the sprite set of items %u and %u cannot be used", item, item + 1u);
        return false;
    }
    // The conversion is done in place and only when requested. The icon set is loaded in 565
    // because draw_inventory_screen converts the whole panel area afterwards.
    if (want_555) convert_sprite_set_to_555(at, 0, static_cast<u32>(total));
    s = {item, want_555, 1, frames, static_cast<u32>(total), at};
    return true;
}

// --- drawing runs into a 1024 x 600 picture ---------------------------------------------------

u16* panel_pixels() { return reinterpret_cast<u16*>(panel_picture); }

// A blended pixel in 5-6-5, per channel, truncated.
inline u16 blend_565(u16 s, u16 d, u8 a) {
    // Mixes each channel in proportion to the alpha. A value of 255 gives the source and 0 gives
    // the destination. For example, red 31 over red 0 with an alpha of 128 gives 31 * 128 / 255 =
    // 15.
    u32 r = (((s >> 11) & 31u) * a + ((d >> 11) & 31u) * (255u - a)) / 255u;
    u32 g = (((s >> 5) & 63u) * a + ((d >> 5) & 63u) * (255u - a)) / 255u;
    u32 b = ((s & 31u) * a + (d & 31u) * (255u - a)) / 255u;
    return static_cast<u16>(r << 11 | g << 5 | b);
}

// Pixels565 blends in 5-6-5 for pictures that are converted later. PixelsDisplay blends with
// blend_alpha_pixel in the current display format. Zones writes a zone value instead of a colour.
enum class Target { Pixels565, PixelsDisplay, Zones };

// One frame of a set into the picture (or the zone map) at (dx, dy), cut to
// 1024 x 600. An out-of-range frame shows the frame error and draws frame 0.
void draw_set_frame(const u8* data, u32 bytes, u16 frame, int dx, int dy, Target target, u8 zone_value = 0) {
    if (!data || bytes < 2) return;
    u16* picture = panel_pixels();
    if (target != Target::Zones && !picture) return;
    if (target == Target::Zones && !zone_map) return;
    le::Reader r(data, bytes);
    u16 frames = r.u16_at(0);
    if (frames == 0) return;
    // A nonzero result from check_frame_index means the index was refused, and frame 0 is drawn
    // instead.
    if (check_frame_index(frames, frame)) frame = 0;
    const u64 run_base = 2 + static_cast<u64>(frames) * kFrameHeaderBytes;
    const u64 h = 2 + static_cast<u64>(frame) * kFrameHeaderBytes;
    // Stops if the header of the chosen frame would be read past the end of the data.
    if (h + kFrameHeaderBytes > bytes) return;
    u64 at = run_base + r.u32_at(h);
    u16 runs = r.u16_at(h + 12);
    for (u32 k = 0; k < runs; ++k) {
        if (at + 6 > bytes) return;
        int x = (data[at] | data[at + 1] << 8) + dx;
        int y = (data[at + 2] | data[at + 3] << 8) + dy;
        u8 kind = data[at + 4], count = data[at + 5];
        const u32 stride = kind == 1 ? 3 : 2;
        const u8* p = data + at + 6;
        at += 6 + static_cast<u64>(count) * stride;
        if (at > bytes) return;
        // The offset has already moved past this run, so a run on a row outside the picture is
        // skipped and the runs after it are still read.
        if (y < 0 || y >= kPictureHeight) continue;
        for (u32 i = 0; i < count; ++i) {
            int px = x + static_cast<int>(i);
            if (px < 0 || px >= kPictureWidth) continue;
            u32 index = static_cast<u32>(y) * kPictureWidth + static_cast<u32>(px);
            // Every pixel of a run takes the zone value, whether opaque or not, so a zone covers
            // the whole shape of the frame.
            if (target == Target::Zones) {
                zone_map[index] = zone_value;
                continue;
            }
            const u8* q = p + i * stride;
            u16 colour = static_cast<u16>(q[0] | q[1] << 8);
            if (kind != 1) {
                picture[index] = colour;
            } else if (q[2] != 0) {
                picture[index] = target == Target::Pixels565 ? blend_565(colour, picture[index], q[2])
                                                              : blend_alpha_pixel(colour, picture[index], q[2]);
            }
        }
    }
}

// The thousands digit of the room number, used to choose each chapter's sprite sets. For example,
// room 3042 gives 3.
u8 chapter_digit() { return static_cast<u8>(room_id / 1000); }

// --- presenting -------------------------------------------------------------------------------

void present_panel_area() {
    if (!panel_picture) return;
    // Copies only the panel rectangle to the screen. The arguments are x, width, top row and
    // inclusive bottom row.
    blit_panel_rect(kPanelX, kPanelWidth, kPanelY, kPanelY + kPanelHeight - 1);
    present_frame();
}

void present_whole_panel() {
    if (!panel_picture) return;
    blit_panel_rect(0, kPictureWidth, 0, kPictureHeight - 1);
    present_frame();
}

void present_portrait() {
    if (!panel_picture) return;
    blit_panel_rect(kPortraitX, kPortraitWidth, kPortraitY, kPortraitY + kPortraitHeight - 1);
    present_frame();
}

// Copies between the panel area of panel_picture and a 768 x 576 buffer.
void panel_area_to(u16* dst) {
    if (!panel_picture) return;
    for (int y = 0; y < kPanelHeight; ++y)
        std::memcpy(dst + y * kPanelWidth, panel_pixels() + (kPanelY + y) * kPictureWidth + kPanelX,
                    kPanelWidth * 2);
}
void panel_area_from(const u16* src) {
    if (!panel_picture) return;
    for (int y = 0; y < kPanelHeight; ++y)
        std::memcpy(panel_pixels() + (kPanelY + y) * kPictureWidth + kPanelX, src + y * kPanelWidth,
                    kPanelWidth * 2);
}

// Converts only the panel area in place, leaving the rest of the picture as it is.
void convert_panel_area_to_555() {
    if (!panel_picture) return;
    for (int y = 0; y < kPanelHeight; ++y)
        convert_pixels_to_555(panel_pixels() + (kPanelY + y) * kPictureWidth + kPanelX, kPanelWidth);
}

// Waits for a tick flag with the frame pump; false when the game quits.
bool wait_tick(TickFlag& flag) {
    // Returns true as soon as the flag is taken; otherwise it pumps frames until the flag comes or
    // a quit is seen.
    while (!take_tick(flag)) {
        if (quit_requested.load() || room_id == kRoomQuit) return false;
        pump_frame();
    }
    return true;
}

// Takes picture coordinates and returns 0 when there is no zone map or the point lies outside the
// picture.
u8 zone_at_panel(i32 px, i32 py) {
    if (!zone_map || px < 0 || py < 0 || px >= kPictureWidth || py >= kPictureHeight) return 0;
    return zone_map[static_cast<u32>(py) * kPictureWidth + static_cast<u32>(px)];
}

// The object a zone value names: 0 for anything above the slots.
u8 object_of_zone(u8 zone) { return zone >= 1 && zone <= kInventorySlots ? inventory_slots[zone] : 0; }

// Returns 1 only when the zone under the pointer belongs to this object; object 0 always gives 0.
u8 pointer_over(u8 object) {
    u8 zone = inventory_zone_at(cursor_x, cursor_y);
    return object != 0 && object_of_zone(zone) == object;
}

// Plays the UI sample and records the previous mode only on a real change of mode.
void set_mode_with_sample(u8 mode) {
    if (cursor_mode == mode) return;
    previous_cursor_mode = cursor_mode;
    cursor_mode = mode;
    start_ui_sample(1);
}

}  // namespace

// Computes the mouth frame from the mood row and the mouth code. The phrase part and the mood are
// clamped so an out-of-range index cannot overrun the tables. For example, mood 0 and mouth_code 3
// give (0 + 5) * 11 + 3 = 58, and mood 5 gives frames 110 onward.
u16 portrait_mouth_frame() {
    u8 part = talk_slot0.parts_left < kPhraseParts ? talk_slot0.parts_left : kPhraseParts - 1;
    u8 mood = phrase_part_moods[part] <= 5 ? phrase_part_moods[part] : 5;
    return static_cast<u16>((mood + 5) * 11 + mouth_code);
}

namespace {

// The portrait pool holds the pair at last_panel_item and the item after it. This returns null
// when there is no pool, no item (65535), or a pair larger than the pool.
const u8* portrait_set(u32* bytes) {
    if (!portrait_sprites || last_panel_item == 65535 || last_panel_item + 1u >= item_count) return nullptr;
    u64 total = static_cast<u64>(item_sizes[last_panel_item]) + item_sizes[last_panel_item + 1];
    if (total > kPortraitSpritesBytes) return nullptr;
    *bytes = static_cast<u32>(total);
    return portrait_sprites;
}

// Records the frame so the gesture stepping and end_portrait_gesture know where the portrait
// stands.
void draw_portrait(u16 frame, bool over_background) {
    if (over_background) restore_portrait_background();
    draw_portrait_frame(portrait_sprites, 0, frame);
    portrait_frame = static_cast<u8>(frame);
}

// One scripted clip: frames from first to last (either way), one per 60 ms
// tick, with the top-bar icons and the frame pump between frames.
void play_clip_frames(int first, int last) {
    // Plays every frame from first to last, both ends included, counting down when first is
    // greater. For example, 28 to 11 plays 18 frames.
    int step = first <= last ? 1 : -1;
    for (int f = first;; f += step) {
        if (!wait_tick(tick_flag_60ms_c)) return;
        draw_portrait(static_cast<u16>(f), true);
        present_portrait();
        animate_bar_icons(1, 1, 1);
        if (f == last) break;
    }
}

// The room's view over the panel again: the room draws its frame, and the
// whole view is put on the screen.
void redraw_view() {
    // The request is raised before the hook, so the room draws its whole frame before the view is
    // copied to the screen.
    redraw_request = 1;
    room_render_hook();
    blit_view();
    present_frame();
}

void hold_trace(u8 object) { trace_line("inventory hold %u", object); }

// The held object goes back into its slot on the screen.
void put_back_held(u8 mode) {
    // Used when the held object is given back by a click. The slot picture is redrawn and
    // presented at once, and the caller chooses the new cursor mode. Unlike drop_held_object, it
    // leaves the hover tracking as it is.
    u8 slot = held_object_slot;
    held_object.store(0);
    held_object_cursor_offset = 0;
    cursor_mode = mode;
    if (slot >= 1 && slot <= inventory_count) restore_slot_picture(slot, 1);
    held_object_slot = 0;
    hold_trace(0);
}

}  // namespace

// --- the objects -------------------------------------------------------------------------------

namespace {

// Refuses an add the tables cannot take; traced with the reason.
bool may_add(u8 object) {
    // Checks in this order: a valid object number, not already carried, and a free slot. The first
    // failing check is the reason traced.
    const char* reason = nullptr;
    if (object == 0 || object >= kInventoryObjects)
        reason = "no such object";
    else if (object_slot[object] != 0)
        reason = "already carried";
    else if (inventory_count >= kInventorySlots)
        reason = "inventory full";
    if (!reason) return true;
    trace_line("inventory add %u refused: %s", object, reason);
    return false;
}

// The count is raised first, so the new object takes the next slot, counting from 1.
void add_to_tables(u8 object) {
    ++inventory_count;
    inventory_slots[inventory_count] = object;
    object_slot[object] = inventory_count;
    trace_line("inventory add %u %u", object, inventory_count);
}

// Sets silent_add so that draw_inventory_screen restores the room's zone map instead of building
// the inventory zones.
void compose_silently() {
    silent_add = true;
    draw_inventory_screen(0, -1);
    silent_add = false;
}

}  // namespace

// The panel is composed and saved but not presented; it shows the next time the screen is drawn.
void add_inventory_object(u8 object) {
    if (!may_add(object)) return;
    add_to_tables(object);
    compose_silently();
    save_inventory_panel();
}

// Adds the object with the updated panel presented at once. A close-up shows the object already on
// display if there is one, otherwise the new object. Without a close-up, any pending close-up is
// settled instead.
void add_inventory_object_shown(u8 object, u8 closeup, u8 sound) {
    if (!may_add(object)) return;
    add_to_tables(object);
    compose_silently();
    save_inventory_panel();
    present_panel_area();
    if (sound) start_ui_sample(2);
    if (closeup)
        show_object_closeup(inventory_pending_object ? inventory_pending_object : object, 0);
    else
        settle_pending_object();
    // The close-up may have changed the pending object, so the zones are rebuilt to match.
    if (inventory_shown) build_inventory_zones();
}

// Refuses objects that are not carried, including one whose recorded slot lies past the count.
void remove_inventory_object(u8 object) {
    if (object == 0 || object >= kInventoryObjects || object_slot[object] == 0 ||
        object_slot[object] > inventory_count) {
        trace_line("inventory remove %u refused: not carried", object);
        return;
    }
    u8 slot = object_slot[object];
    object_slot[object] = 0;
    // Shifts the later slots down by one and moves each object's slot with them. For example,
    // removing slot 2 of 4 moves slots 3 and 4 to 2 and 3, clears slot 4 and leaves a count of 3.
    for (u8 s = slot; s < inventory_count; ++s) {
        inventory_slots[s] = inventory_slots[s + 1];
        object_slot[inventory_slots[s]] = s;
    }
    inventory_slots[inventory_count] = 0;
    --inventory_count;
    // Clears a pending close-up of the removed object, so it is not shown or settled later.
    if (inventory_pending_object == object) inventory_pending_object = 0;
    trace_line("inventory remove %u", object);
    draw_inventory_screen(0, -1);
    save_inventory_panel();
}

// Puts the saved panel back without the close-up and marks the object state 2. Does nothing when
// no close-up is pending.
void settle_pending_object() {
    u8 pending = inventory_pending_object;
    if (pending == 0) return;
    load_inventory_panel();
    if (pending < kInventoryObjects) object_state[pending] = 2;
    inventory_pending_object = 0;
}

// Copies the slot's picture into held_slot_picture, with pixels past the picture edge stored as 0.
// It then repaints the square from the clean panel or background, so the slot shows empty while
// the object is held.
void take_object_from_slot(u8 slot) {
    settle_pending_object();
    if (slot < 1 || slot > kInventorySlots || !panel_picture) return;
    const SlotPos p = inventory_slot_pos[slot];
    for (int y = 0; y < kSlotPictureHeight; ++y)
        for (int x = 0; x < kSlotPictureWidth; ++x) {
            int px = p.x + x, py = p.y + y;
            held_slot_picture[y * kSlotPictureWidth + x] =
                px < kPictureWidth && py < kPictureHeight ? panel_pixels()[py * kPictureWidth + px] : 0;
        }
    restore_panel_rect(static_cast<i16>(p.x), static_cast<i16>(p.y), kSlotPictureWidth, kSlotPictureHeight);
    // build_inventory_zones leaves out the held object's slot, so the empty square has no zone.
    build_inventory_zones();
    present_panel_area();
}

// Writes held_slot_picture back over the slot. The zones are rebuilt, and the area presented if
// asked, only while the screen is shown.
void restore_slot_picture(u8 slot, u8 present) {
    if (slot < 1 || slot > kInventorySlots || !panel_picture) return;
    const SlotPos p = inventory_slot_pos[slot];
    for (int y = 0; y < kSlotPictureHeight; ++y)
        for (int x = 0; x < kSlotPictureWidth; ++x) {
            int px = p.x + x, py = p.y + y;
            if (px < kPictureWidth && py < kPictureHeight)
                panel_pixels()[py * kPictureWidth + px] = held_slot_picture[y * kSlotPictureWidth + x];
        }
    if (!inventory_shown) return;
    build_inventory_zones();
    if (present) present_panel_area();
}

// Clears the hand even when the screen is closed. Outside the screen, the cursor takes the verb of
// the hotspot under it, where verb 4 becomes 4 plus the hotspot's exit direction.
void drop_held_object(u8 present) {
    u8 object = held_object.load();
    u8 slot = held_object_slot;
    held_object.store(0);
    held_object_cursor_offset = 0;
    if (inventory_shown) {
        cursor_mode = 0;
    } else {
        u8 h = cursor_hotspot < kHotspots ? cursor_hotspot : 0;
        u8 verb = h ? hotspot_verb[h] : 0;
        cursor_mode = verb == 4 ? static_cast<u8>(4 + hotspot_exit_direction[h]) : verb;
    }
    // An object a script put into the hand has no slot picture to restore.
    if (object != 0 && object < kInventoryObjects && slot != 0 && object_slot[object] == slot)
        restore_slot_picture(slot, present);
    // The hover tracking is reset so the next hover pass recomputes the cursor mode.
    held_object_slot = 0;
    hovered_object = 0;
    last_hovered_object = 255;
    current_action[0] = 255;
    hold_trace(0);
}

// Shows a close-up of the object over the panel and speaks its phrase. It then waits for the
// phrase to end, puts back the saved panel and the room's zones, and redraws the room. The object
// is marked state 2 at the end.
void show_new_object(u8 object, u8 bank, u16 key1, u8 key2, u8 mood, u8 sound) {
    inventory_shown = 1;
    restore_portrait_background();
    draw_portrait(0, false);
    present_whole_panel();
    show_object_closeup(object, sound);
    say_with_mood(bank, key1, key2, mood);
    wait_player_speech();
    load_inventory_panel();
    inventory_pending_object = 0;
    decode_zone_map();
    inventory_shown = 0;
    redraw_view();
    if (object < kInventoryObjects) object_state[object] = 2;
}

void run_inventory_reaction(u8 object, u8 bank1, u16 key1a, u8 key2a, u8 mood1, u8 bank2, u16 key1b, u8 key2b,
                            u8 mood2, u8 closeup_moment, u8 clip, u8 start_sound, u16 pause_ms) {
    // 1. The screen for the scene.
    bool pointer_was_shown = cursor_visible != 0;
    if (pointer_was_shown) hide_cursor();
    set_status_text(empty_text);
    inventory_shown = 1;
    std::memset(displayed_action, 0, sizeof displayed_action);
    current_action[0] = 255;
    // 2. The object joins the panel silently (a refused add leaves the
    // tables as they are; the scene still plays).
    if (may_add(object)) {
        add_to_tables(object);
        compose_silently();
        save_inventory_panel();
    }
    portrait_gesture_running = 0;
    draw_portrait(0, true);
    present_whole_panel();
    // 3. The start sound and the first close-up moment.
    if (start_sound == 1 || start_sound == 3) start_ui_sample(2);
    if (closeup_moment == 1) show_object_closeup(object, 0);
    // 4. The first phrase.
    if (bank1 != 3) {
        say_with_mood(bank1, key1a, key2a, mood1);
        wait_player_speech();
    }
    // 5. The pause, the clip and the second phrase.
    if (bank2 != 3) {
        wait_ms_with_portrait(pause_ms);
        if (clip) {
            // Steps 0 to 43 draw frames 0 to 43, and step 44 goes back to frame 0. Step 32 is the
            // moment for the clip's sample and the second close-up moment.
            for (int step = 0; step < 45 && !quit_requested.load(); ++step) {
                if (!wait_tick(tick_flag_60ms_c)) break;
                draw_portrait(static_cast<u16>(step < 44 ? step : 0), true);
                present_portrait();
                if (step == 32) {
                    if (clip == 2 || clip == 3) start_ui_sample(2);
                    if (closeup_moment == 2) show_object_closeup(object, 0);
                }
                animate_bar_icons(1, 1, 1);
            }
        }
        say_with_mood(bank2, key1b, key2b, mood2);
        wait_player_speech();
    }
    // 6. The panel without the close-up, and the room's zones.
    if (closeup_moment != 0) {
        load_inventory_panel();
        decode_zone_map();
    }
    // 7. Back to the room.
    inventory_pending_object = 0;
    inventory_shown = 0;
    redraw_view();
    if (pointer_was_shown) show_cursor();
    // A refused add leaves the object without a slot, and then its state is left as it is.
    if (object < kInventoryObjects && object_slot[object] != 0) object_state[object] = 2;
}

// --- drawing -----------------------------------------------------------------------------------

u16 inventory_icon_item(u8 digit, u8 variant) {
    u16 item;
    switch (digit) {
        case 2: item = 192; break;
        case 3: item = 204; break;
        case 4: item = 240; break;
        case 5: item = 256; break;
        case 7: item = 216; break;
        default: item = 176; break;
    }
    return static_cast<u16>(item + (variant ? 2 : 0));
}

u16 closeup_item(u8 digit) {
    switch (digit) {
        case 2: return 196;
        case 3: return 200;
        case 4: return 244;
        case 5: return 260;
        case 7: return 220;
        default: return 180;
    }
}

// The zone shapes are the pair right after the chapter's close-up pair.
u16 zone_shape_item(u8 digit) { return static_cast<u16>(closeup_item(digit) + 2); }

// Clip 1 is the base pair, clip 0 the pair two items further on and clip 2 the pair four items
// further on.
u16 idle_clip_item(u8 digit, u8 clip) {
    u16 b;
    switch (digit) {
        case 2: b = 186; break;
        case 3: b = 226; break;
        case 4: b = 234; break;
        case 5: b = 250; break;
        case 7: b = 210; break;
        default: b = 170; break;
    }
    // A follows B, C follows A.
    return static_cast<u16>(clip == 0 ? b + 2 : clip == 1 ? b : b + 4);
}

void forget_inventory_sets() {
    for (PanelSet& s : sets) s = PanelSet{};
}

void draw_inventory_icon(u8 icon, i16 x, i16 y) {
    const PanelSet& s = sets[PLACE_ICONS];
    if (!s.ok) return;
    draw_set_frame(s.data, s.bytes, icon, x, y, Target::Pixels565);
}

// Starts from the clean panel. It places every slot from the layout for the clamped count, then
// draws each icon unless the icon set failed or the object equals left_out. The -1 passed by the
// silent calls matches no object.
void draw_inventory_screen(u8 variant, i32 left_out) {
    if (!panel_picture) return;
    load_clean_inventory_panel();
    bool icons = load_set(PLACE_ICONS, inventory_icon_item(chapter_digit(), variant), false);
    u8 count = inventory_count <= kInventorySlots ? inventory_count : kInventorySlots;
    const InventoryLayout& l = inventory_layout[count];
    for (u8 slot = 1; slot <= count; ++slot) {
        int row = (slot - 1) / l.per_row, column = (slot - 1) % l.per_row;
        inventory_slot_pos[slot] = {static_cast<u16>(l.x + column * kIconSpacing),
                                    static_cast<u16>(l.y + row * kIconSpacing)};
        u8 object = inventory_slots[slot];
        if (icons && static_cast<i32>(object) != left_out && object < kInventoryObjects)
            draw_inventory_icon(object_icon[object], static_cast<i16>(inventory_slot_pos[slot].x),
                                static_cast<i16>(inventory_slot_pos[slot].y));
    }
    // The inventory zones are built only while the screen is shown and the add is not silent;
    // otherwise the room's map is decoded again.
    if (inventory_shown && !silent_add)
        build_inventory_zones();
    else
        decode_zone_map();
    // The icons were drawn in 565 over a 565 panel, so the area is converted once at the end on a
    // 555 display.
    if (rgb555) convert_panel_area_to_555();
}

// Shows the inventory screen again with the status text and action cleared and the neutral
// portrait frame drawn. It does not run the screen loop.
void restore_inventory_view() {
    inventory_shown = 1;
    set_status_text(empty_text);
    std::memset(displayed_action, 0, sizeof displayed_action);
    current_action[0] = 255;
    portrait_gesture_running = 0;
    draw_portrait(0, true);
    present_whole_panel();
}

// Fills the slot's icon square, clipped to the picture, with the slot number as its zone value.
void fill_slot_zone(u8 slot) {
    if (!zone_map || slot < 1 || slot > kInventorySlots) return;
    const SlotPos p = inventory_slot_pos[slot];
    for (int y = p.y; y < p.y + kIconSize && y < kPictureHeight; ++y)
        for (int x = p.x; x < p.x + kIconSize && x < kPictureWidth; ++x) zone_map[y * kPictureWidth + x] = slot;
}

// Clears the map first. With a close-up pending, only its shape gets a zone, with the object's
// slot number as the value. Otherwise every slot gets its square except the held object's, so its
// empty square reads as nothing.
void build_inventory_zones() {
    if (!zone_map) return;
    std::memset(zone_map, 0, static_cast<size_t>(kPictureWidth) * kPictureHeight);
    u8 pending = inventory_pending_object;
    if (pending != 0 && pending < kInventoryObjects) {
        build_object_zone(pending, object_slot[pending]);
        return;
    }
    u8 count = inventory_count <= kInventorySlots ? inventory_count : kInventorySlots;
    u8 held = held_object.load();
    for (u8 slot = 1; slot <= count; ++slot)
        if (held == 0 || inventory_slots[slot] != held) fill_slot_zone(slot);
}

// Converts a screen point to picture coordinates by subtracting view_top from y.
u8 inventory_zone_at(i32 sx, i32 sy) { return zone_at_panel(sx, sy - view_top); }

// Gives the screen point of a carried object while the screen is shown. This is the centre of its
// icon square, or for the pending close-up the centre of the close-up at (292, 226 + view_top).
bool inventory_object_point(u8 object, i16* x, i16* y) {
    if (!inventory_shown || object == 0 || object >= kInventoryObjects) return false;
    u8 slot = object_slot[object];
    if (slot == 0 || slot > inventory_count) return false;
    if (inventory_pending_object == object) {
        *x = static_cast<i16>(kCloseupX + 120);
        *y = static_cast<i16>(kCloseupY + 120 + view_top);
        // The middle of the big view may miss its shape: any pixel of it.
        if (inventory_zone_at(*x, *y) != slot && zone_map) {
            for (int py = 0; py < kPictureHeight; ++py)
                for (int px = 0; px < kPictureWidth; ++px)
                    if (zone_map[py * kPictureWidth + px] == slot) {
                        *x = static_cast<i16>(px);
                        *y = static_cast<i16>(py + view_top);
                        return true;
                    }
        }
        return true;
    }
    *x = static_cast<i16>(inventory_slot_pos[slot].x + kIconSize / 2);
    *y = static_cast<i16>(inventory_slot_pos[slot].y + kIconSize / 2 + view_top);
    return true;
}

// --- the screen --------------------------------------------------------------------------------

void track_inventory_hover() {
    if (!cursor_visible) return;
    if (!take_tick(tick_flag_100ms_a)) return;
    u8 held = held_object.load();
    if (cursor_y < kPlayAreaTop || cursor_y > kPlayAreaBottom) {
        if (held == 0) set_mode_with_sample(0);
        hovered_object = 0;
    } else {
        hovered_object = object_of_zone(inventory_zone_at(cursor_x, cursor_y));
    }
    u8 hovered = hovered_object;
    bool changed = hovered != last_hovered_object;
    if (held != 0) {
        held_object_cursor_offset = hovered != 0 ? 1 : 0;
        if (cursor_mode == 0 || changed)
            cursor_mode = static_cast<u8>((held < kInventoryObjects ? object_cursor[held] : 0) +
                                          held_object_cursor_offset);
        // The action line shows the held object here, or the cursor mode with an empty hand,
        // followed by the hovered object.
        displayed_action[0] = held;
    } else {
        if (changed) set_mode_with_sample(object_state[hovered]);
        displayed_action[0] = cursor_mode;
    }
    displayed_action[1] = hovered;
    displayed_action[2] = 1;
    last_hovered_object = hovered;
    if (!status_label_frozen && action_line_changed()) show_action_line(0);
}

namespace {

// Idle clips play only with the pointer visible, no gesture running, no gesture mood, and the
// pointer below the top bar.
u8 idle_clip_allowed() {
    return cursor_visible && !portrait_gesture_running && portrait_mood != 4 && portrait_mood != 5 &&
           cursor_y >= kPlayAreaTop;
}

// The pointer stays hidden while the handler runs and comes back only if no phrase is left
// running.
void run_object_handler(u16 slot) {
    hide_cursor();
    end_portrait_gesture();
    call_handler(slot);
    if (!speech_active) show_cursor();
}

// Returns 1 to close the screen. In the top bar, x from 210 to 309 closes the screen, 714 to 813
// also asks for options, and 462 to 561 also asks for help; any other x does nothing.
u8 left_click() {
    idle_seconds.store(0);
    const i32 x = cursor_x;
    if (cursor_y < kPlayAreaTop) {
        if (x >= 210 && x <= 309) return 1;
        if (x >= 714 && x <= 813) {
            options_request = 1;
            return 1;
        }
        if (x >= 462 && x <= 561) {
            help_request = 1;
            return 1;
        }
        return 0;
    }
    u8 hovered = object_of_zone(inventory_zone_at(cursor_x, cursor_y));
    u8 held = held_object.load();
    // The held object's own slot has no zone while it is held: its square.
    if (held != 0 && held_object_slot >= 1 && held_object_slot <= inventory_count) {
        const SlotPos p = inventory_slot_pos[held_object_slot];
        i32 px = cursor_x, py = cursor_y - view_top;
        if (px >= p.x && px < p.x + kIconSize && py >= p.y && py < p.y + kIconSize) {
            put_back_held(object_state[held < kInventoryObjects ? held : 0]);
            return 0;
        }
    }
    // A held object clicked on another object runs the pair's handler. The hand is not emptied
    // here; that is left to the handler.
    if (held != 0 && hovered != 0) {
        u16 slot = held < kInventoryObjects ? object_on_object_actions[held][hovered] : 0;
        if (slot == 1 || slot == 5) slot = pick_random_stock_reply();
        run_object_handler(slot);
        return 0;
    }
    if (held == 0 && hovered != 0) {
        // Mode 2 on an object with no handler for it takes the object into the hand. The hand's
        // pointer starts with offset 1 because the pointer is over the object.
        if (cursor_mode == 2 && object_actions[hovered][2] == 0) {
            held_object_slot = object_slot[hovered];
            cursor_mode = static_cast<u8>(object_cursor[hovered] + 1);
            held_object.store(hovered);
            held_object_cursor_offset = 1;
            hold_trace(hovered);
            take_object_from_slot(held_object_slot);
            return 0;
        }
        hide_cursor();
        status_colour = 11;
        draw_status_line();
        end_portrait_gesture();
        // A mode beyond the verb columns has no action.
        if (cursor_mode < kObjectVerbs) call_handler(object_actions[hovered][cursor_mode]);
        if (!speech_active) show_cursor();
        return 0;
    }
    // A click on empty space while a close-up is shown flies the close-up back to its slot.
    if (hovered == 0 && inventory_pending_object != 0) show_pending_object_closeup();
    return 0;
}

// With an object held, it is put back, using the hovered object's state as the cursor mode.
// Otherwise the object's label mode picks two cursor modes, and the click toggles between them.
// Label mode 1 pairs 1 and 2, mode 2 pairs 1 and 3, and mode 3 pairs 2 and 3. Any other cursor
// mode is left as it is.
void right_click() {
    idle_seconds.store(0);
    u8 hovered = object_of_zone(inventory_zone_at(cursor_x, cursor_y));
    if (held_object.load() != 0) {
        put_back_held(hovered ? object_state[hovered] : 0);
        return;
    }
    u8 a, b;
    switch (hovered ? object_label_mode[hovered] : 0) {
        case 1: a = 1, b = 2; break;
        case 2: a = 1, b = 3; break;
        case 3: a = 2, b = 3; break;
        default: return;
    }
    u8 mode = cursor_mode == a ? b : cursor_mode == b ? a : cursor_mode;
    if (mode == cursor_mode) return;
    previous_cursor_mode = cursor_mode;
    cursor_mode = mode;
    pointer_anim_hold.store(1);
    start_ui_sample(1);
}

}  // namespace

// Returns 1 when the screen should close. A left click or Enter takes priority over a right click
// in the same pass, and the latches are cleared as they are read.
u8 handle_inventory_click() {
    // Nothing is taken while a phrase runs: the speech upkeep skips with it.
    if (speech_active) return 0;
    u8 close = 0;
    if (left_click_latch || enter_latch) {
        left_click_latch = 0;
        enter_latch = 0;
        close = left_click();
    } else if (right_click_latch) {
        right_click_latch = 0;
        right_click();
    }
    if (close) return 1;
    if (menu_request) {
        menu_request = 0;
        options_request = 1;
        hide_cursor();
        return 1;
    }
    if (tab_latch) {
        tab_latch = 0;
        return 1;
    }
    if (f1_latch) {
        f1_latch = 0;
        help_request = 1;
        hide_cursor();
        return 1;
    }
    // After more than 30 idle seconds, one of the three clips is picked at random, and the idle
    // timer starts again.
    if (idle_seconds.load() > 30 && idle_clip_allowed()) {
        idle_seconds.store(0);
        static const u8 kClips[3] = {1, 2, 0};  // B, C, A
        play_idle_clip(kClips[game_rand() % 3]);
    }
    // Carrying an object out of the play area closes the screen. If the screen opened with the
    // pointer in the bar, the object must first enter the play area.
    if (held_object.load() != 0 && cursor_visible) {
        bool outside = cursor_y < kPlayAreaTop || cursor_y > kPlayAreaBottom;
        if (held_entered_from_bar) {
            if (!outside) held_entered_from_bar = 0;
        } else if (outside) {
            return 1;
        }
    }
    return 0;
}

// Plays 91, 40 or 79 frames for clips 0, 1 and 2, never more than the set holds. Clip 1 plays a
// random sample from 3 to 5 at frames 3 and 6. Whether or not the set loads, the zones, the
// neutral portrait and the pointer are restored afterwards.
void play_idle_clip(u8 clip) {
    u16 item = idle_clip_item(chapter_digit(), clip);
    hide_cursor();
    if (load_set(PLACE_CLIP, item, true)) {
        const PanelSet& s = sets[PLACE_CLIP];
        static const u16 kFrames[3] = {91, 40, 79};
        for (u16 f = 0; f < kFrames[clip] && f < s.frames; ++f) {
            if (!wait_tick(tick_flag_60ms_c)) break;
            restore_portrait_background();
            draw_set_frame(s.data, s.bytes, f, 0, 0, Target::PixelsDisplay);
            present_portrait();
            if (clip == 1 && (f == 3 || f == 6)) play_ui_sample(3 + game_rand() % 3, 0, 1.0f);
            animate_bar_icons(1, 1, 1);
        }
    }
    build_inventory_zones();
    portrait_eyes_closed = 0;
    portrait_blink_count = 0;
    draw_portrait(0, true);
    present_portrait();
    show_cursor();
}

// Runs the screen until a click or key closes it or a quit is seen. The frozen status label and
// the armed action are saved before and restored after.
void run_inventory_screen() {
    // 1.
    u8 saved_armed = action_armed;
    u8 saved_frozen = status_label_frozen;
    char saved_text[kStatusTextBytes] = {};
    if (status_label_frozen) std::memcpy(saved_text, status_text, sizeof saved_text);
    status_label_frozen = 0;
    // 2. A fidget of the player stops here: the screen's speech waits would
    // otherwise wait for the player's line without end.
    end_player_action_now();
    inventory_shown = 1;
    build_inventory_zones();
    inventory_open = 1;
    trace_line("inventory open");
    u8 held = held_object.load();
    if (held == 0) {
        set_mode_with_sample(0);
    } else {
        cursor_mode = static_cast<u8>((held < kInventoryObjects ? object_cursor[held] : 0) + held_object_cursor_offset);
        if (cursor_y < kPlayAreaTop) held_entered_from_bar = 1;
    }
    // 3.
    last_hovered_object = 255;
    hovered_object = 0;
    portrait_eyes_closed = 0;
    portrait_blink_count = 0;
    portrait_mood = 0;
    portrait_gesture_running = 0;
    draw_portrait(0, true);
    present_whole_panel();
    // The first opening records the current antialias setting, so a later change made while the
    // screen is open can be detected.
    if (inventory_antialias_seen == 255) inventory_antialias_seen = antialias_enabled;
    u8 antialias_before = inventory_antialias_seen;
    idle_seconds.store(0);
    // If the loop raised a request for options or help, the closing redraw is skipped.
    const u8 options_before = options_request;
    const u32 help_before = help_request;
    // 4.
    for (;;) {
        if (quit_requested.load() || room_id == kRoomQuit) break;
        track_inventory_hover();
        animate_bar_icons(1, 1, 1);
        if (handle_inventory_click()) break;
        advance_player_speech(1);
        update_portrait();
        update_portrait_idle();
        pump_frame();
    }
    // 5.
    settle_pending_object();
    status_label_frozen = saved_frozen;
    action_armed = saved_armed;
    if (saved_frozen) std::memcpy(status_text, saved_text, sizeof saved_text);
    inventory_open = 0;
    trace_line("inventory close");
    // 6.
    if (options_request == options_before && help_request == help_before) {
        decode_zone_map();
        inventory_shown = 0;
        // An antialias change while the screen was open needs the room and the player drawn again;
        // otherwise copying the view is enough.
        if (antialias_enabled == antialias_before) {
            blit_view();
            present_frame();
        } else {
            inventory_antialias_seen = antialias_enabled;
            redraw_request = 1;
            player_redraw_flag = 1;
            redraw_view();
        }
        held = held_object.load();
        if (held != 0 && held < kInventoryObjects)
            cursor_mode = static_cast<u8>(object_cursor[held] + held_object_cursor_offset);
        current_action[0] = 255;
        if (status_label_frozen) {
            status_colour = 11;
            draw_status_line();
        }
    } else {
        decode_zone_map();
        inventory_shown = 0;
    }
    // 7.
    idle_seconds.store(0);
    // The latches are cleared so the click that closed the screen does not also act in the room.
    left_click_latch = 0;
    enter_latch = 0;
}

// Advances the player's phrase and redraws the mouth frame only when the step count or the mouth
// index changed, and only while the screen is shown.
void advance_player_speech(u8 update_label) {
    u16 steps = speech_steps[0];
    u16 index = mouth_index;
    update_player_speech(update_label);
    if (!inventory_shown || !speech_active) return;
    if (speech_steps[0] == steps && mouth_index == index) return;
    draw_portrait(portrait_mouth_frame(), true);
    present_portrait();
}

// Blocks until the player's phrase ends or a quit is seen. While the screen is shown, the blink
// and the hover keep running.
void wait_player_speech() {
    while (speech_active && room_id != kRoomQuit && !quit_requested.load()) {
        advance_player_speech(0);
        if (inventory_shown) {
            update_portrait();
            track_inventory_hover();
        }
        pump_frame();
    }
}

// Any input skips the current part of the other speaker's phrase, and each mouth tick advances it.
void wait_other_speech() {
    while (other_speech_active && room_id != kRoomQuit && !quit_requested.load()) {
        if (consume_input()) skip_speech_part(1);
        if (take_tick(mouth_tick[1])) advance_speech(1, 0);
        if (inventory_shown) track_inventory_hover();
        pump_frame();
    }
}

// Counts 10 ms ticks, so 250 ms waits 25 ticks; anything under 10 ms returns at once.
void wait_ms_with_portrait(u16 ms) {
    u32 ticks = ms / 10u;
    while (ticks > 0 && room_id != kRoomQuit && !quit_requested.load()) {
        if (take_tick(tick_flag_10ms)) --ticks;
        if (inventory_shown) update_portrait();
        pump_frame();
    }
}

// Waits until the player's phrase has reached its second step or has ended.
void wait_speech_steps() {
    while (speech_active && speech_steps[0] < 2 && room_id != kRoomQuit && !quit_requested.load()) {
        advance_player_speech(0);
        if (inventory_shown) update_portrait();
        pump_frame();
    }
}

// --- the portrait ------------------------------------------------------------------------------

void restore_portrait_background() {
    if (!panel_picture) return;
    for (int y = 0; y < kPortraitHeight; ++y)
        std::memcpy(panel_pixels() + (kPortraitY + y) * kPictureWidth + kPortraitX,
                    portrait_background + y * kPortraitWidth, kPortraitWidth * 2);
}

// Draws only from the portrait pool, starting at the given offset. The first item of the pair must
// be exactly the header for its frame count, as load_set also requires.
void draw_portrait_frame(const u8* pool, u32 offset, u16 frame) {
    u32 bytes = 0;
    const u8* set = portrait_set(&bytes);
    if (!set || pool != portrait_sprites || offset >= bytes) return;
    const u8* data = set + offset;
    bytes -= offset;
    // The pair is one set: the first item is exactly its header.
    u16 frames = static_cast<u16>(data[0] | (bytes > 1 ? data[1] << 8 : 0));
    if (bytes < 2 || item_sizes[last_panel_item] != 2 + static_cast<u32>(frames) * kFrameHeaderBytes) return;
    draw_set_frame(data, bytes, frame, 0, 0, Target::PixelsDisplay);
}

// Runs on each 60 ms tick when no gesture is running. The eyes close on a 1 in 50 chance per tick
// and open again after two more ticks, using the mood's closed frame plus 1. The frame is drawn
// over the current picture without restoring the background.
void update_portrait() {
    if (portrait_gesture_running) return;
    if (!take_tick(tick_flag_60ms_a)) return;
    u8 mood = portrait_mood <= 5 ? portrait_mood : 0;
    if (portrait_eyes_closed) {
        if (++portrait_blink_count >= 2) {
            portrait_eyes_closed = 0;
            portrait_blink_count = 0;
            draw_portrait_frame(portrait_sprites, 0, static_cast<u16>(kClosedEyes[mood] + 1));
        }
    } else if (game_rand() % 50 == 0) {
        portrait_eyes_closed = 1;
        portrait_blink_count = 0;
        draw_portrait_frame(portrait_sprites, 0, kClosedEyes[mood]);
    } else {
        return;
    }
    present_portrait();
}

// Steps a running gesture by one frame per 60 ms tick. If none is running, it may start one with a
// 1 in 200 chance, or end a gesture mood with a 1 in 50 chance. For example, mood 4 steps back
// from 104 down to 99, and the next step jumps to frame 0, which ends the gesture with mood 0.
void update_portrait_idle() {
    if (speech_active || other_speech_active || !cursor_visible) return;
    if (!take_tick(tick_flag_60ms_b)) return;
    if (portrait_gesture_running) {
        int next = portrait_frame + portrait_gesture_step;
        if (next < 0) next = 0;
        if (portrait_gesture_step < 0 && (portrait_frame == kGestureFirst[0] || portrait_frame == kGestureFirst[1]))
            next = 0;  // the way back leaves the gesture for the neutral frame
        draw_portrait(static_cast<u16>(next), true);
        present_portrait();
        if (next == portrait_gesture_target || next == 0) {
            portrait_gesture_running = 0;
            if (next == 0) portrait_mood = 0;  // back to neutral
        }
        return;
    }
    bool held = portrait_mood == 4 || portrait_mood == 5;
    if (game_rand() % (held ? 50 : 200) != 0) return;
    if (!held) {
        int kind = game_rand() % 2 == 0 ? 1 : 0;  // even: mood 5
        portrait_mood = kind ? 5 : 4;
        portrait_gesture_running = 1;
        portrait_gesture_step = 1;
        portrait_gesture_target = kGestureLast[kind];
        draw_portrait(kGestureFirst[kind], true);
        present_portrait();
    } else {
        int kind = portrait_mood == 5 ? 1 : 0;
        portrait_gesture_running = 1;
        portrait_gesture_step = -1;
        portrait_gesture_target = 0;
        // A frame outside the gesture's range is treated as its last frame, so the way back starts
        // from there.
        if (portrait_frame < kGestureFirst[kind] || portrait_frame > kGestureLast[kind])
            portrait_frame = kGestureLast[kind];
    }
}

// Clears any gesture or gesture mood at once. The neutral frame is redrawn only if something was
// changed and the screen is shown.
void end_portrait_gesture() {
    bool was = portrait_gesture_running || portrait_mood == 4 || portrait_mood == 5 || portrait_frame != 0;
    portrait_gesture_running = 0;
    if (portrait_mood == 4 || portrait_mood == 5) portrait_mood = 0;
    if (!was) return;
    portrait_frame = 0;
    if (inventory_shown) {
        draw_portrait(0, true);
        present_portrait();
    }
}

void play_portrait_frames_44_49() { play_clip_frames(44, 49); }
void play_portrait_frames_50_54() { play_clip_frames(50, 54); }
void play_portrait_frames_1_9() { play_clip_frames(1, 9); }
// Each pass goes 10 to 29 and back from 28 to 11, so the ends are not shown twice in a row.
void play_portrait_frames_10_29(u8 passes) {
    for (u8 pass = 0; pass < passes && !quit_requested.load(); ++pass) {
        play_clip_frames(10, 29);
        play_clip_frames(28, 11);
    }
}
void play_portrait_frames_30_43() { play_clip_frames(30, 43); }

// --- close-ups ---------------------------------------------------------------------------------

void draw_closeup_frame(u16 frame, i16 x, i16 y) {
    if (!load_set(PLACE_CLOSEUPS, closeup_item(chapter_digit()), true)) return;
    const PanelSet& s = sets[PLACE_CLOSEUPS];
    draw_set_frame(s.data, s.bytes, frame, x, y, Target::PixelsDisplay);
}

// Clears the whole map and draws the object's shape frame at the close-up position, with value as
// its zone. An invalid object or a failed set leaves the map empty.
void build_object_zone(u8 object, u8 value) {
    if (!zone_map) return;
    std::memset(zone_map, 0, kZoneMapBytes);
    if (object == 0 || object >= kInventoryObjects) return;
    if (!load_set(PLACE_ZONES, zone_shape_item(chapter_digit()), false)) return;
    const PanelSet& s = sets[PLACE_ZONES];
    draw_set_frame(s.data, s.bytes, object_icon[object], kCloseupX, kCloseupY, Target::Zones, value);
}

// Repaints a rectangle, clipped to the picture, from clean sources. Rows and columns outside the
// panel area are read from the chapter background in the archive. The panel area is copied from
// inventory_panel_area and converted to 555 when needed.
void restore_panel_rect(i16 x, i16 y, i16 w, i16 h) {
    if (!panel_picture) return;
    int x0 = std::max<int>(x, 0), y0 = std::max<int>(y, 0);
    int x1 = std::min<int>(x + w, kPictureWidth), y1 = std::min<int>(y + h, kPictureHeight);
    if (x0 >= x1 || y0 >= y1) return;
    bool beyond = x0 < kPanelX || y0 < kPanelY || x1 > kPanelX + kPanelWidth || y1 > kPanelY + kPanelHeight;
    FILE* f = nullptr;
    // loaded_chapter values 2 to 6 select the background one item further for each chapter step
    // above 1; any other chapter uses the first.
    u32 item = kItemChapterBackgrounds + (loaded_chapter >= 2 && loaded_chapter <= 6 ? loaded_chapter - 1u : 0u);
    if (beyond) f = open_main_archive();
    for (int py = y0; py < y1; ++py) {
        u16* row = panel_pixels() + py * kPictureWidth;
        // A row is read only if the background item is long enough to hold it up to x1.
        if (f && item < item_count &&
            static_cast<u64>(py) * kPictureWidth * 2 + static_cast<u64>(x1) * 2 <= item_sizes[item]) {
            // Reading the background is fine; it is never written.
            u64 at = item_offsets[item] + (static_cast<u64>(py) * kPictureWidth + x0) * 2;
            u16 line[kPictureWidth];
            size_t n = static_cast<size_t>(x1 - x0);
            if (std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 && std::fread(line, 2, n, f) == n) {
                pixels_from_file_order(line, static_cast<u32>(n));
                if (rgb555) convert_pixels_to_555(line, static_cast<u32>(n));
                std::memcpy(row + x0, line, n * 2);
            }
        }
        if (py < kPanelY || py >= kPanelY + kPanelHeight) continue;
        for (int px = std::max(x0, kPanelX); px < std::min(x1, kPanelX + kPanelWidth); ++px) {
            u16 v = inventory_panel_area[(py - kPanelY) * kPanelWidth + (px - kPanelX)];
            row[px] = rgb555 ? rgb565_to_555(v) : v;
        }
    }
    if (f) std::fclose(f);
}

void load_clean_inventory_panel() {
    if (!panel_picture) return;
    panel_area_from(inventory_panel_area);
}

void save_inventory_panel() { panel_area_to(saved_inventory_panel); }

void load_inventory_panel() { panel_area_from(saved_inventory_panel); }

namespace {

// Seven pictures from (x0, y0) toward (x1, y1): integer steps truncated
// toward zero, the last picture exactly at its end point.
void fly(u8 object, i16 x0, i16 y0, i16 x1, i16 y1, bool outward) {
    const PanelSet& s = sets[PLACE_CLOSEUPS];
    const int dx = (x1 - x0) / 6, dy = (y1 - y0) / 6;
    int x = x0, y = y0;
    // Each object has seven close-up frames. Flying out from the slot plays them from the last to
    // the first, and flying back plays them from the first to the last.
    const u16 base = static_cast<u16>(object_icon[object] * 7);
    for (int k = 0; k < 7; ++k) {
        panel_area_from(closeup_background);
        if (!wait_tick(tick_flag_40ms_a)) return;
        u16 frame = static_cast<u16>(outward ? base + 6 - k : base + k);
        int px = k == 6 ? x1 : x, py = k == 6 ? y1 : y;
        trace_line("closeup %u picture %d at %d %d", object, k, px, py);
        draw_set_frame(s.data, s.bytes, frame, px, py, Target::PixelsDisplay);
        x += dx;
        y += dy;
        present_panel_area();
    }
}

}  // namespace

// The full panel is saved first, so settling or flying back restores the slot's icon. The panel is
// then redrawn with the other icon variant and this object left out, and kept in
// closeup_background as the ground for each picture of the flight. At the end the object becomes
// pending, its zone becomes its close-up shape and its state becomes 1.
void show_object_closeup(u8 object, u8 sound) {
    if (inventory_pending_object != 0) return;
    // An object without a slot (a refused add) has nothing to fly from.
    if (object == 0 || object >= kInventoryObjects || object_slot[object] == 0 ||
        object_slot[object] > inventory_count || !panel_picture)
        return;
    if (sound) start_ui_sample(2);
    save_inventory_panel();
    if (!load_set(PLACE_CLOSEUPS, closeup_item(chapter_digit()), true)) return;
    draw_inventory_screen(1, object);
    panel_area_to(closeup_background);
    trace_line("closeup %u in", object);
    const SlotPos p = inventory_slot_pos[object_slot[object]];
    fly(object, static_cast<i16>(p.x), static_cast<i16>(p.y), kCloseupX, kCloseupY, true);
    inventory_pending_object = object;
    build_inventory_zones();
    object_state[object] = 1;
    // Mode 1 when the pointer already rests on the close-up's shape, otherwise mode 0.
    cursor_mode = pointer_over(object) ? 1 : 0;
}

// Flies the close-up back to its slot when it has a slot and the close-up set is loaded. In every
// case it then restores the saved panel, marks the object state 2 and rebuilds the slot zones.
void show_pending_object_closeup() {
    u8 object = inventory_pending_object;
    if (object == 0 || object >= kInventoryObjects) return;
    u8 slot = object_slot[object];
    trace_line("closeup %u out", object);
    if (slot != 0 && sets[PLACE_CLOSEUPS].ok) {
        const SlotPos p = inventory_slot_pos[slot];
        fly(object, kCloseupX, kCloseupY, static_cast<i16>(p.x), static_cast<i16>(p.y), false);
    }
    load_inventory_panel();
    present_panel_area();
    object_state[object] = 2;
    inventory_pending_object = 0;
    build_inventory_zones();
    current_action[0] = 255;
}
