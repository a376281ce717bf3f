// The data files: Windows-style relative names resolved case-insensitively
// below the data root, and the state folder that takes the writes of a data
// root the player cannot write.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/backend.h"
#include "platform/little_endian.h"
#include "platform/platform.h"

namespace plat {
namespace detail {
namespace {

// Set by `set_data_forced_read_only`. While set, `data_writable` is false, so the data root's
// writes go to the state folder.
bool forced_read_only = false;

}  // namespace

void set_data_forced_read_only(bool read_only) { forced_read_only = read_only; }

}  // namespace detail

namespace {

const std::string& data_root() {
    static const std::string dot = ".";
    // An empty data root stands for the current folder.
    return options().data_root.empty() ? dot : options().data_root;
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string parent_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "a/b" gives "a", "/a" gives "/", and "a" gives ".". Both "/" and "." are their own parent,
    // which is how the upward walks stop.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string absolute_path(const std::string& path) {
    char buf[PATH_MAX];
    // `realpath` needs an existing path. Otherwise a relative path is joined to the working folder
    // without being normalised.
    if (realpath(path.c_str(), buf)) return buf;
    if (!path.empty() && path[0] == '/') return path;
    if (getcwd(buf, sizeof buf)) return std::string(buf) + "/" + path;
    return path;
}

// A name for the data root that is readable and unique: its last folder's
// name, then a hash of the whole absolute path.
std::string state_name(const std::string& absolute) {
    // With no slash, `rfind` gives npos, and npos + 1 is 0, so the whole string is taken. Example:
    // "/games/Data Files" becomes "Data_Files" followed by "-" and 16 hex digits. The hash keeps
    // apart two roots whose last folders share a name.
    std::string last = absolute.substr(absolute.rfind('/') + 1);
    std::string name;
    for (char c : last) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '_' || c == '-';
        name += plain ? c : '_';
    }
    // A root of "/" has an empty last part.
    if (name.empty() || name == "." || name == "..") name = "root";
    u64 hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (unsigned char c : absolute) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return name + "-" + hex;
}

// Whether a file of the data root can be written where it resolves: the file
// itself when it exists, else the nearest folder above it that exists.
bool data_writable(const std::string& path) {
    if (detail::forced_read_only) return false;
    std::string at = path;
    // Climbs until something exists. A path whose top part has no parent of its own ends at "/" or
    // ".".
    while (!exists(at)) {
        std::string up = parent_of(at);
        if (up == at) return false;
        at = up;
    }
    return access(at.c_str(), W_OK) == 0;
}

bool in_state(const std::string& path) {
    std::string state = state_folder();
    // A plain prefix test on the string.
    return path.compare(0, state.size(), state) == 0;
}

// Where a write of a data file goes: a name already in the state folder stays
// there; else the data root when it can be written there.
std::string write_path(const char* relative) {
    // Once a name exists in the state folder, later writes and reads both find it there.
    std::string state = resolve_path_below(state_folder(), relative);
    if (exists(state)) return state;
    std::string data = resolve_path_below(data_root(), relative);
    return data_writable(data) ? data : state;
}

// "rb" only reads, while "r+b", "wb" and "ab" write.
bool is_write_mode(const char* mode) { return mode && std::strpbrk(mode, "wa+") != nullptr; }

std::string head_file(const char* relative) { return resolve_path_below(state_folder(), relative) + ".HEAD"; }

// The head bytes kept in the state folder: records of a 4-byte offset and
// the byte written there. A cut-off last record is ignored.
std::map<u32, u8> read_head_records(const std::string& path) {
    // Records are read in file order, so a later record for the same offset replaces an earlier
    // one.
    std::map<u32, u8> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        u8 record[5];
        while (std::fread(record, 1, 5, f) == 5) {
            le::Reader r(record, sizeof record);
            bytes[r.u32_at(0)] = r.u8_at(4);
        }
        std::fclose(f);
    }
    return bytes;
}

bool write_head_records(const std::string& path, const std::map<u32, u8>& bytes) {
    if (!make_folders(parent_of(path))) return false;
    // The head file is replaced by rename only after the temporary file is fully written and
    // synced. On any failure the temporary file is removed and the old head file stays.
    std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    // Written in offset order, one record per byte.
    for (const auto& [offset, value] : bytes) {
        u8 record[5];
        le::Writer w(record, sizeof record);
        w.write_u32(offset);
        w.write_u8(value);
        if (std::fwrite(record, 1, 5, f) != 5) ok = false;
    }
    ok = sync_file(f) && ok;
    if (std::fclose(f) != 0) ok = false;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return sync_folder(parent_of(path));
}

}  // namespace

std::string state_folder() { return state_folder_of(data_root()); }

std::string state_folder_of(const std::string& root) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // An empty `XDG_DATA_HOME` counts as unset. Without `HOME`, the base becomes "./.local/share".
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/zefaron2/" + state_name(absolute_path(root));
}

