// The other speaker's multi-part line stepped without a mouth animation.
#pragma once

#include "platform/types.h"

// One step of talk slot 1's line, run once a frame by the waits of rooms
// whose other speaker has no drawn mouth. It acts on slot 1's mouth tick
// only (taken whenever it is due) and while the slot talks: the gap before a
// part (the next part starts on its second tick), the part's steps (a
// finished voice stream 1 ends them at once when voices play), and the end
// of a part, after which the next part, in `colour`, starts at once with
// subtitles only or after a skip, else after the gap; a following part is
// said as the first was (its voice's place, or voice only). It reads no
// input: skipping is the caller's.
void advance_multipart_line(u8 colour);
