#include "chapters/e/ambience.h"

// STAND-IN until the chapter's ambience is built: an empty tick.
void chapter_e_ambience_tick() {}
