// A player that must not be skipped, run inside a cut-scene (A09's crossing,
// A10's opening): Esc must neither end it nor clear the caller's state. It
// saves the caller's cutscene_running and skip_flag and clears both, so that
// Esc only asks for the menu, which nothing takes while the pointer is
// hidden; its end puts both back and drops that request.
#pragma once

void begin_unskippable();
void end_unskippable();
