// The room view: the 1024 x 600 window of the room picture at the scroll
// position, shown in screen rows 84-683.
#pragma once

#include "platform/types.h"

// The room picture's size in pixels, set by each room's constant data
// before its file is read.
extern u16 room_width;
extern u16 room_height;

// The room point shown at the view's top-left corner.
extern i16 scroll_x;
extern i16 scroll_y;
// The scroll position the view was last drawn at; 32767 forces a full redraw.
extern i16 drawn_scroll_x;
extern i16 drawn_scroll_y;
// 1 when the last render put the whole view on the back buffer, 0 when only
// rectangles.
extern u8 view_redrawn;

// Puts the whole view (room columns scroll_x .. scroll_x + 1023, rows
// scroll_y .. scroll_y + 599 of the work picture) on the back buffer.
void blit_view();
