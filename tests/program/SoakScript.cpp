/*
 * Turns a seed into a repeatable script of typed bytes, pauses, breaks and window resizes, and
 * prints such a script so that a failing run can be read. randomSoakScript first fills the steps
 * in bursts, random keys from addKeys and now and then an answer from addValidAnswer, and then
 * inserts the breaks and resizes at random places among them. One Random is handed by reference
 * through all the helpers, so the order of the draws is part of what a seed means: a draw added,
 * removed or moved changes the scripts that existing seeds give.
 */
#include "program/SoakScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace mentry::test {

namespace {

// SplitMix64: the same keys from the same seed with every compiler and library.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        // The state only steps by a constant; the mixing works on a copy. The sums and products
        // are meant to wrap, which unsigned arithmetic defines.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The bound must be above zero, as it is the divisor.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    // Both ends are included: between(1, 8) is 1 + below(8), so 1 to 8. A high below low would
    // hand below() a bound of zero or less.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

  private:
    std::uint64_t state_;
};

// Sequences that real terminals send for keys, known to the program or not.
constexpr auto kKeySequences = std::to_array<std::string_view>({
    "\x1b[A",     "\x1b[B",     "\x1b[C",    "\x1b[D",    "\x1bOA",    "\x1bOB",    "\x1bOC",
    "\x1bOD",     "\x1b[H",     "\x1b[F",    "\x1bOH",    "\x1bOF",    "\x1b[1~",   "\x1b[4~",
    "\x1b[7~",    "\x1b[8~",    "\x1b[2~",   "\x1b[3~",   "\x1b[5~",   "\x1b[6~",   "\x1bOP",
    "\x1bOQ",     "\x1bOR",     "\x1bOS",    "\x1b[11~",  "\x1b[15~",  "\x1b[17~",  "\x1b[21~",
    "\x1b[23~",   "\x1b[24~",   "\x1b[[A",   "\x1b[[E",   "\x1b[Z",    "\x1b[1;5D", "\x1b[1;5C",
    "\x1b[1;2A",  "\x1b[1;3B",  "\x1b[1;5H", "\x1b[1;5F", "\x1b[3;5~", "\x1b[5;3~", "\x1b[1;2P",
    "\x1b[15;5~", "\x1b[24;8~", "\x1bO5P",   "\x1bOd",    "\x1bOc",    "\x1b[2$",   "\x1b[7^",
    "\x1b[23$",   "\x1b[8@",    "\x1bOu",    "\x1bOM",    "\x1bOp",    "\x1b[E",    "\x1b[G",
    "\x1b\x1b[D", "\x1b\x1bOP",
});

// Letters as a UTF-8 terminal sends them: in code page 437, and not.
constexpr auto kCp437Letters = std::to_array<std::string_view>({
    "\xC3\xB6",
    "\xC3\xA4",
    "\xC3\x96",
    "\xC3\x84",
    "\xC3\xA5",
    "\xC3\xA9",
    "\xC3\xBC",
    "\xC3\x9F",
    "\xC2\xA3",
    "\xCE\xB1",
    "\xCE\xA9",
    "\xE2\x96\x91",
    "\xE2\x95\xAC",
    "\xC2\xB7",
});
// Each entry has at least two bytes, so its first byte alone is an incomplete character;
// brokenUtf8 and randomKey cut entries short on that ground.
constexpr auto kForeignLetters = std::to_array<std::string_view>({
    "\xE2\x82\xAC",
    "\xF0\x9F\x98\x80",
    "\xC5\x91",
    "\xC5\x81",
    "\xE2\x9C\x93",
    "\xE4\xB8\xAD",
});

constexpr char kEsc = 0x1B;
constexpr char kCtrlC = 0x03;
// Longer than the program waits for the rest of an Esc sequence.
constexpr int kEscapeSettleMs = 80;

std::string printable(Random& random) {
    return std::string(1, static_cast<char>(random.between(0x20, 0x7E)));
}

std::string controlByte(Random& random) {
    // Draws again for Ctrl+C and Esc. Ctrl+C would end the run early, and randomSoakScript places
    // it on purpose; Esc has its own case in randomKey because it needs a pause after it.
    for (;;) {
        int byte = random.chance(10) ? 0x7F : random.between(0x00, 0x1F);
        if (byte != kCtrlC && byte != kEsc) return std::string(1, static_cast<char>(byte));
    }
}

std::string brokenUtf8(Random& random) {
    if (random.chance(50)) return std::string(1, static_cast<char>(random.between(0x80, 0xFF)));
    return std::string(random.pick(kForeignLetters).substr(0, 1));  // a lead byte alone
}

