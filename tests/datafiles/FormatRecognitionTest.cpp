// Tests of the recognition of a data file's format by its first line.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "datafiles/FormatRecognition.h"

namespace norvane {
namespace {

// Checks that a format is chosen by how a file's first line begins, and that format names are
// spelled as expected. The table pairs a line with the format RecognizeFormat must return: text
// after a matching beginning is allowed, while a change of case, a missing character or a byte in
// front gives generic. The second test compares FormatName with literal names.
struct FirstLineCase {
    std::string line;
    DataFormat format;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const FirstLineCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.line)) << "}";
}

class RecognizeFormatTest : public ::testing::TestWithParam<FirstLineCase> {};

TEST_P(RecognizeFormatTest, MatchesTheBeginningWithTheSameCase)
{
    EXPECT_EQ(RecognizeFormat(GetParam().line), GetParam().format) << GetParam().line;
}

// The row with a byte-order mark expects generic, so a file that starts with the mark is not
// recognized from its raw first line by this function alone.
const FirstLineCase kFirstLines[] = {
    {"\"ZPlotW Data File: Version 2.x", DataFormat::zplotw},
    {"\"ZView Calculated Data File: Version 3.1", DataFormat::zplotw},
    {"ZPLOT2 ASCII", DataFormat::zplot2},
    {"Procedure : Some title", DataFormat::autolab},
    {"\xFE\xAB\x5A rest of the line", DataFormat::ninecolumn},
    {"VERSION6.0", DataFormat::version6},
    {"VERSION8.0 extra", DataFormat::version8},
    {"RESAVED-ZZ", DataFormat::resaved},
    {"RESAVED-ZZFuncW", DataFormat::resaved},
    {"RESAVED-ZZ and more text", DataFormat::resaved},
    {"File.. name", DataFormat::numbered},
    {"ACM Instruments", DataFormat::acm},
    // Near misses are generic files.
    {"zplot2 ascii", DataFormat::generic},
    {"ZPlotW Data File", DataFormat::generic},
    {"\"ZPlotW Data Fil", DataFormat::generic},
    {"\xEF\xBB\xBF\"ZPlotW Data File", DataFormat::generic},
    {" Procedure", DataFormat::generic},
    {"\xFE\xAB", DataFormat::generic},
    {"VERSION7.0", DataFormat::generic},
    {"RESAVED-Z", DataFormat::generic},
    {"File.", DataFormat::generic},
    {"ACM instruments", DataFormat::generic},
    {"", DataFormat::generic},
};
// Without a name function the tests are numbered by row, so the line streamed in the test
// identifies a failure.
INSTANTIATE_TEST_SUITE_P(Lines, RecognizeFormatTest, ::testing::ValuesIn(kFirstLines));

TEST(FormatNameTest, NamesEveryFormatDistinctly)
{
    // The pairs are written by hand, so a format is checked only if it has one here. The names
    // differ from one another because the literals do.
    const std::pair<DataFormat, const char*> names[] = {
        {DataFormat::generic, "generic"},   {DataFormat::zplotw, "zplotw"},         {DataFormat::zplot2, "zplot2"},
        {DataFormat::autolab, "autolab"},   {DataFormat::ninecolumn, "ninecolumn"}, {DataFormat::version6, "version6"},
        {DataFormat::version8, "version8"}, {DataFormat::resaved, "resaved"},       {DataFormat::numbered, "numbered"},
        {DataFormat::acm, "acm"},
    };
    for (const auto& [format, name] : names) EXPECT_EQ(FormatName(format), name);
}

}  // namespace
}  // namespace norvane
