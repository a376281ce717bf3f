/*
 * Builds table files in memory and writes files to disk. put_item_tables lays out a length word,
 * then an offset table, a size table and the entries packed behind them. write_file first makes
 * the parent folders through make_folders, then removes any old file and writes a new one.
 * write_text hands a string's bytes to write_file.
 */
#include "tools/forge/bytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace forge {

void put_item_tables(Bytes& out, const std::map<u32, Bytes>& entries, u32 min_count) {
    u32 count = min_count;
    // The count is the larger of min_count and one past the highest key; for example, keys {0, 5}
    // with min_count 3 give count 6.
    if (!entries.empty() && entries.rbegin()->first + 1 > count) count = entries.rbegin()->first + 1;
    put_u32(out, count * 4);
    // Offsets count from the start of out, so the data begins after what out already holds and the
    // two tables of count u32s each; for example, out holding only the length word with count 6
    // gives base 4 + 48 = 52.
    u32 base = static_cast<u32>(out.size()) + count * 8;
    Bytes offsets, sizes, data;
    for (u32 i = 0; i < count; ++i) {
        auto it = entries.find(i);
        u32 size = it == entries.end() ? 0 : static_cast<u32>(it->second.size());
        // An absent entry gets the current end of the data as its offset and a size of 0.
        put_u32(offsets, base + static_cast<u32>(data.size()));
        put_u32(sizes, size);
        if (size) put_bytes(data, it->second);
    }
    put_bytes(out, offsets);
    put_bytes(out, sizes);
    put_bytes(out, data);
}

bool make_folders(const std::string& path) {
    std::string part;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            // Each prefix that ends at a slash, and then the whole path, is created in turn. A
            // folder that already exists is accepted, and the empty prefix before a leading slash
            // is skipped.
            if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < path.size()) part += path[i];
    }
    return true;
}

bool write_file(const std::string& path, const Bytes& bytes) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !make_folders(path.substr(0, slash))) return false;
    // A fresh file, never the old one rewritten: the old name may be a link
    // to a shared forged set.
    std::remove(path.c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool write_text(const std::string& path, const std::string& text) {
    return write_file(path, Bytes(text.begin(), text.end()));
}

}  // namespace forge
