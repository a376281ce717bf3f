// Speakers drawn as room sprites: their mouth frames come from the lip-sync
// timeline through the room's mouth function, on the speech step the video
// and colour-37 speakers share (skip on input when allowed, the gap between
// parts, the next part in the speaker's colour, the end at the voice stream's
// or the lip-sync data's end).
#pragma once

#include "platform/types.h"

// The mouth function of a room: the code of the step (0 at a part's end).
using SpriteMouth = void (*)(u8 code);

// One step of talk slot `slot` (1: the other speaker; 0: the player drawn as
// a room sprite, which after its last part clears speech_active,
// status_label_frozen and action_armed). Calls `mouth` (null: none) at each
// mouth step; with allow_skip 0 the line's end shows the pointer and redraws
// the action line.
void advance_sprite_speaker_speech(u8 slot, i32 allow_skip, u8 colour, SpriteMouth mouth);
// The same with the two choices apart: `allow_skip` (a click, Enter or
// Escape ends the current part) and `pointer_back` (the line's end shows
// the pointer and redraws the action line).
void advance_sprite_speaker_speech(u8 slot, bool allow_skip, bool pointer_back, u8 colour, SpriteMouth mouth);

// The player's line through update_player_speech (slot 0, with its label
// update; 0: none), with `mouth` setting a figure's frame instead of the
// player's mouth: called with mouth_code after each step (0 at a part's end).
// allow_skip 0: a click does not cut the line (a mutter).
void advance_player_sprite_speech(SpriteMouth mouth, u8 update_label = 0, bool allow_skip = true);
