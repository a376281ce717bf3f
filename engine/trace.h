// The --trace file: one line per event of the game's life, for tests and for
// people reading a run.
#pragma once

bool trace_open(const char* path);
void trace_close();
bool trace_enabled();
// printf-style; the line end is added.
void trace_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
