/*
 * Opens data files by their plain names in the folder chosen from the name's first and fifth
 * letters, and reports missing files in a message box. It also provides the byte-chained XOR
 * scrambling used for stored text, and the message box wrapper that the rest of the game uses.
 */
#include "engine/files.h"

#include <cstring>
#include <string>

#include "engine/display.h"
#include "engine/trace.h"

const char* const data_folders[4] = {"RESOURCE\\", "DATAV\\", "DATAA\\", "SAVEGAME\\"};

const char* data_folder_for(const char* name) {
    // Only upper-case letters are recognised; everything else is a resource.
    if (name[0] == 'R') return data_folders[0];
    // Checking name[1..3] first ensures name[4] is read only when the name has at least four
    // characters. "DATAV01" opens in DATAV\, and "DOC" falls through to RESOURCE\.
    if (name[0] == 'D' && name[1] && name[2] && name[3]) {
        if (name[4] == 'V') return data_folders[1];
        if (name[4] == 'A') return data_folders[2];
    }
    if (name[0] == 'S') return data_folders[3];
    return data_folders[0];
}

FILE* open_data_file(const char* name, const char* mode) {
    std::string path = std::string(data_folder_for(name)) + name;
    FILE* f = plat::open_data(path.c_str(), mode);
    // Missing save files fail silently because callers probe for them.
    if (!f && name[0] != 'S') show_message_box(path.c_str(), "ERROR: File not found", plat::Icon::Exclamation);
    return f;
}

// Chains on the stored byte, while scramble chains on its output byte, so both walk the same
// sequence. With seed 5, plain bytes 3 and 3 scramble to 6 and 5, and descramble back to 6^5 = 3
// and 5^6 = 3.
void descramble_buffer(u8* buffer, u32 length, u8 seed) {
    u8 previous = seed;
    for (u32 i = 0; i < length; ++i) {
        u8 stored = buffer[i];
        buffer[i] = static_cast<u8>(stored ^ previous);
        previous = stored;
    }
}

void scramble_buffer(u8* buffer, u32 length, u8 seed) {
    u8 previous = seed;
    for (u32 i = 0; i < length; ++i) {
        buffer[i] = static_cast<u8>(buffer[i] ^ previous);
        previous = buffer[i];
    }
}

void file_name_of_path(const char* path, char* out, u32 out_size) {
    if (!out || out_size == 0) return;
    const char* slash = std::strrchr(path, '\\');
    const char* name = slash ? slash + 1 : path;
    // At most out_size - 1 bytes are copied, and the result is always terminated.
    std::strncpy(out, name, out_size - 1);
    out[out_size - 1] = 0;
}

void show_message_box(const char* text, const char* caption, plat::Icon icon) {
    // The system pointer is visible only while the box is open. The trace gets UTF-8 copies
    // because the texts are in code page 1252.
    flip_to_gdi_surface();
    plat::show_system_pointer(true);
    trace_line("box %s: %s", plat::cp1252_to_utf8(caption).c_str(), plat::cp1252_to_utf8(text).c_str());
    plat::message_box(text, caption, icon);
    plat::show_system_pointer(false);
}
