// `--remove`, the write of `--edit` and `--import` of one row on data files of 1,000, 100,000 and
// 1,000,000 lines, each against a static C program that takes the same durable steps: for a
// removal or an edit the lock, the read, MONSTERS.BAK and the new file each written, put on the
// disk and renamed, the directory put on the disk after each rename
// (tests/bench/anchors/durable_replace.c); for an import the lock, the file's end looked at, one
// write and its fsync (tests/bench/anchors/durable_import.c). The row changed is in the middle of
// the file. Each file is made once; after every run it must hold what the change makes of it (and
// MONSTERS.BAK the old file), and then gets its old bytes back: the backup renamed over it, or the
// added line cut off. The peak memory of each comes from one more run that is not timed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/DataFiles.h"
#include "bench/ExitMemory.h"
#include "bench/Figures.h"
#include "bench/InstalledCopies.h"
#include "bench/OptionProbe.h"
#include "bench/ProcessRun.h"
#include "support/TempDir.h"

namespace mentry::bench {
namespace {

constexpr long kSizes[] = {1000, 100000, 1000000};
constexpr int kTimeoutMs = 600000;
// The most hit points (the fifth answer) become 30; every other answer keeps its field.
const std::string kEditAnswers = "\n\n\n\n30\n\n\n\n\n\n\n";
constexpr std::size_t kEditedField = 4;
const std::string kImportedLine = "Tulokas,tulokkaaksi,T,2,20,12,3,1,6,2,7\r\n";

int roundsFor(long lines) {
    return lines <= 1000 ? 101 : 31;
}

std::string linesText(long lines) {
    return std::to_string(lines) + " lines";
}

// A data file in a directory of its own, a copy of it elsewhere, and what a change should make
// of it.
class DataScene {
  public:
    // The file is on the disk before the first round, which would otherwise pay for its writing.
    DataScene(long lines, const LineChange& change) {
        writeMonsterFile(path(), lines);
        synchronise(path());
        writeMonsterFile(original(), lines);
        writeMonsterFile(expected(), lines, change);
        struct stat status {};
        if (stat(original().c_str(), &status) == 0) size_ = status.st_size;
    }

    const std::string& dir() const { return dir_.path(); }
    std::string path() const { return dir_.filePath("MONSTERS.DAT"); }

    // After a change: whether MONSTERS.DAT holds what it should, and with `backup` MONSTERS.BAK
    // the old file; the old bytes are back either way.
    bool settle(bool backup) const {
        const bool changed = sameBytes(path(), expected());
        if (!backup)  // an append: the added bytes cut off
            return truncate(path().c_str(), size_) == 0 && changed;
        const std::string kept = dir_.filePath("MONSTERS.BAK");
        const bool holdsOld = sameBytes(kept, original());
        return std::rename(kept.c_str(), path().c_str()) == 0 && changed && holdsOld;
    }

    // The old bytes back, whatever a run did that was stopped on its way.
    void restore(bool backup) const {
        const std::string kept = dir_.filePath("MONSTERS.BAK");
        if (backup && sameBytes(kept, original())) std::rename(kept.c_str(), path().c_str());
        if (!backup) truncate(path().c_str(), size_);
    }

  private:
    std::string original() const { return copies_.filePath("original"); }
    std::string expected() const { return copies_.filePath("expected"); }

