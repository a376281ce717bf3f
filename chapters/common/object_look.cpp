/*
 * Sets an inventory object's icon, cursor and, when given, its name, and writes a trace line only
 * when one of them changed.
 */
#include "chapters/common/object_look.h"

#include <cstring>

#include "engine/trace.h"
#include "platform/platform.h"
#include "scene/inventory.h"
#include "scene/text_tables.h"

void set_object_look(u8 object, u8 icon, u8 cursor, const char* name) {
    // Object 0 and any index beyond either table are ignored.
    if (object == 0 || object >= kInventoryObjects || object >= kTextObjects) return;
    bool changed = object_icon[object] != icon || object_cursor[object] != cursor;
    object_icon[object] = icon;
    object_cursor[object] = cursor;
    if (name) {
        char slot[kTextSlot] = {};
        store_text(slot, name);
        // The comparison uses the text as store_text left it in the zeroed slot, which is the form
        // the table will hold.
        changed = changed || std::strcmp(slot, object_names[object]) != 0;
        std::memcpy(object_names[object], slot, kTextSlot);
    }
    if (changed)
        trace_line("object %u icon %u cursor %u \"%s\"", object, icon, cursor,
                   plat::cp1252_to_utf8(object_names[object]).c_str());
}
