#pragma once
// One monster line of the data file as a CSV row or a JSON line, in the locale's character set,
// the map key by its character or name. Made once for an export and used for every line, so that
// what a million lines share is worked out once: each byte's glyph, each key name, the JSON keys.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "charset/GlyphTable.h"
#include "datafile/MonsterLines.h"
#include "exchange/ExchangeRequest.h"

namespace mentry::exchange {

class RowExporter {
  public:
    RowExporter(ExchangeFormat format, const std::string& codeset);

    // The header row, in a format that has one.
    void appendHeader(std::string& out) const;
    // `line`, whose check found nothing wrong, as one row at the end of `out`; nothing appended,
    // and the reason, when the locale's character set has no form for one of its bytes.
    std::optional<std::string> appendRow(std::string& out, const datafile::MonsterLine& line);

  private:
    std::size_t csvStretchEnd(const datafile::MonsterLine& line, std::size_t first) const;
    bool isOwnText(std::string_view bytes) const;
    // `bytes` in the locale's character set, in the exporter's own buffer that the next field
    // reuses; nothing for a byte without a form, whose place `missing` is then.
    std::optional<std::string_view> converted(std::string_view bytes, std::size_t& missing);
    const std::string& keyName(std::uint8_t scanCode);
    void appendField(std::string& out, std::size_t index, std::string_view text) const;

    ExchangeFormat format_;
    std::string codeset_;
    charset::GlyphTable glyphs_;
    // The byte is its own glyph, and a CSV field that holds it needs no quotes for it; never the
    // NUL before a map key's scan code.
    std::array<bool, 256> asItIs_{};
    // "name":, then ,"inflected_name": and the rest, each after the member before it.
    std::array<std::string, datafile::kMonsterFieldCount> jsonKeys_;
    std::array<std::optional<std::string>, 256> keyNames_;  // as the lines need them
    std::string buffer_;
};

}  // namespace mentry::exchange
