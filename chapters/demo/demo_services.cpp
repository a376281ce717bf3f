#include "chapters/demo/demo_services.h"

#include "chapters/common/music_handover.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/sequence.h"
#include "chapters/demo/demo_rooms.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/timer.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/text_tables.h"

namespace {

constexpr u16 kStockReplyLook = 3;
// Where the clip's tiles show: on the lever's plate, above the player's head.
constexpr i16 kClipLeft = 960, kClipTop = 256;
constexpr u32 kClipStepMs = 60;

TickFlag* lever_tick;

// The clip's tiles are moved from where the bank places them onto the plate.
i16 clip_dx, clip_dy;
bool clip_drawn;
u16 clip_frame;

void place_clip() {
    clip_dx = clip_dy = 0;
    u32 offset = sprite_pool_offsets[kLeverClipBank];
    SpriteFrame frame;
    if (offset == kNoBank || !read_sprite_frame(sprite_pool + offset, sprite_data_bytes(sprite_pool, offset), 0, &frame))
        return;
    clip_dx = static_cast<i16>(kClipLeft - frame.x);
    clip_dy = static_cast<i16>(kClipTop - frame.top);
}

// The clip in the player's place, moved onto the plate: its last tile
// erased, the new one drawn, both rectangles shown. The player is neither
// erased nor drawn, and the room's layers stand still meanwhile.
int render_lever_clip(u8 bank, u16 frame) {
    const u32 offset = sprite_pool_offsets[bank];
    const bool drawn_before = clip_drawn;
    const u16 before = clip_frame;
    if (clip_drawn) erase_frame_at(sprite_pool, offset, clip_frame, clip_dx, clip_dy);
    clip_drawn = frame < room_bank_frames(bank);
    if (clip_drawn) {
        clip_frame = frame;
        draw_frame_at(sprite_pool, offset, frame, clip_dx, clip_dy);
    }
    if (drawn_before) blit_frame_rect_at(sprite_pool, offset, before, clip_dx, clip_dy);
    if (clip_drawn) blit_frame_rect_at(sprite_pool, offset, frame, clip_dx, clip_dy);
    present_frame();
    return 0;
}

// The line goes on while the clip plays.
void lever_clip_pass() { update_player_speech(0); }

const SequenceEvent kLeverEvents[] = {
    {2, SEQ_ROOM_SAMPLE, 4, 4, 1, 0, 980.0f, 325.0f},
    {6, SEQ_ROOM_SAMPLE, 4, 4, 1, 0, 980.0f, 325.0f},
};

}  // namespace

void init_demo_lever() {
    hotspot_verb[kDemoLever] = 2;
    hotspot_label_mode[kDemoLever] = 1;
    hotspot_face_points[kDemoLever] = {980, 325};
    hotspot_walk_points[kDemoLever] = {980, 470};
    hotspot_facing[kDemoLever] = 0;
    hotspot_actions[kDemoLever][1] = {kStockReplyLook, APPROACH_TURN};
    hotspot_actions[kDemoLever][2] = {kTakeLeverSlot, APPROACH_FACE};
}

void register_demo_lever() {
    handler_table[kTakeLeverSlot] = take_demo_lever;
    lever_tick = room_tick_flag(kClipStepMs);
}

void demo_lever_texts() { store_text(hotspot_names[kDemoLever], "HEBEL"); }

void take_demo_lever() {
    say_room_phrase_1_rand2();
    place_clip();
    clip_drawn = false;
    Sequence clip;
    clip.bank = kLeverClipBank;
    clip.steps = kLeverClipSteps;
    clip.events = kLeverEvents;
    clip.event_count = 2;
    clip.tick = lever_tick;
    clip.skippable = false;
    clip.layer_update = lever_clip_pass;
    clip.render = render_lever_clip;
    run_sequence(clip);
    // The lever stays as it was: the last tile goes, the player comes back.
    if (clip_drawn) {
        const u32 offset = sprite_pool_offsets[kLeverClipBank];
        erase_frame_at(sprite_pool, offset, clip_frame, clip_dx, clip_dy);
        blit_frame_rect_at(sprite_pool, offset, clip_frame, clip_dx, clip_dy);
        clip_drawn = false;
    }
    player_redraw_flag = 1;
}

void demo_close_up_music_in() {
    if (room_id == kDemoCloseUpFirstId) hand_over_music(kCloseUpMusicEntry, 0, 0.6f, kCloseUpMusicFadeMs);
}

void demo_close_up_music_out() { hand_back_music(kCloseUpMusicFadeMs); }
