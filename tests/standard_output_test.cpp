/*
 * Tests the loop that keeps writing until a text is finished, with a scripted callable in place of
 * the operating system. Each case sets how much the fake takes and when it stops, passes it
 * through write_through, and then checks both the returned result and the fake's record of calls.
 * The record builds up over a fake's life, so each run starts with a new one.
 */
#include "standard_output/standard_output.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using standard_output::Error;
using standard_output::WriteResult;

// A system write that takes at most `limit` units a call and, after `refuse_after` calls, fails.
struct FakeSystem {
  std::size_t limit;
  // The largest size_t as default means that the refusal never starts unless a case sets a lower
  // count.
  std::size_t refuse_after = SIZE_MAX;
  Error refusal = Error::failed;
  std::size_t takes_nothing_after = SIZE_MAX;
  std::string received{};
  std::vector<std::size_t> offered{};

  WriteResult operator()(std::span<const char> rest) {
    // The call is recorded before the limits are checked, so refused calls count too: with
    // refuse_after at 2, the third call is the first to fail.
    offered.push_back(rest.size());
    if (offered.size() > refuse_after) return {0, refusal};
    if (offered.size() > takes_nothing_after) return {0, Error::none};
    const std::size_t taken = std::min(limit, rest.size());
    received.append(rest.data(), taken);
    return {taken, Error::none};
  }
};

WriteResult write_through(FakeSystem& system, std::string_view text) {
  // The reference wrapper makes the calls act on the caller's object; a copy would leave its
  // record empty.
  return standard_output::write_fully(std::span{text}, std::ref(system));
}

constexpr std::string_view text = "0123456789abcdef";

TEST(WriteFully, WholeTextInOneCallWhenTheSystemTakesIt) {
  FakeSystem system{.limit = 1000};
  const WriteResult result = write_through(system, text);
  EXPECT_EQ(result.error, Error::none);
  EXPECT_EQ(result.written, text.size());
  EXPECT_EQ(system.offered, std::vector<std::size_t>{text.size()});
}

TEST(WriteFully, OffersTheRestAgainAfterAPartialWrite) {
  FakeSystem system{.limit = 7};
  const WriteResult result = write_through(system, text);
  EXPECT_EQ(result.error, Error::none);
  EXPECT_EQ(result.written, text.size());
  EXPECT_EQ(system.received, text);
  // Seven units go at a time: 16 are offered, then 16-7=9, then 9-7=2, which fit in the last call.
  EXPECT_EQ(system.offered, (std::vector<std::size_t>{16, 9, 2}));
}

TEST(WriteFully, StopsAtTheFirstRefusalAndCountsWhatWentBefore) {
  for (const Error refusal : {Error::failed, Error::reader_gone}) {
    SCOPED_TRACE(static_cast<int>(refusal));
    FakeSystem system{.limit = 5, .refuse_after = 2, .refusal = refusal};
    const WriteResult result = write_through(system, text);
    EXPECT_EQ(result.error, refusal);
    // Two calls take 5 units each, and the refused third adds nothing to the count.
    EXPECT_EQ(result.written, 10U);
    EXPECT_EQ(system.offered.size(), 3U);
  }
}

TEST(WriteFully, ASystemThatTakesNothingIsAFailureNotALoop) {
  FakeSystem system{.limit = 5, .takes_nothing_after = 1};
  const WriteResult result = write_through(system, text);
  EXPECT_EQ(result.error, Error::failed);
  // The first call takes 5 and the second takes 0 without an error, which the loop must report as
  // failed.
  EXPECT_EQ(result.written, 5U);
}

TEST(WriteFully, EmptyTextMakesNoSystemCall) {
  FakeSystem system{.limit = 5};
  const WriteResult result = write_through(system, "");
  EXPECT_EQ(result.error, Error::none);
  EXPECT_TRUE(system.offered.empty());
}

}  // namespace
