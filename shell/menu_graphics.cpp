/*
 * Borrows the start of the sprite pool, or of the engine pool when there is no sprite pool, for
 * the menu's sprite sets and a small extra picture, after copying the bytes they cover into a heap
 * allocation. The 1024 x 600 tint picture goes into a static array instead. load_menu_graphics
 * checks every item size and the fit before touching the pool, then publishes pointers into it and
 * sets menu_graphics_loaded. restore_pool_after_menu copies the parked bytes back and clears those
 * pointers, so the two calls pair up around a menu session, and a load while already loaded
 * returns at once.
 */
#include "shell/menu_graphics.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/present.h"
#include "engine/trace.h"

u8 menu_graphics_loaded;
u8* menu_pool;
u16* menu_background;
u16* menu_screen_copy;
u16* save_thumbnails;
u32 menu_set_offset[MENU_SETS];
u32 menu_set_bytes[MENU_SETS];
u16* menu_extra_picture;
u16 menu_tint_picture[1024 * 600];

namespace {

// The pool bytes the menu covers, kept in an allocation of their own while
// the menu is open: the archive is never written for them.
std::unique_ptr<u8[]> parked_bytes;
// The length of the parked region, which runs from the pool's first byte to the end of the extra
// picture.
u32 parked_count;

// Bytes from `at` to the end of the block that holds the pool.
u64 pool_room(const u8* at) {
    // Measured against the engine block even when the pool is the sprite pool, so any pointer
    // outside that block gets 0 room.
    if (!engine_pool_base || at < engine_pool_base) return 0;
    const u8* end = engine_pool_base + kEnginePoolBytes;
    return at < end ? static_cast<u64>(end - at) : 0;
}

bool fail(const char* why) {
    trace_line("menu graphics: %s", why);
    return false;
}

}  // namespace

bool load_menu_graphics() {
    if (menu_graphics_loaded) return true;
    u8* pool = sprite_pool ? sprite_pool : engine_pool_base;
    if (!pool) return fail("no engine memory");
    u32 sizes[MENU_SETS + 1];
    // The parked region starts at the pool's first byte, so everything below kMenuSetsOffset is
    // saved and restored as well.
    u64 total = kMenuSetsOffset;
    for (u32 k = 0; k <= MENU_SETS; ++k) {
        u32 item = kItemMenuSets + k;
        if (item >= item_count) return fail("the archive holds no menu sprite sets");
        sizes[k] = item_sizes[item];
        // The picture after the sets starts on an even byte.
        if (k == MENU_SETS) total = (total + 1) & ~u64{1};
        total += sizes[k];
    }
    if (sizes[MENU_SETS] != kMenuExtraPicturePixels * 2) return fail("item 288 is not a picture of 4848 pixels");
    if (kItemMenuTint >= item_count || item_sizes[kItemMenuTint] != kMenuPictureBytes)
        return fail("item 269 is not a 1024 x 600 picture");
    // All size and fit checks finish before the archive is opened or the pool is touched, so these
    // failures leave everything as it was.
    if (total > pool_room(pool)) return fail("the menu does not fit the sprite pool");

    FILE* f = open_main_archive();
    if (!f) return fail("RESOURCE.000 cannot be opened");
    std::unique_ptr<u8[]> parked(new (std::nothrow) u8[total]);
    if (!parked) {
        std::fclose(f);
        return fail("no memory to park the sprite pool");
    }
    std::memcpy(parked.get(), pool, total);
    bool ok = read_item_pixels(f, kItemMenuTint, menu_tint_picture, sizeof menu_tint_picture, kMenuPictureBytes);
    u32 at = kMenuSetsOffset;
    for (u32 k = 0; ok && k < MENU_SETS; ++k) {
        ok = read_item_bytes(f, kItemMenuSets + k, pool + at, sizes[k], sizes[k]);
        menu_set_offset[k] = at;
        menu_set_bytes[k] = sizes[k];
        at += sizes[k];
    }
    // Example: sets ending at byte 12345 put the picture at 12346, aligned for its 16-bit pixels.
    at = (at + 1) & ~1u;
    u16* extra = reinterpret_cast<u16*>(pool + at);
    if (ok) ok = read_item_pixels(f, kItemMenuExtraPicture, extra, sizes[MENU_SETS], sizes[MENU_SETS]);
    std::fclose(f);
    // On a failed read the parked copy is written back, the allocation is freed on return, and
    // menu_graphics_loaded stays 0.
    if (!ok) {
        std::memcpy(pool, parked.get(), total);
        return fail("a menu item cannot be read");
    }
    // Only the sets and the extra picture are converted here.
    if (rgb555) {
        for (u32 k = 0; k < MENU_SETS; ++k) convert_sprite_set_to_555(pool, menu_set_offset[k], menu_set_bytes[k]);
        convert_pixels_to_555(extra, kMenuExtraPicturePixels);
    }
    parked_bytes = std::move(parked);
    parked_count = static_cast<u32>(total);
    menu_pool = pool;
    menu_background = reinterpret_cast<u16*>(pool + kMenuBackgroundOffset);
    menu_screen_copy = reinterpret_cast<u16*>(pool + kMenuScreenCopyOffset);
    save_thumbnails = reinterpret_cast<u16*>(pool + kSaveThumbnailsOffset);
    menu_extra_picture = extra;
    menu_graphics_loaded = 1;
    return true;
}

// Without a preceding load this does nothing, so a second restore is harmless.
void restore_pool_after_menu() {
    if (!menu_graphics_loaded) return;
    std::memcpy(menu_pool, parked_bytes.get(), parked_count);
    parked_bytes.reset();
    parked_count = 0;
    menu_graphics_loaded = 0;
    menu_background = menu_screen_copy = save_thumbnails = menu_extra_picture = nullptr;
    menu_pool = nullptr;
}
