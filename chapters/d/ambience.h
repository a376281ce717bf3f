// Chapter D's ambience: the tick every frame loop and wait of its rooms runs first.
#pragma once

void chapter_d_ambience_tick();
