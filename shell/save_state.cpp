/*
 * Copies the game's running state into save_state, a flat little-endian byte image, and back, and
 * checks a candidate image before it is loaded. pack_save_state and unpack_save_state pass one
 * shared field list through a Writer or a Reader, so both directions walk the same order. That
 * order is the fixed prefix, the sound record added by the sound snapshot, the story state with
 * the particle groups and the optional footprint and effect rings, a chapter block chosen by
 * room_id / 1000, and a tail of help fields. check_save_state reads the same layout at fixed
 * prefix offsets with bounded Scan reads, rejects index values outside their tables and requires
 * the exact length the layout gives. The two mouth counters go through the timer rather than being
 * written directly.
 */
#include "shell/save_state.h"

#include <atomic>
#include <cstring>

#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"

// Holds one packed state; save_state_length is its byte count after pack_save_state, and the
// static_assert below sizes the buffer for the largest layout.
u8 save_state[kSaveLongestState];
u32 save_state_length;

// These globals are only copied in and out here, so their bytes keep their places in the prefix
// layout.
u8 hover_byte_3, hover_byte_4;
u16 reserved_word_1, reserved_word_2;
u8 reserved_byte_1;
u8 player_draw_byte_1;
u16 player_draw_word_1, player_draw_word_2, player_draw_word_3, player_draw_word_4, player_draw_word_5,
    player_draw_word_6, player_draw_word_7, player_draw_word_8, player_draw_word_9, player_draw_word_10,
    player_draw_word_11;
// Both are set to 1 when a read restores the footprint and effect rings.
u8 footprints_active, effect_anims_active;

// Indexed by room_id / 1000, so there is one entry per chapter digit 0..9.
SaveBlockLayout save_block_layouts[10];
// Entries read as name, address, width, count and tail offset; the offsets chain from the sizes,
// for example 6 + 1 * 7 = 13 and 13 + 4 = 17. While an address is null, put_field and get_field
// skip the field, so its tail bytes stay zero.
SaveField save_help_fields[kHelpFields] = {
    {"help_intro_forced", nullptr, 4, 1, 0},  {"help_visit_count", nullptr, 1, 1, 4},
    {"help_tip_index", nullptr, 1, 1, 5},     {"help_chapter_seen", nullptr, 1, 7, 6},
    {"help_code", nullptr, 4, 1, 13},         {"hint_given", nullptr, 1, 13, 17},
};

