#include "tools/forge/bytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace forge {

bool make_folders(const std::string& path) {
    std::string part;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < path.size()) part += path[i];
    }
    return true;
}

bool write_file(const std::string& path, const Bytes& bytes) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !make_folders(path.substr(0, slash))) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool write_text(const std::string& path, const std::string& text) {
    return write_file(path, Bytes(text.begin(), text.end()));
}

}  // namespace forge
