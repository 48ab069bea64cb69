/*
 * Checks FanOut with sinks that write to one shared list, so the order across sinks shows as well
 * as which were called.
 */
#include "keeper/watch/recognised_text_fan_out.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rvx {
namespace {

using ::testing::ElementsAre;

// Each call reaches every sink that has its part, in the order given; a part none has stays empty.
TEST(RecognisedTextFanOut, HandsEachCallToEverySinkThatTakesIt) {
  std::vector<std::string> calls;
  RecognisedTextSink first;
  first.text = [&](const std::string& target, const transcript::TextReport&, KeeperClock::time_point) {
    calls.push_back("first text " + target);
  };
  first.ended = [&](const std::string& target, RecognisedTextSink::End, KeeperClock::time_point) {
    calls.push_back("first ended " + target);
  };
  RecognisedTextSink second;
  second.text = [&](const std::string& target, const transcript::TextReport&, KeeperClock::time_point) {
    calls.push_back("second text " + target);
  };
  // The empty sink in the middle must be skipped: calling an empty std::function throws.
  const RecognisedTextSink all = FanOut({first, RecognisedTextSink{}, second});
  ASSERT_TRUE(all.text && all.ended);
  EXPECT_FALSE(all.lost);
  all.text("page", {}, {});
  all.ended("page", RecognisedTextSink::End::Reloaded, {});
  // The second sink has no ended part, so the ended call leaves one entry where the text call
  // leaves two.
  EXPECT_THAT(calls, ElementsAre("first text page", "second text page", "first ended page"));
  const RecognisedTextSink none = FanOut({});
  EXPECT_FALSE(none.text || none.lost || none.ended);
}

}  // namespace
}  // namespace rvx
