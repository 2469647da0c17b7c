// The batch checker's warnings: kept in order, but bounded however many a file gives.
#include "engine/QuietPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvane::engine {
namespace {

TEST(CollectingMessages, KeepsABoundedNumberOfTextsAndCountsThemAll)
{
    CollectingMessages messages;
    constexpr std::size_t repeats = 100000;
    for (std::size_t i = 0; i < repeats; ++i) messages.warn("Data Error, Value set to 0");
    const std::size_t mark = messages.mark();
    messages.warn("Frequency too high");
    messages.warn("Data Error, Value set to 0");
    EXPECT_EQ(messages.count(), repeats + 2);
    EXPECT_LE(messages.texts().size(), CollectingMessages::KeptTexts + CollectingMessages::KeptNewTexts);
    EXPECT_EQ(messages.texts().front(), "Data Error, Value set to 0");
    // A text not kept before is kept after the first ones, so a later step still sees it.
    EXPECT_EQ(messages.since(mark), std::vector<std::string>{"Frequency too high"});
}

TEST(CollectingMessages, KeepsEveryTextWhileThereAreFew)
{
    CollectingMessages messages;
    messages.warn("a");
    const std::size_t mark = messages.mark();
    messages.warn("b");
    messages.abortWarn("a");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(messages.since(mark), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(messages.count(), 3u);
}

}  // namespace
}  // namespace norvane::engine
