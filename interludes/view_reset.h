// The view reset to a plain screen of 1024 x 600 that the help scene's
// loader and a room drawn in the same way use.
#pragma once

// room_width 1024, room_height 600; every scroll limit, anchor and factor
// and the scroll itself 0; no light zone drawn (255), no footprints, no
// particle groups.
void reset_view_state();
