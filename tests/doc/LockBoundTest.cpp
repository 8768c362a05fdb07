// The lock's bound as the manual and the README name it: every figure in seconds that a sentence
// about the lock gives is the program's own bound, so that a change to it cannot leave the
// documents behind.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "files/FileLock.h"

namespace mentry::test {
namespace {

std::string readText(const char* path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where the sentence around `at` starts and ends: at a full stop before a blank, at a blank line,
// or (in the manual's source) at a line that is a request.
std::string sentenceAround(const std::string& text, std::size_t at) {
    std::size_t start = 0;
    for (const char* boundary : {". ", ".\n", "\n\n", "\n."}) {
        const std::size_t found = text.rfind(boundary, at);
        if (found != std::string::npos) start = std::max(start, found + 1);
    }
    std::size_t end = text.size();
    for (const char* boundary : {". ", ".\n", "\n\n", "\n."})
        end = std::min(end, text.find(boundary, at));
    return text.substr(start, end - start);
}

// The figures of "N seconds" in the sentences that speak of a lock.
std::vector<long> lockFigures(const std::string& text) {
    static const std::regex kFigure("([0-9]+)\\s+seconds");
    std::vector<long> figures;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), kFigure);
         match != std::sregex_iterator(); ++match) {
        const auto at = static_cast<std::size_t>(match->position(0));
        if (sentenceAround(text, at).find("lock") != std::string::npos)
            figures.push_back(std::stol((*match)[1].str()));
    }
    return figures;
}

TEST(LockBound, TheManualAndTheReadmeNameTheProgramsBound) {
    const long bound = std::chrono::duration_cast<std::chrono::seconds>(files::kLockBound).count();
    for (const char* path : {MENTRY_MANUAL, MENTRY_README}) {
        SCOPED_TRACE(path);
        const std::vector<long> figures = lockFigures(readText(path));
        EXPECT_FALSE(figures.empty()) << "no sentence names the lock's bound";
        for (long figure : figures)
            EXPECT_EQ(figure, bound);
    }
}

}  // namespace
}  // namespace mentry::test
