// Chapter G's ambience: the tick every frame loop and wait of its rooms runs first.
#pragma once

void chapter_g_ambience_tick();
// The chapter's ambience between rooms (interludes and story sequences).
void run_chapter_g_ambience();
