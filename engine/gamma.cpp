#include "engine/gamma.h"

i32 brightness_offset;

// STAND-IN until gamma ramps are built.
void apply_brightness() {}
// STAND-IN until gamma ramps are built.
void restore_gamma() {}
// STAND-IN until the sheets are built.
void load_busy_icon_sheet() {}
// STAND-IN until the sheets are built.
void load_panel_sheet() {}
// STAND-IN until the sheets are built.
void load_pointer_sheet_a() {}
