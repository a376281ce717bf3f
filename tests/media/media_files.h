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

}  // namespace test
