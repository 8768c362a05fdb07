// The exporter takes a line's fields as they are held: of a line too long to hold whole, only the
// first bytes of each field, with the rest of the field between them in the text it was read from.
#include <gtest/gtest.h>

#include <string>

#include "datafile/MonsterLines.h"
#include "exchange/RowExporter.h"

namespace mentry::test {
namespace {

using namespace datafile;

TEST(RowExporter, FieldsHeldInPartGoOutAsTheyAreHeld) {
    const std::string text = "Peikko,peikkoon,P,20,20,12,13,10,16,12,17";
    MonsterLine line;
    readMonsterLine(text, true, {}, LineCheck::FieldsOnly, line);
    for (std::string_view& field : line.firstParts)
        field.remove_suffix(1);
    exchange::RowExporter exporter(exchange::ExchangeFormat::Csv, "UTF-8");
    std::string row;
    EXPECT_EQ(exporter.appendRow(row, line), std::nullopt);
    EXPECT_EQ(row, "Peikk,peikkoo,,2,2,1,1,1,1,1,1\r\n");
}

}  // namespace
}  // namespace mentry::test
