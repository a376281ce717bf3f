/*
 * Keeps four fixed entry tables, one per archive letter, and serves the mixer's open, seek, read
 * and close callbacks over them. read_index clears a table, keeps the archive's file name and
 * fills the entries through read_archive_index_from. archive_file_open maps a made-up name back by
 * its letter and digits, opens the archive file again and moves to the entry's start. It returns a
 * heap OpenEntry carrying the entry's offset and size. Seek and read then count positions from the
 * entry's start and stay inside it; close frees the handle.
 */
#include "engine/sound_archive.h"

#include <cstdlib>
#include <cstring>

#include "engine/files.h"
#include "platform/little_endian.h"

namespace {

ArchiveEntry g_entries[150];
ArchiveEntry m_entries[30];
ArchiveEntry s_entries[300];
ArchiveEntry v_entries[12000];

// An entry opened by the mixer.
struct OpenEntry {
    FILE* file;
    u32 offset;
    u32 size;
};

// An index entry: u32 offset, u32 size, u8 type (1: MP3).
constexpr size_t kIndexRecordBytes = 9;

u32 read_index(SoundArchive* archive, const char* file_name) {
    archive->count = 0;
    // The table is cleared before the open, so a missing file leaves count 0 and
    // archive_entry_name answers nullptr for every number.
    std::memset(archive->entries, 0, sizeof(ArchiveEntry) * static_cast<size_t>(archive->capacity));
    FILE* f = open_data_file(file_name, "rb");
    if (!f) return 0;
    std::snprintf(archive->file_name, sizeof archive->file_name, "%s", file_name);
    read_archive_index_from(f, archive);
    std::fclose(f);
    return 1;
}

SoundArchive* archive_of_letter(char letter) {
    switch (letter) {
        case 'G':
            return &g_archive;
        case 'M':
            return &m_archive;
        case 'S':
            return &s_archive;
        case 'V':
            return &v_archive;
        default:
            return nullptr;
    }
}

long file_size(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    return std::ftell(f);
}

}  // namespace

SoundArchive g_archive = {'G', 150, 0, "", g_entries};
SoundArchive m_archive = {'M', 30, 0, "", m_entries};
SoundArchive s_archive = {'S', 300, 0, "", s_entries};
SoundArchive v_archive = {'V', 12000, 0, "", v_entries};

void read_archive_index_from(FILE* file, SoundArchive* archive) {
    u8 head[4];
    // The count is a little-endian i32 at the head of the index; a short read or a negative count
    // gives an empty table.
    i32 n = std::fread(head, 1, sizeof head, file) == sizeof head ? le::Reader(head, sizeof head).i32_at(0) : 0;
    if (n <= 0) n = 0;
    // Entries beyond the table's capacity are ignored; a short index keeps
    // the entries read in full.
    if (n > archive->capacity) n = archive->capacity;
    i32 read = 0;
    for (; read < n; ++read) {
        ArchiveEntry& e = archive->entries[read];
        u8 record[kIndexRecordBytes];
        if (std::fread(record, 1, sizeof record, file) != sizeof record) break;
        le::Reader r(record, sizeof record);
        u32 offset = r.read_u32();
        u32 size = r.read_u32();
        u8 type = r.read_u8();
        // For example, the S archive's record 7 with type 1 is named "S0007.mp3": nine characters
        // and the terminator fit the 12-byte name.
        std::snprintf(e.name, sizeof e.name, type == 1 ? "%c%04d.mp3" : "%c%04d.wav", archive->letter, static_cast<u16>(read));
        e.offset = offset;
        e.size = size;
    }
    // Zeroing the rest clears entries left by an earlier, longer index, and count covers only
    // records read in full.
    std::memset(archive->entries + read, 0, sizeof(ArchiveEntry) * static_cast<size_t>(archive->capacity - read));
    archive->count = read;
}

u32 read_archive_index_g(const char* file_name) { return read_index(&g_archive, file_name); }
u32 read_archive_index_m(const char* file_name) { return read_index(&m_archive, file_name); }
u32 read_archive_index_s(const char* file_name) { return read_index(&s_archive, file_name); }
u32 read_archive_index_v(const char* file_name) { return read_index(&v_archive, file_name); }

const char* archive_entry_name(const SoundArchive& archive, i32 entry) {
    if (entry < 0 || entry >= archive.count) return nullptr;
    return archive.entries[entry].name;
}

u32 archive_file_open(const char* name, void** handle) {
    if (handle) *handle = nullptr;
    if (!name || !handle) return 0;
    SoundArchive* archive = archive_of_letter(name[0]);
    if (!archive) return 0;
    // The digits after the letter, as far as they go; anything else is no entry.
    long number = std::strtol(name + 1, nullptr, 10);
    if (number < 0 || number >= archive->count) return 0;
    const ArchiveEntry& entry = archive->entries[number];
    FILE* f = open_data_file(archive->file_name, "rb");
    if (!f) return 0;
    long size = file_size(f);
    // The sum is taken in u64 so a large offset plus size cannot wrap. An entry reaching past the
    // file's end, or a failed seek, fails the open and closes the file.
    if (size < 0 || static_cast<u64>(entry.offset) + entry.size > static_cast<u64>(size) ||
        std::fseek(f, static_cast<long>(entry.offset), SEEK_SET) != 0) {
        std::fclose(f);
        return 0;
    }
    *handle = new OpenEntry{f, entry.offset, entry.size};
    return 1;
}

void archive_file_close(void* handle) {
    OpenEntry* open = static_cast<OpenEntry*>(handle);
    if (!open) return;
    std::fclose(open->file);
    delete open;
}

i32 archive_file_seek(void* handle, i32 offset, u32 origin) {
    OpenEntry* open = static_cast<OpenEntry*>(handle);
    if (!open) return 0;
    // The position is counted from the entry's start, not from the start of the file.
    i64 here = static_cast<i64>(std::ftell(open->file)) - open->offset;
    i64 target;
    // Origins 0, 1 and 2 count from the entry's start, the current position and the entry's end.
    // For example, with size 1000, origin 2 and offset -100 give 900, while origin 2 and offset 50
    // are held to 1000. Any other origin returns the position unchanged.
    switch (origin) {
        case 0:
            target = offset;
            break;
        case 1:
            target = here + offset;
            break;
        case 2:
            target = static_cast<i64>(open->size) + offset;
            break;
        default:
            return static_cast<i32>(here);
    }
    // Never outside the entry.
    if (target < 0) target = 0;
    if (target > open->size) target = open->size;
    // When the seek fails, the old position is returned.
    if (std::fseek(open->file, static_cast<long>(open->offset + target), SEEK_SET) != 0) return static_cast<i32>(here);
    return static_cast<i32>(target);
}

u32 archive_file_read(void* handle, void* buffer, u32 count) {
    OpenEntry* open = static_cast<OpenEntry*>(handle);
    if (!open || !buffer) return 0;
    i64 here = static_cast<i64>(std::ftell(open->file)) - open->offset;
    // At or past the entry's end nothing is read. For example, with size 1000, position 900 and
    // count 4096, only 100 bytes are read.
    if (here < 0 || here >= open->size) return 0;
    u64 left = open->size - static_cast<u64>(here);
    if (count > left) count = static_cast<u32>(left);
    return static_cast<u32>(std::fread(buffer, 1, count, open->file));
}