namespace {

// Only the first 600 entries of scale_index_table are saved; the assert below requires the table
// to hold at least that many.
constexpr u32 kScaleTableSaved = 600;

// These pin the array sizes that the fixed offsets in check_save_state assume; changing any of
// them moves every later offset.
static_assert(sizeof status_text == 201 && sizeof pending_status_text == 201);
static_assert(sizeof mouth_timeline == 1000 && sizeof mouth_timeline_other == 1000);
static_assert(kInventoryObjects == 81 && kSlotPictureWidth * kSlotPictureHeight * 2 == 16192);
static_assert(kPathTableSteps == 2000 && kActionQueueSteps == 200);
static_assert(kScaledPlaneSide + 1 >= static_cast<int>(kScaleTableSaved));
static_assert(kPaletteColours == 8000);
static_assert(kParticleGroups == static_cast<int>(kSaveParticleGroups) &&
              kParticlesPerGroup == static_cast<int>(kSaveParticlesPerGroup));
static_assert(kFootprints == 100 && kEffectAnims == 10);
static_assert(kObjectStoryStates == static_cast<int>(kSaveStoryStateBytes));
// The buffer holds the largest state: the prefix, the sound record, ten
// full groups, both rings, the largest block and the tail.
static_assert(sizeof save_state == 113255 + 2389 + 25 + 2 + 10 * (28 + 15000) + 1 + 868 + 838 + 34);

// One direction of the copy. Write: globals to bytes; Read: bytes to globals.
struct Writer {
    // Unbounded raw writes; this relies on the buffer being sized for the largest state.
    u8* at;
    u32 pos = 0;
    static constexpr bool reads = false;
    void put(u32 v, u32 n) {
        // Writes the low byte first, so 0x1234 at width 2 becomes 34 12.
        for (u32 b = 0; b < n; ++b) at[pos++] = static_cast<u8>(v >> (8 * b));
    }
    void operator()(u8& v) { put(v, 1); }
    void operator()(i8& v) { put(static_cast<u8>(v), 1); }
    void operator()(u16& v) { put(v, 2); }
    void operator()(i16& v) { put(static_cast<u16>(v), 2); }
    void operator()(u32& v) { put(v, 4); }
    // A float travels as its four raw bytes and is not converted.
    void operator()(f32& v) {
        u32 bits;
        std::memcpy(&bits, &v, 4);
        put(bits, 4);
    }
    void operator()(std::atomic<u8>& v) { put(v.load(), 1); }
    void text(char* t, u32 n) {
        std::memcpy(at + pos, t, n);
        pos += n;
    }
};
struct Reader {
    const u8* at;
    u32 pos = 0;
    static constexpr bool reads = true;
    u32 get(u32 n) {
        u32 v = 0;
        // Rebuilds the value with the low byte first, the inverse of Writer::put.
        for (u32 b = 0; b < n; ++b) v |= static_cast<u32>(at[pos++]) << (8 * b);
        return v;
    }
    void operator()(u8& v) { v = static_cast<u8>(get(1)); }
    void operator()(i8& v) { v = static_cast<i8>(get(1)); }
    void operator()(u16& v) { v = static_cast<u16>(get(2)); }
    void operator()(i16& v) { v = static_cast<i16>(get(2)); }
    void operator()(u32& v) { v = get(4); }
    void operator()(f32& v) {
        u32 bits = get(4);
        std::memcpy(&v, &bits, 4);
    }
    void operator()(std::atomic<u8>& v) { v.store(static_cast<u8>(get(1))); }
    void text(char* t, u32 n) {
        std::memcpy(t, at + pos, n);
        pos += n;
    }
};

// The field order here is the byte order of a step record; facing comes second, which is why
// steps_face_well reads byte 1.
template <class Io>
void walk_step(Io& io, WalkStep& s) {
    io(s.zone);
    io(s.facing);
    io(s.frame);
    io(s.x);
    io(s.y);
    io(s.box_x1);
    io(s.box_y1);
    io(s.box_x2);
    io(s.box_y2);
    io(s.erase_x1);
    io(s.erase_y1);
    io(s.erase_x2);
    io(s.erase_y2);
    io(s.erase_width);
    io(s.height);
    io(s.width);
    io(s.scale);
    io(s.shear);
}

template <class Io, typename T>
void each(Io& io, T* values, u32 n) {
    for (u32 i = 0; i < n; ++i) io(values[i]);
}

// The prefix, offsets 0-113254, in order. `mouth_counters` stands for the
// timer's two counters, which only the timer may touch.
template <class Io>
void prefix_fields(Io& io, u8 (&mouth_counters)[2]) {
    io.text(status_text, 201);
    io.text(pending_status_text, 201);
    each(io, displayed_action, 3);  // verb, object, inventory open
    each(io, current_action, 3);
    io(action_armed);
    io(status_label_frozen);
    io(room_id);
    io(cursor_mode);
    io(drawn_cursor_mode);
    io(hover_verb);
    io(cursor_hotspot);
    io(hover_hotspot);
    io(hover_byte_3);
    io(hover_byte_4);
    io(scroll_x);
    io(scroll_y);
    io(reserved_word_1);
    io(reserved_word_2);
    for (WalkStep& s : path_table) walk_step(io, s);
    walk_step(io, player_step);
    walk_step(io, walk_target);
    io(path_step_index);
    io(Total_camino);
    io(last_path_step);
    io(player_draw_byte_1);
    io(player_walking);
    io(speech_active);
    io(other_speech_active);
    io(player_redraw_flag);
    io(blink_flag);
    io(speech_steps[0]);
    io(speech_step_limit[0]);
    io(speech_steps[1]);
    io(speech_step_limit[1]);
    io(mouth_period[0]);
    io(mouth_period[1]);
    // The counters interleave with the mouth indices, so this order must stay as it is for the
    // layout to hold.
    io(mouth_counters[0]);
    io(mouth_index);
    io(mouth_counters[1]);
    io(mouth_index_other);
    each(io, mouth_timeline, kTimelineCodes);
    each(io, mouth_timeline_other, kTimelineCodes);
    each(io, inventory_slots, kInventoryObjects);
    each(io, object_slot, kInventoryObjects);
    each(io, object_icon, kInventoryObjects);
    io(reserved_byte_1);
    io(inventory_count);
    each(io, held_slot_picture, kSlotPictureWidth * kSlotPictureHeight);
    io(held_object);
    io(held_object_slot);
    io(held_object_cursor_offset);
    io(status_colour);
    io(pending_action_slot);
    io(pending_approach_mode);
    io(view_redrawn);
    io(last_drawn_scale);
    for (WalkStep& s : action_queue) walk_step(io, s);
    walk_step(io, action_step);
    io(action_queue_index);
    io(action_queue_count);
    io(action_queue_word);
    io(action_byte);
    io(action_active);
    io(mouth_code);
    io(gesture_kind);
    io(gesture_frame);
    io(gesture_target);
    io(gesture_step);
    io(blinking);
    io(gesture_running);
    io(scripted_gesture_on);
    io(player_draw_word_1);
    io(player_draw_word_2);
    io(player_draw_word_3);
    io(player_draw_word_4);
    io(player_draw_word_5);
    io(player_draw_word_6);
    io(player_draw_word_7);
    io(player_draw_word_8);
    io(player_draw_word_9);
    io(player_draw_word_10);
    io(player_draw_word_11);
    // Saves only the first kScaleTableSaved entries.
    each(io, scale_index_table, kScaleTableSaved);
    io(deferred_click_x);
    io(deferred_click_y);
    io(deferred_click);
    io(current_light_zone);
    each(io, tinted_palette, kPaletteColours);
}

template <class Io>
void group_record(Io& io, ParticleGroup& g) {
    io(g.colour);
    io(g.bank);
    io(g.level);
    io(g.count);
    io(g.density);
    io(g.spawn_top);
    io(g.stop_min);
    io(g.spawn_end_row);
    io(g.wrap_left);
    io(g.wrap_right);
    io(g.spawn_left);
    io(g.spawn_right);
    io(g.drift_min);
    io(g.drift_max);
    io(g.drift);
    io(g.fall_min);
    io(g.fall_max);
    io(g.fall);
}

template <class Io>
void particle_record(Io& io, Particle& p) {
    io(p.bank);
    io(p.level);
    io(p.previous_level);
    io(p.x);
    io(p.y);
    io(p.previous_x);
    io(p.previous_y);
    io(p.drift);
    io(p.fall);
    io(p.stop_line);
}

template <class Io>
void footprint_record(Io& io, Footprint& f) {
    io(f.level);
    io(f.facing);
    io(f.foot);
    io(f.opacity);
    io(f.x);
    io(f.y);
}

template <class Io>
void effect_record(Io& io, EffectAnim& e) {
    io(e.bank);
    io(e.mode);
    io(e.frame);
    io(e.last_frame);
}

// Clamps a group's count to 0..kParticlesPerGroup; a count of -3 gives 0, so no particle records
// follow that group.
u32 live_particles(const ParticleGroup& g) {
    if (g.count <= 0) return 0;
    return g.count > kParticlesPerGroup ? kParticlesPerGroup : static_cast<u32>(g.count);
}

// The middle part, from the story state to the rings.
template <class Io>
void middle_fields(Io& io) {
    each(io, object_story_state, kObjectStoryStates);
    io(particle_group_count);
    // The group count is clamped to 0..kParticleGroups for the loop, but the raw value is still
    // what gets copied.
    i32 groups = particle_group_count < 0 ? 0 : particle_group_count;
    if (groups > kParticleGroups) groups = kParticleGroups;
    // Only the live particles of each group are stored, so the length of this part varies with
    // every group's count.
    for (i32 g = 0; g < groups; ++g) {
        group_record(io, particle_groups[g]);
        u32 n = live_particles(particle_groups[g]);
        for (u32 i = 0; i < n; ++i) particle_record(io, particles[g][i]);
    }
    // The reader reads the flag into a local first and then decides whether the ring records
    // follow.
    if constexpr (Io::reads) {
        // The rings come back only with the flag; without it the rings in
        // memory keep what they hold.
        u8 enabled = 0;
        io(enabled);
        footprints_enabled = enabled;
        if (!enabled) return;
    } else {
        // With the flag clear, no ring bytes are written and the chapter block follows at once.
        io(footprints_enabled);
        if (!footprints_enabled) return;
    }
    io(footprint_tail);
    io(footprint_head);
    for (Footprint& f : footprints) footprint_record(io, f);
    io(effect_anim_tail);
    io(effect_anim_head);
    for (EffectAnim& e : effect_anims) effect_record(io, e);
    // Marks both rings as active after they have been read back.
    if constexpr (Io::reads) footprints_active = effect_anims_active = 1;
}

// Stores count elements of width bytes each, low byte first, from the field's address at its
// offset in the tail. A width other than 1, 2 or 4 leaves v at 0.
void put_field(const SaveField& f, u8* tail) {
    if (!f.address) return;
    u8* at = tail + f.offset;
    for (u32 e = 0; e < f.count; ++e) {
        u32 v = 0;
        if (f.width == 1) v = static_cast<const u8*>(f.address)[e];
        else if (f.width == 2) v = static_cast<const u16*>(f.address)[e];
        else if (f.width == 4) v = static_cast<const u32*>(f.address)[e];
        for (u32 b = 0; b < f.width; ++b) *at++ = static_cast<u8>(v >> (8 * b));
    }
}

// The inverse of put_field: gathers the bytes low first and stores the value at the element's
// width.
void get_field(const SaveField& f, const u8* tail) {
    if (!f.address) return;
    const u8* at = tail + f.offset;
    for (u32 e = 0; e < f.count; ++e) {
        u32 v = 0;
        for (u32 b = 0; b < f.width; ++b) v |= static_cast<u32>(*at++) << (8 * b);
        if (f.width == 1) static_cast<u8*>(f.address)[e] = static_cast<u8>(v);
        else if (f.width == 2) static_cast<u16*>(f.address)[e] = static_cast<u16>(v);
        else if (f.width == 4) static_cast<u32*>(f.address)[e] = v;
    }
}

}  // namespace

