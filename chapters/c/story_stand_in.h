// Story bytes of chapter C's rooms that its cut-scene players read.
#pragma once

#include "platform/types.h"

// STAND-IN until the chapter C common block declares its story variables:
// room C03's flags (byte 1: the barkeeper has seen the pet).
extern u8 c03_flags[];
// STAND-IN until room C09 is built: how far the book's photo has come.
extern u8 c09_book_photo_stage;
