#include "scene/dialogue.h"

u32 dialogue_panel_raised;