// The thousands digit of the room id picks the block size; id 3005 gives digit 3 and
// kChapterBlockBytes[3], while ids from 10000 up give 0 and no block.
u32 chapter_block_bytes(u16 id) {
    u32 digit = id / 1000u;
    return digit < 10 ? kChapterBlockBytes[digit] : 0;
}

// The timer's counters are taken first, then the prefix, then the sound record, whose snapshot
// appends at save_state_length and advances it. After that w.pos is set again to that length
// before the middle part is written.
void pack_save_state() {
    u8 counters[2];
    mouth_tick_counters(counters);
    Writer w{save_state};
    prefix_fields(w, counters);
    save_state_length = w.pos;
    take_sound_snapshot(save_state, &save_state_length);
    w.pos = save_state_length;
    middle_fields(w);
    u32 block = chapter_block_bytes(room_id);
    if (block) {
        const SaveBlockLayout& layout = save_block_layouts[room_id / 1000];
        // The block is zeroed and its length is always counted, even when no pack callback
        // matches. This keeps the length check_save_state expects.
        std::memset(save_state + w.pos, 0, block);
        if (layout.pack && layout.size == block) layout.pack(save_state + w.pos, block);
        w.pos += block;
    }
    u8* tail = save_state + w.pos;
    // Zeroing the tail leaves zeros in every help field that has no address.
    std::memset(tail, 0, kSaveTailBytes);
    for (const SaveField& f : save_help_fields) put_field(f, tail);
    // The last tail byte holds rgb555; unpack_save_state does not read it back.
    tail[kSaveTailBytes - 1] = rgb555;
    save_state_length = w.pos + kSaveTailBytes;
}