namespace detail {
std::string write_folder() {
    // An empty relative name resolves to the folder itself. That is the state folder when it
    // exists, else the data root when it is writable, else the state folder that is still to be
    // made. The walk then climbs to the nearest folder that exists.
    std::string at = write_path("");
    while (!is_folder(at)) {
        std::string up = parent_of(at);
        if (up == at) break;
        at = up;
    }
    return at;
}
}  // namespace detail

std::string resolve_data_path(const char* relative) {
    // A copy in the state folder shadows the data root's copy.
    std::string state = resolve_path_below(state_folder(), relative);
    if (exists(state)) return state;
    return resolve_path_below(data_root(), relative);
}

// Each part separated by '/' or '\' is appended in turn. Empty and "." parts are skipped, and ".."
// is appended as it stands. When a part does not exist under its own spelling, the first entry of
// the folder that matches it case-insensitively is used. Without a match the spelling is kept, so
// a file still to be created gets the caller's name. Example: "SAVE\game1.dat" under a root
// holding "save" gives root/save/game1.dat.
std::string resolve_path_below(const std::string& root, const char* relative) {
    std::string path = root.empty() ? std::string(".") : root;
    std::string rel = relative ? relative : "";
    size_t start = 0;
    // The `<=` lets the part after the last separator be read. An empty name ends at once with the
    // root.
    while (start <= rel.size()) {
        size_t end = rel.find_first_of("\\/", start);
        if (end == std::string::npos) end = rel.size();
        std::string part = rel.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") {
            if (end == rel.size()) break;
            continue;
        }
        std::string candidate = path + "/" + part;
        struct stat st;
        if (part != ".." && lstat(candidate.c_str(), &st) != 0) {
            // Not there under this spelling: look for another case of it.
            if (DIR* dir = opendir(path.c_str())) {
                while (dirent* entry = readdir(dir)) {
                    if (detail::same_name(entry->d_name, part)) {
                        candidate = path + "/" + entry->d_name;
                        break;
                    }
                }
                closedir(dir);
            }
        }
        path = candidate;
        if (end == rel.size()) break;
    }
    return path;
}

FILE* open_data(const char* relative, const char* mode) {
    bool writes = is_write_mode(mode);
    std::string path = writes ? write_path(relative) : resolve_data_path(relative);
    // A name that resolves to a folder is not opened.
    if (detail::is_folder(path)) return nullptr;
    // Parent folders are made only when the write goes to the state folder.
    if (writes && in_state(path) && !make_folders(parent_of(path))) return nullptr;
    return std::fopen(path.c_str(), mode);
}

// When the state folder holds the name, only that copy is removed. A data-root file of the same
// name is then found again.
bool delete_data(const char* relative) { return std::remove(resolve_data_path(relative).c_str()) == 0; }

bool rename_data(const char* from, const char* to) {
    std::string source = resolve_data_path(from);
    // A file of the state folder is renamed within it.
    std::string target = in_state(source) ? resolve_path_below(state_folder(), to) : write_path(to);
    // The folder is synced so that the rename itself reaches the disk.
    if (std::rename(source.c_str(), target.c_str()) != 0) return false;
    return sync_folder(parent_of(target));
}

bool make_data_folders(const char* relative_folder) {
    // The folders are made wherever writes of that name go.
    std::string path = write_path(relative_folder);
    return make_folders(path);
}

FILE* open_below(const std::string& root, const char* relative, const char* mode) {
    std::string path = resolve_path_below(root, relative);
    if (detail::is_folder(path)) return nullptr;
    return std::fopen(path.c_str(), mode);
}

bool data_exists(const char* relative) { return exists(resolve_data_path(relative)); }

std::vector<std::string> list_data_folder(const char* relative_folder) {
    std::vector<std::string> names;
    // The state folder is listed first, so its spelling wins. Names are compared
    // case-insensitively and kept once, and folders are left out.
    for (const std::string& root : {state_folder(), data_root()}) {
        std::string folder = resolve_path_below(root, relative_folder);
        DIR* dir = opendir(folder.c_str());
        if (!dir) continue;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == ".." || detail::is_folder(folder + "/" + name)) continue;
            // Head files and unfinished writes are the state folder's own.
            if (root != data_root() && name.size() > 5 &&
                (detail::same_name(name.substr(name.size() - 5), ".HEAD") ||
                 detail::same_name(name.substr(name.size() - 4), ".tmp")))
                continue;
            bool known = std::any_of(names.begin(), names.end(),
                                     [&](const std::string& n) { return detail::same_name(n, name); });
            if (!known) names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

bool write_data_head(const char* relative, u32 offset, const u8* bytes, u32 count) {
    std::string head = head_file(relative);
    std::string data = resolve_path_below(data_root(), relative);
    // The file is written in place only while no head file exists. Once one exists, every later
    // head write goes to it.
    if (!exists(head) && data_writable(data)) {
        FILE* f = std::fopen(data.c_str(), "rb+");
        if (!f) return false;
        bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 &&
                  std::fwrite(bytes, 1, count, f) == count;
        ok = sync_file(f) && ok;
        if (std::fclose(f) != 0) ok = false;
        return ok;
    }
    std::map<u32, u8> kept = read_head_records(head);
    // New bytes replace older records for the same offsets.
    for (u32 i = 0; i < count; ++i) kept[offset + i] = bytes[i];
    return write_head_records(head, kept);
}

// Assignable, so the write used by `write_bytes_at` can be swapped.
size_t (*head_bytes_write)(const void* bytes, size_t size, size_t count, FILE* file) = std::fwrite;

namespace {

// Reads `errno`, so it must be called straight after the failing call.
std::string system_reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// `count` bytes at `offset` of a file; false when they cannot all be read.
bool read_bytes_at(const std::string& path, u32 offset, u8* out, u32 count) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, count, f) == count;
    std::fclose(f);
    return ok;
}

