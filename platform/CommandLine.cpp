/*
 * Answers --help, -h and --version on standard output before a program starts its real work.
 */
#include "platform/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace tx::platform {

const char* CommandLine::version() {
    return TX90R4_VERSION;
}

// Help wins over version and returns at the first help argument, while --version anywhere only
// sets a flag. So "--version -h" prints the help alone, and any other arguments are ignored.
bool CommandLine::answered(int argc, char** argv, const char* program, const char* help) {
    bool wantsVersion = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(help, stdout);
            std::fputs(
                "  --help       show this text\n"
                "  --version    show the version\n",
                stdout);
            return true;
        }
        wantsVersion = wantsVersion || std::strcmp(argv[i], "--version") == 0;
    }
    if (wantsVersion) {
        std::printf("%s %s\n", program, version());
    }
    return wantsVersion;
}

}  // namespace tx::platform
