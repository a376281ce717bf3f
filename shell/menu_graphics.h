// The menu graphics of the main archive and the buffers the menu screens are
// composed in. While a menu is open, the start of the room's sprite pool
// holds the menu's buffers and sprite sets; the pool bytes they cover are
// parked in memory and put back when the menu closes.
#pragma once

#include "platform/types.h"

// Item 269: the 1024 x 600 16-bit tint picture of the options backdrop.
constexpr u32 kItemMenuTint = 269;
// Items 270-287: the 18 sprite sets; item 288: a 16-bit picture of 4848
// pixels. They are read one after the other in this order.
constexpr u32 kItemMenuSets = 270;
constexpr u32 kItemMenuExtraPicture = 288;
constexpr u32 kMenuExtraPicturePixels = 4848;

// The menu's sprite sets, in item order (item = kItemMenuSets + set). The
// reader and the forge both take the order from here.
enum MenuSet : u8 {
    MENU_SET_THUMBNAIL_FRAME,  // frame 0 the frame; 4-9 the frame of chapter 1-6 (loaded_chapter + 3)
    MENU_SET_OVERLAY,          // frame 0 the menu's overlay
    MENU_SET_PLAIN_NORMAL,     // the plain buttons, normal: frames 0 (closed) to 12 (open)
    MENU_SET_PLAIN_PRESSED,    // the plain buttons, pressed
    MENU_SET_ON_NORMAL,        // the on/off buttons showing on, normal and pressed
    MENU_SET_ON_PRESSED,
    MENU_SET_OFF_NORMAL,       // the on/off buttons showing off, normal and pressed
    MENU_SET_OFF_PRESSED,
    MENU_SET_LAMP,             // frame 0 the lamp of an option that is on
    MENU_SET_SLIDER,           // frame 0 the track of a slider
    MENU_SET_KNOB,             // frame 0 the knob
    MENU_SET_LOUDNESS,         // frame 2 silence, 3-22 the loudness animation
    MENU_SET_BRIGHTNESS,       // frames 2-22 the brightness animation
    MENU_SET_SAVE_SLOTS,       // the save dialogs' slot pieces: 0-3 frames, 4-9 chapter badges
    MENU_SET_PAGE_ARROWS,      // the save dialogs' page arrows: up, down, up lit, down lit
    MENU_SET_QUIT_FRAME,       // frame 0 the frame of the quit question over black
    MENU_SET_SLOT_SHADE,       // frame 0 the shade under a slot's number
    MENU_SET_SPARE,            // read and converted with the others; nothing draws it
    MENU_SETS,
};
static_assert(MENU_SETS == 18, "items 270-287 are the 18 sprite sets");

// Where the menu's pieces lie from the start of the sprite pool while a menu
// is open: the clean backdrop, the place of the screen being composed (the
// display keeps menu_picture itself), the saved screen, the save dialogs'
// 24 thumbnails, then the sprite sets and the extra picture.
constexpr u32 kMenuPictureBytes = 1024 * 600 * 2;
constexpr u32 kThumbnailWidth = 204;
constexpr u32 kThumbnailHeight = 120;
constexpr u32 kThumbnailBytes = kThumbnailWidth * kThumbnailHeight * 2;  // 48960
constexpr u32 kSaveThumbnailCount = 24;
constexpr u32 kMenuBackgroundOffset = 0;
constexpr u32 kMenuScreenCopyOffset = 2 * kMenuPictureBytes;
constexpr u32 kSaveThumbnailsOffset = 3 * kMenuPictureBytes;
constexpr u32 kMenuSetsOffset = kSaveThumbnailsOffset + kSaveThumbnailCount * kThumbnailBytes;  // 4861440
static_assert(kMenuSetsOffset == 4861440);

// Set while the menu's pieces are in the pool (between load_menu_graphics
// and restore_pool_after_menu).
extern u8 menu_graphics_loaded;
// The pool the menu's pieces were cut from.
extern u8* menu_pool;
extern u16* menu_background;
extern u16* menu_screen_copy;
extern u16* save_thumbnails;
// Each set's byte offset in menu_pool and its size.
extern u32 menu_set_offset[MENU_SETS];
extern u32 menu_set_bytes[MENU_SETS];
extern u16* menu_extra_picture;
// The tint picture of the options backdrop, as stored (5-6-5).
extern u16 menu_tint_picture[1024 * 600];

// Parks the pool bytes the menu covers and reads the menu graphics; false
// (with a trace line and nothing parked) when the archive cannot give them or
// the pool cannot hold them.
bool load_menu_graphics();
// Puts the parked pool bytes back; nothing when none are parked.
void restore_pool_after_menu();
