// The whole program on a pseudo-terminal that behaves as a demanding user and a hostile
// environment do: a paste of megabytes, a terminal that hangs up, every signal that ends a
// process, a job moved between the foreground and the background, a terminal with no cursor
// movement, a terminal in Latin-1, and a long wait for a key.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program/MonsterRun.h"
#include "support/Sanitizers.h"

namespace mentry::test {
namespace {

const std::vector<std::string> kNumberPrompts = {
    "Maximi kestopisteet:", "Minimi kestopisteet:", "Maximi panssari:", "Minimi panssari:",
    "Maximi vahinko:",      "Minimi vahinko:",      kAccuracyPromptUtf8};

// A line of /proc/<pid>/status, as a number ("VmHWM" in KiB, "voluntary_ctxt_switches").
long long statusField(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) != 0) continue;
        std::istringstream value(line.substr(field.size() + 1));
        long long number = -1;
        value >> number;
        return number;
    }
    return -1;
}

void answerTheRestFromColour(PtyScreen& screen) {
    answer(screen, kColourPromptUtf8, "2");
    for (const std::string& prompt : kNumberPrompts)
        answer(screen, prompt, "1");
}

// A paste far longer than any answer: read as it comes, a chunk at a time, so that the program's
// memory stays what it is without one.
TEST(HostileTerminal, PasteOfMegabytesStaysInBoundedMemory) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' own memory hides the program's";
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.echo = false});
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    std::string paste;
    for (int i = 0; paste.size() < 6u << 20; ++i)
        paste += "Peikko" + std::to_string(i % 1000) + " ";
    screen->sendPumping(paste);
    screen->send("\r");
    ASSERT_TRUE(screen->waitForText(kInflectedPromptUtf8, 30000)) << screen->screenText();
    const long long peakKiB = statusField(screen->pid(), "VmHWM");
    ASSERT_GT(peakKiB, 0);
    EXPECT_LT(peakKiB, 8 * 1024);
    screen->send("x\r");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    screen->send("P");
    answerTheRestFromColour(*screen);
    ASSERT_EQ(screen->waitExit(), 0);
    // Groups of typed characters that would pass 255 bytes are refused whole, and where a group
    // ends depends on how the paste was read: only what comes before the first refusal is fixed.
    const std::string line = dir.readFile("MONSTERS.DAT");
    const std::string name = line.substr(0, line.find(','));
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(0, 240), paste.substr(0, 240));
    EXPECT_EQ(line.substr(name.size()), ",x,P,2,1,1,1,1,1,1,1\r\n");
}

// The terminal goes away while the program waits at a question or polls for the map key: the run
// ends as a hang-up ends it, also when whoever started it blocked or ignored SIGHUP.
struct HangUpCase {
    const char* title;
    bool atMapKey;
    PtyOptions options;
};

void PrintTo(const HangUpCase& hangUp, std::ostream* out) {
    *out << hangUp.title;
}

class HangUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUp, EndsTheRun) {
    TempDir dir;
    auto screen = startOnTerminal(dir, GetParam().options);
    if (GetParam().atMapKey) {
        answer(*screen, kNamePromptUtf8, "Peikko");
        answer(*screen, kInflectedPromptUtf8, "peikkoon");
        ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    } else {
        ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
        screen->send("Peik");
    }
    ASSERT_TRUE(screen->waitQuiet());
    screen->hangUp();
    EXPECT_EQ(screen->waitExit(5000), 128 + SIGHUP);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
}

const HangUpCase kHangUps[] = {
    {"AtAQuestion", false, {}},
    {"AtAQuestionWithSighupBlocked", false, PtyOptions{.blockedSignals = {SIGHUP}}},
    {"AtAQuestionWithSighupIgnored", false, PtyOptions{.ignoredSignals = {SIGHUP}}},
    {"AtTheMapKeyWithSighupBlocked", true, PtyOptions{.blockedSignals = {SIGHUP}}},
    {"AtTheMapKeyWithSighupIgnored", true, PtyOptions{.ignoredSignals = {SIGHUP}}},
};

INSTANTIATE_TEST_SUITE_P(Terminal, HangUp, ::testing::ValuesIn(kHangUps),
                         [](const auto& testCase) { return std::string(testCase.param.title); });

