// Little-endian byte building for the data writers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/types.h"

namespace forge {

using Bytes = std::vector<u8>;

inline void put_u8(Bytes& b, u32 v) { b.push_back(static_cast<u8>(v)); }
inline void put_u16(Bytes& b, u32 v) {
    b.push_back(static_cast<u8>(v));
    b.push_back(static_cast<u8>(v >> 8));
}
inline void put_u32(Bytes& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<u8>(v >> (8 * i)));
}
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
