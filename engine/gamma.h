// Gamma ramps, brightness, fades and the full-screen sheets.
#pragma once

#include "platform/types.h"

extern i32 brightness_offset;

void apply_brightness();
void restore_gamma();
void load_busy_icon_sheet();
void load_panel_sheet();
void load_pointer_sheet_a();
