/*
 * Supplies the canned dialogue and the terminal steps that the program tests share. peikkoAnswers
 * and peikkoTranscript are a pair: a change to an answer in one needs the same change in the
 * other. The terminal helpers drive a PtyScreen that the caller owns; expectBreakEndOfName builds
 * on expectWaitingForAKey, which asks the kernel through asleepInPoll.
 */
#include "program/MonsterRun.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>

namespace mentry::test {

std::string peikkoAnswers(const std::string& lineEnd) {
    // The map character takes no line end, so the first number follows it directly: with LF line
    // ends the third line of the input is "P2".
    std::string input = "Peikko" + lineEnd + "peikkoon" + lineEnd + "P";
    for (const char* number : {"2", "20", "12", "3", "1", "6", "2", "7"}) {
        input += number + lineEnd;
    }
    return input;
}

std::string peikkoTranscript() {
    std::string out;
    out += "Hirvi\x94n nimi: Peikko\r\n";
    out += "Taivutus (esim. 'Osut \x94rkkiin.'): peikkoon\r\n";
    out += "Hirvi\x94n merkki: P\r\n";
    for (int colour = 1; colour <= 15; ++colour)
        out += " " + std::to_string(colour) + " \r\n";
    out += "V\x84ri: 2\r\n";
    out += "Maximi kestopisteet: 20\r\n";
    out += "Minimi kestopisteet: 12\r\n";
    out += "Maximi panssari: 3\r\n";
    out += "Minimi panssari: 1\r\n";
    out += "Maximi vahinko: 6\r\n";
    out += "Minimi vahinko: 2\r\n";
    out += "Osumatarkkuus (1-10): 7\r\n";
    out += "Ei virheit\x84.\r\n";
    out += "Jos haluat poistaa hirvi\x94n, sinun t\x84ytyy tehd\x84 se manuaalisesti:\r\n";
    out +=
        "Etsi tiedostosta MONSTERS.DAT rivi, jonka alussa on hirvi\x94si nimi ja poista koko\r\n";
    out += "rivi.\r\n";
    return out;
}

std::unique_ptr<PtyScreen> startOnTerminal(const TempDir& dir, PtyOptions options) {
    options.workDir = dir.path();
    return std::make_unique<PtyScreen>(std::vector<std::string>{MENTRY_BINARY}, options);
}

std::vector<std::string> asUnprivilegedUser(std::vector<std::string> argv) {
    if (geteuid() != 0) return argv;
    std::vector<std::string> wrapped{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

void answer(PtyScreen& screen, const std::string& prompt, const std::string& text) {
    // A failed ASSERT leaves only this function: nothing is typed, and the calling test goes on.
    ASSERT_TRUE(screen.waitForText(prompt)) << "no prompt " << prompt << "\n"
                                            << screen.screenText();
    screen.send(text + "\r");
}

int pressUntilExit(PtyScreen& screen) {
    int exitCode = -1;
    for (int press = 0; press < 50 && exitCode == -1; ++press) {
        screen.send("x");
        exitCode = screen.waitExit(100);
    }
    return exitCode;
}

bool asleepInPoll(pid_t pid) {
    const std::string process = "/proc/" + std::to_string(pid);
    std::ifstream stat(process + "/stat");
    std::string text;
    std::getline(stat, text);
    // The name in parentheses may itself hold spaces or ")", so the last ")" is the one that ends
    // it: in "42 (a) b) S 1" the state S stands two places behind it.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'S')
        return false;
    std::ifstream syscall(process + "/syscall");
    long number = -1;
    // While the process is on a CPU the kernel writes "running" here instead of a number, and the
    // read fails.
    if (!(syscall >> number)) return false;
#ifdef SYS_poll
    if (number == SYS_poll) return true;
#endif
    // Some architectures, such as arm64, have no poll system call but only this one.
    return number == SYS_ppoll;
}

void expectWaitingForAKey(PtyScreen& screen) {
    // An exit ends the wait too, so a run that is already over fails here without using up the
    // timeout.
    ASSERT_TRUE(screen.waitFor([&] { return screen.exited() || asleepInPoll(screen.pid()); }))
        << screen.screenText();
    EXPECT_FALSE(screen.exited()) << "ended without a key";
}

void expectBreakEndOfName(PtyScreen& screen, const TempDir& dir, const std::string& typed) {
    ASSERT_TRUE(screen.waitForText("Hit any key to return to system")) << screen.screenText();
    EXPECT_EQ(screen.rowText(1), kNamePromptUtf8 + " " + typed + "*Break*");
    EXPECT_EQ(screen.rowText(2), "Hit any key to return to system");
    // Still running, asleep until the key comes: then one key ends the run.
    expectWaitingForAKey(screen);
    screen.send("x");
    // 130 is 128 plus SIGINT (2), the status shells give for a break.
    EXPECT_EQ(screen.waitExit(), 130);
    EXPECT_TRUE(screen.terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
}

}  // namespace mentry::test
