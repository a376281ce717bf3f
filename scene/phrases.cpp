#include "scene/phrases.h"

// STAND-IN until the phrase table is built.
void load_phrase_table() {}

// STAND-IN until the phrase table is built: the room's texts are not loaded.
void load_text_section(u16) {}
