/*
 * Pins the exact wording of KeeperLogLine with a table of notes and the lines expected of them, so
 * a changed word in the log fails here.
 */
#include "keeper/report/log_line.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(KeeperLogLine, SaysWhatHappenedAndLeavesResultsOut) {
  struct Case {
    WatchNote note;
    // No value means that no line at all is expected, which differs from an empty line.
    std::optional<std::string> line;
  };
  // Each row sets only the fields its wording reads. The 4096 is written out, so changing
  // kTextReportBound fails the last row until its text is changed too.
  const Case cases[] = {
      {{.kind = WatchNote::Kind::Event, .event = {PageEventKind::Result, ""}}, std::nullopt},
      {{.kind = WatchNote::Kind::Event, .event = {PageEventKind::Error, "network"}}, "page: error network"},
      {{.kind = WatchNote::Kind::Event, .event = {PageEventKind::StartCalled, ""}}, "page: start()"},
      {{.kind = WatchNote::Kind::Reloaded, .reason = {ReloadReason::Kind::Error, "no-speech"}},
       "reload: no-speech"},
      {{.kind = WatchNote::Kind::Reloaded, .reason = {ReloadReason::Kind::Quiet, ""}}, "reload: quiet"},
      {{.kind = WatchNote::Kind::EndingRenderer, .reason = {ReloadReason::Kind::Hang, ""}},
       "ending the page's renderer: hang (a reload cannot reach a stuck page)"},
      {{.kind = WatchNote::Kind::Dialog, .dialog = "beforeunload"}, "answered the page's beforeunload dialog"},
      {{.kind = WatchNote::Kind::Problem, .error = "audio-capture"},
       "stopped: audio-capture (a reload cannot mend it: no reload)"},
      {{.kind = WatchNote::Kind::TextCut, .target = "T1"},
       "page T1 reported more recognised text at once than the 4096 bytes kept of one report: the "
       "text past them is cut"},
  };
  // EXPECT_EQ lets the remaining rows run after a failure, and the expected line printed with it
  // tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(KeeperLogLine(c.note), c.line) << c.line.value_or("(none)");
}

}  // namespace
}  // namespace rvx
