// The pictures and sprite banks the main archive fills scene and shell state
// with: the chapter background (inventory panel and portrait backgrounds),
// the menu pictures, the pause layers, the dialogue panel pictures and the
// effect sprite banks. A failed read reports a damaged archive.
#pragma once

#include "platform/types.h"

// flag 1: also the menu pictures and the pause layers.
void load_chapter_pictures(u8 flag);
void load_chapter_background(u8 chapter);
u32 chapter_picture_item(u8 chapter);
void load_panel_pictures();
void load_effect_sprite_banks(u8 first_bank);