// Every signal whose default ends the process: the terminal's settings, autowrap and cursor are
// given back first, then the process dies by that very signal. SIGPIPE is not among them: it is
// ignored, so that a reader of the output that went away costs that output only.
std::vector<int> terminatingSignals() {
    std::vector<int> signals = {SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM,
                                SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT, SIGSYS,  SIGTRAP,
                                SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV};
    for (int signal : {SIGRTMIN, SIGRTMIN + 1, (SIGRTMIN + SIGRTMAX) / 2, SIGRTMAX})
        signals.push_back(signal);
    return signals;
}

class TerminatingSignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminatingSignal, GivesTheTerminalBackThenEndsTheRunByItself) {
    const int signal = GetParam();
    TempDir dir;
    auto screen = startOnTerminal(dir);
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    screen->send("Peik");
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(1).ends_with("Peik"); }));
    ASSERT_TRUE(screen->waitQuiet());
    ASSERT_FALSE(screen->termiosRestored());  // raw mode while the program runs
    ASSERT_FALSE(screen->modes().autowrap());
    screen->signal(signal);
    EXPECT_EQ(screen->waitExit(), 128 + signal);
    EXPECT_TRUE(screen->termiosRestored());
    EXPECT_TRUE(screen->modes().autowrap());
    EXPECT_TRUE(screen->modes().cursorVisible());
    EXPECT_EQ(screen->cursor().row, 2);  // below the output
    EXPECT_EQ(screen->cursor().column, 1);
}

INSTANTIATE_TEST_SUITE_P(Each, TerminatingSignal, ::testing::ValuesIn(terminatingSignals()),
                         [](const auto& testCase) {
                             return "Signal" + std::to_string(testCase.param);
                         });

// Under the job shell: "Peik" typed into the name, then Ctrl+Z in the shell stops the job.
void typeIntoTheNameThenStop(PtyScreen& screen) {
    ASSERT_TRUE(screen.waitForText(kNamePromptUtf8)) << screen.screenText();
    screen.send("Peik");
    ASSERT_TRUE(screen.waitFor([&] { return screen.rowText(1).ends_with("Peik"); }));
    ASSERT_TRUE(screen.waitQuiet());
    screen.signal(SIGUSR1);  // Ctrl+Z in the shell
    ASSERT_TRUE(screen.waitForText("<stopped " + std::to_string(SIGTSTP) + ">"));
}

