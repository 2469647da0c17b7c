// Tests of the PalmSens session reader on deeply nested documents: a nest beside the spectrum is
// read through up to the depth limit, a deeper one is refused naming the limit, however large.
#include <gtest/gtest.h>

#include <string>

#include "DataFileTestSupport.h"
#include "core/Messages.h"

namespace norvane {
namespace {

using testing::NotRecognized;
using testing::ReadTest;

const std::string kHead = R"({"Type":"PalmSens.DataFiles.SessionFile","Measurements":[{"Title":"cell",)";
const std::string kSpectrum =
    R"("EISDataList":[{"Title":"a","DataSet":{"Values":[)"
    R"({"Unit":{"Type":"PalmSens.Units.Hertz"},"DataValues":[{"V":1000},{"V":100},{"V":10},{"V":1},{"V":0.1}]},)"
    R"({"Unit":{"Type":"PalmSens.Units.ZRe"},"DataValues":[{"V":100},{"V":110},{"V":150},{"V":200},{"V":300}]},)"
    R"({"Unit":{"Type":"PalmSens.Units.ZIm"},"DataValues":[{"V":2.5},{"V":5},{"V":10},{"V":20},{"V":30}]})"
    R"(]}}])";

/// `levels` arrays one inside the other, closed when `closed`.
std::string nest(std::size_t levels, bool closed)
{
    return std::string(levels, '[') + (closed ? std::string(levels, ']') : std::string());
}

/// A session whose measurement holds the spectrum and, beside it, `extra` under the key "Extra".
/// The measurement object stands at depth 3: "Extra"'s arrays open at depth 4.
std::string sessionWith(const std::string& extra)
{
    return kHead + kSpectrum + R"(,"Extra":)" + extra + "}]}";
}

struct DepthCase {
    const char* name;
    std::string text;
    std::string error;  // empty when the spectrum is read
};

void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kTooDeep = NotRecognized(msg::SessionTooDeep(512));

const DepthCase kDepthCases[] = {
    // 3 levels around it and 509 arrays: the innermost container is the 512th.
    {"NestAtTheLimitIsReadThrough", sessionWith(nest(509, true)), {}},
    {"NestOneBeyondTheLimit", sessionWith(nest(510, true)), kTooDeep},
    // 200 KB of brackets that never close, the document's own ends after them.
    {"UnclosedBrackets", sessionWith(nest(200'000, false)), kTooDeep},
    // 2 MB of properly closed arrays.
    {"ClosedNestOfTwoMegabytes", sessionWith(nest(1'000'000, true)), kTooDeep},
    // The same depth in objects, each key long: keys longer than the names looked for cost no more.
    {"ObjectsUnderLongKeys",
     [] {
         std::string t;
         for (int k = 0; k < 600; ++k) t += "{\"" + std::string(1000, 'k') + "\":";
         return sessionWith(t + "0" + std::string(600, '}'));
     }(),
     kTooDeep},
};

class SessionDepthTest : public ReadTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(SessionDepthTest, ReadsUpToTheLimitAndRefusesBeyondIt)
{
    const DepthCase& c = GetParam();
    const ReadOutcome out = read(c.text, "/data/session.pssession");
    EXPECT_EQ(FormatName(out.format), FormatName(DataFormat::palmsens));
    EXPECT_EQ(out.error, c.error);
    if (!c.error.empty()) return;
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(s.NumPoints, 5);
    EXPECT_DOUBLE_EQ(s.FreqData[1], 0.1);
    EXPECT_DOUBLE_EQ(s.ZImData[1], -30);
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionDepthTest, ::testing::ValuesIn(kDepthCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
