#include "shell/options.h"

// STAND-IN until the options screen is built: it never plays its streams.
bool menu_streams_on() { return false; }
