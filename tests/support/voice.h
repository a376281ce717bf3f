// The sound layer on a small voice archive, so scene tests can put a voice
// channel into any status of the headless mixer.
#pragma once

#include <string>

#include "platform/types.h"

namespace test {

// Writes a general and a voice archive below the data root and starts sound
// (the voices hold ten-second tones).
void start_voice_sound(const std::string& data_root);
// Voice channel 0 or 1: 2 done (closed), 4 playing, 8 stopped (paused).
void set_voice_status(i8 channel, i32 status);

}  // namespace test
