// Entry fields and delimited data lines, with the warnings of a bad entry.
#include <gtest/gtest.h>

#include <ostream>

#include <initializer_list>
#include <string>

#include "RecordingPlatform.h"
#include "core/FieldEntry.h"
#include "core/Messages.h"

namespace norvane {
namespace {

using testing::RecordingMessages;

struct EntryCase {
    const char* text;
    double result;
    bool warned;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.text ? c.text : "")) << ", " << c.result << ", "
        << (c.warned ? "true" : "false") << "}";
}

// Text that is no number keeps the old value 7.0 and warns, while a number outside the limits is
// moved to the nearer one silently: 5e12 becomes 1e10 and -1 becomes 1e-30. Blanks are accepted in
// front but not behind.
const EntryCase kEntryCases[] = {
    {"   2.5e-11", 2.5e-11, false},
    {"2.5e-11 ", 7.0, true},
    {"2,5e-11", 7.0, true},
    {"", 7.0, true},
    {"abc", 7.0, true},
    {"5e12", 1e10, false},
    {"-1", 1e-30, false},
    {"1E-40", 1e-30, false},
    {"1e10", 1e10, false},
};

class EntryToRealTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryToRealTest, ConvertsAndLimitsOrKeepsTheOldValue)
{
    const EntryCase& c = GetParam();
    RecordingMessages messages;
    EXPECT_EQ(EntryToReal(c.text, 7.0, 1e-30, 1e10, messages), c.result);
    if (c.warned) {
        EXPECT_EQ(messages.warnings, std::vector<std::string>{std::string(msg::InvalidEntry)});
    } else {
        EXPECT_TRUE(messages.warnings.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryToRealTest, ::testing::ValuesIn(kEntryCases));

// Lists the wanted field numbers from index 0 and leaves the remaining entries at zero. The list
// must fit into WantedFields, as the index is not checked.
WantedFields wantedOf(std::initializer_list<int> fields)
{
    WantedFields wanted{};
    std::size_t i = 0;
    for (int f : fields) wanted[i++] = f;
    return wanted;
}

struct FieldsCase {
    const char* name;
    const char* line;
    std::initializer_list<int> wanted;
    bool ok;
    std::vector<double> values;  // values[1..] after the call; untouched ones hold the sentinel
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const FieldsCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", "
        << ::testing::PrintToString(std::string(c.line ? c.line : "")) << ", " << (c.ok ? "true" : "false") << "}";
}

// No line in the table holds this number, so a slot that was never written can be told from one
// that was set to 0.
constexpr double kUntouched = -999.0;

// Field numbers count from 1, and results are stored by their place in the wanted list:
// SkipsUnwanted puts field 5, 12.5, into values[2]. The first wanted field that cannot be
// converted becomes 0 and ends the call, so "1;;3" gives 1, 0 and an untouched third slot. The
// wanted numbers must ascend: {3, 1} yields only field 3, without a warning, and 12 is likewise
// passed over silently.
const FieldsCase kFieldsCases[] = {
    {"Tabs", "10\t0.5\t-0.2", {1, 2, 3}, true, {10, 0.5, -0.2, kUntouched}},
    {"CommaAndBlank", "10, 0.5, -0.2", {1, 2, 3}, true, {10, 0.5, -0.2, kUntouched}},
    {"BlankBeforeComma", "10 ,0.5,-0.2", {1, 2, 3}, false, {0, kUntouched, kUntouched}},
    {"BlanksOnly", "10 0.5 -0.2", {1, 2, 3}, false, {0, kUntouched, kUntouched}},
    {"SkipsUnwanted", "1000;x;y;z;12.5;-3.25", {1, 5, 6}, true, {1000, 12.5, -3.25}},
    {"EmptyFieldsThenEnd", "1000,,,,12.5", {1, 5, 6}, false, {1000, 12.5, 0}},
    {"BeyondEndOfLine", "1;2;3", {1, 2, 3, 4, 5}, false, {1, 2, 3, 0, kUntouched}},
    {"EmptyLine", "", {1}, false, {0}},
    {"EmptyMiddleField", "1;;3", {1, 2, 3}, false, {1, 0, kUntouched}},
    {"TrailingDelimiter", "1;2;", {1, 2, 3}, false, {1, 2, 0}},
    {"WantedAboveTen", "1;2;3;4;5;6;7;8;9;10;11;12", {1, 12}, true, {1, kUntouched}},
    {"OutOfOrder", "1;2;3", {3, 1}, true, {3, kUntouched}},
    {"AllTen", "1;2;3;4;5;6;7;8;9;10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"MixedDelimiters", "1\t2,3;4", {2, 4}, true, {2, 4}},
};

class ParseFieldsTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(ParseFieldsTest, ConvertsTheWantedFields)
{
    const FieldsCase& c = GetParam();
    FieldValues values;
    values.fill(kUntouched);
    RecordingMessages messages;
    EXPECT_EQ(ParseFields(c.line, wantedOf(c.wanted), values, messages), c.ok);
    // Results start at values[1] while the expected list starts at index 0, hence k - 1. Slots
    // past the end of the expected list are not checked.
    for (std::size_t k = 1; k <= c.values.size(); ++k) EXPECT_EQ(values[k], c.values[k - 1]) << "values[" << k << "]";
    if (c.ok) {
        EXPECT_TRUE(messages.warnings.empty());
    } else {
        // One warning is expected however many fields are missing: BeyondEndOfLine wants fields 4
        // and 5 of a line with three and still warns once.
        EXPECT_EQ(messages.warnings, std::vector<std::string>{std::string(msg::ValueSetToZero)});
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseFieldsTest, ::testing::ValuesIn(kFieldsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
