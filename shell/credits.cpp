#include "shell/credits.h"

// STAND-IN until the credits are built: over at once.
void play_credits() {}
// STAND-IN until the prologue video is built: over at once.
void play_prologue_video() {}
