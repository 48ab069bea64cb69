/*
 * Feeds the framer streams cut at various places and drains it, checking which messages come out
 * whole, which are dropped for size, and that framing ends a message with NUL.
 */
#include "keeper/devtools/pipe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace rvx {
namespace {

std::vector<std::string> Drain(DevToolsFramer& framer) {
  std::vector<std::string> messages;
  while (auto message = framer.Next()) messages.push_back(*message);
  return messages;
}

TEST(DevToolsFramer, SplitsOnNulWhateverThePiecesAre) {
  // The third message is left unfinished, so the first drain must hold back its start until the
  // later Feed completes it.
  const std::string stream = std::string("{\"id\":1}") + '\0' + "{\"id\":2}" + '\0' + "{\"i";
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, stream.size()}) {
    DevToolsFramer framer;
    for (std::size_t at = 0; at < stream.size(); at += piece)
      framer.Feed(std::string_view(stream).substr(at, piece));
    EXPECT_THAT(Drain(framer), testing::ElementsAre("{\"id\":1}", "{\"id\":2}")) << piece;
    framer.Feed(std::string("d\":3}") + '\0');
    EXPECT_THAT(Drain(framer), testing::ElementsAre("{\"id\":3}"));
  }
}

TEST(DevToolsFramer, DropsAMessageAboveTheLimitAndKeepsTheNext) {
  DevToolsFramer framer(8);
  framer.Feed("0123");
  // 4 + 5 = 9 bytes pass the limit of 8, so the gathered "0123" goes too.
  framer.Feed("45678");  // over the limit across two pieces
  framer.Feed("9abc");
  // The first NUL only ends the skipped message; the length is given because a plain literal would
  // stop there.
  framer.Feed(std::string("\0ok\0", 4));
  EXPECT_THAT(Drain(framer), testing::ElementsAre("ok"));
  EXPECT_EQ(framer.dropped(), 1u);
  // Exactly at the limit is kept.
  framer.Feed(std::string("12345678\0", 9));
  EXPECT_THAT(Drain(framer), testing::ElementsAre("12345678"));
}

TEST(DevToolsFramer, FramingAddsTheNul) {
  EXPECT_EQ(FrameDevToolsMessage("{}"), std::string("{}\0", 3));
}

}  // namespace
}  // namespace rvx
