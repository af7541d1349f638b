#pragma once

namespace tx::platform {

// The answers every program of the suite gives to --help (or -h) and
// --version, before it touches the display, its folders or its instance
// lock, so they work anywhere, even beside a running instance.
class CommandLine {
public:
    // The suite's one version number.
    static const char* version();
    // When an argument asks for help or the version, prints the answer on
    // standard output and returns true: `help` (the usage lines and what
    // the program is), then the two common options; or "<program> <version>".
    static bool answered(int argc, char** argv, const char* program, const char* help);
};

}  // namespace tx::platform
