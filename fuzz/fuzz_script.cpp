// The headless input-script reader over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::headless::reset();
    std::string error;
    // The load's result and error are not checked: any text, accepted or refused, goes on to the
    // steps below.
    plat::headless::load_script_text(std::string(reinterpret_cast<const char*>(data), size), &error);
    plat::Message m;
    // At most 64 messages are taken, so a script that queues many still ends quickly.
    for (int i = 0; i < 64 && plat::take_message(&m); ++i) {
    }
    // Three ticks pass, so whatever the script timed runs too.
    plat::headless::advance_ticks(3);
    return 0;
}
