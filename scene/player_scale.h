// Player image scaling and compositing into the room picture.
#pragma once

// The two drawing families that draw_player_hook chooses between.
void draw_player_smooth();
void draw_player_fast();
