#include "chapters/b/ambience.h"

// STAND-IN until the chapter's ambience is built: an empty tick.
void chapter_b_ambience_tick() {}
