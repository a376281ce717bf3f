// The pictures and sprite banks the main archive fills scene and shell state
// with: the chapter background (inventory panel and portrait backgrounds),
// the menu pictures, the pause layers and the dialogue panel pictures (the
// effect sprite banks: scene/effect_banks.h). A failed read reports a
// damaged archive.
#pragma once

#include "platform/types.h"
#include "scene/effect_banks.h"

// flag 1: also the menu pictures and the pause layers.
void load_chapter_pictures(u8 flag);
void load_chapter_background(u8 chapter);
u32 chapter_picture_item(u8 chapter);
void load_panel_pictures();
