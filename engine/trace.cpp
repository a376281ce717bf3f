/*
 * Formats printf-style event lines and hands each to the open trace file and to the listener,
 * either of which may be absent. With neither, trace_line returns before formatting anything.
 * trace_open closes any earlier file first, so at most one is open.
 */
#include "engine/trace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
FILE* trace_file = nullptr;
TraceListener listener = nullptr;
}  // namespace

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

void set_trace_listener(TraceListener fn) { listener = fn; }

void trace_line(const char* format, ...) {
    if (!trace_file && !listener) return;
    char small[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) return;
    std::string line;
    // vsnprintf returns the full length needed, so a line of 256 characters or more is formatted
    // again into a string of length + 1, and the terminator is popped.
    if (static_cast<size_t>(length) < sizeof small) {
        line.assign(small, static_cast<size_t>(length));
    } else {
        line.resize(static_cast<size_t>(length) + 1);
        // The first va_list was used up by the first vsnprintf, so it is started afresh.
        va_start(args, format);
        std::vsnprintf(line.data(), line.size(), format, args);
        va_end(args);
        line.pop_back();
    }
    if (trace_file) {
        std::fputs(line.c_str(), trace_file);
        std::fputc('\n', trace_file);
        // Flushed per line, so the file holds every line even if the program stops.
        std::fflush(trace_file);
    }
    if (listener) listener(line.c_str());
}
