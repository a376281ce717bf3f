// The numbered start-up error messages (German, code page 1252).
#pragma once

#include "platform/types.h"

constexpr int kErrorRowBytes = 200;
extern const char error_messages[12][kErrorRowBytes];

// Shows the message of a code in a box captioned "ERROR".
void show_error_message(u8 code);
