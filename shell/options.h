// The options screen.
#pragma once

// True while the options screen's own music and sound streams play.
bool menu_streams_on();
