// Bytes the program writes to the terminal: for one typed letter, for a whole dialogue against the
// text its screens show, and for one rejected answer with and without a window scroll.
#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/Figures.h"
#include "bench/TerminalDialogue.h"

namespace mentry::bench {
namespace {

constexpr int kTypedLetters = 10;
constexpr int kQuietMs = 100;
constexpr int kNameAnswerColumn = 15;  // behind "Hirviön nimi: "
constexpr int kPaletteRows = 15;
constexpr int kWindowRows = 24;
constexpr int kRejections = 12;  // the first 8 fill the window, the rest scroll it

// Bytes written from now until the screen is quiet again after `keys`.
std::size_t bytesFor(test::PtyScreen& screen, const std::string& keys,
                     const std::function<bool()>& effect) {
    const std::size_t before = screen.ptyOutput().size();
    screen.send(keys);
    screen.waitFor(effect, kScreenTimeoutMs);
    screen.waitQuiet(kQuietMs, kScreenTimeoutMs);
    return screen.ptyOutput().size() - before;
}

std::vector<double> typedLetterBytes() {
    test::TempDir dir;
    auto screen = startOnTerminal(dir);
    std::vector<double> samples;
    if (!screen->waitForText(kNamePrompt, kScreenTimeoutMs)) return samples;
    screen->waitQuiet(kQuietMs, kScreenTimeoutMs);
    for (int i = 0; i < kTypedLetters; ++i) {
        const std::string letter(1, static_cast<char>('a' + i));
        const auto shown = [&] { return screen->cell(1, kNameAnswerColumn + i).text == letter; };
        samples.push_back(static_cast<double>(bytesFor(*screen, letter, shown)));
    }
    return samples;
}

// Types the last answer of a screen without Enter and counts what the finished screen shows.
std::size_t typeAndCount(test::PtyScreen& screen, const std::string& prompt,
                         const std::string& text) {
    if (!screen.waitForText(prompt, kScreenTimeoutMs)) return 0;
    screen.send(text);
    screen.waitForText(prompt + " " + text, kScreenTimeoutMs);
    screen.waitQuiet(kQuietMs, kScreenTimeoutMs);
    const std::size_t shown = visibleBytes(screen);
    screen.send("\r");
    return shown;
}

struct DialogueBytes {
    std::size_t written = 0, visible = 0;
    std::size_t blankRuns = 0;  // bytes in runs of 8 or more blanks: cells painted empty
    bool complete = false;
};

std::size_t bytesInBlankRuns(const std::string& output) {
    constexpr std::size_t kLongRun = 8;
    std::size_t total = 0, run = 0;
    for (char c : output + '\n') {
        if (c == ' ') {
            ++run;
            continue;
        }
        if (run >= kLongRun) total += run;
        run = 0;
    }
    return total;
}

DialogueBytes wholeDialogueBytes() {
    test::TempDir dir;
    auto screen = startOnTerminal(dir);
    DialogueBytes result;
    answerPrompt(*screen, kNamePrompt, "Peikko");
    result.visible += typeAndCount(*screen, kInflectedPrompt, "peikkoon");
    screen->waitFor([&] { return screen->rowText(1) == kGlyphPrompt; }, kScreenTimeoutMs);
    screen->waitQuiet(kQuietMs, kScreenTimeoutMs);
    // The echoed key is cleared away with the screen at once: counted as the one byte it shows.
    result.visible += visibleBytes(*screen) + 1;
    screen->send("P");
    result.visible += typeAndCount(*screen, kColourPrompt, "2");
    const char* pairs[][4] = {{"Maximi kestopisteet:", "20", "Minimi kestopisteet:", "12"},
                              {"Maximi panssari:", "3", "Minimi panssari:", "1"},
                              {"Maximi vahinko:", "6", "Minimi vahinko:", "2"}};
    for (const auto& pair : pairs) {
        answerPrompt(*screen, pair[0], pair[1]);
        result.visible += typeAndCount(*screen, pair[2], pair[3]);
    }
    result.visible += typeAndCount(*screen, "Osumatarkkuus (1-10):", "7");
    result.complete = screen->waitExit(kScreenTimeoutMs) == 0 && screen->rowText(4) == "rivi.";
    result.visible += visibleBytes(*screen);
    result.written = screen->ptyOutput().size();
    result.blankRuns = bytesInBlankRuns(screen->ptyOutput());
    return result;
}

struct ScrollBytes {
    std::vector<double> withinWindow, scrolling;
    bool scrolledRight = false;     // the palette moved up by the right number of rows
    bool setsScrollRegion = false;  // DECSTBM anywhere in the output
    std::string scrollSample;       // the bytes of one scrolling rejection
};

ScrollBytes rejectedColourBytes() {
    test::TempDir dir;
    auto screen = startOnTerminal(dir);
    ScrollBytes result;
    if (!reachGlyphScreen(*screen) || !reachColourPrompt(*screen)) return result;
    for (int k = 1; k <= kRejections; ++k) {
        const std::size_t before = screen->ptyOutput().size();
        const auto grown = [&] { return screen->ptyOutput().size() > before; };
        const double bytes = static_cast<double>(bytesFor(*screen, "0\r", grown));
        const bool scrolls = kPaletteRows + k + 1 > kWindowRows;
        (scrolls ? result.scrolling : result.withinWindow).push_back(bytes);
        if (scrolls && result.scrollSample.empty())
            result.scrollSample = screen->ptyOutput().substr(before);
    }
    const int scrolled = kPaletteRows + kRejections + 1 - kWindowRows;
    result.scrolledRight = screen->rowText(1) == " " + std::to_string(1 + scrolled) &&
                           screen->rowText(kWindowRows) == kColourPrompt &&
                           screen->rowText(kWindowRows - 1) == kColourPrompt + " 0";
    result.setsScrollRegion =
        std::regex_search(screen->ptyOutput(), std::regex("\x1b\\[[0-9]*;[0-9]*r"));
    return result;
}

// Control bytes spelled out and long runs of blanks counted, so the table shows how the scroll
// was done.
std::string escaped(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::size_t blanks = std::min(bytes.find_first_not_of(' ', i), bytes.size()) - i;
        if (c == ' ' && blanks >= 4) {
            text += "{" + std::to_string(blanks) + " blanks}";
            i += blanks - 1;
        } else if (c == 0x1b) {
            text += "ESC";
        } else if (c < 0x20) {
            text += "^" + std::string(1, static_cast<char>(c + 0x40));
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

// The first letter of an answer may carry a colour change; the later ones show the steady cost.
void addTypedLetter(BenchReport& report) {
    const std::vector<double> typed = typedLetterBytes();
    if (typed.empty()) {
        report.fault("the name prompt never appeared");
        return;
    }
    const std::vector<double> later(typed.begin() + 1, typed.end());
    report.add({"bytes per typed character: first / later (median, max of " +
                    std::to_string(later.size()) + ")",
                formatFixed(typed.front(), 0) + " / " + formatFixed(median(later), 0) + ", " +
                    formatFixed(maximum(later), 0),
                "", "", "target <= 4"});
}

void addWholeDialogue(BenchReport& report) {
    const DialogueBytes dialogue = wholeDialogueBytes();
    if (!dialogue.complete) {
        report.fault("the terminal dialogue did not finish");
        return;
    }
    report.add(
        {"bytes written, whole dialogue", std::to_string(dialogue.written),
         std::to_string(dialogue.visible),
         ratioText(static_cast<double>(dialogue.written), static_cast<double>(dialogue.visible)),
         "baseline: visible text of all screens; " + std::to_string(dialogue.blankRuns) +
             " of the bytes written are runs of 8+ blanks"});
}

void addScroll(BenchReport& report) {
    const ScrollBytes scroll = rejectedColourBytes();
    if (!scroll.scrolledRight) {
        report.fault("the window did not scroll as it should");
        return;
    }
    const double within = median(scroll.withinWindow), scrolling = median(scroll.scrolling);
    report.add({"bytes per rejected colour answer, window scrolls", formatFixed(scrolling, 0),
                formatFixed(within, 0), ratioText(scrolling, within),
                "baseline: same answer without a scroll; a 24-row redraw would be >= " +
                    std::to_string(kWindowRows * 80) + " bytes; scroll region (DECSTBM) " +
                    (scroll.setsScrollRegion ? "set" : "never set") + "; one scroll: \"" +
                    escaped(scroll.scrollSample) + "\""});
}

}  // namespace

void measureOutputBytes(BenchReport& report) {
    addTypedLetter(report);
    addWholeDialogue(report);
    addScroll(report);
}

}  // namespace mentry::bench
