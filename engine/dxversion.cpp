/*
 * Finds the installed graphics system version and returns it both packed into a number and as
 * text. It asks the platform's system information query first. If that query fails, it deduces the
 * version from the file versions of system libraries, using a table of least versions. File
 * versions are four 16-bit parts packed into a u64 with the most significant part first, so they
 * compare like numbers.
 */
#include "engine/dxversion.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

u64 make_file_version(u16 a, u16 b, u16 c, u16 d) {
    return (u64(a) << 48) | (u64(b) << 32) | (u64(c) << 16) | u64(d);
}

int compare_file_versions(u64 first, u64 second) {
    u32 first_ms = static_cast<u32>(first >> 32), second_ms = static_cast<u32>(second >> 32);
    if (first_ms != second_ms) return first_ms > second_ms ? 1 : -1;
    u32 first_ls = static_cast<u32>(first), second_ls = static_cast<u32>(second);
    if (first_ls != second_ls) return first_ls > second_ls ? 1 : -1;
    return 0;
}

i32 get_file_version(const char* path, u64* version) {
    // A null path or a null out-pointer returns before any query is made.
    if (!path || !version) return kVersionInvalidArg;
    return plat::query_system_file_version(path, version) ? kVersionOk : kVersionFail;
}

i32 get_version_via_dxdiag(u32* major, u32* minor, char* letter) {
    char l = ' ';
    // letter is written only on success; major and minor are left to the platform call.
    if (!plat::query_graphics_version(major, minor, &l)) return kVersionFail;
    *letter = l;
    return kVersionOk;
}

namespace {

// Each row is one threshold: a file whose version reaches the least version yields major, minor
// and letter.
struct FileTest {
    const char* file;
    u16 v4[4];      // least version when the file's major part is 4 (or any major part)
    u16 v5[4];      // least version when the major part is 5; all zero: no such row
    u8 major, minor;
    char letter;
};

// Each passing test overwrites the result, so the last one wins.
const FileTest file_tests[] = {
    {"\\ddraw.dll", {4, 2, 0, 95}, {0, 0, 0, 0}, 1, 0, ' '},
    {"\\ddraw.dll", {4, 3, 0, 1096}, {0, 0, 0, 0}, 2, 0, ' '},
    {"\\ddraw.dll", {4, 4, 0, 68}, {0, 0, 0, 0}, 3, 0, ' '},
    {"\\d3drg8x.dll", {4, 4, 0, 70}, {0, 0, 0, 0}, 3, 0, 'a'},
    {"\\ddraw.dll", {4, 5, 0, 155}, {0, 0, 0, 0}, 5, 0, ' '},
    {"\\ddraw.dll", {4, 6, 0, 318}, {0, 0, 0, 0}, 6, 0, ' '},
    {"\\ddraw.dll", {4, 6, 0, 436}, {0, 0, 0, 0}, 6, 1, ' '},
    {"\\dplayx.dll", {4, 6, 3, 518}, {0, 0, 0, 0}, 6, 1, 'a'},
    {"\\ddraw.dll", {4, 7, 0, 700}, {0, 0, 0, 0}, 7, 0, ' '},
    {"\\dinput.dll", {4, 7, 0, 716}, {0, 0, 0, 0}, 7, 0, 'a'},
    {"\\ddraw.dll", {4, 8, 0, 400}, {5, 1, 2258, 400}, 8, 0, ' '},
    {"\\d3d8.dll", {4, 8, 1, 881}, {5, 1, 2600, 881}, 8, 1, ' '},
    {"\\d3d8.dll", {4, 8, 1, 901}, {5, 1, 2600, 901}, 8, 1, 'a'},
    {"\\mpg2splt.ax", {6, 3, 1, 885}, {0, 0, 0, 0}, 8, 1, 'b'},
    {"\\dpnet.dll", {4, 9, 0, 134}, {5, 2, 3677, 134}, 8, 2, ' '},
};

// Rows with an all-zero v5 compare any file against v4, so the mpg2splt.ax row is held to
// 6.3.1.885. Rows with a v5 hold major part 4 to v4 and major part 5 to v5, and any other major
// part fails. For example, ddraw.dll 5.1.2258.400 equals the 8.0 row's v5 and passes.
bool passes(const FileTest& test, u64 version) {
    u16 file_major = static_cast<u16>(version >> 48);
    bool split = test.v5[0] != 0;
    if (!split) {
        return compare_file_versions(version, make_file_version(test.v4[0], test.v4[1], test.v4[2], test.v4[3])) >= 0;
    }
    // Rows that name two versions apply by the file's major part only.
    const u16* least = file_major == 4 ? test.v4 : file_major == 5 ? test.v5 : nullptr;
    if (!least) return false;
    return compare_file_versions(version, make_file_version(least[0], least[1], least[2], least[3])) >= 0;
}

}  // namespace

// Tries every row; each passing row overwrites the result, so the table runs from oldest to
// newest. Any readable d3d9.dll overrides everything with 9.0. The function always returns
// kVersionOk, and gives 0.0 when nothing passes.
i32 get_version_via_files(u32* major, u32* minor, char* letter) {
    *major = 0;
    *minor = 0;
    *letter = ' ';
    for (const FileTest& test : file_tests) {
        u64 version = 0;
        if (get_file_version(test.file, &version) != kVersionOk) continue;
        if (passes(test, version)) {
            *major = test.major;
            *minor = test.minor;
            *letter = test.letter;
        }
    }
    u64 version = 0;
    if (get_file_version("\\d3d9.dll", &version) == kVersionOk) {
        *major = 9;
        *minor = 0;
        *letter = ' ';
    }
    return kVersionOk;
}

// packed and text are cleared first, so a failure leaves them zero and empty.
i32 get_directx_version(u32* packed, char* text, u32 text_size) {
    if (packed) *packed = 0;
    if (text && text_size) text[0] = 0;
    u32 major = 0, minor = 0;
    char letter = ' ';
    // get_version_via_files always returns kVersionOk, so a failing query falls through to the
    // file probe rather than to kVersionFail.
    if (get_version_via_dxdiag(&major, &minor, &letter) != kVersionOk &&
        get_version_via_files(&major, &minor, &letter) != kVersionOk)
        return kVersionFail;
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter + 32);
    // For example, 8.1b gives (8 x 256 + 1) x 256 + 2 = 524546 with the text "8.1b", and 9.0 gives
    // 589824 with the text "9.0".
    u32 value = (major * 256 + minor) * 256;
    if (letter >= 'a' && letter <= 'z') value += static_cast<u32>(letter - 'a' + 1);
    if (packed) *packed = value;
    if (text && text_size) {
        if (letter >= 'a' && letter <= 'z')
            std::snprintf(text, text_size, "%u.%u%c", major, minor, letter);
        else
            std::snprintf(text, text_size, "%u.%u", major, minor);
    }
    return kVersionOk;
}
