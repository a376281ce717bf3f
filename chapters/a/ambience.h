// Chapter A's ambience: long ambient loops on a music channel with random
// silences between them, and now and then a one-shot sound placed around
// the listener. Every frame loop and wait of the chapter's rooms runs it
// first; it works on the 250 ms tick only.
#pragma once

void chapter_a_ambience_tick();
// The one-shot part alone (entries 0-20), for a cut-scene's frames.
void chapter_a_sample_tick();
// The forwarder the rooms' loops call.
void run_chapter_a_ambience();
