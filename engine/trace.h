// The --trace file: one line per event of the game's life, for tests and for
// people reading a run.
#pragma once

bool trace_open(const char* path);
void trace_close();
bool trace_enabled();
// Sees every line, also when no trace file is written (the input script's
// `until`); null for none.
using TraceListener = void (*)(const char* line);
void set_trace_listener(TraceListener fn);
// printf-style; the line end is added.
void trace_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
