#include "chapters/c/ambience.h"

// STAND-IN until the chapter's ambience is built: an empty tick.
void chapter_c_ambience_tick() {}

// STAND-IN until the chapter's ambience is built.
void run_chapter_c_ambience() {}
