#include "chapters/c/story_stand_in.h"

// STAND-IN until the chapter C common block declares its story variables.
u8 c03_flags[64];
// STAND-IN until room C09 is built.
u8 c09_book_photo_stage;
