// A scene that Esc must not end, played inside another that Esc may skip:
// the caller's cut-scene and skip flags are kept aside for its run.
#pragma once

// Keeps cutscene_running and skip_flag and clears both: Esc then only sets
// menu_request.
void begin_unskippable();
// Puts back what begin_unskippable kept.
void end_unskippable();
