// The credits slideshow and the narrated prologue video.
#pragma once

void play_credits();
void play_prologue_video();
