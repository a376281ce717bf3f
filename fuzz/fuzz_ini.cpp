// The INI reader and writer over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string value;
    plat::ini_find(text, "GUIDS", "VIDEO", &value);
    std::string updated = plat::ini_set(text, "GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}");
    std::string check;
    // Whatever the text was, the key just written must read back.
    if (!plat::ini_find(updated, "GUIDS", "VIDEO", &check) || check != "{0,0,0,0,0,0,0,0,0,0,0}")
        __builtin_trap();
    return 0;
}
