#include "scene/dialogue.h"

// STAND-IN until conversations are built: no conversation is ever open yet.
u8 conversation_on;
u32 dialogue_panel_raised;