    test::TempDir dir_;
    test::TempDir copies_;
    off_t size_ = 0;
};

// One contestant: its command and its standard input.
struct Run {
    std::vector<std::string> argv;
    std::string input;
};

// What is measured on one scene: the program and its anchor, and the file after either.
struct Change {
    std::string figure;  // "--remove of 1 row"
    Run program;
    Run anchor;
    bool backup;
    std::string anchorNote;
};

double changeOnce(const Run& run, const DataScene& scene, const Change& change) {
    const ProcessResult result = runRedirected(run.argv, run.input, scene.dir(), kTimeoutMs);
    const bool settled = scene.settle(change.backup);
    return result.exitCode == 0 && settled ? static_cast<double>(result.wallUs) : -1;
}

// VmHWM at the exit of one more run, or negative when the process could not be followed; false
// when the run left the file other than it should.
bool peakOf(const Run& run, const DataScene& scene, const Change& change, double& peak) {
    peak = static_cast<double>(peakRssAtExitKiB(run.argv, run.input, scene.dir()));
    if (peak >= 0) return scene.settle(change.backup);
    scene.restore(change.backup);  // the run may have been stopped anywhere
    return true;
}

void measureChange(BenchReport& report, const DataScene& scene, long lines, const Change& change) {
    const int rounds = roundsFor(lines);
    const std::string figure = change.figure + ", " + linesText(lines);
    std::vector<std::vector<double>> wall;
    try {
        wall = shuffledRounds(rounds, {[&] { return changeOnce(change.program, scene, change); },
                                       [&] { return changeOnce(change.anchor, scene, change); }});
    } catch (const std::exception& e) {
        report.fault(figure + ": a run failed or left MONSTERS.DAT other than it should (" +
                     e.what() + ")");
        return;
    }
    double programPeak = -1, anchorPeak = -1;
    if (!peakOf(change.program, scene, change, programPeak) ||
        !peakOf(change.anchor, scene, change, anchorPeak)) {
        report.fault(figure +
                     ": the run followed for its memory left MONSTERS.DAT other than it "
                     "should");
        return;
    }
    report.add({figure, formatUs(median(wall[0])), formatUs(median(wall[1])),
                pairedRatioText(wall[0], wall[1]),
                "target <= 1.3x; anchor: " + change.anchorNote + "; peak RSS (VmHWM at exit) " +
                    peakText(programPeak) + " (anchor " + peakText(anchorPeak) +
                    "), target <= 16 MiB; " + fileSystemNote(scene.dir()),
                pairedStatistic(rounds)});
}

// The anchors' steps are in the comments of their sources.
const std::string kReplaceNote = "static C, the same durable steps (durable_replace.c)";

// The line of `index` with its `field` (counted from 0) replaced by `value`.
std::string lineWithField(long index, std::size_t field, const std::string& value) {
    std::string line = monsterLine(index);
    std::size_t start = 0;
    for (std::size_t i = 0; i < field; ++i)
        start = line.find(',', start) + 1;
    line.replace(start, line.find(',', start) - start, value);
    return line;
}

void skipped(BenchReport& report, const std::string& figure, const std::string& option) {
    report.add({figure, "-", "-", "", notBuiltYet(option)});
}

}  // namespace

void measureRemoval(BenchReport& report) {
    for (long lines : kSizes) {
        const long index = lines / 2;
        const DataScene scene(lines, {index});
        const std::string name = monsterName(index);
        measureChange(report, scene, lines,
                      {"--remove of 1 row",
                       {{installed(MENTRY_BINARY), "--remove", name}, "/dev/null"},
                       {{installed(MENTRY_DURABLE_REPLACE), "remove", name}, "/dev/null"},
                       true,
                       kReplaceNote});
    }
}

void measureEdit(BenchReport& report) {
    if (!programKnows("--edit")) return skipped(report, "--edit of 1 row, write", "--edit");
    test::TempDir answers;
    answers.writeFile("answers.txt", kEditAnswers);
    const std::string input = answers.filePath("answers.txt");
    for (long lines : kSizes) {
        const long index = lines / 2;
        const DataScene scene(lines, {index, lineWithField(index, kEditedField, "30")});
        const std::string name = monsterName(index);
        measureChange(report, scene, lines,
                      {"--edit of 1 row (redirected answers), write",
                       {{installed(MENTRY_BINARY), "--edit", name}, input},
                       {{installed(MENTRY_DURABLE_REPLACE), "edit", name}, input},
                       true,
                       kReplaceNote + "; the answers keep all fields but the most hit points"});
    }
}

void measureImport(BenchReport& report) {
    if (!programKnows("--import")) return skipped(report, "--import of 1 row", "--import");
    if (!programKnows("--export"))
        return skipped(report, "--import of 1 row", "--export (which writes the rows to import)");
    // The spreadsheet file as the program itself exports the line, whatever its columns.
    test::TempDir exported;
    exported.writeFile("MONSTERS.DAT", kImportedLine);
    const ProcessResult rows =
        runRedirected({installed(MENTRY_BINARY), "--export"}, "/dev/null", exported.path());
    if (rows.exitCode != 0 || rows.out.empty()) {
        report.fault("--export of one line failed: no rows to import");
        return;
    }
    exported.writeFile("rows.csv", rows.out);
    const std::string csv = exported.filePath("rows.csv");
    for (long lines : kSizes) {
        const DataScene scene(lines, {-1, "", kImportedLine});
        measureChange(report, scene, lines,
                      {"--import of 1 row",
                       {{installed(MENTRY_BINARY), "--import", csv}, "/dev/null"},
                       {{installed(MENTRY_DURABLE_IMPORT), csv}, "/dev/null"},
                       false,
                       "static C, the same durable steps (durable_import.c)"});
    }
}

}  // namespace mentry::bench
