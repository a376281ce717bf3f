#include "scene/phrases.h"

// STAND-IN until the phrase table is built.
void load_phrase_table() {}
