#include "shell/saves.h"

// STAND-IN until save games are built.
void read_save_index() {}
