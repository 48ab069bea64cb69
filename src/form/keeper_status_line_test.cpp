#include "form/keeper_status_line.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(KeeperStatusLine, SaysWhatTheStatusFileHoldsInTheWindowsLanguage) {
  const struct {
    std::string_view file;
    std::string_view japanese;
    std::string_view english;
  } cases[] = {
      {"state=running\nrestarts=3\nlast-stop-time=15:02\nlast-stop-reason=network\nproblem=\n",
       "字幕: 動作中 · 再開 3 回 · 最後の停止 15:02 network",
       "Captions: running · restarted 3 times · last stop 15:02 network"},
      {"state=running\nrestarts=0\nlast-stop-time=\nlast-stop-reason=\nproblem=\n", "字幕: 動作中",
       "Captions: running"},
      {"state=starting\n", "字幕: 起動中", "Captions: starting"},
      {"state=running\nrestarts=1\nlast-stop-time=09:15\nlast-stop-reason=end\n",
       "字幕: 動作中 · 再開 1 回 · 最後の停止 09:15 end",
       "Captions: running · restarted once · last stop 09:15 end"},
      {"state=stopped\nrestarts=2\nlast-stop-time=15:10\nlast-stop-reason=not-allowed\n"
       "problem=not-allowed\n",
       "字幕: 停止 (not-allowed) · 再開 2 回 · 最後の停止 15:10 not-allowed",
       "Captions: stopped (not-allowed) · restarted 2 times · last stop 15:10 not-allowed"},
      {"state=ended\nrestarts=4\nlast-stop-time=16:00\nlast-stop-reason=crash\n",
       "字幕: 終了 · 再開 4 回 · 最後の停止 16:00 crash",
       "Captions: ended · restarted 4 times · last stop 16:00 crash"},
      // No keeper ran, or the file holds nothing RVX can read: the line stays empty.
      {"", "", ""},
      {"garbage\x01\xff", "", ""},
      {"state=flying\nrestarts=3\n", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(KeeperStatusLine(c.file, true, UiLanguage::Japanese), c.japanese);
    EXPECT_EQ(KeeperStatusLine(c.file, true, UiLanguage::English), c.english);
  }
}

TEST(KeeperStatusLine, ShowsTheCaptionsEndedWhenNoKeeperHoldsTheDataFolder) {
  const struct {
    std::string_view file;
    std::string_view withKeeper;
    std::string_view without;
  } cases[] = {
      // A killed keeper left its last word: what it counted stays, the state is the truth.
      {"state=running\nrestarts=3\nlast-stop-time=15:02\nlast-stop-reason=network\n",
       "Captions: running · restarted 3 times · last stop 15:02 network",
       "Captions: ended · restarted 3 times · last stop 15:02 network"},
      {"state=starting\n", "Captions: starting", "Captions: ended"},
      {"state=stopped\nrestarts=0\nproblem=not-allowed\n", "Captions: stopped (not-allowed)",
       "Captions: ended"},
      {"state=ended\nrestarts=1\nlast-stop-time=09:15\nlast-stop-reason=end\n",
       "Captions: ended · restarted once · last stop 09:15 end",
       "Captions: ended · restarted once · last stop 09:15 end"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(KeeperStatusLine(c.file, true, UiLanguage::English), c.withKeeper);
    EXPECT_EQ(KeeperStatusLine(c.file, false, UiLanguage::English), c.without);
  }
}

}  // namespace
}  // namespace rvx
