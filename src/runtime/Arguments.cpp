/*
 * Scans the arguments for two exact words, prints the text for the first one found and hands back
 * exit code 0.
 */
#include "runtime/Arguments.h"

#include <cstdio>
#include <string_view>

#ifndef MENTRY_VERSION
#define MENTRY_VERSION "unknown"
#endif

namespace mentry {
namespace {

constexpr std::string_view kHelp =
    "Usage: monster-entry [--help | --version]\n"
    "\n"
    "Adds one monster to MONSTERS.DAT in the current directory: a dialogue asks for the name,\n"
    "its inflected form, the map character (one key press), the colour, hit points, armour,\n"
    "damage and hit accuracy, and appends them as one comma-separated line.\n"
    "\n"
    "Answers can come from a file: one answer per line, the map character as the single byte\n"
    "after the second answer's line end.\n"
    "  printf 'Peikko\\npeikkoon\\nP2\\n20\\n12\\n3\\n1\\n6\\n2\\n7\\n' | monster-entry\n"
    "\n"
    "See monster-entry(1).\n";

}  // namespace

std::optional<int> answerArguments(int argc, char** argv) {
    // Index 0 is the program's own name, so the scan starts at 1.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            // The text is a view, so it is written by its length and not as a format.
            std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("monster-entry %s\n", MENTRY_VERSION);
            return 0;
        }
    }
    // No value tells the caller that nothing was answered and the run goes on.
    return std::nullopt;
}

}  // namespace mentry
