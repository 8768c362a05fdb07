#include "exchange/MonsterExport.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "charset/AnswerGlyphs.h"
#include "charset/GlyphTable.h"
#include "datafile/DataFile.h"
#include "exchange/Columns.h"
#include "exchange/Csv.h"
#include "exchange/JsonLines.h"
#include "keyboard/KeyNames.h"
#include "listing/MonsterTable.h"
#include "listing/PieceWriter.h"
#include "posix/WriteAll.h"
#include "runtime/Diagnostic.h"

namespace mentry::exchange {
using namespace datafile;
namespace {

// The fields of one line in the locale's character set, the map key by its character or name;
// nothing, and the reason, for a line the character set cannot hold.
struct ExportedLine {
    std::array<std::string, kMonsterFieldCount> fields;
    std::optional<std::string> problem;
};

class LineExporter {
  public:
    explicit LineExporter(const std::string& codeset)
        : codeset_(codeset), glyphs_(charset::answerGlyphs(codeset)) {}

    ExportedLine exportLine(const MonsterLine& line) const {
        ExportedLine exported;
        const auto fields = line.fields();
        for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
            const MonsterField& field = kMonsterRecordFields[i];
            const std::string_view bytes = fields[i];
            if (field.kind == MonsterFieldKind::KeyCode && bytes.size() == 2 && bytes[0] == '\0') {
                exported.fields[i] = keyboard::keyCodeName(static_cast<std::uint8_t>(bytes[1]));
                continue;
            }
            for (const char byte : bytes) {
                const charset::Glyph& glyph = glyphs_[static_cast<std::uint8_t>(byte)];
                if (glyph.size() == 0) {
                    exported.problem = std::string(field.name) + ": the byte " +
                                       keyboard::hexByte(static_cast<std::uint8_t>(byte)) +
                                       " has no form in " + codeset_ + "; export in a UTF-8 locale";
                    return exported;
                }
                exported.fields[i] += glyph.view();
            }
        }
        return exported;
    }

  private:
    std::string codeset_;
    charset::GlyphTable glyphs_;
};

void appendCsvRow(std::string& out, const ExportedLine& line) {
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        if (i > 0) out += ',';
        appendCsvField(out, line.fields[i]);
    }
    out += kCsvRowEnd;
}

void appendJsonLine(std::string& out, const ExportedLine& line) {
    out += '{';
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        if (i > 0) out += ',';
        appendJsonString(out, columnNames()[i]);
        out += ':';
        if (kMonsterRecordFields[i].kind == MonsterFieldKind::Number) {
            appendJsonNumber(out, line.fields[i]);
        } else {
            appendJsonString(out, line.fields[i]);
        }
    }
    out += "}\n";
}

void appendCsvHeader(std::string& out) {
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        if (i > 0) out += ',';
        appendCsvField(out, columnNames()[i]);
    }
    out += kCsvRowEnd;
}

}  // namespace

ExitStatus exportMonsters(ExchangeFormat format) {
    auto opened = DataFile::open();
    if (const auto* failure = std::get_if<DataFileFailure>(&opened)) {
        diagnose(failure->name, failure->reason);
        return exitcode::Failed;
    }
    const DataFile& file = std::get<DataFile>(opened);
    const std::string codeset = charset::environmentCodeset();
    const LineExporter exporter(codeset);
    const charset::GlyphTable shown = charset::glyphsForCodeset(codeset);
    ExitStatus status = exitcode::Completed;
    PieceWriter out(STDOUT_FILENO);
    if (format == ExchangeFormat::Csv) appendCsvHeader(out.text());
    const bool read = file.forEachLine(LineCheck::WithProblems, [&](const MonsterLine& line) {
        if (!line.shown) return;
        std::vector<std::string> problems = line.problems;
        std::optional<ExportedLine> exported;
        if (problems.empty()) {
            exported = exporter.exportLine(line);
            if (exported->problem) problems.push_back(*exported->problem);
        }
        if (!problems.empty()) {
            status = exitcode::Failed;
            // Said as --list says it, so that one reading of its reports serves both.
            std::string reports;
            for (const std::string& problem : problems)
                reports += file.name() + ":" + std::to_string(line.number) + ": " +
                           terminalText(problem, shown) + "\n";
            posix::writeAll(STDERR_FILENO, reports);
            return;
        }
        if (format == ExchangeFormat::Csv) {
            appendCsvRow(out.text(), *exported);
        } else {
            appendJsonLine(out.text(), *exported);
        }
        out.flushWhenFull();
    });
    out.flush();
    if (!read) {
        diagnose(file.name(), std::strerror(errno));
        return exitcode::Failed;
    }
    if (out.failed()) {
        diagnose("write error: " + std::string(std::strerror(out.error())));
        return exitcode::Failed;
    }
    return status;
}

}  // namespace mentry::exchange
