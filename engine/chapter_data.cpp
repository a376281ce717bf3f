#include "engine/chapter_data.h"

u32 chapter_install_running;

// STAND-IN until chapter data preparation is built: the data is taken as ready.
u8 prepare_chapter_data(u8) { return 1; }

// STAND-IN until chapter data preparation is built.
void record_chapter_reached(u8) {}