std::string randomControlSequence(Random& random) {
    // The 17 here must match below(17) in the loop. The semicolon stands twice, which makes it
    // twice as likely as each other byte.
    static constexpr std::string_view kParameterBytes = "0123456789;;?><=:";
    std::string sequence = random.chance(70) ? "\x1b[" : "\x1bO";
    for (int count = random.between(0, 6); count > 0; --count)
        sequence += kParameterBytes[static_cast<std::size_t>(random.below(17))];
    if (random.chance(15)) sequence += static_cast<char>(random.between(0x20, 0x2F));
    // The final byte comes last and is always there, so the shortest sequence has three bytes: the
    // two of the introducer and this one.
    sequence += static_cast<char>(random.between(0x40, 0x7E));
    return sequence;
}

// Answers to the number questions, good and bad.
constexpr auto kNumbers = std::to_array<std::string_view>({
    "3",    "10",    "10.5",  "0",       "11",   "-7",      ".25",       "1E3",
    "1e-2", "&H10",  "&O17",  "1,5",     "1E39", "-1D40",   "123456789", "7!",
    "2#",   "  4  ", "\"x\"", "\"a,b\"", "9%",   "&HFFFFF", "1.5.5",
});

std::string altKey(Random& random) {
    return std::string(1, kEsc) + printable(random);
}

std::string longRun(Random& random) {
    std::string run;
    for (int count = random.between(100, 300); count > 0; --count)
        run += static_cast<char>(random.chance(10) ? '\t' : random.between('a', 'z'));
    return run;
}

// One key, or one step of its own when the key needs time after it to be understood.
struct Key {
    std::string bytes;
    // Zero means the key needs no pause of its own, and addKeys may put more keys right behind it.
    int pauseMs = 0;
};

Key randomKey(Random& random) {
    // The limits are cumulative percentages, so a case's share is its limit less the one before: a
    // number answer comes for rolls 29 to 33, which is 5 in 100. A new case has to take its share
    // from others, and the last line keeps what is left, roll 99.
    int roll = random.below(100);
    if (roll < 29) return {printable(random)};
    if (roll < 34) return {std::string(random.pick(kNumbers))};
    if (roll < 46) return {"\r"};
    if (roll < 54) return {std::string(random.pick(kCp437Letters))};
    if (roll < 57) return {std::string(random.pick(kForeignLetters))};
    if (roll < 60) return {brokenUtf8(random)};
    if (roll < 68) return {controlByte(random)};
    if (roll < 83) return {std::string(random.pick(kKeySequences))};
    if (roll < 88) return {randomControlSequence(random)};
    // Two bytes cut the three-byte and four-byte letters short, while the two-byte ones stay
    // whole.
    if (roll < 91) return {std::string(random.pick(kForeignLetters)).substr(0, 2)};
    if (roll < 95) return {altKey(random)};
    if (roll < 97) return {std::string(1, kEsc), kEscapeSettleMs};
    // Three bytes leave most sequences unfinished, so the program has to give up waiting for the
    // rest; one without parameter or intermediate bytes is whole at that length.
    if (roll < 99) return {randomControlSequence(random).substr(0, 3), kEscapeSettleMs};
    return {longRun(random)};
}

void addKeys(Random& random, int keys, std::vector<SoakStep>& steps) {
    while (keys > 0) {
        SoakStep step;
        step.pauseMs = 0;
        for (int inChunk = random.between(1, 8); inChunk > 0 && keys > 0; --inChunk, --keys) {
            Key key = randomKey(random);
            step.bytes += key.bytes;
            if (key.pauseMs > 0) {
                // The chunk ends at this key, since bytes sent right behind a lone Esc would be
                // read as part of its sequence.
                step.pauseMs = key.pauseMs;
                break;
            }
        }
        if (step.pauseMs == 0) step.pauseMs = random.between(1, 15);
        // Now and then the terminal's bytes come in two reads.
        if (step.bytes.size() > 1 && random.chance(5)) {
            // The cut lies between 1 and size - 1, so neither part is empty; that is why a chunk
            // of one byte is left whole. It may fall inside a letter or an escape sequence. The
            // first part gets 5 ms, and the rest keeps the pause of the chunk.
            std::size_t cut = static_cast<std::size_t>(
                random.between(1, static_cast<int>(step.bytes.size()) - 1));
            steps.push_back({SoakStep::Kind::Keys, step.bytes.substr(0, cut), 5});
            step.bytes.erase(0, cut);
        }
        steps.push_back(std::move(step));
    }
}