// Mirrors pack_save_state step by step. The counters read from the prefix go to the timer instead
// of into timer state directly.
void unpack_save_state() {
    u8 counters[2] = {0, 0};
    Reader r{save_state};
    prefix_fields(r, counters);
    // The timer takes its counters at its next tick, before it counts.
    request_mouth_tick_counters(counters[0], counters[1]);
    u32 pos = r.pos;
    // The sound restore advances pos past however many bytes the sound record takes, and the
    // reader then continues from there.
    restore_sound_snapshot(save_state, &pos);
    r.pos = pos;
    middle_fields(r);
    u32 block = chapter_block_bytes(room_id);
    if (block) {
        const SaveBlockLayout& layout = save_block_layouts[room_id / 1000];
        // Without a matching unpack callback the block's bytes are skipped, but its length is
        // still stepped over.
        if (layout.unpack && layout.size == block) layout.unpack(save_state + r.pos, block);
        r.pos += block;
    }
    for (const SaveField& f : save_help_fields) get_field(f, save_state + r.pos);
}

// A null pointer skips the room test in check_save_state.
bool (*save_room_listed)(u16 id);

namespace {

// Bounded little-endian reads of a candidate state; a read past the end
// marks the state short.
struct Scan {
    const u8* at;
    u32 length;
    u32 pos = 0;
    bool short_state = false;
    // A read that would end past length returns 0 and sets short_state, which stays set. Callers
    // check the flag after a run of reads instead of after each one.
    u32 get(u32 offset, u32 n) {
        if (offset + n > length) {
            short_state = true;
            return 0;
        }
        u32 v = 0;
        for (u32 b = 0; b < n; ++b) v |= static_cast<u32>(at[offset + b]) << (8 * b);
        return v;
    }
    u32 u8_at(u32 o) { return get(o, 1); }
    u32 u16_at(u32 o) { return get(o, 2); }
    i32 i16_at(u32 o) { return static_cast<i16>(get(o, 2)); }
    i32 i8_at(u32 o) { return static_cast<i8>(get(o, 1)); }
};

// Stores the message when reason is non-null and always returns false, so every check can end with
// return fail(...).
bool fail(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return false;
}

// A WalkStep's facing lies at byte 1 of its record.
bool steps_face_well(Scan& s, u32 offset, u32 steps) {
    // Facing values above 7 are rejected for each of the steps records of a table.
    for (u32 i = 0; i < steps; ++i)
        if (s.u8_at(offset + i * kWalkStepBytes + 1) > 7) return false;
    return true;
}

// Mirrors group_record's field order at byte offsets 0..27, so a group record is 28 bytes.
ParticleGroup group_at(Scan& s, u32 o) {
    ParticleGroup g{};
    g.colour = static_cast<u16>(s.u16_at(o));
    g.bank = static_cast<u8>(s.u8_at(o + 2));
    g.level = static_cast<u8>(s.u8_at(o + 3));
    g.count = static_cast<i16>(s.i16_at(o + 4));
    g.density = static_cast<i16>(s.i16_at(o + 6));
    g.spawn_top = static_cast<i16>(s.i16_at(o + 8));
    g.stop_min = static_cast<u16>(s.u16_at(o + 10));
    g.spawn_end_row = static_cast<i16>(s.i16_at(o + 12));
    g.wrap_left = static_cast<i16>(s.i16_at(o + 14));
    g.wrap_right = static_cast<i16>(s.i16_at(o + 16));
    g.spawn_left = static_cast<i16>(s.i16_at(o + 18));
    g.spawn_right = static_cast<i16>(s.i16_at(o + 20));
    g.drift_min = static_cast<i8>(s.i8_at(o + 22));
    g.drift_max = static_cast<i8>(s.i8_at(o + 23));
    g.drift = static_cast<i8>(s.i8_at(o + 24));
    g.fall_min = static_cast<i8>(s.i8_at(o + 25));
    g.fall_max = static_cast<i8>(s.i8_at(o + 26));
    g.fall = static_cast<i8>(s.i8_at(o + 27));
    return g;
}

}  // namespace

