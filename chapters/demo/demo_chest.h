// The demo room's chest (hotspot 8): it hands over chapter A's objects 4, 9,
// 12 and 13, whichever are not carried, so that their looks and
// combinations can be tried before the chapter's rooms exist.
#pragma once

// The hotspot's record and actions (the room's constant data).
void init_demo_chest();
// Its handler slot (the room's registration).
void register_demo_chest();
// Its name (the room's text operation).
void demo_chest_texts();
