// The manual page as `man` renders it: without warnings, with its sections in the usual order and
// every report number that the program can show explained.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Options.h"
#include "support/OptionEntries.h"
#include "support/PipeRun.h"

namespace mentry::test {
namespace {

// Neither justified nor hyphenated, so that phrases keep their single blanks within a line.
PipeResult renderManual() {
    // `-l` takes the path of a page instead of looking one up by name, and `--warnings` makes
    // groff report problems on standard error, which is what lets a test compare `err` with "".
    // The fixed width keeps line breaks independent of the terminal.
    return runWithPipes({"man", "--warnings", "--nj", "--nh", "-l", MENTRY_MANUAL}, "", "",
                        {"MANWIDTH=80"});
}

// Folds each run of blanks and line feeds into one blank and drops leading ones, so a phrase is
// found even where the page wraps it: "from\n       start" becomes "from start".
std::string withSingleBlanks(const std::string& text) {
    std::string flat;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (flat.empty() || flat.back() == ' ')) continue;
        flat += blank ? ' ' : c;
    }
    return flat;
}

TEST(Manual, RendersWithoutWarnings) {
    const PipeResult run = renderManual();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

TEST(Manual, HasItsSectionsInOrder) {
    const std::string text = renderManual().out;
    std::size_t at = 0;
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS",
                                "ENVIRONMENT", "FILES", "DIAGNOSTICS", "EXAMPLES", "SEE ALSO"}) {
        // Each search begins just past the line feed before the previous heading, so a heading
        // that exists only earlier in the page counts as missing.
        const std::size_t found = text.find("\n" + std::string(section) + "\n", at);
        ASSERT_NE(found, std::string::npos) << section << " missing or out of order";
        at = found + 1;
    }
}

TEST(Manual, ExplainsEveryReportAndEveryOption) {
    const std::string text = renderManual().out;
    const std::string diagnostics = text.substr(
        text.find("\nDIAGNOSTICS\n"), text.find("\nEXAMPLES\n") - text.find("\nDIAGNOSTICS\n"));
    for (const char* number : {"57", "61", "62", "68", "70", "75", "76"})
        EXPECT_NE(diagnostics.find("\n       " + std::string(number) + "     "), std::string::npos)
            << number;
    for (const char* part :
         {"Odottamaton virhe (", "Redo from start", "Hit any key to return to system"})
        EXPECT_NE(withSingleBlanks(diagnostics).find(part), std::string::npos) << part;
    std::vector<std::string> options = optionEntries();
    options.push_back(std::string(cli::kEndOfOptions) + "     ");  // the entry's text follows
    for (const std::string& option : options)
        EXPECT_NE(text.find("\n       " + option), std::string::npos) << option;
    for (const char* variable : {"TERM", "COLORTERM", "LANG, LC_ALL, LC_CTYPE"})
        EXPECT_NE(text.find("\n       " + std::string(variable)), std::string::npos) << variable;
    for (const char* file : {"MONSTERS.DAT", "MONSTERS.BAK"})
        EXPECT_NE(text.find("\n       " + std::string(file) + "\n"), std::string::npos) << file;
}

}  // namespace
}  // namespace mentry::test
