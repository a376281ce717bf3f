#include "chapters/common/sprite_speech.h"

#include "engine/timer.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/skip_input.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/video_speech.h"
#include "scene/walk.h"

namespace {

// The line's end with allow_skip 0: the pointer back and the action line.
void give_pointer_back_after_line() {
    show_cursor();
    show_action_line(0);
}

// The player's slot on the same step: the mouth code comes from slot 0's
// timeline (mouth_code); the player's own figure is not drawn, so its redraw
// flag is left as it was.
bool advance_player_slot(i32 allow_skip, u8 colour, SpriteMouth mouth) {
    if (allow_skip && speech_active && consume_input()) skip_speech_part(0);
    if (!take_tick(mouth_tick[0])) return false;
    if (!speech_active) return false;
    const bool steps = part_gap[0] >= 3;
    const u8 redraw = player_redraw_flag;
    const u8 ended = advance_speech(0, 1, nullptr, colour);
    player_redraw_flag = redraw;
    if (steps && mouth) mouth(mouth_code);
    if (!ended) return false;
    speech_active = 0;
    status_label_frozen = 0;
    action_armed = 0;
    return true;
}

}  // namespace

void advance_sprite_speaker_speech(u8 slot, bool allow_skip, bool pointer_back, u8 colour, SpriteMouth mouth) {
    bool ended = slot == 0 ? advance_player_slot(allow_skip ? 1 : 0, colour, mouth)
                           : advance_other_speech_mouth(allow_skip ? 1 : 0, colour, mouth);
    if (ended && pointer_back) give_pointer_back_after_line();
}

void advance_sprite_speaker_speech(u8 slot, i32 allow_skip, u8 colour, SpriteMouth mouth) {
    advance_sprite_speaker_speech(slot, allow_skip != 0, allow_skip == 0, colour, mouth);
}

void advance_player_sprite_speech(SpriteMouth mouth, u8 update_label, bool allow_skip) {
    // A step runs on this call when the upkeep will take the tick past the
    // gap between parts.
    const bool steps = !action_active && speech_active && !player_walking && mouth_tick[0].load() == 2 &&
                       part_gap[0] >= 3;
    upkeep_player_speech(allow_skip ? 1 : 0, update_label, true);
    if (steps && mouth) mouth(mouth_code);
}
