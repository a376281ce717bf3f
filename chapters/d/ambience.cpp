#include "chapters/d/ambience.h"

// STAND-IN until the chapter's ambience is built: an empty tick.
void chapter_d_ambience_tick() {}
