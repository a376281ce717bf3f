// Not built yet: the mouth tick comes with room C01's work; these bodies only
// let the rooms written beside it link.
#include "chapters/common/sprite_speech.h"

void advance_sprite_speaker_speech(u8, i32, u8, SpriteMouth) {}
void advance_player_sprite_speech(SpriteMouth) {}
