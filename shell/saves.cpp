#include "shell/saves.h"

u16 save_thumbnail[204 * 120];

// STAND-IN until save games are built.
void read_save_index() {}
