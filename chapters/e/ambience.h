// Chapter E's ambience: the tick every frame loop and wait of its rooms runs first.
#pragma once

void chapter_e_ambience_tick();
