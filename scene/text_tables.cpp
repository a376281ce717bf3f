#include "scene/text_tables.h"

char hotspot_names[41][kTextSlot];

// STAND-IN until the room text tables are built: the sentence tables do not
// exist yet, so there is nothing to empty.
void clear_room_texts() {}
