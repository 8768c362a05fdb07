// An export imported into an empty MONSTERS.DAT gives back the file byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>

#include "datafile/MonsterLine.h"
#include "datafile/MonsterLines.h"
#include "exchange/ExchangeRun.h"
#include "keyboard/KeyNames.h"

namespace mentry::test {
namespace {

void expectRoundTrip(const std::string& file, const std::vector<std::string>& env = {}) {
    TempDir from;
    from.writeFile("MONSTERS.DAT", file);
    const PipeResult exported = runIn(from, {"--export"}, "", env);
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    TempDir to;
    const PipeResult imported = runIn(to, {"--import", "-"}, exported.out, env);
    ASSERT_EQ(imported.exitCode, 0) << imported.err.substr(0, 2000);
    const std::string back = to.readFile("MONSTERS.DAT");
    ASSERT_EQ(back.size(), file.size());
    for (std::size_t at = 0; at < file.size(); ++at)
        ASSERT_EQ(back[at], file[at]) << "at byte " << at;
}

TEST(RoundTrip, TheExampleFile) {
    std::ifstream example(MENTRY_EXAMPLES "/MONSTERS.DAT", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(example), {}};
    ASSERT_FALSE(file.empty());
    expectRoundTrip(file);
}

// Random but repeatable monsters: texts of every byte an answer can hold, every kind of map key,
// and numbers from every range the number text writes (whole, fractions, exponent forms,
// negative, the smallest and largest singles).
class MonsterMaker {
  public:
    datafile::MonsterRecord make() {
        datafile::MonsterRecord record;
        record.name = text();
        record.inflectedName = text();
        record.mapKey = key();
        for (std::size_t i = 0; i < datafile::kMonsterFieldCount; ++i) {
            const datafile::MonsterField& field = datafile::kMonsterRecordFields[i];
            if (field.number == nullptr) continue;
            record.*field.number = datafile::isRangedField(i) ? ranged() : number();
        }
        return record;
    }

  private:
    std::string text() {
        std::string bytes;
        const std::size_t length = random_() % 24;
        while (bytes.size() < length) {
            const auto byte = static_cast<char>(1 + random_() % 255);
            if (datafile::textFitsTheLine(std::string_view(&byte, 1))) bytes += byte;
        }
        return bytes;
    }
    std::string key() {
        for (;;) {
            std::string code;
            if (random_() % 3 == 0) {
                const auto scanCode = static_cast<std::uint8_t>(random_() % 256);
                if (!keyboard::extendedKeyName(scanCode)) continue;
                code = std::string(1, '\0') + static_cast<char>(scanCode);
            } else {
                code = std::string(1, static_cast<char>(1 + random_() % 255));
            }
            if (!datafile::keyBreaksTheLine(code)) return code;
        }
    }
    float ranged() {
        const float value = static_cast<float>(random_() % 10000) / 1000.0f + 0.001f;
        return value < datafile::kUpperBound ? value : 10.5f;
    }
    float number() {
        switch (random_() % 5) {
            case 0:
                return static_cast<float>(static_cast<int>(random_() % 200001) - 100000);
            case 1:
                return static_cast<float>(random_() % 1000000) / 1e6f;
            case 2:
                return -static_cast<float>(random_() % 100000) / 7.0f;
            default: {
                // Any finite single, tiny or huge.
                for (;;) {
                    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
                    if (std::isfinite(value)) return value;
                }
            }
        }
    }

    std::mt19937 random_{20270102};
};

// A line that --list would report (a text that looks like UTF-8, a control byte where the game
// shows none) is no line the export takes: the generator makes another.
bool isMonsterLine(const std::string& text) {
    datafile::MonsterLine line;
    readMonsterLine(std::string_view(text).substr(0, text.size() - 1), true, {},
                    datafile::LineCheck::WithProblems, line);
    return line.problems.empty();
}

TEST(RoundTrip, ThousandsOfGeneratedLines) {
    MonsterMaker maker;
    std::string file;
    for (int lines = 0; lines < 3000;) {
        const std::string line =
            datafile::monsterLineText(datafile::fieldTexts(maker.make())) + "\r\n";
        if (!isMonsterLine(line)) continue;
        file += line;
        ++lines;
    }
    expectRoundTrip(file);
    // Without a character set to convert to, the bytes themselves go out and come back.
    expectRoundTrip(file, {"LANG=C", "LC_ALL=C"});
}

}  // namespace
}  // namespace mentry::test
