// The pause picture laid over the screen while the game is paused.
#pragma once

void draw_pause_overlay();
void remove_pause_overlay();