// Stopped, then continued in the background by a job-control shell: the program draws nothing
// over the shell and leaves its terminal settings alone; it waits, stopped as a background job
// that reads the terminal is, until the shell brings it to the foreground, and then repaints.
TEST(HostileTerminal, ContinuedInTheBackgroundWaitsForTheForeground) {
    TempDir dir;
    PtyScreen screen({JOB_SHELL, MENTRY_BINARY}, PtyOptions{.workDir = dir.path()});
    auto outputAfter = [&](std::size_t mark) { return screen.ptyOutput().substr(mark); };
    ASSERT_NO_FATAL_FAILURE(typeIntoTheNameThenStop(screen));
    EXPECT_TRUE(screen.terminalRestored());

    std::size_t backgrounded = screen.ptyOutput().size();
    screen.signal(SIGUSR2);  // bg
    ASSERT_TRUE(screen.waitFor([&] {
        return outputAfter(backgrounded).find("<stopped " + std::to_string(SIGTTIN) + ">") !=
               std::string::npos;
    })) << testing::PrintToString(outputAfter(backgrounded));
    screen.pump(100);
    EXPECT_EQ(outputAfter(backgrounded), "<stopped " + std::to_string(SIGTTIN) + ">");
    EXPECT_TRUE(screen.termiosRestored());

    std::size_t foregrounded = screen.ptyOutput().size();
    screen.signal(SIGURG);  // fg
    ASSERT_TRUE(screen.waitFor([&] {
        return outputAfter(foregrounded).find("\x1b[2J") != std::string::npos &&
               screen.rowText(1) == kNamePromptUtf8 + " Peik";
    })) << screen.screenText();
    EXPECT_FALSE(screen.termiosRestored());
    screen.send("ko\r");
    answer(screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen.waitForText(kGlyphPromptUtf8));
    screen.send("P");
    answerTheRestFromColour(screen);
    ASSERT_EQ(screen.waitExit(), 0);
    EXPECT_TRUE(screen.terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n");
}

// Stopped and brought back to the foreground, the program paints its screen once, and knows
// it again from then on: the next typed letter costs the letter's one byte.
TEST(HostileTerminal, ContinuedInTheForegroundRepaintsOnceThenSendsOnlyChanges) {
    TempDir dir;
    PtyScreen screen({JOB_SHELL, MENTRY_BINARY}, PtyOptions{.workDir = dir.path()});
    ASSERT_NO_FATAL_FAILURE(typeIntoTheNameThenStop(screen));

    const std::size_t continued = screen.ptyOutput().size();
    screen.signal(SIGURG);  // fg
    ASSERT_TRUE(screen.waitFor([&] { return screen.rowText(1) == kNamePromptUtf8 + " Peik"; }))
        << screen.screenText();
    ASSERT_TRUE(screen.waitQuiet());
    const std::string repaint = screen.ptyOutput().substr(continued);
    std::size_t clears = 0;
    for (std::size_t at = repaint.find("\x1b[2J"); at != std::string::npos;
         at = repaint.find("\x1b[2J", at + 1))
        ++clears;
    EXPECT_EQ(clears, 1u) << testing::PrintToString(repaint);

    const std::size_t typed = screen.ptyOutput().size();
    screen.send("k");
    ASSERT_TRUE(screen.waitFor([&] { return screen.rowText(1).ends_with("Peikk"); }));
    ASSERT_TRUE(screen.waitQuiet());
    EXPECT_EQ(screen.ptyOutput().substr(typed), "k");
}

// A terminal that cannot place the cursor gets the dialogue as lines of plain text: the prompts
// and the answers, in the terminal's character set, and not one escape sequence.
TEST(HostileTerminal, DumbTerminalGetsPlainText) {
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.env = {"TERM=dumb"}});
    answer(*screen, kNamePromptUtf8, "Peikko");
    answer(*screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    screen->send("P");
    answerTheRestFromColour(*screen);
    ASSERT_EQ(screen->waitExit(), 0);
    const std::string& output = screen->ptyOutput();
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << testing::PrintToString(output);
    for (const std::string& line :
         {kNamePromptUtf8 + " Peikko\r\n", kInflectedPromptUtf8 + " peikkoon\r\n",
          kGlyphPromptUtf8 + " P\r\n", std::string(" 15 \r\n"), kColourPromptUtf8 + " 2\r\n",
          kAccuracyPromptUtf8 + " 1\r\n", std::string("rivi.\r\n")})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    EXPECT_TRUE(screen->termiosRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n");
}

// A terminal in Latin-1: ä and ö are typed as its bytes and stored as code page 437's.
TEST(HostileTerminal, Latin1TerminalTypesItsOwnLetters) {
    TempDir locales;
    const std::string build =
        "localedef -i fi_FI -f ISO-8859-1 " + locales.path() + "/fi_FI.ISO-8859-1 >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) GTEST_SKIP() << "no locale sources to build Latin-1 from";
    TempDir dir;
    auto screen = startOnTerminal(
        dir, PtyOptions{.env = {"LOCPATH=" + locales.path(), "LANG=fi_FI.ISO-8859-1",
                                "LC_ALL=fi_FI.ISO-8859-1"}});
    answer(*screen, "n nimi:", "P\xe4\xe4\xf6");
    answer(*screen, "Taivutus", "\xd6rkki");
    ASSERT_TRUE(screen->waitForText("n merkki:"));
    screen->send("\xe4");
    answer(*screen, "ri:", "2");
    for (const std::string& prompt : kNumberPrompts)
        answer(*screen, prompt, "1");
    ASSERT_EQ(screen->waitExit(), 0);
    EXPECT_NE(screen->ptyOutput().find("P\xe4\xe4\xf6"), std::string::npos);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "P\x84\x84\x94,\x99rkki,\x84,2,1,1,1,1,1,1,1\r\n");
}

// Waiting for a key, at a question and at the map key, the program sleeps until something comes:
// a spell of quiet wakes it not once.
TEST(HostileTerminal, WaitingForAKeyWakesNobody) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    auto wakeUpsWhileQuiet = [&] {
        EXPECT_TRUE(screen->waitQuiet());
        const long long before = statusField(screen->pid(), "voluntary_ctxt_switches");
        screen->pump(600);
        return statusField(screen->pid(), "voluntary_ctxt_switches") - before;
    };
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    EXPECT_LE(wakeUpsWhileQuiet(), 1) << "at a question";
    screen->send("Peikko\r");
    answer(*screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    EXPECT_LE(wakeUpsWhileQuiet(), 1) << "at the map key";
    screen->send("P");
    answerTheRestFromColour(*screen);
    ASSERT_EQ(screen->waitExit(), 0);
}

}  // namespace
}  // namespace mentry::test
