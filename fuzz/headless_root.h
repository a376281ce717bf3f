// The start every target that loads files from a data folder shares: a fresh
// temporary folder with RESOURCE/ in it as the data root of the headless
// platform, and the engine's memory taken. A failure here is the target's
// own fault, so it traps.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/memory.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace fuzz {

// `name` becomes part of the folder's name (/tmp/zef-fuzz-<name>-XXXXXX).
inline std::string start_headless_in_temp_folder(const std::string& name) {
    std::string pattern = "/tmp/zef-fuzz-" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) __builtin_trap();
    std::string root = pattern;
    if (mkdir((root + "/RESOURCE").c_str(), 0755) != 0) __builtin_trap();
    plat::headless::reset();
    plat::Options options;
    options.backend = plat::Backend::Headless;
    options.backend_given = true;
    options.data_root = root;
    std::string error;
    if (!plat::init(options, &error) || !allocate_engine_memory()) __builtin_trap();
    return root;
}

}  // namespace fuzz
