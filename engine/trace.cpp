#include "engine/trace.h"

#include <cstdarg>
#include <cstdio>

namespace {
FILE* trace_file = nullptr;
}

bool trace_open(const char* path) {
    trace_close();
    trace_file = std::fopen(path, "w");
    return trace_file != nullptr;
}

void trace_close() {
    if (trace_file) std::fclose(trace_file);
    trace_file = nullptr;
}

bool trace_enabled() { return trace_file != nullptr; }

void trace_line(const char* format, ...) {
    if (!trace_file) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(trace_file, format, args);
    va_end(args);
    std::fputc('\n', trace_file);
    std::fflush(trace_file);
}
