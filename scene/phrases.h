// The phrase table of all spoken and shown text.
#pragma once

void load_phrase_table();
