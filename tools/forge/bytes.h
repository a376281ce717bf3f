// Byte building for the data writers; the little-endian values come from
// the game's own reader header.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/little_endian.h"
#include "platform/types.h"

namespace forge {

using Bytes = std::vector<u8>;

using le::put_u16;
using le::put_u32;
using le::put_u8;
inline void put_bytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Appends a table file's u32 table length L, then L bytes of u32 offsets (from
// the start of the file), L bytes of u32 sizes, then the entries. The tables
// hold at least min_count entries and reach past the last entry given; absent
// entries are empty.
void put_item_tables(Bytes& out, const std::map<u32, Bytes>& entries, u32 min_count);

// Writes a file, creating its folders; false on any failure.
bool write_file(const std::string& path, const Bytes& bytes);
bool write_text(const std::string& path, const std::string& text);
bool make_folders(const std::string& path);

}  // namespace forge
