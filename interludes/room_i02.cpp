/*
 * Loads RESOURCE.I02 into the sprite pool, converts its pictures and overlays to 5-5-5 when the
 * display needs it, and creates the two tick flags and four particle groups the rooms run on.
 * show_i02_scene composes a scene's picture and run-list overlays into the background and view.
 * i02_render then redraws only the sprite frame and particles, or the whole view after a scroll
 * change. Every wait, frame order and line animation goes through step_pass, which updates
 * particles, ambient sound, speech and the menu and then renders and pumps a frame. Each room runs
 * begin_room (which loads the file), then its scripted steps, then end_room, and sets room_id to
 * the next room.
 */
#include "interludes/room_i02.h"

#include <cstring>

#include "chapters/common/waits.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "interludes/interlude_videos.h"
#include "scene/busy_icon.h"
#include "scene/effect_banks.h"
#include "scene/particles.h"
#include "scene/phrases.h"
#include "scene/room_file.h"
#include "scene/skip_input.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/status_line.h"
#include "scene/video_speech.h"

u8 i02_scene;
u8 i02_sprite_set;
// Set to 1 by whoever changes i02_frame and cleared by i02_render; play_i02_order relies on it
// being clear to know that its final frame has been drawn.
u16 i02_frame;
u32 i02_frame_changed;
u8 i02_step;
u8 i02_last_sample;
u8 i02_cue;
u8 i02_sequence_running;

namespace {

constexpr u16 kViewWidth = 1024;
constexpr u16 kViewHeight = 600;
constexpr u32 kViewPixels = u32{kViewWidth} * kViewHeight;
// The room entered after the opening ends normally.
constexpr u16 kRoomI01 = 9010;
// The room entered when the opening is skipped.
constexpr u16 kRoomA10Entry3 = 1103;
// Text section used by every room whose id lies between 9000 and 9999.
constexpr u16 kSectionOpening = 9020;

// Section 902's voices: A and B by their subtitle colours.
constexpr u8 kVoiceA = 12;
// exchange gives this colour to the first line and every second line after it.
constexpr u8 kVoiceB = 30;

// G entries of the interlude rooms.
constexpr u32 kMusicPiece = 111;
// The music piece starts at different ms positions in each room (see start_piece);
// kFirstAmbient..kFirstAmbient+4 are the five ambient samples.
constexpr u32 kWindLoop = 110;
constexpr i32 kSampleThud = 128;
constexpr i32 kFirstAmbient = 129;
// gesture_sample picks this sample or the one after it.
constexpr i32 kGestureSample = 134;

// Indexed by scene; entry 1 is never read, because show_i02_scene maps scene 1 to scene 3.
constexpr u8 kPictureBlock[4] = {6, 0, 3, 0};  // by scene (0, -, 2, 3)
constexpr u8 kSetBlock[4] = {7, 0, 4, 1};

// ---- the frame orders --------------------------------------------------------

constexpr u8 kOpeningHold[] = "AABCDEFGHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH";
// Each character's code is used directly as a frame number of the scene's sprite set, e.g. '/' is
// frame 47 in kBackward.
constexpr u8 kShortGesture[] = "AABCDEFGH";
constexpr u8 kGestureBack[] = "IHGFEDCBA";
constexpr u8 kLongHold[] =
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABCDEFGHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHIHGFEDCBA";
// Fourteen characters: index 0 is the frame already shown, so 13 ticks step through the rest.
constexpr u8 kThirteen[] = "GHIJKLMNOPQRST";
// Sixteen characters from 47 down to 32; the table counts the terminating 0 too, so the order ends
// on frame 0.
constexpr u8 kBackward[] = "/.-,+*)('&%$#\"! ";
// A plain byte list whose trailing 0 is a frame of its own: 12 entries, ending on frame 0.
constexpr u8 kOpeningRun[] = {21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 0};

// The long hold ends on its line's end once it has reached this index.
constexpr u8 kLongHoldLeast = 49;
// The opening run plays its sample at this index.
constexpr u8 kOpeningRunSampleIndex = 5;

}  // namespace

// length is the number of frames played; last is the index at which play_i02_order may return, and
// it is clamped to length - 1 there.
const I02FrameOrder i02_frame_orders[I02_ORDER_COUNT] = {
    {kOpeningHold, sizeof kOpeningHold - 1, 49},
    {kShortGesture, sizeof kShortGesture - 1, 8},
    {kGestureBack, sizeof kGestureBack - 1, 8},
    {kLongHold, sizeof kLongHold - 1, kLongHoldLeast},
    {kThirteen, sizeof kThirteen - 1, 13},
    {kBackward, sizeof kBackward, 16},  // its terminator is the frame 0 it ends on
    {kOpeningRun, sizeof kOpeningRun, 11},
};

