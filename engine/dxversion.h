// The graphics system version check: the game refuses to start below 9.0.
// The version comes from the system information query, or else is deduced
// from the file versions of system libraries.
#pragma once

#include "platform/types.h"

constexpr i32 kVersionOk = 0;
constexpr i32 kVersionFail = static_cast<i32>(0x80004005u);
constexpr i32 kVersionInvalidArg = static_cast<i32>(0x80070057u);

// Packed: (major x 256 + minor) x 256 + letter (a = 1, ...); text "%d.%d" or
// "%d.%d%c". Returns kVersionOk (packed 0 when nothing was found) or
// kVersionFail when neither method answered.
i32 get_directx_version(u32* packed, char* text, u32 text_size);
i32 get_version_via_dxdiag(u32* major, u32* minor, char* letter);
i32 get_version_via_files(u32* major, u32* minor, char* letter);
i32 get_file_version(const char* path, u64* version);
u64 make_file_version(u16 a, u16 b, u16 c, u16 d);
int compare_file_versions(u64 first, u64 second);