// An answer that every question takes (Ctrl+U first erases what the random keys left), so that
// the random keys reach the later screens too.
void addValidAnswer(Random& random, std::vector<SoakStep>& steps) {
    std::string answer = "\x15" + std::to_string(random.between(1, 9));
    if (random.chance(30)) answer += ".5";
    steps.push_back({SoakStep::Kind::Keys, answer + "\r", random.between(1, 15)});
}

std::size_t somewhereIn(Random& random, const std::vector<SoakStep>& steps) {
    // The result runs from 0 to the size itself, where the insert appends; an empty list gives 0.
    return static_cast<std::size_t>(random.below(static_cast<int>(steps.size()) + 1));
}

}  // namespace

bool SoakScript::breaks() const {
    return std::any_of(steps.begin(), steps.end(), [](const SoakStep& step) {
        // Both forms count: a signal step has no bytes, and a typed Ctrl+C may sit anywhere in a
        // chunk.
        return step.kind == SoakStep::Kind::Interrupt ||
               step.bytes.find(kCtrlC) != std::string::npos;
    });
}

SoakScript randomSoakScript(std::uint64_t seed) {
    Random random(seed);
    SoakScript script;
    script.seed = seed;
    // Three scripts in four use the larger window; the others keep the size a new SoakScript has.
    if (!random.chance(25)) {
        script.rows = 30;
        script.columns = 100;
    }
    for (int burst = random.between(1, 8); burst > 0; --burst) {
        addKeys(random, random.between(1, 25), script.steps);
        if (random.chance(60)) addValidAnswer(random, script.steps);
    }
    if (random.chance(12)) {
        // The place is worked out anew for each insert, because an insert can move the vector's
        // storage and leaves older iterators invalid.
        auto at =
            script.steps.begin() + static_cast<std::ptrdiff_t>(somewhereIn(random, script.steps));
        script.steps.insert(at, SoakStep{SoakStep::Kind::Keys, std::string(1, kCtrlC), 20});
    }
    if (random.chance(6)) {
        auto at =
            script.steps.begin() + static_cast<std::ptrdiff_t>(somewhereIn(random, script.steps));
        script.steps.insert(at, SoakStep{SoakStep::Kind::Interrupt, {}, 20});
    }
    // The count is drawn once, before the loop: zero for nine scripts in ten, otherwise 1 to 3.
    // Each resize picks its own place, so they need not stand in the order they were drawn.
    for (int resizes = random.chance(10) ? random.between(1, 3) : 0; resizes > 0; --resizes) {
        auto at =
            script.steps.begin() + static_cast<std::ptrdiff_t>(somewhereIn(random, script.steps));
        const bool larger = random.chance(50);
        script.steps.insert(at, SoakStep{SoakStep::Kind::Resize,
                                         {},
                                         random.between(1, 30),
                                         larger ? 27 : 25,
                                         larger ? 90 : 80});
    }
    return script;
}

std::string cLiteral(const std::string& bytes) {
    std::string text = "\"";
    // True while the text ends in a hex escape, which in C++ takes in every hex digit that
    // follows. The bytes 0x15, "7", 0x0D therefore become "\x15" "7\x0D": the literal is closed
    // and reopened before the 7, and the compiler joins the two parts.
    bool afterEscape = false;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        bool hexDigit = std::isxdigit(byte) != 0;
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' &&
            !(afterEscape && hexDigit)) {
            text += c;
            afterEscape = false;
        } else if (afterEscape && hexDigit && byte < 0x7F) {
            text += "\" \"";  // a hex escape would swallow the digit
            text += c;
            afterEscape = false;
        } else {
            // Room for the backslash, the x, two digits and the terminating zero; byte is
            // unsigned, so it never needs more than two digits.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
            afterEscape = true;
        }
    }
    return text + "\"";
}

std::string describe(const SoakScript& script) {
    // The seed comes first, as randomSoakScript rebuilds the same script from it.
    std::string text = "seed " + std::to_string(script.seed) + ", terminal " +
                       std::to_string(script.rows) + "x" + std::to_string(script.columns) + "\n";
    for (const SoakStep& step : script.steps) {
        switch (step.kind) {
            case SoakStep::Kind::Keys:
                text += "  " + cLiteral(step.bytes);
                break;
            case SoakStep::Kind::Interrupt:
                text += "  SIGINT";
                break;
            case SoakStep::Kind::Resize:
                text +=
                    "  resize to " + std::to_string(step.rows) + "x" + std::to_string(step.columns);
                break;
        }
        text += ", then " + std::to_string(step.pauseMs) + " ms\n";
    }
    return text;
}

}  // namespace mentry::test
