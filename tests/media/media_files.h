// Named files in memory, reached through the mixer's file callbacks.
#pragma once

#include <map>
#include <string>

#include "media/audio/mixer.h"
#include "tools/forge/bytes.h"

namespace test {

// The files the callbacks serve; tests put entries here by name.
std::map<std::string, forge::Bytes>& memory_files();
// Callbacks over memory_files(); open_count() counts handles not yet closed.
media::FileCallbacks memory_file_callbacks();
int open_count();

// An IMA ADPCM WAV as other writers store it: the last block padded to its
// full size, and a fact chunk with the true frame count unless `fact` is
// false. Its frames come from forge's encoder.
forge::Bytes padded_adpcm_wav(const std::vector<i16>& frames, u32 channels, u32 rate, u32 block_align, bool fact);

}  // namespace test
