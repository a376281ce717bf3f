// The busy icon brackets every room load: on at frame 0 (the timer animates
// it), and off again, taken off the screen.
#pragma once

void show_busy_icon();
void hide_busy_icon();
