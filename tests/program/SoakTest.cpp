// A thousand dialogues of random keys against the program on pseudo-terminals, several at a time.
// Every one must end cleanly however the keys fell. Replay a failure with MENTRY_SOAK_SEED (the
// base seed printed) and MENTRY_SOAK_ONLY (the dialogue's number); MENTRY_SOAK_DIALOGUES and
// MENTRY_SOAK_THREADS change the amount of work.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "program/SoakSession.h"

namespace mentry::test {
namespace {

// Worker threads draw dialogue numbers from one shared counter, add each to the base seed and run
// the script that seed gives. Counts and failure reports gather in a tally the workers share, and
// the test turns the reports into test failures once the workers are joined. A single dialogue
// asked for by number runs on the test's own thread instead, with neither tally nor time budget.
constexpr std::uint64_t kDefaultSeed = 20250611;
constexpr int kDefaultDialogues = 1000;
// The soak stops early rather than run on without bound on a slow or loaded machine.
constexpr auto kTimeBudget = std::chrono::seconds(240);
constexpr std::size_t kMostFailuresReported = 10;

// An empty variable counts as unset; text that does not start with a number reads as 0, not as the
// fallback.
std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return fallback;
    return std::strtoull(value, nullptr, 10);
}

// Half the cores, from 1 to 8: 6 cores give 3, 32 give 8. An unknown core count is reported as 0
// and becomes 1.
int defaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores / 2, 1u, 8u));
}

struct SoakTally {
    std::atomic<int> nextDialogue{0};
    std::atomic<int> finished{0};
    std::atomic<int> brokeOff{0};
    std::mutex failuresLock;
    std::vector<std::string> failures;
};

void soakWorker(SoakTally& tally, std::uint64_t baseSeed, int dialogues,
                std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const int dialogue = tally.nextDialogue++;
        // Looked at only between dialogues, so one already under way at the deadline still runs to
        // its end.
        if (dialogue >= dialogues || std::chrono::steady_clock::now() >= deadline) return;
        {
            // The block frees the lock before the dialogue starts; held longer, it would make the
            // dialogues run one at a time. Dialogues already under way can still push the list
            // past the limit: 9 failures and 8 workers may give 17.
            std::lock_guard lock(tally.failuresLock);
            if (tally.failures.size() >= kMostFailuresReported) return;
        }
        // Depends on the number alone, not on the thread, so base 20250611 and dialogue 42 give
        // 20250653 in a replay too.
        const std::uint64_t seed = baseSeed + static_cast<std::uint64_t>(dialogue);
        const SoakOutcome outcome = runSoakDialogue(randomSoakScript(seed));
        ++tally.finished;
        // A failed outcome carries brokeOff as false, so only passed dialogues count here.
        if (outcome.brokeOff) ++tally.brokeOff;
        if (outcome.passed) continue;
        std::lock_guard lock(tally.failuresLock);
        tally.failures.push_back("dialogue " + std::to_string(dialogue) + ":\n" + outcome.failure);
    }
}

TEST(Soak, RandomKeyDialoguesAllEndCleanly) {
    const std::uint64_t baseSeed = fromEnvironment("MENTRY_SOAK_SEED", kDefaultSeed);
    // The largest value means unset, because 0 is a dialogue number.
    const std::uint64_t only = fromEnvironment("MENTRY_SOAK_ONLY", UINT64_MAX);
    if (only != UINT64_MAX) {
        const SoakOutcome outcome = runSoakDialogue(randomSoakScript(baseSeed + only));
        EXPECT_TRUE(outcome.passed) << outcome.failure;
        return;
    }
    const int dialogues =
        static_cast<int>(fromEnvironment("MENTRY_SOAK_DIALOGUES", kDefaultDialogues));
    const int threads = static_cast<int>(
        fromEnvironment("MENTRY_SOAK_THREADS", static_cast<std::uint64_t>(defaultThreads())));
    std::cout << "soak: base seed " << baseSeed << ", " << dialogues << " dialogues on " << threads
              << " terminals at a time" << std::endl;

    const auto started = std::chrono::steady_clock::now();
    SoakTally tally;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < threads; ++worker)
        workers.emplace_back(soakWorker, std::ref(tally), baseSeed, dialogues,
                             started + kTimeBudget);
    // After this no worker touches the tally, so the failures are read below without the lock.
    for (std::thread& worker : workers)
        worker.join();

    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - started);
    std::cout << "soak: " << tally.finished << " dialogues (" << tally.brokeOff
              << " ended by a break) in " << seconds.count() << " s" << std::endl;
    RecordProperty("dialogues", tally.finished.load());
    for (const std::string& failure : tally.failures)
        ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace mentry::test
