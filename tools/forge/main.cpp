// forge: writes the data files the game reads, for tests and the demo.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/forge/corpus.h"
#include "tools/forge/demo.h"
#include "tools/forge/saves.h"

namespace {

// Prints the commands to stderr and returns 2, the exit code for a bad command line.
int usage() {
    std::fputs("usage: forge demo DIR [--partial] [--small-videos]\n"
               "                           write the demo data set into DIR; --partial: as a partial\n"
               "                           installation, the chapters' files on a disc in DIR/disc;\n"
               "                           --small-videos: the interlude videos at 64 x 48 (the tests' set)\n"
               "       forge corpus DIR    write seed inputs for the fuzz targets into DIR\n"
               "       forge saves DIR N   write saved games SAVEGAME.001-.N and their index into\n"
               "                           DIR/SAVEGAME\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    // saves takes exactly DIR and N.
    if (std::strcmp(argv[1], "saves") == 0) {
        if (argc != 4) return usage();
        char* end = nullptr;
        unsigned long n = std::strtoul(argv[3], &end, 10);
        std::string error;
        // An empty N or trailing characters fail before write_saves is called, leaving error
        // empty; a value above 999, including a negative one wrapped by strtoul, is passed as 0.
        if (!*argv[3] || *end || !forge::write_saves(argv[2], static_cast<u32>(n > 999 ? 0 : n), &error)) {
            std::fprintf(stderr, "forge: %s\n", error.empty() ? "N must be 1-999" : error.c_str());
            // An empty error means a bad argument and exits 2; an error the writer reported exits
            // 1.
            return error.empty() ? 2 : 1;
        }
        return 0;
    }
    bool partial = false;
    forge::DemoVideoSize videos = forge::DemoVideoSize::Full;
    if (std::strcmp(argv[1], "demo") == 0) {
        // For demo, only --partial and --small-videos may follow DIR, in any order; anything else
        // prints usage.
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--partial") == 0) partial = true;
            else if (std::strcmp(argv[i], "--small-videos") == 0) videos = forge::DemoVideoSize::Small;
            else return usage();
        }
    } else if (argc > 3) {
        // Other commands take only DIR.
        return usage();
    }
    std::string error;
    bool ok;
    // A command other than demo or corpus reaches usage here, after the argument checks.
    if (std::strcmp(argv[1], "demo") == 0)
        ok = forge::write_demo(argv[2], partial, &error, videos);
    else if (std::strcmp(argv[1], "corpus") == 0)
        ok = forge::write_fuzz_corpus(argv[2], &error);
    else
        return usage();
    // Writer failures exit 1 with their message.
    if (!ok) {
        std::fprintf(stderr, "forge: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
