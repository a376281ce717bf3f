// A room's load: the frame's resets, then the shared loader with the room's
// particulars. Every side reads its file in the same order; what differs
// from room to room (constants before the player's set, zone data, bank
// plans, chapter B's banks, kinds, closed areas, the order of registration,
// refresh and zone map) the loader's particulars say. A file that cannot
// serve the room, a bank the room draws included, is refused: the message
// was shown and room_id is the main menu's.
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "scene/room_file.h"

bool room_load(const RoomDesc& room) {
    reset_room_frame_state();
    room_render_install(room);
    if (!room.loader) return true;
    return load_room(*room.loader);
}
