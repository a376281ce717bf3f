// The sound, music and voice archives and the file callbacks through which
// the mixer reads their entries. Every entry has a made-up file name
// ("G0003.wav", "V1234.mp3") that the open callback maps back into its archive.
#pragma once

#include <cstdio>

#include "platform/types.h"

// One entry of an archive index.
struct ArchiveEntry {
    char name[12];  // the made-up name, zero-terminated
    u32 offset;     // from the start of the archive file
    u32 size;
};

// An archive's table: the entries read from its index and the file name the
// open callback opens again for each entry.
struct SoundArchive {
    char letter;
    i32 capacity;
    i32 count;
    char file_name[16];
    ArchiveEntry* entries;
};

extern SoundArchive g_archive;  // "RESOURCE.S00", 150 entries: shared sounds
extern SoundArchive m_archive;  // "RESOURCE.M0n", 30: the chapter's music
extern SoundArchive s_archive;  // "RESOURCE.S0n", 300: the chapter's sounds
extern SoundArchive v_archive;  // "DATAAA.000", 12000: the voices

// Reads an archive's index into its table; 1 when read, 0 when the file
// cannot be opened (the data-file layer has shown its message).
u32 read_archive_index_g(const char* file_name);
u32 read_archive_index_m(const char* file_name);
u32 read_archive_index_s(const char* file_name);
u32 read_archive_index_v(const char* file_name);
// The common reader over an open index (fills entries up to the capacity).
void read_archive_index_from(FILE* file, SoundArchive* archive);

// The made-up name of an entry, or nullptr when the number is outside 0..count-1.
const char* archive_entry_name(const SoundArchive& archive, i32 entry);

// The file callbacks. An open entry is a handle of its own that carries the
// entry's offset and size, so reading it never searches the tables (which a
// chapter load rewrites) and never leaves the entry.
u32 archive_file_open(const char* name, void** handle);
void archive_file_close(void* handle);
i32 archive_file_seek(void* handle, i32 offset, u32 origin);
u32 archive_file_read(void* handle, void* buffer, u32 count);
