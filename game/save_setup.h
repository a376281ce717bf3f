// What the saved games need of the chapters and the help scene, which the
// shell does not know: the chapter blocks by thousands digit, the help
// fields, the rooms the loop can enter and the chapter of a room id.
#pragma once

#include "platform/types.h"

// Fills the shell's save tables and hooks; called once before the index is read.
void install_save_tables();