namespace {

// ---- state of the running room -----------------------------------------------

TickFlag* order_tick;    // 60 ms: frame orders and the line animation
// Both tick flags are created by room_i02_load and are null before it; without order_tick, frame
// orders and line animations never advance.
TickFlag* ambient_tick;  // 250 ms: the ambient sound
// A quit or a load from the menu opened during a step ends the step.
bool step_left;

// Unlike left(), this also counts skip_flag, so every wait of a step ends on a skip.
bool stopped() {
    return skip_flag || step_left || room_id == kRoomQuit || chapter_check_flag || quit_requested.load();
}

// Read under sound_mutex; false when there is no UI sample 0.
bool ui_sample_0_playing() {
    SoundLock lock(sound_mutex);
    return ui_samples[0] && media::sample_status(ui_samples[0]) == media::kStatusPlaying;
}

// Little-endian, as are the other readers and the writer below.
u16 read_u16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
void write_u16(u8* p, u16 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
// The top byte is widened to u32 before the shift so that a byte of 128 or more does not shift
// into the sign of an int.
u32 read_u32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

u16 to_555(u16 pixel) {
    convert_pixels_to_555(&pixel, 1);
    return pixel;
}

// The four particle groups of the room's constant data: 0 and 1 fall over
// picture 6 (scene 0), 2 and 3 over picture 3 (scene 2).
ParticleGroup particle_group(u8 kind, u8 level, i16 density, i16 spawn_end_row, i8 fall_min, i8 fall_max) {
    // stop_min lies 120 rows above spawn_end_row, e.g. 450 gives 330 and 590 gives 470; the wrap
    // limits extend 20 pixels past each side of the 1024-wide view.
    ParticleGroup g{};
    const u16 colour = 0xE71C;  // a pale grey
    g.colour = rgb555 ? to_555(colour) : colour;
    g.bank = kind;
    g.level = level;
    g.density = density;
    g.spawn_top = 0;
    g.stop_min = static_cast<u16>(spawn_end_row - 120);
    g.spawn_end_row = spawn_end_row;
    g.wrap_left = -20;
    g.wrap_right = 1040;
    g.spawn_left = 0;
    g.spawn_right = 1020;
    g.drift_min = -1;
    g.drift_max = 1;
    g.fall_min = fall_min;
    g.fall_max = fall_max;
    return g;
}

void set_up_particle_groups() {
    // All groups are cleared before the four are filled, so no leftover group survives;
    // spawn_particles runs only once the count is set.
    std::memset(particle_groups, 0, sizeof particle_groups);
    particle_groups[0] = particle_group(0, 70, 200, 450, 2, 4);
    particle_groups[1] = particle_group(1, 60, 100, 590, 3, 5);
    particle_groups[2] = particle_group(2, 60, 150, 450, 2, 3);
    particle_groups[3] = particle_group(3, 50, 60, 590, 4, 6);
    particle_group_count = 4;
    spawn_particles();
}

// The room's constant data: a 1024 x 600 room without scrolling.
void i02_init_data() {
    // 32767 never equals scroll_x, so the next i02_render redraws the whole view.
    room_width = kViewWidth;
    room_height = kViewHeight;
    scroll_x = scroll_y = 0;
    drawn_scroll_x = 32767;
}

// kSpriteSets lists the three sprite sets handed to the loader; kNeeded lists the banks that
// check_needed_banks must find loaded.
const u8 kSpriteSets[] = {1, 4, 7};
const u8 kNeeded[] = {0, 1, 3, 4, 6, 7, 9, 10, 11};
const RoomNeededBanks kNeededBanks[] = {{0, kNeeded, sizeof kNeeded}};

RoomLoader i02_loader() {
    RoomLoader l;
    l.file_name = "RESOURCE.I02";
    l.shows_player = false;
    l.loads_text_section = false;
    l.sprite_sets.count = sizeof kSpriteSets;
    for (u8 i = 0; i < sizeof kSpriteSets; ++i) l.sprite_sets.banks[i] = kSpriteSets[i];
    l.needed_banks = kNeededBanks;
    l.needed_bank_count = 1;
    return l;
}

// Returns 0 for a bank out of range or not loaded; callers treat 0 as nothing to draw or convert.
u32 bank_bytes(u8 bank) {
    if (bank >= kSpritePoolBanks || sprite_pool_offsets[bank] == kNoBank) return 0;
    return block_size_table[bank];
}

// A picture of the pool, 5-6-5 in file order, converted in place.
void convert_pool_picture(u8 bank) {
    // Pixel count is bytes / 2; a trailing odd byte is left as is.
    u8* p = sprite_pool + sprite_pool_offsets[bank];
    const u32 pixels = bank_bytes(bank) / 2;
    for (u32 i = 0; i < pixels; ++i) write_u16(p + 2 * i, to_555(read_u16(p + 2 * i)));
}

// The run overlay's next run, or false at the data's end.
struct OverlayRun {
    u32 start;
    u16 length;
    u8 kind;
    const u8* pixels;
    u32 pixel_bytes;  // the bytes of its pixels that lie within the data
};

}  // namespace

// ---- overlays ----------------------------------------------------------------------

void draw_run_overlay_into(u16* picture, const u8* data, u32 bytes) {
    // Data format: a u16 run count, then for each run a 7-byte header (u32 start pixel, u16
    // length, u8 kind) followed by its pixels, 3 bytes each for kind 1 (colour plus alpha) and
    // otherwise 2 bytes. Example: a run starting at offset 2 with length 5 and kind 1 takes 7 + 15
    // bytes, so the next run starts at 24.
    if (!picture || !data || bytes < 2) return;
    const u32 runs = read_u16(data);
    u32 at = 2;
    for (u32 r = 0; r < runs; ++r) {
        // at never exceeds bytes, since it grows only by checked amounts, so this subtraction
        // cannot wrap.
        if (bytes - at < 7) return;
        const u32 start = read_u32(data + at);
        const u32 length = read_u16(data + at + 4);
        const u8 kind = data[at + 6];
        at += 7;
        const u32 size = kind == 1 ? 3 : 2;
        // The run's pixels that the data holds; the next run follows them.
        const u32 held = (bytes - at) / size < length ? (bytes - at) / size : length;
        const u8* pixels = data + at;
        at += held * size;
        // The run's bytes have already been consumed, so a run starting outside the picture is
        // skipped without losing the place of the next run.
        if (start >= kViewPixels) continue;
        // A run reaching past the picture is cut, e.g. a start of kViewPixels - 3 with 10 held
        // pixels draws 3.
        const u32 count = held < kViewPixels - start ? held : kViewPixels - start;
        u16* dst = picture + start;
        for (u32 i = 0; i < count; ++i) {
            const u16 colour = read_u16(pixels + i * size);
            // Kind 1 blends its colour over the picture using the third byte as alpha; other kinds
            // overwrite.
            dst[i] = kind == 1 ? blend_alpha_pixel(colour, dst[i], pixels[i * size + 2]) : colour;
        }
        if (held < length) return;  // the data ended inside the run
    }
}

// Walks the same layout as draw_run_overlay_into but converts only each pixel's colour, leaving
// kind 1's alpha bytes alone, and stops at the first pixel the data cannot hold.
void convert_run_overlay_to_555(u8* data, u32 bytes) {
    if (!data || bytes < 2) return;
    const u32 runs = read_u16(data);
    u32 at = 2;
    for (u32 r = 0; r < runs; ++r) {
        if (bytes - at < 7) return;
        const u32 length = read_u16(data + at + 4);
        const u32 size = data[at + 6] == 1 ? 3 : 2;
        at += 7;
        for (u32 i = 0; i < length; ++i, at += size) {
            if (bytes - at < size) return;
            write_u16(data + at, to_555(read_u16(data + at)));
        }
    }
}

void draw_run_overlay(u32 pool_offset) {
    // The offset may belong to a loaded bank or only to loaded room data, so the size is looked up
    // in both places; 0xFFFFFFFF from the second lookup means nothing to draw.
    if (pool_offset == kNoBank || !sprite_pool) return;
    // The bytes of the bank that lies there, else what was loaded from there on.
    u32 bytes = 0;
    for (u8 bank = 0; bank < kSpritePoolBanks && !bytes; ++bank)
        if (sprite_pool_offsets[bank] == pool_offset) bytes = bank_bytes(bank);
    if (!bytes) bytes = room_pool_loaded_bytes(pool_offset);
    if (bytes == 0xFFFFFFFFu) return;
    draw_run_overlay_into(room_view_picture, sprite_pool + pool_offset, bytes);
}

// ---- loading --------------------------------------------------------------------------

bool room_i02_load() {
    // The loader is built once and reused on every load.
    static const RoomLoader loader = i02_loader();
    begin_room_load(loader);
    i02_init_data();
    FILE* f = open_room_file(loader.file_name);
    if (!f) return abandon_room_load(nullptr);
    // Passing f lets abandon_room_load handle the file that is still open; the other failures pass
    // null.
    if (!read_room_tables(f, true) || !read_room_banks_until_empty(f, 0)) return abandon_room_load(f);
    std::fclose(f);
    if (!check_needed_banks(loader)) return abandon_room_load(nullptr);
    // The particle kinds of the main archive behind the room's banks.
    u32 next = 0;
    // next ends one past the highest loaded bank, e.g. 12 when bank 11 is the last; the four
    // effect banks are loaded only if they fit.
    for (u32 bank = 0; bank < kSpritePoolBanks; ++bank)
        if (sprite_pool_offsets[bank] != kNoBank) next = bank + 1;
    if (next + 4 <= kSpritePoolBanks) load_effect_sprite_banks(static_cast<u8>(next));
    room_pool_end_after_load = sprite_pool_end;
    // The sets through the shared conversion; pictures and overlays here,
    // each once per load.
    convert_room_pictures();
    if (rgb555) {
        for (u8 bank : {0, 3, 6}) convert_pool_picture(bank);
        for (u8 bank : {9, 10, 11})
            convert_run_overlay_to_555(sprite_pool + sprite_pool_offsets[bank], bank_bytes(bank));
    }
    // Tick flags are recreated on every load, so order_tick and ambient_tick always belong to the
    // current load.
    free_room_tick_flags();
    order_tick = room_tick_flag(60);
    ambient_tick = room_tick_flag(250);
    set_up_particle_groups();
    // room_id / 1000 == 9 covers ids 9000-9999.
    load_text_section(room_id / 1000 == 9 ? kSectionOpening : room_id);
    hide_busy_icon();
    return true;
}

// ---- drawing -------------------------------------------------------------------------------

void show_i02_scene(u8 scene, u16 frame) {
    // Scene 1 and any scene above 3 fall back to scene 3.
    if (scene > 3 || scene == 1) scene = 3;
    const u8 picture = kPictureBlock[scene];
    const u32 bytes = bank_bytes(picture);
    // At most one full view is copied; a shorter or missing picture leaves the rest of the
    // background black.
    const u32 copied = bytes < kViewPixels * 2 ? bytes : kViewPixels * 2;
    if (background_pixels) {
        if (copied) std::memcpy(background_pixels, sprite_pool + sprite_pool_offsets[picture], copied);
        pixels_from_file_order(background_pixels, copied / 2);
        std::memset(reinterpret_cast<u8*>(background_pixels) + copied, 0, kViewPixels * 2 - copied);
        // The overlays lie in the background, so an erased particle shows them again.
        auto overlay = [](u8 bank) {
            if (bank_bytes(bank))
                draw_run_overlay_into(background_pixels, sprite_pool + sprite_pool_offsets[bank], bank_bytes(bank));
        };
        if (scene == 0) overlay(9), overlay(10);
        if (scene == 2) overlay(11);
        if (room_view_picture) std::memcpy(room_view_picture, background_pixels, kViewPixels * 2);
    }
    i02_scene = scene;
    i02_sprite_set = kSetBlock[scene];
    i02_frame = frame;
    i02_frame_changed = 1;
    scroll_x = scroll_y = 0;
    drawn_scroll_x = 32767;
}

namespace {

// What the last render drew, so it can be erased; 255 means nothing has been drawn yet, and
// erasing is skipped.
u16 drawn_frame;
u8 drawn_set = 255;

// Scene 3 has no particle groups.
void for_scene_groups(void (*each)(i8 group)) {
    if (i02_scene == 0) each(0), each(1);
    if (i02_scene == 2) each(2), each(3);
}

}  // namespace

void i02_render() {
    // show_i02_scene and the menu force this by setting drawn_scroll_x to 32767.
    const bool whole = drawn_scroll_x != scroll_x || drawn_scroll_y != scroll_y;
    if (!whole && !i02_frame_changed && !particles_changed) return;
    // kNoBank when the set index is out of range.
    const u32 set = i02_sprite_set < kSpritePoolBanks ? sprite_pool_offsets[i02_sprite_set] : kNoBank;
    if (drawn_set < kSpritePoolBanks && sprite_pool_offsets[drawn_set] != kNoBank)
        erase_frame(sprite_pool, sprite_pool_offsets[drawn_set], drawn_frame);
    // The order is old frame erased, particles redrawn, then the new frame, so the frame lies on
    // top of the particles.
    erase_particles();
    for_scene_groups([](i8 g) { draw_particle_group(g); });
    draw_frame(sprite_pool, set, i02_frame);
    if (whole) {
        blit_view();
        drawn_scroll_x = scroll_x;
        drawn_scroll_y = scroll_y;
        view_redrawn = 1;
        blit_particles();
    } else {
        // Only the old and new frame rectangles and the particles reach the screen in this case.
        if (drawn_set < kSpritePoolBanks && sprite_pool_offsets[drawn_set] != kNoBank)
            blit_frame_rect(sprite_pool, sprite_pool_offsets[drawn_set], drawn_frame);
        blit_frame_rect(sprite_pool, set, i02_frame);
        blit_particles();
        view_redrawn = 0;
    }
    drawn_set = i02_sprite_set;
    drawn_frame = i02_frame;
    i02_frame_changed = 0;
    particles_changed = 0;
    present_frame();
}

// ---- sound -------------------------------------------------------------------------------------

void i02_ambient_sound() {
    // Runs at most once per 250 ms tick and waits until the previous ambient sample has finished.
    if (!ambient_tick || !take_tick(*ambient_tick)) return;
    if (ui_sample_0_playing()) return;
    u8 sample;
    // Rerolls until the pick differs from the last one, e.g. after 131 one of 129, 130, 132 or 133
    // is chosen.
    do {
        sample = static_cast<u8>(kFirstAmbient + game_rand() % 5);
    } while (sample == i02_last_sample);
    i02_last_sample = sample;
    play_ui_sample(sample, 0, 0.6f);
}

namespace {

void gesture_sample() { play_ui_sample(kGestureSample + game_rand() % 2, 0, 0.6f); }

void say(u16 n, u8 v, u8 colour) { say_phrase_other(1, n, v, colour, 1.0f, 0.5f); }

// One pass of a step: the particles, the ambient sound, the line, the menu,
// the render and the frame pump.
void step_pass() {
    // Every wait, frame order and line animation advances through this one function, once per
    // frame.
    update_particle_groups();
    i02_ambient_sound();
    if (other_speech_active) update_video_speech(0);
    if (menu_request) {
        // The menu may cover the view, so the whole view is redrawn afterwards.
        if (handle_escape_in_sequence()) step_left = true;
        drawn_scroll_x = 32767;
    }
    i02_render();
    pump_frame();
}

// A plain function to pass where run_ms_wait takes a callback.
bool stopped_test() { return stopped(); }

// Step passes for ms; false when stopped.
bool wait_in_scene(u32 ms) {
    // Checked both before and after, so a room already stopped does not wait at all.
    if (stopped()) return false;
    run_ms_wait(ms, stopped_test, true, step_pass);
    return !stopped();
}

// Step passes until the other speaker's line has ended; false when stopped.
bool wait_line_end() {
    // Returns true at once when no line is running.
    while (other_speech_active) {
        if (stopped()) return false;
        step_pass();
    }
    return !stopped();
}

}  // namespace

// Steps once per order_tick tick and keeps the last frame once the end is reached. It returns when
// the index has reached last, the frame has been rendered, and, for the long hold, its line has
// been said and has ended. Example: the short gesture (length 9, last 8) takes 8 ticks, about 480
// ms.
bool play_i02_order(u8 order, u16 n, u8 v, u8 colour) {
    if (order >= I02_ORDER_COUNT) return false;
    const I02FrameOrder& o = i02_frame_orders[order];
    const bool holds_line = order == I02_ORDER_LONG_HOLD;
    const u8 end = static_cast<u8>(o.length - 1);
    const u8 last = o.last < end ? o.last : end;
    // Only the long hold speaks; every other order counts as already said.
    bool said = !holds_line;
    bool quiet = false;
    u32 quiet_since = 0;
    i02_step = 0;
    i02_frame = o.frames[0];
    i02_frame_changed = 1;
    for (;;) {
        if (stopped()) return false;
        // The first quiet pass records the time; the line is said once 1000 ms have passed since
        // then.
        if (!said && !other_speech_active) {
            if (!quiet) {
                quiet = true;
                quiet_since = clock_ms();
            } else if (static_cast<u32>(clock_ms() - quiet_since) >= 1000) {
                say(n, v, colour);
                said = true;
            }
        }
        if (order_tick && take_tick(*order_tick) && i02_step < end) {
            // A line longer than the order holds its last frame.
            ++i02_step;
            i02_frame = o.frames[i02_step];
            i02_frame_changed = 1;
            // Index 5 of the opening run is frame 25.
            if (order == I02_ORDER_OPENING_RUN && i02_step == kOpeningRunSampleIndex) gesture_sample();
        }
        step_pass();
        // Requiring the flag to be clear means step_pass has drawn the last frame before the order
        // returns.
        if (i02_step >= last && !i02_frame_changed && (said && (!holds_line || !other_speech_active))) return !stopped();
    }
}

// Frames cycle 0 to 20 and back to 0, one per order_tick tick, while the line plays; the caller's
// frame is left where the cycle stopped.
bool run_i02_line_animation(u16 n, u8 v, u8 colour, bool until_cue, u32 cue_ms) {
    if (stopped()) return false;
    i02_cue = 0;
    say(n, v, colour);
    for (;;) {
        if (stopped()) return false;
        // A line that never reaches its cue (no voice, a short one) has it at its end.
        if (!other_speech_active) {
            i02_cue = 1;
            return true;
        }
        if (until_cue && i02_cue) return true;
        if (order_tick && take_tick(*order_tick)) {
            i02_frame = i02_frame >= 20 ? 0 : static_cast<u16>(i02_frame + 1);
            i02_frame_changed = 1;
        }
        step_pass();
        // The cue is taken only while voice stream 1 is playing and has passed cue_ms (1000 by
        // default).
        if (voice_stream_status(1) == SOUND_STATUS_PLAYING && voice_stream_ms_position(1) >= static_cast<i32>(cue_ms))
            i02_cue = 1;
    }
}

namespace {

// ---- the rooms -----------------------------------------------------------------------------------

// What every room does first: the view cleared, the file, the listener, the
// status line, the cut-scene flags. False when the file was refused.
bool begin_room() {
    // Set before the load and cleared again if the load fails.
    i02_sequence_running = 1;
    step_left = false;
    // Cleared so the previous room's picture is not shown while loading.
    if (room_view_picture) std::memset(room_view_picture, 0, kViewPixels * 2);
    if (!room_i02_load()) {
        i02_sequence_running = 0;
        return false;
    }
    set_listener_position(512.0f, 300.0f);
    set_status_text(empty_text);
    cutscene_running = 1;
    // An earlier skip does not end the new room.
    skip_flag = 0;
    return true;
}

// The music piece on channel 2 and the wind on sound stream 1 (0 -> 0.3).
void start_piece(i32 position_ms, f32 volume, f32 target, u32 fade_ms) {
    // position_ms lets the linking rooms start the shared piece part way in (50000, 100000 or
    // 150000 ms).
    open_music_stream_g(2, kMusicPiece);
    if (position_ms) set_music_stream_ms_position(2, position_ms);
    start_music_stream(2, 1, volume, target, fade_ms);
    open_sound_stream_g(1, kWindLoop);
    set_sound_stream_volume(1, 0.0f, 0.5f);
    start_sound_stream(1, 0);
    fade_sound_stream(1, 0.0f, 0.3f, 3000, 0);
}

// `clear_flags`: the cut-scene flags are cleared (the opening leaves them
// set on its normal end, for room I01).
void end_room(bool skipped, bool clear_flags) {
    // On a normal end the running fades are left to finish; a skip stops all sound at once.
    if (skipped) stop_all_sound();
    if (clear_flags) {
        cutscene_running = 0;
        skip_flag = 0;
    }
    menu_request = 0;
    clear_back_buffer(1);
    restore_gamma();
    i02_sequence_running = 0;
}

// Same as stopped() without skip_flag, so callers can tell a skip apart from a quit or load.
bool left() { return room_id == kRoomQuit || chapter_check_flag || quit_requested.load() || step_left; }

// Step A, B, ... of the opening: false when the room is to end.
bool go_on() { return !skip_flag && !left(); }

void show_and_draw(u8 scene, u16 frame) {
    show_i02_scene(scene, frame);
    i02_render();
}

// An exchange: lines first..last of bank n, the voices alternating (B first),
// `wait_ms` between them (`other_wait_ms` after every second one when given).
bool exchange(u16 n, u8 first, u8 last, u32 wait_ms, u32 other_wait_ms = 0, bool samples = false) {
    // Offsets 0, 2, ... get voice B. When other_wait_ms is given it follows every odd offset:
    // exchange(30, 0, 5, 1000, 3000) waits 1000, 3000, 1000, 3000 and 1000 ms between its six
    // lines.
    for (u8 v = first; v <= last; ++v) {
        if (samples) gesture_sample();
        if (!run_i02_line_animation(n, v, (v - first) % 2 == 0 ? kVoiceB : kVoiceA, false)) return false;
        if (v == last) break;
        const u32 ms = other_wait_ms && (v - first) % 2 == 1 ? other_wait_ms : wait_ms;
        if (!wait_in_scene(ms)) return false;
    }
    return true;
}

// The thirteen-frame order once the line has reached its cue, then the line's end.
bool line_with_thirteen(u16 n, u8 v, u8 colour) {
    // Each part runs only if the one before it was not stopped.
    return run_i02_line_animation(n, v, colour, true) && play_i02_order(I02_ORDER_THIRTEEN) && wait_line_end();
}

// ---- room 9020: the new game's opening -------------------------------------------

bool opening_step_b() {
    show_and_draw(0, 0);
    // Recording 129 stops the ambient tick from replaying it right away.
    i02_last_sample = kFirstAmbient;
    play_ui_sample(kFirstAmbient, 0, 0.6f);
    say(0, 0, kVoiceA);
    if (!wait_line_end()) return false;
    gesture_sample();
    if (!play_i02_order(I02_ORDER_OPENING_HOLD)) return false;
    // Frame 73 is shown after the hold while the thud and the second line play.
    i02_frame = 73;
    i02_frame_changed = 1;
    play_ui_sample(kSampleThud, 0, 0.8f);
    say(1, 0, kVoiceB);
    if (!wait_line_end()) return false;
    return play_i02_order(I02_ORDER_GESTURE_BACK);
}

bool opening_step_c() {
    show_and_draw(2, 0);
    i02_cue = 1;
    return play_i02_order(I02_ORDER_THIRTEEN) && play_i02_order(I02_ORDER_BACKWARD);
}

bool opening_step_d() {
    show_and_draw(3, 0);
    if (!run_i02_line_animation(3, 0, kVoiceA, true)) return false;
    show_and_draw(0, 0);
    gesture_sample();
    play_ui_sample(kFirstAmbient, 0, 0.6f);
    if (!wait_line_end()) return false;
    if (!run_i02_line_animation(3, 1, kVoiceA, false)) return false;
    gesture_sample();
    return true;
}

bool opening_step_e() {
    show_and_draw(2, 48);
    if (!run_i02_line_animation(3, 2, kVoiceA, false)) return false;
    show_and_draw(3, 0);
    if (!play_i02_order(I02_ORDER_OPENING_RUN)) return false;
    i02_last_sample = kFirstAmbient + 4;
    play_ui_sample(kFirstAmbient + 4, 0, 0.6f);
    fade_out(250);
    stop_ui_sample(0);
    return !stopped();
}

bool video_step(void (*play)()) {
    play();
    return !stopped();
}

void run_opening() {
    // A skip during the 4900 ms wait also skips video I16; after a skip, music stream 0 is closed
    // and room_i02_main sends the player to room 1103.
    play_music(0, 20, 1, 0.6f, 0.6f, 0);
    wait_ms_pumping_frames(4900);
    if (!skip_flag && !left()) play_video_i16();
    if (skip_flag) {
        close_music_stream(0);
        return;
    }
    if (left()) return;
    // After the video the flags are set again and the view is blacked out before the piece and the
    // wind start.
    other_speaker_colour = kVoiceA;
    black_out();
    cutscene_running = 1;
    skip_flag = 0;
    start_piece(0, 0.6f, 0.6f, 0);
    wait_ms_pumping_frames(8000);
    if (!go_on()) return;
    fade_music_stream(2, 0.6f, 0.48f, 2000, 0);
    // Step A.
    show_i02_scene(3, 0);
    play_ui_sample(kFirstAmbient + 4, 0, 0.6f);
    i02_render();
    fade_in(200);
    // This is step A; the remaining steps run only if it finished.
    if (!play_i02_order(I02_ORDER_OPENING_RUN)) return;
    // The lambdas capture nothing, so they convert to the plain function pointers of the array.
    bool (*const steps[])() = {
        opening_step_b,
        [] { return video_step(play_video_i18_part1); },
        opening_step_c,
        [] { return video_step(play_video_i18_part2); },
        opening_step_d,
        opening_step_e,
    };
    // Stops at the first step that fails or after which a skip, quit or load has happened; the
    // final fades run only after all six steps.
    for (auto step : steps)
        if (!step() || !go_on()) return;
    fade_music_stream(2, 0.48f, 0.0f, 14000, 1);
    fade_sound_stream(1, 0.3f, 0.0f, 3000, 1);
}

// ---- rooms 9030, 9040 and 9050 -------------------------------------------------------

bool room_9030_steps() {
    show_and_draw(3, 0);
    fade_in(200);
    if (!run_i02_line_animation(10, 0, kVoiceA, false)) return false;
    show_and_draw(2, 0);
    if (!exchange(10, 1, 5, 500, 0, true)) return false;
    show_and_draw(0, 0);
    if (!play_i02_order(I02_ORDER_LONG_HOLD, 10, 6, kVoiceA)) return false;
    show_and_draw(2, 0);
    return line_with_thirteen(10, 8, kVoiceA);
}

bool room_9040_steps() {
    show_and_draw(3, 0);
    fade_in(200);
    if (!run_i02_line_animation(20, 0, kVoiceA, false)) return false;
    show_and_draw(0, 0);
    if (!exchange(20, 1, 5, 2000)) return false;
    show_and_draw(2, 47);
    say(20, 6, kVoiceA);
    if (!play_i02_order(I02_ORDER_BACKWARD) || !wait_line_end()) return false;
    show_and_draw(0, 0);
    if (!wait_in_scene(1000) || !run_i02_line_animation(20, 7, kVoiceA, false)) return false;
    show_and_draw(2, 0);
    if (!play_i02_order(I02_ORDER_SHORT_GESTURE)) return false;
    show_and_draw(3, 0);
    if (!play_i02_order(I02_ORDER_SHORT_GESTURE)) return false;
    fade_out(150);
    return !stopped();
}

bool room_9050_steps() {
    show_and_draw(0, 0);
    fade_in(200);
    if (!exchange(30, 0, 5, 1000, 3000)) return false;
    show_and_draw(2, 0);
    if (!wait_in_scene(3000) || !run_i02_line_animation(30, 6, kVoiceA, false)) return false;
    show_and_draw(0, 0);
    if (!exchange(30, 7, 9, 500)) return false;
    show_and_draw(3, 0);
    if (!play_i02_order(I02_ORDER_SHORT_GESTURE)) return false;
    fade_out(150);
    return !stopped();
}

// The shared frame of rooms 9030-9050: music from music_ms faded in from 0 to 0.48 over 2000 ms,
// the room's steps, then the next room.
void run_linking_room(i32 music_ms, bool (*steps)(), u16 next_id, bool fade_view) {
    if (!begin_room()) return;
    other_speaker_colour = kVoiceA;
    black_out();
    start_piece(music_ms, 0.0f, 0.48f, 2000);
    const bool done = steps();
    // Fades run only when the steps finished without a skip.
    if (done && !skip_flag) {
        fade_music_stream(2, 0.48f, 0.0f, 4000, 1);
        fade_sound_stream(1, 0.3f, 0.0f, 3000, 1);
        if (fade_view) fade_out(150);
    }
    const bool skipped = skip_flag != 0;
    if (skipped && other_speech_active) {
        // The other speaker's line ends with the room.
        stop_talking(1);
        close_voice_stream(1);
        other_speech_active = 0;
    }
    // A quit, a load or the chapter check keeps the room_id it set; otherwise the next room
    // follows.
    if (room_id != kRoomQuit && !chapter_check_flag && !quit_requested.load()) room_id = next_id;
    end_room(skipped, true);
}

}  // namespace

// After a normal end, end_room leaves cutscene_running and skip_flag set.
void room_i02_main() {
    if (!begin_room()) return;
    run_opening();
    const bool skipped = skip_flag != 0;
    if (skipped) {
        room_id = kRoomA10Entry3;
    } else if (room_id != kRoomQuit && !chapter_check_flag && !quit_requested.load()) {
        // A load or a quit from the menu keeps the id it stored.
        room_id = kRoomI01;
    }
    end_room(skipped, skipped);
}

// Only room 9030 fades the view out here; 9040 and 9050 fade out at the end of their own steps.
void room_i03_main() { run_linking_room(50000, room_9030_steps, 3020, true); }
void room_i04_main() { run_linking_room(100000, room_9040_steps, 7100, false); }
void room_i05_main() { run_linking_room(150000, room_9050_steps, 2010, false); }

// ---- chapter B's ending ------------------------------------------------------------------------

void play_i02_step_1() {
    // Neither step loads the room or sets i02_sequence_running; both use the pool and tick flags
    // of an earlier room_i02_load.
    step_left = false;
    show_i02_scene(3, 0);
    i02_render();
    play_i02_order(I02_ORDER_OPENING_RUN);
}

void play_i02_step_2() {
    step_left = false;
    show_i02_scene(0, 0);
    i02_render();
    // The gesture back runs only if the short gesture was not stopped.
    if (play_i02_order(I02_ORDER_SHORT_GESTURE)) play_i02_order(I02_ORDER_GESTURE_BACK);
}