// Writes the bytes at offset of an open file in one write and pushes them to
// the disk.
bool write_bytes_at(FILE* f, u32 offset, const u8* bytes, u32 count) {
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
    if (head_bytes_write(bytes, 1, count, f) != count) return false;
    return sync_file(f);
}

HeadUpdate failed(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return HeadUpdate::Failed;
}

}  // namespace

HeadUpdate update_data_head(const char* relative, u32 offset, const u8* bytes, u32 count, std::string* reason) {
    std::string head = head_file(relative);
    std::string data = resolve_path_below(data_root(), relative);
    // The data file must hold all `count` bytes at `offset`, even when the change will go to the
    // head file.
    std::vector<u8> old(count);
    if (!read_bytes_at(data, offset, old.data(), count)) return failed(reason, system_reason("cannot be read"));
    std::map<u32, u8> kept = read_head_records(head);
    // The bytes compared are the ones a reader sees: the file overlaid with the head records. An
    // equal change writes nothing.
    for (u32 i = 0; i < count; ++i)
        if (auto it = kept.find(offset + i); it != kept.end()) old[i] = it->second;
    if (std::memcmp(old.data(), bytes, count) == 0) return HeadUpdate::Unchanged;

    if (exists(head) || !data_writable(data)) {
        // A data folder the player cannot write: the state folder keeps them.
        for (u32 i = 0; i < count; ++i) kept[offset + i] = bytes[i];
        if (!write_head_records(head, kept)) return failed(reason, "the state folder cannot be written");
        // The head file is read back from disk to check each written byte.
        std::map<u32, u8> back = read_head_records(head);
        for (u32 i = 0; i < count; ++i)
            if (back.find(offset + i) == back.end() || back[offset + i] != bytes[i])
                return failed(reason, "the state folder reads back wrong");
        return HeadUpdate::Written;
    }

    // No head file exists on this path, so `old` holds the file's own bytes.
    FILE* f = std::fopen(data.c_str(), "rb+");
    if (!f) return failed(reason, system_reason("cannot be opened for update"));
    if (!write_bytes_at(f, offset, bytes, count)) {
        std::string why = system_reason("cannot be written");
        // Still open for writing: the old bytes go back.
        write_bytes_at(f, offset, old.data(), count);
        std::fclose(f);
        return failed(reason, why);
    }
    if (std::fclose(f) != 0) return failed(reason, system_reason("cannot be closed"));
    std::vector<u8> back(count);
    if (!read_bytes_at(data, offset, back.data(), count)) return failed(reason, system_reason("cannot be read back"));
    // On a mismatch the file is reopened to put the old bytes back, again best effort.
    if (std::memcmp(back.data(), bytes, count) != 0) {
        if (FILE* again = std::fopen(data.c_str(), "rb+")) {
            write_bytes_at(again, offset, old.data(), count);
            std::fclose(again);
        }
        return failed(reason, "reads back wrong");
    }
    return HeadUpdate::Written;
}

void read_data_head(const char* relative, u8* head, u32 count) {
    // Only offsets below `count` that have records change. The rest of `head` is left as it was.
    for (const auto& [offset, value] : read_head_records(head_file(relative)))
        if (offset < count) head[offset] = value;
}

bool sync_file(FILE* f) {
    // `fflush` moves the stdio buffer into the file, and `fsync` pushes it to the disk.
    if (!f || std::fflush(f) != 0) return false;
    return fsync(fileno(f)) == 0;
}

bool finish_data_file(FILE* f) {
    if (!f) return false;
    bool ok = sync_file(f);
    // The file is closed even when the sync fails, and either failure gives false.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

bool make_data_folder(const char* relative_folder) {
    // True only when the folder now exists where writes of that name go.
    return make_data_folders(relative_folder) && detail::is_folder(write_path(relative_folder));
}

bool sync_folder(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    // Syncing a folder makes its new or renamed entries reach the disk.
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

}  // namespace plat
