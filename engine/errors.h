// The numbered start-up error messages (German, code page 1252).
#pragma once

#include "platform/types.h"

// The codes: rows of error_messages (row 0 and row 6 are empty).
constexpr u8 kErrorOutOfMemory = 1;           // an allocation of the start-up failed
constexpr u8 kErrorGraphicsTooOld = 2;        // the graphics system is older than the game needs
constexpr u8 kErrorDisplaySetup = 3;          // the display could not be set up
constexpr u8 kErrorSoundSetup = 4;            // no step shows it
constexpr u8 kErrorSystem = 5;                // the timer resolution could not be set
constexpr u8 kErrorTimerResources = 7;        // the periodic timer could not be started
constexpr u8 kErrorMediaMissing = 8;          // no step shows it
constexpr u8 kErrorInstallation = 9;          // no install type, or a damaged archive
constexpr u8 kErrorDisplayNotConfigured = 10;  // no display chosen, even after the setup tool ran
constexpr u8 kErrorVideoCodec = 11;           // no step shows it

constexpr int kErrorRowBytes = 200;
extern const char error_messages[12][kErrorRowBytes];

// Shows the message of a code in a box captioned "ERROR".
void show_error_message(u8 code);
