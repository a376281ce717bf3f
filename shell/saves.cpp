/*
 * Keeps the save index in memory and on the disk, and moves games between the running state and
 * the numbered save files. read_save_index must come first: it clears leftover .TMP files, then
 * rebuilds the index from the files on the disk or repairs the one it read. Every write goes
 * through write_temp and then commit_temp, and the save and delete paths put back the states and
 * list words they changed when a step fails. load_game reads one whole file into load_buffer and
 * checks it before the chapter reset and unpack touch the game, while read_save_entry reads only
 * the head for the dialogs. Pixel data is converted between the 5-6-5 and 5-5-5 layouts when the
 * file's last byte differs from rgb555.
 */
#include "shell/saves.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/files.h"
#include "engine/game_state.h"
#include "engine/trace.h"
#include "platform/platform.h"
#include "scene/character_sprites.h"
#include "scene/inventory.h"
#include "scene/player_draw.h"
#include "shell/chapter_start.h"
#include "shell/save_state.h"

u16 save_count;
u8 slot_states[kSaveNumbers];
u16 save_numbers[kSaveNumbers];
char save_file_name[13] = "SAVEGAME.000";
char save_title[kSaveTitleBytes];
u16 save_thumbnail[kThumbnailPixels];
// Defaults to std::fwrite; write_temp sends every part through it, so replacing it affects both
// the save file writes and the index writes.
size_t (*save_bytes_write)(const void* bytes, size_t size, size_t count, FILE* file) = std::fwrite;
u8 (*save_room_chapter)(u16 id);
// Set only by load_game's refusals, cut to fit the 256 bytes with its terminator.
char load_refusal[256];

