#include "removal/RemovableNames.h"

#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <variant>

#include "charset/GlyphTable.h"
#include "charset/TypedCharset.h"
#include "datafile/DataFile.h"
#include "datafile/LineFormat.h"
#include "listing/PieceWriter.h"
#include "removal/LineChoice.h"
#include "removal/TypedName.h"

namespace mentry::removal {
using namespace datafile;
namespace {

// How each code page 437 byte is typed: its glyph in the locale's character set, where typing
// that glyph gives the byte back. The C locale's NAME is read as UTF-8 above ASCII, so its glyphs
// are the UTF-8 ones.
class TypedGlyphs {
  public:
    TypedGlyphs() {
        const std::string codeset = charset::environmentCodeset();
        const auto typed = charset::TypedCharset::forCodeset(codeset);
        const charset::GlyphTable glyphs =
            typed ? charset::glyphsForCodeset(codeset, '\0') : charset::utf8Glyphs();
        for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
            const std::string_view glyph = glyphs[byte].view();
            const TypedName back = typedNameInCp437(glyph, typed.get());
            typable_[byte] = !back.missing && back.cp437 == std::string(1, char(byte));
            glyphs_[byte] = glyphs[byte];
        }
    }

    // False for a name that cannot be typed, else `name` typed at the end of `out`.
    bool append(std::string_view name, std::string& out) const {
        const std::size_t start = out.size();
        for (const char c : name) {
            const auto byte = static_cast<unsigned char>(c);
            if (!typable_[byte]) {
                out.resize(start);
                return false;
            }
            out += glyphs_[byte].view();
        }
        return true;
    }

  private:
    std::array<charset::Glyph, 256> glyphs_{};
    std::array<bool, 256> typable_{};
};

}  // namespace

runtime::ExitStatus listRemovableNames(std::string_view prefix) {
    auto opened = DataFile::open();
    // Why the file cannot be read is for the --remove itself to say.
    if (std::holds_alternative<DataFileFailure>(opened)) return runtime::exitcode::Failed;
    const DataFile& file = std::get<DataFile>(opened);
    const TypedGlyphs typed;
    listing::PieceWriter out(STDOUT_FILENO);
    const bool read = file.forEachLine(LineCheck::FieldsOnly, [&](const MonsterLine& line) {
        const std::optional<std::string_view> name = monsterName(line);
        // Of a line too long to be held whole only a name's first bytes are known.
        if (!name || out.failed() || (line.cut && name->size() > kLongestField)) return;
        std::string& text = out.text();
        const std::size_t start = text.size();
        if (!typed.append(*name, text)) return;
        if (!std::string_view(text).substr(start).starts_with(prefix)) {
            text.resize(start);
            return;
        }
        text += '\n';
        out.flushWhenFull();
    });
    out.flush();
    return read && !out.failed() ? runtime::exitcode::Completed : runtime::exitcode::Failed;
}

}  // namespace mentry::removal
