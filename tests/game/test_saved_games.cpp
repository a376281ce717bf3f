// Saved games: the state's layout at every offset of the prefix and the
// middle records, its lengths, round trips, the help fields and the mouth
// counters; the index (numbers, order, limit, damage, the folder, leftover
// temporary files); writes that never lose a save; the refusals of damaged
// files; and what a load leaves for the chapter switch.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chapters/a/common_block.h"
#include "chapters/c/common_block.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "game/archive_pictures.h"
#include "game/save_setup.h"
#include "interludes/help_fields.h"
#include "interludes/interludes.h"
#include "media/audio/mixer.h"
#include "scene/character_sprites.h"
#include "scene/clicks.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"
#include "shell/save_state.h"
#include "shell/saves.h"
#include "tests/game/chapter_fixture.h"
#include "tests/support/sound_fixture.h"
#include "tools/forge/saves.h"

namespace {

// Lines sent to the trace while keep_line is the listener. prepare clears it, and tests clear it
// again before the step whose lines they check.
std::vector<std::string> traced;
// Stores its own copy of each line.
void keep_line(const char* line) { traced.push_back(line); }

// True when some traced line equals `line` exactly.
bool traced_line(const std::string& line) {
    for (const std::string& t : traced)
        if (t == line) return true;
    return false;
}
// rfind from position 0 only matches at the start, so this is true when some traced line begins
// with `head`.
bool traced_prefix(const std::string& head) {
    for (const std::string& t : traced)
        if (t.rfind(head, 0) == 0) return true;
    return false;
}

// Reads n bytes, at most 4, as a little-endian number; bytes 0x70 0x17 give 0x1770, which is 6000.
u32 le(const u8* at, u32 n) {
    u32 v = 0;
    for (u32 b = 0; b < n; ++b) v |= static_cast<u32>(at[b]) << (8 * b);
    return v;
}

// Packs the running state into save_state and copies the save_state_length bytes the pack
// produced.
std::vector<u8> packed() {
    pack_save_state();
    return std::vector<u8>(save_state, save_state + save_state_length);
}

// The packed state without its sound record (which a reopen changes).
std::vector<u8> without_sound(std::vector<u8> s) {
    // The erased span runs from kSavePrefixBytes up to kSaveMiddleStart, so two packs can be
    // compared byte for byte everywhere else.
    s.erase(s.begin() + kSavePrefixBytes, s.begin() + kSaveMiddleStart);
    return s;
}

// What every saved-games test shares: the save tables, the trace, a game in
// a demo room of chapter A, and the files below the data root.
template <class Base>
class SaveFixture : public Base {
   protected:
    // Sets a known baseline that each test then changes: the save tables are installed, trace
    // lines go to keep_line, and the game is in room 8100 of chapter 1 with an empty inventory.
    void prepare() {
        install_save_tables();
        traced.clear();
        set_trace_listener(keep_line);
        room_id = 8100;
        loaded_chapter = 1;
        inventory_count = 0;
        status_colour = 10;
        player_step.facing = 4;
    }
    // Unhooks the listener and puts fwrite back, so a refusing write set by one case reaches no
    // later test.
    void TearDown() override {
        set_trace_listener(nullptr);
        save_bytes_write = std::fwrite;
        Base::TearDown();
    }
    // Builds paths under the data root's SAVEGAME folder; with no name, it gives the folder
    // itself.
    std::string saves(const std::string& name = "") const { return this->data("SAVEGAME/" + name); }
    std::vector<u8> file(const std::string& name) const { return test::read_file(saves(name)); }
    bool exists(const std::string& name) const { return std::filesystem::exists(saves(name)); }
    // A new save titled `title` as the dialog makes it.
    bool save(const char* title) {
        // The whole buffer is zeroed first, so every byte after the terminator is 0, which
        // NumbersAreReusedLowestFirstAndNewEntriesGoLast checks in the file.
        std::memset(save_title, 0, sizeof save_title);
        std::strcpy(save_title, title);
        // The count already includes the new entry when write_new_save runs, and it is taken back
        // if the write fails.
        ++save_count;
        bool ok = write_new_save();
        if (!ok) --save_count;
        return ok;
    }
    // The forge writes `count` saves and their index. An ASSERT here only returns from this
    // helper.
    void write_forged(u32 count) {
        std::string error;
        ASSERT_TRUE(forge::write_saves(this->data_root(), count, &error)) << error;
    }
    // save_numbers is read from 1 to save_count, which gives the file numbers in list order.
    std::vector<u16> list() const {
        std::vector<u16> l;
        for (u16 k = 1; k <= save_count; ++k) l.push_back(save_numbers[k]);
        return l;
    }
};

// Saves and loads with the sound running: no pictures needed.
class SavedGames : public SaveFixture<test::SoundTest> {
   protected:
    void SetUp() override {
        SaveFixture::SetUp();
        start_sound_and_timer();
        prepare();
    }
};

// The chapter switch after a load: an engine with the chapters' pictures.
class SavedGamesSwitch : public SaveFixture<test::ChapterTest> {
   protected:
    void SetUp() override {
        SaveFixture::SetUp();
        forge::ArchiveHead head;
        head.install_type = 2;
        // install_type 2 is a full installation. The picture loaders are hooked so that
        // switch_chapter can load a chapter's pictures.
        start(head);
        chapter_pictures_loader = load_chapter_pictures;
        panel_pictures_loader = load_panel_pictures;
        prepare();
    }
};

// ---------------------------------------------------------------------------
// The layout

struct Field {
    // The name is used in failure messages; offset and size give the field's bytes in the packed
    // state.
    const char* name;
    u32 offset, size;
    void* address;  // plain memory laid out as the file has it
};

// Each byte depends on the seed and its position; seed 0 gives 1, 14, 27 and so on. Each field is
// seeded with its own offset, so a field packed from or to the wrong place shows as a mismatch.
void fill(void* address, u32 size, u32 seed) {
    u8* b = static_cast<u8*>(address);
    for (u32 i = 0; i < size; ++i) b[i] = static_cast<u8>(seed * 7 + i * 13 + 1);
}

struct StepField {
    // The offset and width of one field inside a 35-byte walk step; the last field, the 4-byte
    // shear at 31, ends at byte 35.
    u32 at, size;
};
// zone, facing, frame, x, y, box x1 y1 x2 y2, erase x1 y1 x2 y2, erase width, height, width, scale, shear
constexpr StepField kStepFields[] = {{0, 1},  {1, 1},  {2, 1},  {3, 2},  {5, 2},  {7, 2},  {9, 2},  {11, 2}, {13, 2},
                                     {15, 2}, {17, 2}, {19, 2}, {21, 2}, {23, 2}, {25, 2}, {27, 2}, {29, 2}, {31, 4}};

// Fills every field from a linear congruential sequence started at `seed`, taking different bits
// for bytes and words, so each seed gives its own values.
void fill_step(WalkStep& s, u32 seed) {
    u32 v = seed;
    auto next = [&v]() { return v = v * 1103515245u + 12345u; };
    s.zone = static_cast<u8>(next() >> 16);
    s.facing = static_cast<u8>(next() >> 16);
    s.frame = static_cast<u8>(next() >> 16);
    for (i16* w : {&s.x, &s.y, &s.box_x1, &s.box_y1, &s.box_x2, &s.box_y2, &s.erase_x1, &s.erase_y1, &s.erase_x2,
                   &s.erase_y2, &s.erase_width})
        *w = static_cast<i16>(next() >> 8);
    s.height = static_cast<u16>(next() >> 8);
    s.width = static_cast<u16>(next() >> 8);
    s.scale = static_cast<u16>(next() >> 8);
    // (n % 1000) / 7 keeps the shear between 0 and 999/7, about 142.7.
    s.shear = static_cast<f32>(next() % 1000) / 7.0f;
}

void expect_step_at(const std::vector<u8>& s, u32 offset, const WalkStep& w, const char* name) {
    SCOPED_TRACE(name);
    // The shear is compared by its raw float bits, copied through memcpy. Signed words are
    // compared by their 16-bit pattern, because le returns the unsigned little-endian value.
    u32 shear;
    std::memcpy(&shear, &w.shear, 4);
    const u32 values[] = {w.zone,
                          w.facing,
                          w.frame,
                          static_cast<u16>(w.x),
                          static_cast<u16>(w.y),
                          static_cast<u16>(w.box_x1),
                          static_cast<u16>(w.box_y1),
                          static_cast<u16>(w.box_x2),
                          static_cast<u16>(w.box_y2),
                          static_cast<u16>(w.erase_x1),
                          static_cast<u16>(w.erase_y1),
                          static_cast<u16>(w.erase_x2),
                          static_cast<u16>(w.erase_y2),
                          static_cast<u16>(w.erase_width),
                          w.height,
                          w.width,
                          w.scale,
                          shear};
    // kStepFields and values list the fields in the same order, so entry i of each describes the
    // same field.
    for (size_t i = 0; i < std::size(kStepFields); ++i)
        EXPECT_EQ(le(s.data() + offset + kStepFields[i].at, kStepFields[i].size), values[i]) << "field " << i;
}

// Each plain field gets a pattern seeded by its offset, and the packed bytes at that offset must
// equal its memory. Values not held in plain memory (room, atomics, pending counters, walk steps)
// are checked at their offsets afterwards.
TEST_F(SavedGames, EveryPrefixFieldStandsAtItsOffset) {
    const Field fields[] = {
        {"status_text", 0, 201, status_text},
        {"pending_status_text", 201, 201, pending_status_text},
        {"displayed_action", 402, 3, displayed_action},
        {"current_action", 405, 3, current_action},
        {"action_armed", 408, 1, &action_armed},
        {"status_label_frozen", 409, 1, &status_label_frozen},
        {"cursor_mode", 412, 1, &cursor_mode},
        {"hover_verb", 414, 1, &hover_verb},
        {"cursor_hotspot", 415, 1, &cursor_hotspot},
        {"hover_hotspot", 416, 1, &hover_hotspot},
        {"hover_byte_3", 417, 1, &hover_byte_3},
        {"hover_byte_4", 418, 1, &hover_byte_4},
        {"scroll_x", 419, 2, &scroll_x},
        {"scroll_y", 421, 2, &scroll_y},
        {"reserved_word_1", 423, 2, &reserved_word_1},
        {"reserved_word_2", 425, 2, &reserved_word_2},
        {"path_step_index", 70497, 2, &path_step_index},
        {"Total_camino", 70499, 2, &Total_camino},
        {"last_path_step", 70501, 2, &last_path_step},
        {"player_draw_byte_1", 70503, 1, &player_draw_byte_1},
        {"player_walking", 70504, 1, &player_walking},
        {"speech_active", 70505, 1, &speech_active},
        {"other_speech_active", 70506, 1, &other_speech_active},
        {"player_redraw_flag", 70507, 1, &player_redraw_flag},
        {"blink_flag", 70508, 1, &blink_flag},
        {"speech_steps[0]", 70509, 2, &speech_steps[0]},
        {"speech_step_limit[0]", 70511, 2, &speech_step_limit[0]},
        {"speech_steps[1]", 70513, 2, &speech_steps[1]},
        {"speech_step_limit[1]", 70515, 2, &speech_step_limit[1]},
        {"mouth_index", 70520, 2, &mouth_index},
        {"mouth_index_other", 70523, 2, &mouth_index_other},
        {"mouth_timeline", 70525, 1000, mouth_timeline},
        {"mouth_timeline_other", 71525, 1000, mouth_timeline_other},
        {"inventory_slots", 72525, 81, inventory_slots},
        {"object_slot", 72606, 81, object_slot},
        {"object_icon", 72687, 81, object_icon},
        {"reserved_byte_1", 72768, 1, &reserved_byte_1},
        {"inventory_count", 72769, 1, &inventory_count},
        {"held_slot_picture", 72770, 16192, held_slot_picture},
        {"held_object_slot", 88963, 1, &held_object_slot},
        {"held_object_cursor_offset", 88964, 1, &held_object_cursor_offset},
        {"status_colour", 88965, 1, &status_colour},
        {"pending_action_slot", 88966, 2, &pending_action_slot},
        {"pending_approach_mode", 88968, 2, &pending_approach_mode},
        {"view_redrawn", 88970, 1, &view_redrawn},
        {"last_drawn_scale", 88971, 2, &last_drawn_scale},
        {"action_queue_index", 96008, 2, &action_queue_index},
        {"action_queue_count", 96010, 2, &action_queue_count},
        {"action_queue_word", 96012, 2, &action_queue_word},
        {"action_byte", 96014, 1, &action_byte},
        {"action_active", 96015, 1, &action_active},
        {"mouth_code", 96016, 1, &mouth_code},
        {"gesture_kind", 96017, 1, &gesture_kind},
        {"gesture_frame", 96018, 1, &gesture_frame},
        {"gesture_target", 96019, 1, &gesture_target},
        {"gesture_step", 96020, 1, &gesture_step},
        {"blinking", 96021, 1, &blinking},
        {"gesture_running", 96022, 1, &gesture_running},
        {"scripted_gesture_on", 96023, 1, &scripted_gesture_on},
        {"player_draw_word_1", 96024, 2, &player_draw_word_1},
        {"player_draw_word_2", 96026, 2, &player_draw_word_2},
        {"player_draw_word_3", 96028, 2, &player_draw_word_3},
        {"player_draw_word_4", 96030, 2, &player_draw_word_4},
        {"player_draw_word_5", 96032, 2, &player_draw_word_5},
        {"player_draw_word_6", 96034, 2, &player_draw_word_6},
        {"player_draw_word_7", 96036, 2, &player_draw_word_7},
        {"player_draw_word_8", 96038, 2, &player_draw_word_8},
        {"player_draw_word_9", 96040, 2, &player_draw_word_9},
        {"player_draw_word_10", 96042, 2, &player_draw_word_10},
        {"player_draw_word_11", 96044, 2, &player_draw_word_11},
        {"scale_index_table", 96046, 1200, scale_index_table},
        {"deferred_click_x", 97246, 2, &deferred_click_x},
        {"deferred_click_y", 97248, 2, &deferred_click_y},
        {"deferred_click", 97250, 4, &deferred_click},
        {"current_light_zone", 97254, 1, &current_light_zone},
        {"tinted_palette", 97255, 16000, tinted_palette},
    };
    for (const Field& f : fields) fill(f.address, f.size, f.offset);
    room_id = 6000;  // no block: the prefix is what matters here
    // Each atomic gets a marker value, which is looked for at 413, 70517, 70518 and 88962.
    drawn_cursor_mode.store(0x3D);
    mouth_period[0].store(0x21);
    mouth_period[1].store(0x22);
    held_object.store(0x47);
    request_mouth_tick_counters(0x0B, 0x0C);  // pending: the pack writes them
    // Path steps are 35 bytes long and start at 427. Entry 1999 starts at 427 + 1999 × 35 = 70392
    // and ends at 70427, where player_step begins. walk_target follows at 70462, and
    // path_step_index at 70497.
    for (int k : {0, 1, 1999}) fill_step(path_table[k], 100 + k);
    fill_step(player_step, 5);
    fill_step(walk_target, 6);
    // Queue steps start at 88973, so entry 199 ends at 88973 + 200 × 35 = 95973. action_step
    // starts there and ends at 96008, where action_queue_index begins.
    for (int k : {0, 199}) fill_step(action_queue[k], 300 + k);
    fill_step(action_step, 7);
    std::vector<u8> s = packed();
    for (const Field& f : fields) {
        std::vector<u8> want(static_cast<u8*>(f.address), static_cast<u8*>(f.address) + f.size);
        EXPECT_EQ(std::vector<u8>(s.begin() + f.offset, s.begin() + f.offset + f.size), want) << f.name;
    }
    // room_id sits at 410 as two little-endian bytes.
    EXPECT_EQ(le(&s[410], 2), 6000u);
    EXPECT_EQ(s[413], 0x3D);
    EXPECT_EQ(s[70517], 0x21);
    EXPECT_EQ(s[70518], 0x22);
    // The pending mouth counters go to 70519 and 70522.
    EXPECT_EQ(s[70519], 0x0B);
    EXPECT_EQ(s[70522], 0x0C);
    EXPECT_EQ(s[88962], 0x47);
    expect_step_at(s, 427, path_table[0], "path_table[0]");
    expect_step_at(s, 427 + 35, path_table[1], "path_table[1]");
    expect_step_at(s, 427 + 1999 * 35, path_table[1999], "path_table[1999]");
    expect_step_at(s, 70427, player_step, "player_step");
    expect_step_at(s, 70462, walk_target, "walk_target");
    expect_step_at(s, 88973, action_queue[0], "action_queue[0]");
    expect_step_at(s, 88973 + 199 * 35, action_queue[199], "action_queue[199]");
    expect_step_at(s, 95973, action_step, "action_step");
    // With no groups, no footprints and no block, the middle is 25 story bytes, a 2-byte group
    // count and the footprint flag, followed by the tail.
    EXPECT_EQ(s.size(), kSaveMiddleStart + 25 + 2 + 1 + kSaveTailBytes);
}

TEST_F(SavedGames, MiddleRecordsGoFieldByFieldWithoutPadding) {
    room_id = 6000;
    // The 25 story bytes come first in the middle.
    for (int i = 0; i < 25; ++i) object_story_state[i] = static_cast<u8>(i + 1);
    particle_group_count = 2;
    for (int g = 0; g < 2; ++g) {
        ParticleGroup& p = particle_groups[g];
        // 18 fields in 28 bytes. Negative values appear in two's complement at the field's width,
        // so −5 in a word is 0xFFFB and −3 in a byte is 0xFD.
        p = ParticleGroup{static_cast<u16>(0x1234 + g), 2, 90, static_cast<i16>(g + 2), 400, -5, 300, 500, -7, 1030,
                          10, 900, -3, 4, 1, 2, 9, 5};
        for (int i = 0; i < g + 2; ++i)
            particles[g][i] = Particle{-1, 33, 44, static_cast<u16>(1000 + i), 2000, 3000, 4000, -2, 6, 777};
    }
    footprints_enabled = 1;
    // A tail of −1 packs as 0xFFFF.
    footprint_tail = -1;
    footprint_head = 0x0102;
    // Each footprint takes 8 bytes; −100 in its one-byte fourth field packs as 0x9C.
    for (int i = 0; i < 100; ++i) footprints[i] = Footprint{static_cast<u8>(i), 7, 1, -100, 0xFFF0, 0x1234};
    effect_anim_tail = 3;
    effect_anim_head = 9;
    for (int i = 0; i < 10; ++i) effect_anims[i] = EffectAnim{static_cast<u8>(i), 2, 0x0304, 0x0506};
    std::vector<u8> s = packed();
    u32 at = kSaveMiddleStart;
    for (int i = 0; i < 25; ++i) EXPECT_EQ(s[at + i], i + 1);
    at += 25;
    EXPECT_EQ(le(&s[at], 2), 2u);
    at += 2;
    for (int g = 0; g < 2; ++g) {
        const u32 group[] = {0x1234u + g, 2, 90, static_cast<u32>(g + 2), 400, 0xFFFB, 300, 500, 0xFFF9, 1030, 10, 900, 0xFD, 4, 1, 2, 9, 5};
        // The widths add up to 28, the size of one group.
        const u32 widths[] = {2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1};
        u32 o = at;
        for (int f = 0; f < 18; ++f) {
            EXPECT_EQ(le(&s[o], widths[f]), group[f]) << "group " << g << " field " << f;
            o += widths[f];
        }
        EXPECT_EQ(o, at + 28);
        at += 28;
        for (int i = 0; i < g + 2; ++i) {
            const u32 particle[] = {0xFF, 33, 44, 1000u + i, 2000, 3000, 4000, 0xFE, 6, 777};
            const u32 pw[] = {1, 1, 1, 2, 2, 2, 2, 1, 1, 2};
            u32 p = at;
            for (int f = 0; f < 10; ++f) {
                EXPECT_EQ(le(&s[p], pw[f]), particle[f]) << "particle " << i << " field " << f;
                p += pw[f];
            }
            at += 15;
        }
    }
    // After the groups come the footprint flag, the footprint tail and head, 100 footprints of 8
    // bytes, then the effect ring's tail and head and 10 entries of 6 bytes: 4 + 800 + 4 + 60 =
    // 868 bytes after the flag.
    EXPECT_EQ(s[at], 1);
    EXPECT_EQ(le(&s[at + 1], 2), 0xFFFFu);
    EXPECT_EQ(le(&s[at + 3], 2), 0x0102u);
    for (int i : {0, 57, 99}) {
        u32 o = at + 5 + i * 8;
        EXPECT_EQ(s[o], i);
        EXPECT_EQ(s[o + 1], 7);
        EXPECT_EQ(s[o + 2], 1);
        EXPECT_EQ(s[o + 3], 0x9C);
        EXPECT_EQ(le(&s[o + 4], 2), 0xFFF0u);
        EXPECT_EQ(le(&s[o + 6], 2), 0x1234u);
    }
    // The effect ring begins after the flag, the two footprint positions and 800 bytes of
    // footprints.
    u32 e = at + 5 + 800;
    EXPECT_EQ(le(&s[e], 2), 3u);
    EXPECT_EQ(le(&s[e + 2], 2), 9u);
    for (int i : {0, 9}) {
        u32 o = e + 4 + i * 6;
        EXPECT_EQ(s[o], i);
        EXPECT_EQ(s[o + 1], 2);
        EXPECT_EQ(le(&s[o + 2], 2), 0x0304u);
        EXPECT_EQ(le(&s[o + 4], 2), 0x0506u);
    }
    // The effect ring takes 64 bytes, its two positions plus 60 bytes of entries, and the tail
    // follows it.
    EXPECT_EQ(s.size(), e + 64 + kSaveTailBytes);
}

// The expected length adds the middle's parts and the room's block. Room 8100 with 3 groups of 17
// particles adds 3 × (28 + 255) = 849.
TEST_F(SavedGames, LengthsFollowTheBlockTheRingsAndTheGroups) {
    struct Case {
        u16 room;
        int groups, particles_each;
        u8 footprints;
        u32 block;
    } cases[] = {
        {6000, 0, 0, 0, 0},     {9020, 0, 0, 1, 0},    {8100, 3, 17, 0, 0},    {1100, 0, 0, 0, 194},
        {2010, 0, 0, 1, 483},   {3101, 1, 0, 0, 838},  {4060, 0, 0, 0, 529},   {5030, 0, 0, 0, 314},
        {7010, 10, 1000, 1, 548}, {1100, -3, 0, 0, 194},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        room_id = c.room;
        particle_group_count = static_cast<i16>(c.groups);
        for (int g = 0; g < 10; ++g) particle_groups[g].count = static_cast<i16>(c.particles_each);
        footprints_enabled = c.footprints;
        // A negative group count packs as no groups, as the last case (−3) shows.
        const int groups = c.groups < 0 ? 0 : c.groups;
        u32 want = kSaveMiddleStart + 25 + 2 + groups * (28 + 15 * c.particles_each) + 1 +
                   (c.footprints ? 868 : 0) + c.block + 34;
        EXPECT_EQ(packed().size(), want);
        // The last byte of every state is the pixel flag rgb555.
        EXPECT_EQ(save_state[save_state_length - 1], rgb555);
    }
    // The longest state holds 10 groups of 1000 particles, 10 × (28 + 15000) = 150280 bytes, plus
    // both rings and block 838, the largest listed above.
    EXPECT_EQ(kSaveLongestState, 113255u + 2389 + 25 + 2 + 10 * 15028 + 1 + 868 + 838 + 34);
}

// Each room is packed, unpacked and packed again, and the two packs must match outside the sound
// record. The unpack also sets footprints_active and effect_anims_active when the state has
// footprints.
TEST_F(SavedGames, UnpackThenPackGivesTheSameBytesOutsideTheSoundRecord) {
    for (u16 room : {8100, 1100, 3101, 6000, 9020}) {
        SCOPED_TRACE(room);
        room_id = room;
        fill(status_text, 200, 3);
        fill(tinted_palette, 16000, 9);
        fill(held_slot_picture, 16192, 4);
        // Every chapter C story variable gets its own seed, so a variable restored to the wrong
        // place changes the bytes.
        for (u32 r = 0; r < chapter_c_story_variables.count; ++r) {
            const StoryVariable& v = chapter_c_story_variables.entries[r];
            fill(v.address, static_cast<u32>(v.width) * v.count, 5 + r);
        }
        help_code = 0xA1B2C3D4;
        hint_given[12] = 7;
        particle_group_count = 1;
        particle_groups[0].count = 3;
        footprints_enabled = 1;
        std::vector<u8> first = packed();
        unpack_save_state();
        EXPECT_EQ(footprints_active, 1);
        EXPECT_EQ(effect_anims_active, 1);
        EXPECT_EQ(without_sound(packed()), without_sound(first));
    }
    // The forge's files too.
    for (u32 k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        forge::Bytes state = forge::save_state_bytes(k);
        std::memcpy(save_state, state.data(), state.size());
        unpack_save_state();
        // The unpack leaves rgb555 alone, so the flag is set from the state's last byte for the
        // pack to reproduce it.
        rgb555 = state.back();
        EXPECT_EQ(without_sound(packed()), without_sound(state));
    }
}

// For a state without footprints, the unpack clears footprints_enabled but keeps the ring
// positions and the active flag as they were in memory.
TEST_F(SavedGames, NoFootprintsLeaveTheRingsInMemory) {
    room_id = 6000;
    footprints_enabled = 0;
    std::vector<u8> s = packed();
    footprints_enabled = 1;
    footprint_head = 42;
    effect_anim_tail = 4;
    footprints_active = 0;
    unpack_save_state();
    EXPECT_EQ(footprints_enabled, 0);
    EXPECT_EQ(footprint_head, 42);
    EXPECT_EQ(effect_anim_tail, 4);
    EXPECT_EQ(footprints_active, 0);
}

// The 34-byte tail is 4 + 1 + 1 + 7 + 4 + 13 + 3 + 1: help_intro_forced low byte first, visit
// count, tip index, 7 chapter flags, help_code low byte first, 13 hints, three zero bytes and the
// pixel flag.
TEST_F(SavedGames, EveryHelpFieldGoesToItsTailOffsetAndBack) {
    room_id = 1100;
    help_intro_forced = 0x01020304;
    help_visit_count = 0x05;
    help_tip_index = 0x06;
    for (int i = 0; i < 7; ++i) help_chapter_seen[i] = static_cast<u8>(0x07 + i);
    help_code = 0x11121314;
    for (int i = 0; i < 13; ++i) hint_given[i] = static_cast<u8>(0x20 + i);
    rgb555 = 1;
    std::vector<u8> s = packed();
    const u8* tail = s.data() + s.size() - 34;
    const std::vector<u8> want = {4, 3, 2, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0x14, 0x13, 0x12, 0x11, 0x20, 0x21,
                                  0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0, 0, 0, 1};
    EXPECT_EQ(std::vector<u8>(tail, tail + 34), want);
    // Cleared before the unpack, so each value checked afterwards comes from the state.
    clear_help_fields();
    rgb555 = 0;
    unpack_save_state();
    EXPECT_EQ(help_intro_forced, 0x01020304u);
    EXPECT_EQ(help_visit_count, 5);
    EXPECT_EQ(help_tip_index, 6);
    EXPECT_EQ(help_chapter_seen[6], 13);
    EXPECT_EQ(help_code, 0x11121314u);
    EXPECT_EQ(hint_given[12], 0x2C);
    EXPECT_EQ(rgb555, 0);  // the flag only says how the pixels were stored
    // reset_help_scene_memory clears help_code and the hints.
    reset_help_scene_memory();
    EXPECT_EQ(help_code, 0u);
    EXPECT_EQ(hint_given[0], 0);
}

// The timer owns its counters: a load asks, the timer takes them at its next
// tick before counting, under the period restored with them.
TEST_F(SavedGames, MouthCountersComeBackThroughTheTimer) {
    room_id = 6000;
    mouth_period[0].store(12);
    mouth_period[1].store(20);
    // Counters 3 and 9 are requested and still pending; the pack writes them at 70519 and 70522.
    request_mouth_tick_counters(3, 9);
    std::vector<u8> s = packed();
    EXPECT_EQ(s[70519], 3);
    EXPECT_EQ(s[70522], 9);
    // Five ticks count the running counter on from 3, and the periods are changed in memory.
    plat::headless::advance_ticks(5);
    mouth_period[0].store(15);
    mouth_period[1].store(15);
    u8 now[2];
    mouth_tick_counters(now);
    EXPECT_NE(now[0], 3);  // counted on
    std::memcpy(save_state, s.data(), s.size());
    // The unpack restores period 12 and requests 3 and 9 again. They stay pending until the next
    // tick takes them and counts once, which gives 4 and 10.
    unpack_save_state();
    EXPECT_EQ(mouth_period[0].load(), 12);
    mouth_tick_counters(now);
    EXPECT_EQ(now[0], 3);  // pending
    EXPECT_EQ(now[1], 9);
    plat::headless::advance_ticks(1);
    mouth_tick_counters(now);
    EXPECT_EQ(now[0], 4);
    EXPECT_EQ(now[1], 10);
}

// ---------------------------------------------------------------------------
// The index

TEST_F(SavedGames, AFreshInstallationGetsTheFolderAndAnEmptyList) {
    // There is no folder yet. read_save_index creates it and lists nothing, and position 0 can be
    // neither read nor loaded.
    EXPECT_FALSE(std::filesystem::exists(saves()));
    read_save_index();
    EXPECT_TRUE(std::filesystem::is_directory(saves()));
    EXPECT_EQ(save_count, 0);
    SaveEntry entry;
    EXPECT_FALSE(read_save_entry(0, &entry));
    EXPECT_FALSE(load_game(0));
}

TEST_F(SavedGames, NumbersAreReusedLowestFirstAndNewEntriesGoLast) {
    read_save_index();
    for (const char* t : {"EINS", "ZWEI", "DREI", "VIER", "FUENF"}) ASSERT_TRUE(save(t));
    EXPECT_EQ(list(), (std::vector<u16>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(traced_line("save 5 SAVEGAME.005 \"FUENF\""));
    // delete_save_entry takes a list position; position 2 holds number 3.
    ASSERT_TRUE(delete_save_entry(2));  // the third entry, number 3
    EXPECT_TRUE(traced_line("delete 3 SAVEGAME.003"));
    ASSERT_TRUE(delete_save_entry(0));  // number 1
    EXPECT_EQ(list(), (std::vector<u16>{2, 4, 5}));
    EXPECT_EQ(slot_states[1], kSaveDeleted);
    // The free numbers 1 and 3 are reused lowest first, and each new entry goes to the end of the
    // list.
    ASSERT_TRUE(save("SECHS"));
    ASSERT_TRUE(save("SIEBEN"));
    EXPECT_EQ(list(), (std::vector<u16>{2, 4, 5, 1, 3}));
    // What is on the disk reads back the same.
    save_count = 0;
    read_save_index();
    EXPECT_EQ(list(), (std::vector<u16>{2, 4, 5, 1, 3}));
    SaveEntry entry;
    ASSERT_TRUE(read_save_entry(4, &entry));
    EXPECT_STREQ(entry.title, "SIEBEN");
    EXPECT_EQ(entry.chapter, 1);
    // Title bytes after the terminator are 0.
    std::vector<u8> f = file("SAVEGAME.003");
    // Number 3 holds "SIEBEN". Its six letters and terminator fill kSaveThumbnailBytes to +6, so
    // every byte from +7 up to the chapter byte must be 0.
    for (u32 i = kSaveThumbnailBytes + 7; i < kSaveChapterOffset; ++i) ASSERT_EQ(f[i], 0) << i;
}

// All 999 numbers are marked used by hand. The save then fails and is traced. Deleting position
// 500 frees number 501, and the next save takes it as the 999th entry.
TEST_F(SavedGames, TheLimitIs999AndADeletionFreesANumber) {
    read_save_index();
    for (u16 n = 1; n <= 999; ++n) {
        slot_states[n] = kSaveUsed;
        save_numbers[n] = n;
    }
    save_count = 999;
    // The count is bumped and taken back by hand, as save() does, around the bare write_new_save
    // call.
    ++save_count;
    EXPECT_FALSE(write_new_save());
    --save_count;
    EXPECT_TRUE(traced_prefix("save failed: "));
    ASSERT_TRUE(delete_save_entry(500));  // number 501
    ASSERT_TRUE(save("WIEDER"));
    EXPECT_EQ(save_numbers[999], 501);
    EXPECT_TRUE(exists("SAVEGAME.501"));
}

TEST_F(SavedGames, NoSaveWithoutALoadedChapter) {
    read_save_index();
    // With no chapter loaded, the save is refused, no file is written, and number 1 stays free.
    loaded_chapter = 255;
    EXPECT_FALSE(save("X"));
    EXPECT_FALSE(exists("SAVEGAME.001"));
    EXPECT_EQ(slot_states[1], kSaveFree);
}

// read_save_index removes the temporary files of both a save and the index, and the two saves stay
// listed.
TEST_F(SavedGames, LeftoverTemporaryFilesAreDeletedAtStart) {
    write_forged(2);
    ASSERT_TRUE(forge::write_file(saves("SAVEGAME.003.TMP"), {1, 2, 3}));
    ASSERT_TRUE(forge::write_file(saves("SAVEGAME.ZOZ.TMP"), {1}));
    read_save_index();
    EXPECT_FALSE(exists("SAVEGAME.003.TMP"));
    EXPECT_FALSE(exists("SAVEGAME.ZOZ.TMP"));
    EXPECT_EQ(list(), (std::vector<u16>{1, 2}));
}

// With no index and number 3 cut to 100 bytes, the rebuilt list holds only the three usable files.
TEST_F(SavedGames, ALostIndexIsRebuiltFromTheUsableFiles) {
    write_forged(4);
    std::filesystem::remove(saves("SAVEGAME.ZOZ"));
    std::filesystem::resize_file(saves("SAVEGAME.003"), 100);  // unusable
    read_save_index();
    EXPECT_EQ(list(), (std::vector<u16>{1, 2, 4}));
    EXPECT_TRUE(traced_line("save index rebuilt: 3"));
    // The next save takes number 5: number 3's file is not the index's to replace.
    std::vector<u8> three = file("SAVEGAME.003");
    ASSERT_TRUE(save("NEU"));
    // Number 3 stays taken by its unusable file, so the new save gets 5 and file 3 is left
    // unchanged.
    EXPECT_EQ(save_numbers[4], 5);
    EXPECT_EQ(file("SAVEGAME.003"), three);
}

// Damaged indexes, each repaired in memory so that no save can be overwritten.
TEST_F(SavedGames, DamagedIndexesAreRepairedNeverRefused) {
    struct Case {
        const char* what;
        void (*damage)(forge::Bytes& index);
        std::vector<u16> list;
        std::vector<u8> states;  // of numbers 1-5
    } cases[] = {
        {"intact", [](forge::Bytes&) {}, {1, 2, 3, 4}, {1, 1, 1, 1, 0}},
        {"short", [](forge::Bytes& b) { b.resize(1005); }, {1, 2, 3, 4}, {1, 1, 1, 1, 0}},
        // Read as zeros: nothing listed, nothing used, and the files stay
        // out of reach of the number choice.
        {"empty file", [](forge::Bytes& b) { b.clear(); }, {}, {0, 0, 0, 0, 0}},
        {"count too large", [](forge::Bytes& b) { b[0] = 0xFF; b[1] = 0xFF; }, {1, 2, 3, 4}, {1, 1, 1, 1, 0}},
        {"number 0 and 1000 listed",
         [](forge::Bytes& b) {
             // Lists 0 and 0x03E8, which is 1000. Both drop out, and the used numbers 2 and 3,
             // whose files the list then lacks, follow 1 and 4.
             b[1002 + 4] = 0;
             b[1002 + 6] = 0xE8;
             b[1002 + 7] = 0x03;
         },
         {1, 4, 2, 3},
         {1, 1, 1, 1, 0}},
        {"a number twice", [](forge::Bytes& b) { b[1002 + 4] = 1; }, {1, 3, 4, 2}, {1, 1, 1, 1, 0}},
        {"listed number marked free", [](forge::Bytes& b) { b[2 + 2] = 0; }, {1, 2, 3, 4}, {1, 1, 1, 1, 0}},
        {"count lower than the used states", [](forge::Bytes& b) { b[0] = 2; }, {1, 2, 3, 4}, {1, 1, 1, 1, 0}},
        {"unknown state of a number with a file", [](forge::Bytes& b) { b[0] = 3; b[2 + 4] = 9; }, {1, 2, 3, 4},
         {1, 1, 1, 1, 0}},
        {"used state without a file", [](forge::Bytes& b) { b[2 + 5] = 1; }, {1, 2, 3, 4}, {1, 1, 1, 1, 2}},
    };
    // Each case starts from four forged saves whose index is damaged before it is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(saves());
        write_forged(4);
        forge::Bytes index = forge::save_index_bytes(4);
        c.damage(index);
        ASSERT_TRUE(forge::write_file(saves("SAVEGAME.ZOZ"), index));
        traced.clear();
        read_save_index();
        // In the expected lists, invalid or repeated numbers drop out, and used numbers with files
        // the list lacks are appended in number order; a repeated 1 gives 1, 3, 4, 2.
        EXPECT_EQ(list(), c.list);
        // The used state without a file leaves number 5 in state 2, and the save below still takes
        // number 5 in every case.
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(slot_states[n], c.states[n - 1]) << n;
        if (std::string(c.what) != "intact") {
            EXPECT_TRUE(traced_prefix("save index repaired: "));
        }
        // No save can replace an existing file.
        std::vector<std::vector<u8>> before;
        // "00" + n names the files only for n up to 9; here n runs from 1 to 4.
        for (int n = 1; n <= 4; ++n) before.push_back(file("SAVEGAME.00" + std::to_string(n)));
        ASSERT_TRUE(save("NEU"));
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(file("SAVEGAME.00" + std::to_string(n)), before[n - 1]) << n;
        EXPECT_EQ(save_numbers[save_count], 5);
    }
}

// ---------------------------------------------------------------------------
// Never losing a save

TEST_F(SavedGames, AFailedWriteLeavesEveryFileAndTheIndexAsBefore) {
    struct Case {
        const char* what;
        const char* blocked;  // a folder in the way of this temporary name
        bool disk_refuses;
    } cases[] = {
        {"save temp blocked", "SAVEGAME.003.TMP", false},
        {"index temp blocked", "SAVEGAME.ZOZ.TMP", false},
        {"disk refuses", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(saves());
        write_forged(2);
        read_save_index();
        // Deleting number 2 and saving again shows that a deleted number's file can be replaced.
        // The save checked next is number 3.
        ASSERT_TRUE(delete_save_entry(1));  // number 2 deleted: it may be replaced
        ASSERT_TRUE(save("DREI"));          // number 2 again
        std::vector<u8> index = file("SAVEGAME.ZOZ"), one = file("SAVEGAME.001"), two = file("SAVEGAME.002");
        std::vector<u16> old_list = list();
        std::vector<u8> old_states(slot_states, slot_states + 1000);
        // A folder at the temporary name stops that file from being created. The refusing write
        // returns 0 for every call.
        if (c.blocked) std::filesystem::create_directory(saves(c.blocked));
        if (c.disk_refuses) save_bytes_write = [](const void*, size_t, size_t, FILE*) -> size_t { return 0; };
        traced.clear();
        // The failed save changes no file, no list entry and no slot state.
        EXPECT_FALSE(save("VIER"));
        EXPECT_TRUE(traced_prefix("save failed: "));
        EXPECT_EQ(file("SAVEGAME.ZOZ"), index);
        EXPECT_EQ(file("SAVEGAME.001"), one);
        EXPECT_EQ(file("SAVEGAME.002"), two);
        EXPECT_FALSE(exists("SAVEGAME.003"));
        EXPECT_EQ(list(), old_list);
        EXPECT_EQ(std::vector<u8>(slot_states, slot_states + 1000), old_states);
        // A deletion that cannot write keeps its entry.
        if (!c.blocked || std::string(c.blocked) == "SAVEGAME.ZOZ.TMP") {
            // Runs where the index temp is blocked or the disk refuses. The deletion fails and
            // keeps number 1 used.
            EXPECT_FALSE(delete_save_entry(0));
            EXPECT_TRUE(traced_prefix("delete failed: "));
            EXPECT_EQ(list(), old_list);
            EXPECT_EQ(slot_states[1], kSaveUsed);
            EXPECT_EQ(file("SAVEGAME.ZOZ"), index);
        }
        // Once the way is clear, the next save works.
        if (c.blocked) std::filesystem::remove(saves(c.blocked));
        save_bytes_write = std::fwrite;
        ASSERT_TRUE(save("VIER"));
        EXPECT_EQ(file("SAVEGAME.001"), one);
        EXPECT_EQ(file("SAVEGAME.002"), two);
        EXPECT_TRUE(exists("SAVEGAME.003"));
    }
}

// ---------------------------------------------------------------------------
// Refusals

TEST_F(SavedGames, DamagedFilesAreRefusedWithTheRunningGameUntouched) {
    struct Case {
        const char* what;
        void (*damage)(forge::Bytes& f);  // save 2: room 8100, no block
        const char* reason;               // the start of the refusal's reason
    } cases[] = {
        {"missing", nullptr, "SAVEGAME.002: file missing"},
        {"short", [](forge::Bytes& f) { f.resize(1000); }, "SAVEGAME.002: file of 1000 bytes"},
        // Save 2 is the shortest state a layout allows.
        {"one byte short", [](forge::Bytes& f) { f.erase(f.end() - 2); }, "SAVEGAME.002: file of 164806 bytes"},
        {"one byte long", [](forge::Bytes& f) { f.insert(f.end() - 1, 0); }, "SAVEGAME.002: state of"},
        {"too large", [](forge::Bytes& f) { f.resize(kSaveStateOffset + kSaveLongestState + 1); }, "SAVEGAME.002: file of"},
        {"a chapter A block before the tail", [](forge::Bytes& f) { f.insert(f.end() - 34, 194, 0); },
         "SAVEGAME.002: state of"},
        {"garbage", [](forge::Bytes& f) { for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<u8>(i * 37 + 11); },
         "SAVEGAME.002: "},
        {"title without terminator", [](forge::Bytes& f) { std::memset(&f[kSaveThumbnailBytes], 'A', 140); },
         "SAVEGAME.002: title without terminator"},
        {"chapter byte 7", [](forge::Bytes& f) { f[kSaveChapterOffset] = 7; }, "SAVEGAME.002: chapter byte 7"},
        {"pixel flag 2", [](forge::Bytes& f) { f.back() = 2; }, "SAVEGAME.002: pixel flag 2"},
        {"status text", [](forge::Bytes& f) { std::memset(&f[kSaveStateOffset], 'X', 201); }, "SAVEGAME.002: status text"},
        {"pending status text", [](forge::Bytes& f) { std::memset(&f[kSaveStateOffset + 201], 'X', 201); },
         "SAVEGAME.002: pending status text"},
        {"unknown room", [](forge::Bytes& f) { f[kSaveStateOffset + 410] = 0x39; f[kSaveStateOffset + 411] = 0x30; },
         "SAVEGAME.002: room 12345 unknown"},
        {"cursor_hotspot", [](forge::Bytes& f) { f[kSaveStateOffset + 415] = 31; }, "SAVEGAME.002: cursor_hotspot 31"},
        {"hover_hotspot", [](forge::Bytes& f) { f[kSaveStateOffset + 416] = 200; }, "SAVEGAME.002: hover_hotspot"},
        {"Total_camino", [](forge::Bytes& f) { f[kSaveStateOffset + 70500] = 0x08; }, "SAVEGAME.002: Total_camino"},
        {"path_step_index", [](forge::Bytes& f) { f[kSaveStateOffset + 70498] = 0x08; }, "SAVEGAME.002: path_step_index"},
        {"last_path_step", [](forge::Bytes& f) { f[kSaveStateOffset + 70502] = 0x08; }, "SAVEGAME.002: last_path_step"},
        {"mouth_index", [](forge::Bytes& f) { f[kSaveStateOffset + 70521] = 0x04; }, "SAVEGAME.002: mouth_index"},
        {"mouth_index_other", [](forge::Bytes& f) { f[kSaveStateOffset + 70524] = 0x04; }, "SAVEGAME.002: mouth_index_other"},
        {"inventory slot entry", [](forge::Bytes& f) { f[kSaveStateOffset + 72525 + 5] = 81; }, "SAVEGAME.002: inventory_slots"},
        {"object slot entry", [](forge::Bytes& f) { f[kSaveStateOffset + 72606 + 80] = 200; }, "SAVEGAME.002: object_slot"},
        {"inventory_count", [](forge::Bytes& f) { f[kSaveStateOffset + 72769] = 49; }, "SAVEGAME.002: inventory_count 49"},
        {"held_object", [](forge::Bytes& f) { f[kSaveStateOffset + 88962] = 81; }, "SAVEGAME.002: held_object 81"},
        {"held_object_slot", [](forge::Bytes& f) { f[kSaveStateOffset + 88963] = 81; }, "SAVEGAME.002: held_object_slot"},
        {"status_colour", [](forge::Bytes& f) { f[kSaveStateOffset + 88965] = 53; }, "SAVEGAME.002: status_colour 53"},
        {"pending_action_slot", [](forge::Bytes& f) { f[kSaveStateOffset + 88967] = 0x02; }, "SAVEGAME.002: pending_action_slot"},
        {"action_queue_index", [](forge::Bytes& f) { f[kSaveStateOffset + 96008] = 200; }, "SAVEGAME.002: action_queue_index"},
        {"action_queue_count", [](forge::Bytes& f) { f[kSaveStateOffset + 96010] = 200; }, "SAVEGAME.002: action_queue_count"},
        {"a path step facing", [](forge::Bytes& f) { f[kSaveStateOffset + 427 + 35 * 1500 + 1] = 8; },
         "SAVEGAME.002: walk step facing"},
        {"the action step facing", [](forge::Bytes& f) { f[kSaveStateOffset + 95973 + 1] = 9; },
         "SAVEGAME.002: walk step facing"},
        {"11 particle groups", [](forge::Bytes& f) { f[kSaveStateOffset + kSaveMiddleStart + 25] = 11; },
         "SAVEGAME.002: particle_group_count 11"},
        {"a group that cannot be spawned",
         [](forge::Bytes& f) {
             // One group of zero particles and density 0, in place of the flag byte.
             const u32 at = kSaveStateOffset + kSaveMiddleStart + 25;
             // The state grows by one group's 28 bytes, and the refusal names the group, not the
             // length.
             f[at] = 1;
             f.insert(f.begin() + at + 2, 28, 0);
         },
         "SAVEGAME.002: particle group 0 cannot be spawned"},
        {"a group of 1001 particles",
         [](forge::Bytes& f) {
             const u32 at = kSaveStateOffset + kSaveMiddleStart + 25;
             f[at] = 1;
             forge::Bytes group(28, 0);
             // 0x03E9, which is 1001, goes into the group's count word at bytes 4 and 5.
             group[4] = 0xE9;
             group[5] = 0x03;
             f.insert(f.begin() + at + 2, group.begin(), group.end());
         },
         "SAVEGAME.002: particle group 0 count 1001"},
        {"a footprint ring position",
         [](forge::Bytes& f) {
             const u32 at = kSaveStateOffset + kSaveMiddleStart + 27;
             // The footprint flag is set, and 868 ring bytes go in after it. A tail of 100 lies
             // one past the last of the 100 footprints.
             f[at] = 1;
             forge::Bytes rings(868, 0);
             rings[0] = 100;  // tail
             f.insert(f.begin() + at + 1, rings.begin(), rings.end());
         },
         "SAVEGAME.002: footprint ring position"},
        {"an effect ring entry",
         [](forge::Bytes& f) {
             const u32 at = kSaveStateOffset + kSaveMiddleStart + 27;
             f[at] = 1;
             forge::Bytes rings(868, 0);
             // Both ring tails are −1, at 0 and 804. Effect entry 3 starts at 808 + 3 × 6, and its
             // first byte gets 80.
             rings[0] = rings[1] = 0xFF;
             rings[804] = rings[805] = 0xFF;
             rings[808 + 6 * 3] = 80;  // bank
             f.insert(f.begin() + at + 1, rings.begin(), rings.end());
         },
         "SAVEGAME.002: effect animation 3"},
    };
    // An intact save 2 is 164807 bytes, as the one-byte-short reason 164806 shows. In the
    // unknown-room case, bytes 0x39 0x30 read as 0x3039, which is 12345.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(saves());
        write_forged(2);
        if (c.damage) {
            forge::Bytes f = forge::save_file_bytes(2);
            // Some cases set only a word's high byte. 0x08 makes a path position at least 2048,
            // past path_table's 2000 steps. 0x04 makes a mouth index at least 1024, past the
            // 1000-byte timelines.
            c.damage(f);
            ASSERT_TRUE(forge::write_file(saves("SAVEGAME.002"), f));
        } else {
            // The missing case removes the file instead of damaging it.
            std::filesystem::remove(saves("SAVEGAME.002"));
        }
        read_save_index();
        // The running game differs from save 2 (room 8101, one object in the inventory) and a
        // sound is playing, so any change a refused load made would show.
        room_id = 8101;
        inventory_count = 1;
        inventory_slots[1] = 7;
        loaded_chapter = 1;
        game_loaded_mark = 0;
        play_ui_sample(0, 0, 0.5f);
        int playing_before = 0;
        for (media::Sample* s : ui_samples) playing_before += s && media::sample_status(s) == media::kStatusPlaying;
        ASSERT_GT(playing_before, 0);
        std::vector<u8> before = without_sound(packed());
        traced.clear();
        // Position 1 holds save 2. The refusal must leave the packed state, game_loaded_mark and
        // the sounds as they were.
        EXPECT_FALSE(load_game(1));
        EXPECT_EQ(without_sound(packed()), before);
        EXPECT_EQ(game_loaded_mark, 0);
        int playing_after = 0;
        for (media::Sample* s : ui_samples) playing_after += s && media::sample_status(s) == media::kStatusPlaying;
        EXPECT_EQ(playing_after, playing_before);
        ASSERT_EQ(traced.size(), 1u);
        EXPECT_EQ(traced[0].rfind(std::string("load 2 refused: ") + c.reason, 0), 0u) << traced[0];
        EXPECT_EQ(std::string(load_refusal).rfind(c.reason, 0), 0u) << load_refusal;
        SaveEntry entry;
        // These damages make the entry itself unreadable, yet it stays listed, so the count is
        // still 2.
        if (std::string(c.what) == "missing" || std::string(c.what) == "short" ||
            std::string(c.what) == "title without terminator" || std::string(c.what) == "chapter byte 7" ||
            std::string(c.what) == "pixel flag 2" || std::string(c.what) == "too large") {
            EXPECT_FALSE(read_save_entry(1, &entry));  // unusable, still listed
            EXPECT_EQ(save_count, 2);
        }
    }
    // Past the list.
    EXPECT_FALSE(load_game(6));
    EXPECT_EQ(load_refusal, std::string("no list entry 7"));
}

// ---------------------------------------------------------------------------
// After a load

TEST_F(SavedGames, PixelConversionsBothWays) {
    // Only the first player_palette_counts[player_variant] palette entries convert, but all of
    // held_slot_picture does. Going from 565 to 555 moves red down one bit and drops green's low
    // bit, so 0xF800 becomes 0x7C00 and 0x07E0 becomes 0x03E0. Blue stays, so 0x001F is unchanged.
    player_variant = 0;
    player_palette_counts[0] = 3;
    tinted_palette[0] = 0xF800;  // red
    tinted_palette[1] = 0x07E0;  // green
    tinted_palette[2] = 0xFFFF;
    tinted_palette[3] = 0x1234;  // past the count: stays
    held_slot_picture[0] = 0x001F;
    // 8095 is the last pixel of held_slot_picture's 16192 bytes, which hold 8096 pixels.
    held_slot_picture[8095] = 0x8410;
    convert_tinted_pixels_to_555();
    EXPECT_EQ(tinted_palette[0], 0x7C00);
    EXPECT_EQ(tinted_palette[1], 0x03E0);
    EXPECT_EQ(tinted_palette[2], 0x7FFF);
    EXPECT_EQ(tinted_palette[3], 0x1234);
    EXPECT_EQ(held_slot_picture[0], 0x001F);
    EXPECT_EQ(held_slot_picture[8095], 0x4210);
    // Going back shifts red and green up again with green's low bit 0, so 0x7FFF returns as 0xFFDF
    // while 0x4210 returns to 0x8410.
    convert_tinted_pixels_to_565();
    EXPECT_EQ(tinted_palette[0], 0xF800);
    EXPECT_EQ(tinted_palette[1], 0x07C0);  // the lost low green bit
    EXPECT_EQ(tinted_palette[2], 0xFFDF);
    EXPECT_EQ(held_slot_picture[8095], 0x8410);
    // A count of 0 converts one pixel, a count past the table all 8000.
    player_palette_counts[0] = 0;
    tinted_palette[0] = 0xF800;
    tinted_palette[1] = 0xF800;
    convert_tinted_pixels_to_555();
    EXPECT_EQ(tinted_palette[0], 0x7C00);
    EXPECT_EQ(tinted_palette[1], 0xF800);
    // 65535 is capped at 8000, the number of pixels in tinted_palette's 16000 bytes, so the last
    // one, 7999, converts.
    player_palette_counts[0] = 65535;
    tinted_palette[7999] = 0xF800;
    convert_tinted_pixels_to_555();
    EXPECT_EQ(tinted_palette[7999], 0x7C00);
    u16 thumb[kThumbnailPixels] = {};
    thumb[24479] = 0x7C1F;
    // A thumbnail goes from 555 to 565 the same way: 0x7C1F becomes 0xF81F.
    convert_thumbnail_to_565(thumb);
    EXPECT_EQ(thumb[24479], 0xF81F);
}

TEST_F(SavedGames, ALoadConvertsThePixelsTheOtherLayoutStored) {
    write_forged(2);
    read_save_index();
    forge::Bytes f = forge::save_file_bytes(2);  // stored as 5-5-5
    // The layout test's state offsets of tinted_palette and held_slot_picture, moved by
    // kSaveStateOffset into the file.
    const u32 pal = kSaveStateOffset + 97255, held = kSaveStateOffset + 72770;
    f[pal] = 0x1F;
    f[pal + 1] = 0x7C;  // 0x7C1F
    f[held] = 0xE0;
    f[held + 1] = 0x03;  // 0x03E0
    ASSERT_TRUE(forge::write_file(saves("SAVEGAME.002"), f));
    // The game runs with 565 pixels while the file holds 555, so the load converts: 0x7C1F becomes
    // 0xF81F and 0x03E0 becomes 0x07C0.
    rgb555 = 0;
    player_variant = 0;
    // A count of 10 includes palette entry 0 in the conversion.
    player_palette_counts[0] = 10;
    ASSERT_TRUE(load_game(1));
    EXPECT_EQ(tinted_palette[0], 0xF81F);
    EXPECT_EQ(held_slot_picture[0], 0x07C0);
    EXPECT_TRUE(traced_line("load 2 SAVEGAME.002 room 8100 objects 1 2"));
    SaveEntry entry;
    ASSERT_TRUE(read_save_entry(1, &entry));
    // The entry keeps the file's pixel flag 1 but gives its thumbnail in 565.
    EXPECT_EQ(entry.pixel_flag, 1);
    forge::Bytes raw = forge::save_file_bytes(2);
    u16 corner = static_cast<u16>(raw[0] | raw[1] << 8);
    // Green moves up one bit to its 565 place, red moves up one bit, and blue stays where it is.
    u16 want = static_cast<u16>((((corner >> 5) & 31) << 6) | ((corner & 0xFC00) << 1) | (corner & 31));
    EXPECT_EQ(entry.thumbnail[0], want);
    EXPECT_STREQ(entry.title, "SPIELSTAND 2");
}

// The object tables are not saved: a load of the running chapter runs its
// set loader again, then the refresh from the restored story state.
TEST_F(SavedGamesSwitch, ASameChapterLoadRunsTheSetLoaderOnce) {
    write_forged(2);
    read_save_index();
    room_id = 8101;
    loaded_chapter = 1;
    // The refresh that follows the set loader replaces this value.
    object_state[3] = 77;  // left over from the running game
    ASSERT_TRUE(load_game(1));
    traced.clear();
    // The load left game_loaded_mark set, so this switch runs the set loader; the second switch
    // finds no mark.
    switch_chapter();
    EXPECT_TRUE(traced_line("chapter set A"));
    EXPECT_NE(object_state[3], 77);
    traced.clear();
    switch_chapter();  // no mark: the chapter stays as it is
    EXPECT_FALSE(traced_prefix("chapter set "));
}

// A demo-room state holds no block: loaded over a chapter A game, chapter A's
// variables take their start values, and the state packs to its own length.
TEST_F(SavedGamesSwitch, ADemoRoomStateResetsChapterAVariables) {
    write_forged(2);
    read_save_index();
    room_id = 1100;
    // Chapter A's block is set to 0x33 throughout, so every variable the load resets shows up.
    std::vector<u8> block(194, 0x33);
    unpack_story_variables(chapter_a_story_variables, block.data(), 194);
    object_story_state[4] = 5;
    ASSERT_TRUE(load_game(1));
    EXPECT_EQ(room_id, 8100);
    EXPECT_EQ(object_story_state[4], 0);
    // Prefilled with 1, so only zeros written by the pack pass the check below.
    std::vector<u8> now(194, 1);
    pack_story_variables(chapter_a_story_variables, now.data(), 194);
    for (u32 r = 0; r < chapter_a_story_variables.count; ++r) {
        const StoryVariable& v = chapter_a_story_variables.entries[r];
        // Variables whose start value is not 0 are skipped.
        if (v.start != 0) continue;
        for (u32 b = 0; b < static_cast<u32>(v.width) * v.count; ++b) EXPECT_EQ(now[v.offset + b], 0) << v.name;
    }
    // As long as forge save 2, which holds no block.
    EXPECT_EQ(packed().size(), forge::save_state_bytes(2).size());
    EXPECT_EQ(game_loaded_mark, 1);
    traced.clear();
    switch_chapter();
    EXPECT_TRUE(traced_line("chapter set A"));
    EXPECT_EQ(loaded_chapter, 1);
}

// A blockless state of another chapter's interlude resets that chapter.
TEST_F(SavedGames, ABlocklessStateResetsItsRoomsChapter) {
    read_save_index();
    room_id = 9030;  // the interlude before chapter C
    loaded_chapter = 2;
    inventory_count = 0;
    // A state saved in 9030 carries no block. Chapter C's variables are then set to 0x44, and
    // object_story_state[0] to 3, before it loads.
    ASSERT_TRUE(save("ZWISCHENSPIEL"));
    std::vector<u8> pattern(kChapterCBlockBytes, 0x44);
    unpack_story_variables(chapter_c_story_variables, pattern.data(), kChapterCBlockBytes);
    object_story_state[0] = 3;
    ASSERT_TRUE(load_game(0));
    // The chapter's new-game values: all 0 but the panel's five switches.
    EXPECT_EQ(c01_visited, 0);
    EXPECT_EQ(c03_flags[31], 0);
    EXPECT_EQ(room_c10_flag_a, 0);
    EXPECT_EQ(panel_switch_3, 1);
    EXPECT_EQ(c12_flags[7], 1);
    EXPECT_EQ(c12_flags[6], 0);
    EXPECT_EQ(object_story_state[0], 0);
    // A state with the block brings it back.
    room_id = 3101;
    // Byte i of the block is i, so each variable's value shows where it sits: c03_topic5_chosen
    // packs from bytes 50 and 51, and c09_pose_hold_ticks from 122 to 125, low byte first.
    for (u32 i = 0; i < kChapterCBlockBytes; ++i) pattern[i] = static_cast<u8>(i);
    unpack_story_variables(chapter_c_story_variables, pattern.data(), kChapterCBlockBytes);
    std::vector<u8> saved(kChapterCBlockBytes, 0xEE);
    pack_story_variables(chapter_c_story_variables, saved.data(), kChapterCBlockBytes);
    ASSERT_TRUE(save("KAPITEL C"));
    // Cleared before the load, so the values compared come only from the file.
    clear_story_variables(chapter_c_story_variables);
    ASSERT_TRUE(load_game(1));
    std::vector<u8> loaded(kChapterCBlockBytes, 0xEE);
    pack_story_variables(chapter_c_story_variables, loaded.data(), kChapterCBlockBytes);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(c03_topic5_chosen, static_cast<u16>(50 | 51 << 8));
    EXPECT_EQ(c09_pose_hold_ticks, 122u | 123u << 8 | 124u << 16 | 125u << 24);
}

}  // namespace
