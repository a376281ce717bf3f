// The checksums of our small PNG writer (plat::write_png), open to tests.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace plat::png {

// CRC-32 as PNG chunks use it (polynomial 0xEDB88320); `crc` continues a
// running value (start with 0).
u32 crc32(const u8* data, size_t size, u32 crc = 0);
// Adler-32 as zlib streams end with it (start with 1).
u32 adler32(const u8* data, size_t size, u32 adler = 1);

}  // namespace plat::png