// Checks are made in layout order, and the first failure is reported through reason. A state that
// passes has a known room, in-range indices and exactly the length its particle counts, ring flag
// and chapter block imply.
bool check_save_state(const u8* state, u32 length, std::string* reason) {
    if (length < kSaveShortestState)
        return fail(reason, "state of " + std::to_string(length) + " bytes, shorter than any layout");
    Scan s{state, length};
    // The prefix: texts, the room, every value used as an index.
    if (!std::memchr(state, 0, 201)) return fail(reason, "status text without terminator");
    if (!std::memchr(state + 201, 0, 201)) return fail(reason, "pending status text without terminator");
    u16 room = static_cast<u16>(s.u16_at(410));
    if (save_room_listed && !save_room_listed(room)) return fail(reason, "room " + std::to_string(room) + " unknown");
    struct Bound {
        const char* name;
        u32 offset, width, limit;  // the value must stay below limit
    };
    // Each value must be below its limit. A limit of size + 1 allows the value that equals the
    // table size, for example path_step_index may reach kPathTableSteps.
    const Bound bounds[] = {
        {"cursor_hotspot", 415, 1, kHotspots},
        {"hover_hotspot", 416, 1, kHotspots},
        {"path_step_index", 70497, 2, kPathTableSteps + 1u},
        {"Total_camino", 70499, 2, kPathTableSteps},
        {"last_path_step", 70501, 2, kPathTableSteps},
        {"mouth_index", 70520, 2, kTimelineCodes + 1u},
        {"mouth_index_other", 70523, 2, kTimelineCodes + 1u},
        {"inventory_count", 72769, 1, kInventorySlots + 1u},
        {"held_object", 88962, 1, kInventoryObjects},
        {"held_object_slot", 88963, 1, kInventoryObjects},
        {"status_colour", 88965, 1, 53},
        {"pending_action_slot", 88966, 2, kHandlerSlots},
        {"action_queue_index", 96008, 2, kActionQueueSteps},
        {"action_queue_count", 96010, 2, kActionQueueSteps},
    };
    for (const Bound& b : bounds) {
        u32 v = s.get(b.offset, b.width);
        if (v >= b.limit) return fail(reason, std::string(b.name) + " " + std::to_string(v) + " out of range");
    }
    for (u32 i = 0; i < kInventoryObjects; ++i) {
        if (s.u8_at(72525 + i) >= kInventoryObjects) return fail(reason, "inventory_slots entry out of range");
        if (s.u8_at(72606 + i) >= kInventoryObjects) return fail(reason, "object_slot entry out of range");
    }
    // The tables checked are the path table at 427, the two steps that follow it at 70427, and the
    // action queue with its extra step at 88973.
    if (!steps_face_well(s, 427, kPathTableSteps) || !steps_face_well(s, 70427, 2) ||
        !steps_face_well(s, 88973, kActionQueueSteps + 1))
        return fail(reason, "walk step facing out of range");
    // The middle part.
    u32 pos = kSaveMiddleStart + kSaveStoryStateBytes;
    i32 groups = s.i16_at(pos);
    pos += 2;
    // A negative count passes here and simply runs no groups, matching the clamp that
    // middle_fields uses.
    if (groups > static_cast<i32>(kSaveParticleGroups))
        return fail(reason, "particle_group_count " + std::to_string(groups) + " out of range");
    for (i32 g = 0; g < groups; ++g) {
        ParticleGroup group = group_at(s, pos);
        // Once a read has run off the end, the group is not checked; the short-state test after
        // the loop reports it.
        if (s.short_state) break;
        if (group.count < 0 || group.count > kParticlesPerGroup)
            return fail(reason, "particle group " + std::to_string(g) + " count " + std::to_string(group.count) +
                                    " out of range");
        if (!particle_group_spawnable(group))
            return fail(reason, "particle group " + std::to_string(g) + " cannot be spawned");
        // This mirrors middle_fields: a 28-byte group record plus count particle records.
        pos += kParticleGroupBytes + static_cast<u32>(group.count) * kParticleBytes;
    }
    // At least one byte must remain for the footprint flag.
    if (s.short_state || pos >= length) return fail(reason, "state ends inside its particles");
    u32 enabled = s.u8_at(pos++);
    if (enabled) {
        i32 tail = s.i16_at(pos);
        u32 head = s.u16_at(pos + 2);
        // A tail of -1 is allowed, while head must lie in 0..kFootprints-1.
        if (tail < -1 || tail >= kFootprints || head >= static_cast<u32>(kFootprints))
            return fail(reason, "footprint ring position out of range");
        for (u32 i = 0; i < static_cast<u32>(kFootprints); ++i) {
            u32 o = pos + 4 + i * kFootprintBytes;
            // The first three bytes of a footprint are level (at most 100), facing (at most 7) and
            // foot (0 or 1), in footprint_record's order.
            if (s.u8_at(o) > 100 || s.u8_at(o + 1) > 7 || s.u8_at(o + 2) > 1)
                return fail(reason, "footprint " + std::to_string(i) + " out of range");
        }
        u32 e = pos + 4 + kFootprints * kFootprintBytes;
        tail = s.i16_at(e);
        head = s.u16_at(e + 2);
        if (tail < -1 || tail >= kEffectAnims || head >= static_cast<u32>(kEffectAnims))
            return fail(reason, "effect ring position out of range");
        for (u32 i = 0; i < static_cast<u32>(kEffectAnims); ++i)
            if (s.u8_at(e + 4 + i * kEffectAnimBytes) >= kSpritePoolBanks)
                return fail(reason, "effect animation " + std::to_string(i) + " out of range");
        pos += kSaveRingBytes;
    }
    if (s.short_state) return fail(reason, "state ends inside its rings");
    // The remaining length must be exactly the chapter block for the room plus the tail, so
    // trailing or missing bytes fail.
    u32 expected = pos + chapter_block_bytes(room) + kSaveTailBytes;
    if (expected != length)
        return fail(reason, "state of " + std::to_string(length) + " bytes where its layout gives " +
                                std::to_string(expected));
    return true;
}