namespace {

constexpr char kIndexName[] = "SAVEGAME.ZOZ";
constexpr char kFolder[] = "SAVEGAME";
// Bounds of a save file's length: the head (thumbnail, title, chapter byte) plus the shortest or
// longest state. inspect_file refuses any length outside them.
constexpr u32 kShortestFile = kSaveStateOffset + kSaveShortestState;
constexpr u32 kLongestFile = kSaveStateOffset + kSaveLongestState;

// The whole file of a load, checked before anything of the game changes.
u8 load_buffer[kLongestFile];

// "SAVEGAME\\name": the path the platform's file calls take.
std::string in_folder(const char* name) { return std::string(data_folder_for(name)) + name; }

// Rewrites the shared save_file_name and returns a copy, so a later call changes save_file_name
// but not names already taken.
std::string number_name(u16 n) {
    build_save_file_name(n);
    return save_file_name;
}

// to565 moves red up one bit and puts green's five bits at the top of the six-bit field, leaving
// its low bit 0; blue stays, so 0x7FFF becomes 0xFFDF. to555 drops green's lowest bit and shifts
// red and green down one, so 0xFFDF and 0xFFFF both become 0x7FFF.
u16 to565(u16 v) { return static_cast<u16>((((v >> 5) & 31) << 6) | ((v & 0xFC00) << 1) | (v & 31)); }
u16 to555(u16 v) { return static_cast<u16>(((v >> 1) & 0x7FE0) | (v & 31)); }

// What a save file's head says, and whether the file can be loaded at all.
struct FileFacts {
    // usable is set only when every check in inspect_file passed; otherwise reason names the check
    // that failed.
    bool usable = false;
    std::string reason;
    // length is the whole file's length, chapter is the byte after the title, and last is the
    // file's final byte, the pixel flag.
    u32 length = 0;
    u8 chapter = 0;
    u8 last = 0;
};

FileFacts inspect_file(u16 n) {
    // Looks at a file without reading its state: its length, the 141 bytes from the end of the
    // thumbnail (title and chapter byte) and its last byte. The file is usable when the length
    // lies within kShortestFile..kLongestFile, the title has a 0 within its 140 bytes, the chapter
    // byte is 1-6 and the pixel flag is 0 or 1.
    FileFacts facts;
    FILE* f = open_data_file(number_name(n).c_str(), "rb");
    if (!f) {
        facts.reason = "file missing";
        return facts;
    }
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    // A failed seek or ftell leaves length at -1, which falls below the shortest length and is
    // reported as unreadable rather than by its size.
    if (length < static_cast<long>(kShortestFile) || length > static_cast<long>(kLongestFile)) {
        std::fclose(f);
        facts.reason = length < 0 ? "file unreadable" : "file of " + std::to_string(length) + " bytes";
        return facts;
    }
    facts.length = static_cast<u32>(length);
    u8 title[kSaveTitleBytes + 1];
    bool read = std::fseek(f, kSaveThumbnailBytes, SEEK_SET) == 0 &&
                std::fread(title, 1, sizeof title, f) == sizeof title &&
                std::fseek(f, length - 1, SEEK_SET) == 0 && std::fread(&facts.last, 1, 1, f) == 1;
    std::fclose(f);
    facts.chapter = title[kSaveTitleBytes];
    if (!read)
        facts.reason = "file unreadable";
    else if (!std::memchr(title, 0, kSaveTitleBytes))
        facts.reason = "title without terminator";
    else if (facts.chapter < 1 || facts.chapter > 6)
        facts.reason = "chapter byte " + std::to_string(facts.chapter);
    else if (facts.last > 1)
        facts.reason = "pixel flag " + std::to_string(facts.last);
    else
        facts.usable = true;
    return facts;
}

bool same_name(const std::string& a, const char* b) {
    // ASCII comparison that ignores case, with the unsigned char cast that std::toupper needs for
    // bytes above 127.
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool is_temp_name(const std::string& name) {
    // "SAVEGAME.012.tmp" matches; a name shorter than four characters never does.
    return name.size() >= 4 && same_name(name.substr(name.size() - 4), ".TMP");
}

// The save numbers whose files lie in the folder.
std::vector<u16> numbers_on_disk() {
    std::vector<u16> numbers;
    for (const std::string& name : plat::list_data_folder(kFolder)) {
        // Only names of exactly 12 characters are taken: "SAVEGAME." in any case followed by three
        // digits. "savegame.042" gives 42, while ".000", other characters and other lengths are
        // skipped.
        if (name.size() != 12 || !same_name(name.substr(0, 9), "SAVEGAME.")) continue;
        const char* d = name.c_str() + 9;
        if (d[0] < '0' || d[0] > '9' || d[1] < '0' || d[1] > '9' || d[2] < '0' || d[2] > '9') continue;
        u16 n = static_cast<u16>((d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0'));
        if (n >= 1) numbers.push_back(n);
    }
    // Sorting and removing duplicates keeps each number once, even when names differing only in
    // case give the same number.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

void rebuild_index() {
    // Used when the index file cannot be opened. Every usable file on the disk becomes a used
    // number, listed from position 1 in ascending order; numbers whose files are unusable stay
    // free.
    save_count = 0;
    std::memset(slot_states, 0, sizeof slot_states);
    for (u16 n : numbers_on_disk()) {
        if (!inspect_file(n).usable) continue;
        slot_states[n] = kSaveUsed;
        save_numbers[++save_count] = n;
    }
    if (save_count) trace_line("save index rebuilt: %u", save_count);
}

// The index as read, made safe: every listed number once and 1-999, listed
// numbers used, used numbers listed when their files can be loaded.
void repair_index(const u8* raw, u32 got) {
    std::string what;
    auto note = [&what](const std::string& s) { what += (what.empty() ? "" : ", ") + s; };
    if (got < kSaveIndexBytes) note("short file of " + std::to_string(got) + " bytes");
    // The count is bytes 0-1, least significant first; bytes 2-1001 are the states and 1002-3001
    // the list words. Bytes that a short file lacked are the 0s the caller filled in.
    u32 count = static_cast<u32>(raw[0]) | static_cast<u32>(raw[1]) << 8;
    if (count > kMostSaves) {
        note("count " + std::to_string(count));
        count = kMostSaves;
    }
    for (int n = 0; n < kSaveNumbers; ++n) slot_states[n] = raw[2 + n];
    u16 listed[kSaveNumbers];
    for (int k = 0; k < kSaveNumbers; ++k) listed[k] = static_cast<u16>(raw[1002 + 2 * k] | raw[1003 + 2 * k] << 8);
    bool seen[kSaveNumbers] = {};
    u16 kept = 0;
    u32 dropped = 0;
    // Keeps each listed number 1-999 the first time it appears, packed from position 1 in the
    // order read; a 0, a too large or a repeated entry is dropped. The list 5, 9, 5, 0 keeps 5, 9
    // and drops two.
    for (u32 k = 1; k <= count; ++k) {
        u16 n = listed[k];
        if (n == 0 || n > kMostSaves || seen[n]) {
            ++dropped;
            continue;
        }
        seen[n] = true;
        save_numbers[++kept] = n;
    }
    // Words past the kept entries are taken as read, so the unused part of the list is written
    // back unchanged.
    for (u32 k = kept + 1; k < kSaveNumbers; ++k) save_numbers[k] = listed[k];
    if (dropped) note("dropped " + std::to_string(dropped) + " entries");
    u32 marked = 0, appended = 0, lost = 0;
    // A listed number must be used, whatever state the file gave it.
    for (u16 k = 1; k <= kept; ++k)
        if (slot_states[save_numbers[k]] != kSaveUsed) {
            slot_states[save_numbers[k]] = kSaveUsed;
            ++marked;
        }
    for (u16 n = 1; n <= kMostSaves; ++n) {
        // Free and deleted numbers that are not listed stay as they are. A used but unlisted
        // number, or a state above kSaveDeleted, is checked on the disk: appended when its file is
        // usable, otherwise marked deleted.
        if (seen[n] || (slot_states[n] != kSaveUsed && slot_states[n] <= kSaveDeleted)) continue;
        if (inspect_file(n).usable) {
            slot_states[n] = kSaveUsed;
            save_numbers[++kept] = n;
            ++appended;
        } else {
            slot_states[n] = kSaveDeleted;
            ++lost;
        }
    }
    // Number 0 never names a save, so its state is forced to 0.
    if (slot_states[0] != 0) {
        slot_states[0] = 0;
        note("state of number 0");
    }
    if (marked) note("marked " + std::to_string(marked) + " listed numbers used");
    if (appended) note("appended " + std::to_string(appended) + " saves");
    if (lost) note("marked " + std::to_string(lost) + " numbers deleted");
    save_count = kept;
    if (!what.empty()) trace_line("save index repaired: %s", what.c_str());
}

// Writes the parts into name.TMP and finishes it on the disk; the temporary
// file is gone again when anything failed.
bool write_temp(const std::string& name, const std::vector<std::pair<const void*, u32>>& parts,
                std::string* reason) {
    // Parts are written in order, and after the first short write no more are tried.
    // finish_data_file is called either way, so the file is finished before a failed one is
    // deleted.
    std::string temp = name + ".TMP";
    FILE* f = open_data_file(temp.c_str(), "wb");
    if (!f) {
        *reason = "cannot create " + temp;
        return false;
    }
    bool ok = true;
    for (const auto& [bytes, count] : parts)
        if (ok && save_bytes_write(bytes, 1, count, f) != count) ok = false;
    if (!plat::finish_data_file(f)) ok = false;
    if (!ok) {
        // The platform's delete takes the folder path from in_folder, while open_data_file above
        // is given the bare name.
        plat::delete_data(in_folder(temp.c_str()).c_str());
        *reason = "cannot write " + temp;
    }
    return ok;
}

bool commit_temp(const std::string& name, std::string* reason) {
    // Renames name.TMP over name; when that fails, the temporary file is deleted, so this path
    // leaves no .TMP behind.
    std::string temp = name + ".TMP";
    if (plat::rename_data(in_folder(temp.c_str()).c_str(), in_folder(name.c_str()).c_str())) return true;
    plat::delete_data(in_folder(temp.c_str()).c_str());
    *reason = "cannot rename " + temp;
    return false;
}

std::vector<u8> index_bytes() {
    // The 3002 index bytes in the layout repair_index reads: the count least significant first,
    // the 1000 states, then 1000 list words, word 0 included. A count of 300 gives bytes 0x2C,
    // 0x01.
    std::vector<u8> bytes(kSaveIndexBytes);
    bytes[0] = static_cast<u8>(save_count);
    bytes[1] = static_cast<u8>(save_count >> 8);
    std::memcpy(bytes.data() + 2, slot_states, kSaveNumbers);
    for (int k = 0; k < kSaveNumbers; ++k) {
        bytes[1002 + 2 * k] = static_cast<u8>(save_numbers[k]);
        bytes[1003 + 2 * k] = static_cast<u8>(save_numbers[k] >> 8);
    }
    return bytes;
}

// The number a new save takes: the lowest deleted one, or a never-used one
// that no file of a lost index holds. 0 when none is left.
u16 choose_save_number() {
    // Counts up from 1 and takes the first number that is deleted, or free with no file of that
    // name, so a free number whose file a lost index left behind is passed over.
    for (u16 n = 1; n <= kMostSaves; ++n) {
        if (slot_states[n] == kSaveDeleted) return n;
        if (slot_states[n] == kSaveFree && !plat::data_exists(in_folder(number_name(n).c_str()).c_str())) return n;
    }
    return 0;
}

bool save_failed(const std::string& reason) {
    trace_line("save failed: %s", reason.c_str());
    return false;
}

void reset_chapter_by_number(u8 chapter) {
    // Chapters 1-6 each reach one chapter's reset; 0 and any other value reset nothing.
    switch (chapter) {
        case 1: reset_chapter_a_state(); break;
        case 2: reset_chapter_c_state(); break;
        case 3: reset_chapter_g_state(); break;
        case 4: reset_chapter_b_state(); break;
        case 5: reset_chapter_d_state(); break;
        case 6: reset_chapter_e_state(); break;
        default: break;
    }
}

u32 tinted_pixel_count() {
    // The number of palette entries a conversion touches: the player variant's colour count, with
    // an out-of-range variant taken as 0 and the count kept within 1..kPaletteColours.
    u8 variant = player_variant < kCharacterSets ? player_variant : 0;
    u32 count = player_palette_counts[variant];
    return std::clamp<u32>(count, 1, kPaletteColours);
}

}  // namespace

void build_save_file_name(u16 n) {
    // Writes only the three digits after "SAVEGAME.", so n = 42 gives SAVEGAME.042. Each digit is
    // taken modulo 10, so 1042 also gives 042.
    save_file_name[9] = static_cast<char>('0' + n / 100 % 10);
    save_file_name[10] = static_cast<char>('0' + n % 100 / 10);
    save_file_name[11] = static_cast<char>('0' + n % 10);
}

void read_save_index() {
    // The .TMP files are deleted before the index is read, so a write cut off before its renames
    // leaves no temporary file behind for later saves.
    plat::make_data_folder(kFolder);
    for (const std::string& name : plat::list_data_folder(kFolder))
        if (is_temp_name(name)) plat::delete_data((std::string(kFolder) + "\\" + name).c_str());
    FILE* f = open_data_file(kIndexName, "rb");
    if (!f) {
        rebuild_index();
        return;
    }
    // Zero-filled so that the bytes a short file lacks read as 0 in repair_index.
    u8 raw[kSaveIndexBytes] = {};
    u32 got = static_cast<u32>(std::fread(raw, 1, sizeof raw, f));
    std::fclose(f);
    repair_index(raw, got);
}

bool write_new_save() {
    // Expects the caller to have raised save_count already, so list position save_count belongs to
    // the new entry.
    if (save_count == 0 || save_count > kMostSaves) return save_failed("no room in the list");
    if (loaded_chapter < 1 || loaded_chapter > 6)
        return save_failed("no chapter loaded (" + std::to_string(loaded_chapter) + ")");
    u16 n = choose_save_number();
    if (n == 0) return save_failed("no free save number");
    const u8 old_state = slot_states[n];
    const u16 old_entry = save_numbers[save_count];
    pack_save_state();
    // The title up to its terminator; the bytes after it are 0.
    char title[kSaveTitleBytes] = {};
    // At most 139 characters are copied, so title[139] is always 0 and the terminator checks in
    // inspect_file and load_game pass.
    for (u32 i = 0; i + 1 < kSaveTitleBytes && save_title[i]; ++i) title[i] = save_title[i];
    u8 thumbnail[kSaveThumbnailBytes];
    // Each pixel is stored low byte first, as read_save_entry reads it back.
    for (u32 i = 0; i < kThumbnailPixels; ++i) {
        thumbnail[2 * i] = static_cast<u8>(save_thumbnail[i]);
        thumbnail[2 * i + 1] = static_cast<u8>(save_thumbnail[i] >> 8);
    }
    const u8 chapter = loaded_chapter;
    std::string name = number_name(n);
    std::string reason;
    // The in-memory index is changed before index_bytes, so the written index lists the new save;
    // put_back restores the chosen number's state and the list word when any later step fails.
    slot_states[n] = kSaveUsed;
    save_numbers[save_count] = n;
    std::vector<u8> index = index_bytes();
    auto put_back = [&] {
        slot_states[n] = old_state;
        save_numbers[save_count] = old_entry;
    };
    // Order: the save into its .TMP, the index into its .TMP, then the two renames. Each failure
    // removes whatever this call has already made of the files.
    if (!write_temp(name, {{thumbnail, kSaveThumbnailBytes}, {title, kSaveTitleBytes}, {&chapter, 1},
                           {save_state, save_state_length}},
                    &reason)) {
        put_back();
        return save_failed(reason);
    }
    if (!write_temp(kIndexName, {{index.data(), kSaveIndexBytes}}, &reason)) {
        // write_temp removed only the index's temporary file, so the save's temporary file is
        // deleted here.
        plat::delete_data(in_folder((name + ".TMP").c_str()).c_str());
        put_back();
        return save_failed(reason);
    }
    if (!commit_temp(name, &reason)) {
        // commit_temp already deleted the save's temporary file; the index's is still there.
        plat::delete_data(in_folder((std::string(kIndexName) + ".TMP").c_str()).c_str());
        put_back();
        return save_failed(reason);
    }
    if (!commit_temp(kIndexName, &reason)) {
        // The index on the disk does not know this file: it goes again.
        plat::delete_data(in_folder(name.c_str()).c_str());
        put_back();
        return save_failed(reason);
    }
    trace_line("save %u %s \"%s\"", save_count, name.c_str(), plat::cp1252_to_utf8(title).c_str());
    return true;
}

bool delete_save_entry(u16 list_index) {
    // list_index is 0-based and the list 1-based, so list_index 0 is position 1.
    const u32 k = static_cast<u32>(list_index) + 1;
    if (k > save_count) {
        trace_line("delete failed: no list entry %u", k);
        return false;
    }
    u8 old_states[kSaveNumbers];
    u16 old_numbers[kSaveNumbers];
    // Whole copies of both arrays, so a failed index write restores the index exactly.
    std::memcpy(old_states, slot_states, sizeof old_states);
    std::memcpy(old_numbers, save_numbers, sizeof old_numbers);
    const u16 old_count = save_count;
    const u16 n = save_numbers[k];
    // The file stays on the disk; the deleted state lets choose_save_number reuse the number.
    if (n >= 1 && n <= kMostSaves) slot_states[n] = kSaveDeleted;
    // Later entries move up one: deleting position 2 of 5, 9, 12 leaves 5, 12 and save_count 2.
    for (u32 i = k; i < save_count; ++i) save_numbers[i] = save_numbers[i + 1];
    --save_count;
    std::vector<u8> index = index_bytes();
    std::string reason;
    if (!write_temp(kIndexName, {{index.data(), kSaveIndexBytes}}, &reason) || !commit_temp(kIndexName, &reason)) {
        std::memcpy(slot_states, old_states, sizeof old_states);
        std::memcpy(save_numbers, old_numbers, sizeof old_numbers);
        save_count = old_count;
        trace_line("delete failed: %s", reason.c_str());
        return false;
    }
    trace_line("delete %u %s", k, number_name(n).c_str());
    return true;
}

bool load_game(u16 list_index) {
    const u32 position = static_cast<u32>(list_index) + 1;
    // Keeps the reason in load_refusal, cut to 255 characters, and traces it with the 1-based
    // position.
    auto refuse = [position](const std::string& reason) {
        std::snprintf(load_refusal, sizeof load_refusal, "%s", reason.c_str());
        trace_line("load %u refused: %s", position, reason.c_str());
        return false;
    };
    if (position > save_count) return refuse("no list entry " + std::to_string(position));
    const u16 n = save_numbers[position];
    if (n < 1 || n > kMostSaves) return refuse("save number " + std::to_string(n));
    FileFacts facts = inspect_file(n);
    std::string name = number_name(n);
    if (!facts.usable) return refuse(name + ": " + facts.reason);
    FILE* f = open_data_file(name.c_str(), "rb");
    if (!f) return refuse(name + ": file missing");
    // Asking for one byte more than inspect_file measured makes a file that grew since then read
    // longer, and one that shrank read shorter; both are refused below.
    u32 got = static_cast<u32>(std::fread(load_buffer, 1, facts.length + 1, f));
    std::fclose(f);
    // The file may have changed since it was looked at: it is read once, here.
    if (got != facts.length) return refuse(name + ": file changed while read");
    // These checks repeat inspect_file's on the bytes actually read, since only those are
    // unpacked.
    if (!std::memchr(load_buffer + kSaveThumbnailBytes, 0, kSaveTitleBytes))
        return refuse(name + ": title without terminator");
    const u8 chapter = load_buffer[kSaveChapterOffset];
    const u32 length = got - kSaveStateOffset;
    const u8* state = load_buffer + kSaveStateOffset;
    const u8 stored_555 = state[length - 1];
    if (chapter < 1 || chapter > 6) return refuse(name + ": chapter byte " + std::to_string(chapter));
    if (stored_555 > 1) return refuse(name + ": pixel flag " + std::to_string(stored_555));
    std::string reason;
    if (!check_save_state(state, length, &reason)) return refuse(name + ": " + reason);

    // Accepted: from here the running game is replaced.
    const u16 room = static_cast<u16>(state[410] | state[411] << 8);
    u8 room_chapter = 0;
    // Without the installed hook, the thousands digit indexes chapter_of_thousands; digit 6 and
    // ids of 10000 or more give 0, so no chapter is reset.
    if (save_room_chapter)
        room_chapter = save_room_chapter(room);
    else if (room / 1000 != 6 && room / 1000 < 10)
        room_chapter = chapter_of_thousands[room / 1000];
    // A state without the chapter's block must not keep the running game's
    // variables; one with it overwrites them all.
    reset_chapter_by_number(room_chapter);
    std::memcpy(save_state, state, length);
    save_state_length = length;
    unpack_save_state();
    // rgb555 1 means the display takes 5-5-5, and the state's pictures are converted only when the
    // stored flag differs: stored 0 on a 5-5-5 display runs convert_tinted_pixels_to_555.
    if (rgb555 == 1 && stored_555 == 0)
        convert_tinted_pixels_to_555();
    else if (rgb555 == 0 && stored_555 == 1)
        convert_tinted_pixels_to_565();
    game_loaded_mark = 1;
    std::string objects;
    // Traces the inventory objects from slot 1, stopping at inventory_count or at the end of the
    // slot table.
    for (u32 slot = 1; slot <= inventory_count && slot < static_cast<u32>(kInventoryObjects); ++slot)
        objects += (objects.empty() ? "" : " ") + std::to_string(inventory_slots[slot]);
    trace_line("load %u %s room %u objects %s", position, name.c_str(), room_id,
               objects.empty() ? "none" : objects.c_str());
    return true;
}

bool read_save_entry(u16 list_index, SaveEntry* out) {
    // Reads only the file's 49101-byte head (thumbnail, title, chapter byte); the state is neither
    // read nor checked here.
    const u32 position = static_cast<u32>(list_index) + 1;
    if (position > save_count || !out) return false;
    const u16 n = save_numbers[position];
    if (n < 1 || n > kMostSaves) return false;
    FileFacts facts = inspect_file(n);
    if (!facts.usable) return false;
    FILE* f = open_data_file(number_name(n).c_str(), "rb");
    if (!f) return false;
    // static keeps the 49101-byte buffer off the stack; every call overwrites it.
    static u8 head[kSaveStateOffset];
    bool ok = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    if (!ok) return false;
    for (u32 i = 0; i < kThumbnailPixels; ++i)
        out->thumbnail[i] = static_cast<u16>(head[2 * i] | head[2 * i + 1] << 8);
    std::memcpy(out->title, head + kSaveThumbnailBytes, kSaveTitleBytes);
    // Forces a terminator into the copy, even when the check below then fails.
    out->title[kSaveTitleBytes - 1] = 0;
    out->chapter = head[kSaveChapterOffset];
    out->pixel_flag = facts.last;
    if (out->chapter < 1 || out->chapter > 6 || !std::memchr(head + kSaveThumbnailBytes, 0, kSaveTitleBytes)) return false;
    // Converts the thumbnail into the display's layout by the same rule load_game applies to the
    // state's pictures.
    if (rgb555 == 1 && facts.last == 0)
        convert_thumbnail_to_555(out->thumbnail);
    else if (rgb555 == 0 && facts.last == 1)
        convert_thumbnail_to_565(out->thumbnail);
    return true;
}

void convert_tinted_pixels_to_555() {
    // Converts the first tinted_pixel_count palette entries and every pixel of held_slot_picture.
    const u32 count = tinted_pixel_count();
    for (u32 i = 0; i < count; ++i) tinted_palette[i] = to555(tinted_palette[i]);
    for (u16& v : held_slot_picture) v = to555(v);
}

void convert_tinted_pixels_to_565() {
    const u32 count = tinted_pixel_count();
    for (u32 i = 0; i < count; ++i) tinted_palette[i] = to565(tinted_palette[i]);
    for (u16& v : held_slot_picture) v = to565(v);
}

void convert_thumbnail_to_555(u16* pixels) {
    for (u32 i = 0; i < kThumbnailPixels; ++i) pixels[i] = to555(pixels[i]);
}

void convert_thumbnail_to_565(u16* pixels) {
    for (u32 i = 0; i < kThumbnailPixels; ++i) pixels[i] = to565(pixels[i]);
}
