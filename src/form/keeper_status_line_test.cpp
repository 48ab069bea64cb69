#include "form/keeper_status_line.h"

#include <gtest/gtest.h>

#include <set>

#include "keeper/watch/rules.h"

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
       "字幕: 動作中 · 再開 1 回 · 最後の停止 09:15 認識の終了",
       "Captions: running · restarted once · last stop 09:15 recognition ended"},
      {"state=stopped\nrestarts=2\nlast-stop-time=15:10\nlast-stop-reason=not-allowed\n"
       "problem=not-allowed\n",
       "字幕: 停止 (not-allowed) · 再開 2 回 · 最後の停止 15:10 not-allowed",
       "Captions: stopped (not-allowed) · restarted 2 times · last stop 15:10 not-allowed"},
      {"state=ended\nrestarts=4\nlast-stop-time=16:00\nlast-stop-reason=crash\n",
       "字幕: 終了 · 再開 4 回 · 最後の停止 16:00 ページのクラッシュ",
       "Captions: ended · restarted 4 times · last stop 16:00 page crashed"},
      // The keeper's own reasons are told in the window's words, the browser's codes as they came.
      {"state=running\nrestarts=2\nlast-stop-time=16:05\nlast-stop-reason=hang\n",
       "字幕: 動作中 · 再開 2 回 · 最後の停止 16:05 ページの応答なし",
       "Captions: running · restarted 2 times · last stop 16:05 page stopped answering"},
      {"state=running\nrestarts=2\nlast-stop-time=16:06\nlast-stop-reason=quiet\n",
       "字幕: 動作中 · 再開 2 回 · 最後の停止 16:06 認識の知らせなし",
       "Captions: running · restarted 2 times · last stop 16:06 no word from recognition"},
      {"state=running\nrestarts=2\nlast-stop-time=16:07\nlast-stop-reason=HTTP 404\n",
       "字幕: 動作中 · 再開 2 回 · 最後の停止 16:07 HTTP 404",
       "Captions: running · restarted 2 times · last stop 16:07 HTTP 404"},
      // The window shows no caption page: the line says what it shows and that RVX mends it.
      {"state=elsewhere\nrestarts=1\nlast-stop-time=15:20\nlast-stop-reason=left-caption-page\n",
       "字幕: 字幕ウィンドウが別のページを表示中 (字幕ページに戻します) · 再開 1 回 · 最後の停止 15:20 "
       "別のページへの移動",
       "Captions: the caption window shows another address (bringing it back) · restarted once · "
       "last stop 15:20 went to another address"},
      {"state=not-loaded\nproblem=ERR_NAME_NOT_RESOLVED\n",
       "字幕: 字幕ページを読み込めません: ERR_NAME_NOT_RESOLVED (読み込み直します)",
       "Captions: the caption page does not load: ERR_NAME_NOT_RESOLVED (trying again)"},
      {"state=not-loaded\nproblem=\n", "字幕: 字幕ページを読み込めません (読み込み直します)",
       "Captions: the caption page does not load (trying again)"},
      // A notice stands: the line says it in the words of the desktop notification, whatever
      // language the keeper wrote the file's notice-text in.
      {"state=stopped\nrestarts=2\nlast-stop-time=15:10\nlast-stop-reason=not-allowed\n"
       "problem=not-allowed\nnotice=stopped\nnotice-cause=microphone-refused\n"
       "notice-title=Captions stopped\n",
       "字幕が止まりました。ブラウザーがマイクを使えません。字幕ウィンドウでマイクを許可してください。"
       " · 再開 2 回 · 最後の停止 15:10 not-allowed",
       "Captions stopped: The browser may not use the microphone: allow the microphone in the "
       "caption window. · restarted 2 times · last stop 15:10 not-allowed"},
      {"state=running\nrestarts=5\nnotice=running-again\nnotice-cause=no-speech-service\n",
       "字幕が再開しました · 再開 5 回", "Captions running again · restarted 5 times"},
      // "Running again" is past once the keeper has ended; a stop is not.
      {"state=ended\nnotice=running-again\nnotice-cause=no-speech-service\n", "字幕: 終了",
       "Captions: ended"},
      {"state=ended\nnotice=stopped\nnotice-cause=browser-crashed\n",
       "字幕が止まりました。ブラウザーが異常終了しました。字幕を表示し直してください。",
       "Captions stopped: The browser ended unexpectedly: show the captions again."},
      // The captions go to OBS: where the connection stands, and while OBS streams speech CEA-608
      // cannot carry, why nothing is sent; nothing of it once the keeper has ended.
      {"state=running\nobs=connected\n", "字幕: 動作中 · OBS: 接続中", "Captions: running · OBS: connected"},
      {"state=running\nobs=server-off\n",
       "字幕: 動作中 · OBS: WebSocket サーバーがオフです (ツール \u203A WebSocket サーバー設定)",
       "Captions: running · OBS: its WebSocket server is off (Tools \u203A WebSocket Server Settings)"},
      {"state=starting\nobs=password-refused\n", "字幕: 起動中 · OBS: パスワードが拒否されました",
       "Captions: starting · OBS: the password was refused"},
      {"state=running\nobs=not-running\n", "字幕: 動作中 · OBS: 起動していません",
       "Captions: running · OBS: not running"},
      {"state=running\nobs=something-new\n", "字幕: 動作中 · OBS: 接続できません (理由はログに)",
       "Captions: running · OBS: cannot connect (the log says why)"},
      {"state=running\nobs=connected\nobs-not-carried=ja\n",
       "字幕: 動作中 · OBS: 接続中 · 日本語は CEA-608 の字幕(CC)で表せないため、OBS には何も送りません",
       "Captions: running · OBS: connected · Japanese cannot be carried by CEA-608 captions (CC): "
       "nothing is sent to OBS"},
      {"state=ended\nobs=connected\n", "字幕: 終了", "Captions: ended"},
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

// Every reason of the keeper's own that the status file can name as the last stop (a reload's, a
// notice's cause) is in the window's words in both languages, each its own; the browser's codes
// are not.
TEST(KeeperStatusLine, EveryOwnReasonOfTheLastStopIsInTheWindowsWords) {
  std::vector<std::string> names;
  for (const OwnReloadReason& own : kOwnReloadReasons) names.emplace_back(own.name);
  for (StopCause cause : {StopCause::MicrophoneRefused, StopCause::NoMicrophone,
                          StopCause::SpeechRefused, StopCause::NoSpeechService,
                          StopCause::PageNotLoaded, StopCause::PageLeft, StopCause::RendererCrashes,
                          StopCause::BrowserCrashed, StopCause::WindowMinimised,
                          StopCause::WindowHidden})
    names.emplace_back(StopCauseName(cause));
  for (UiLanguage language : {UiLanguage::Japanese, UiLanguage::English}) {
    std::set<std::string> lines;
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const std::string line = KeeperStatusLine(
          "state=running\nrestarts=1\nlast-stop-time=09:15\nlast-stop-reason=" + name + "\n", true,
          language);
      ASSERT_NE(line.find(" 09:15 "), std::string::npos) << line;
      EXPECT_FALSE(line.ends_with(" 09:15 " + name)) << line;
      EXPECT_TRUE(lines.insert(line).second) << line;
    }
  }
  EXPECT_TRUE(KeeperStatusLine("state=running\nlast-stop-time=09:15\nlast-stop-reason=network\n",
                               true, UiLanguage::Japanese)
                  .ends_with(" 09:15 network"));
}

TEST(KeeperStatusLine, TellsTheTranscriptInTheWindowsLanguage) {
  EXPECT_EQ(KeeperStatusLine("state=running\ntranscript=RVX-captions_2027-01-04_07-05-09\n", true,
                             UiLanguage::Japanese),
            "字幕: 動作中 · 字幕ファイル RVX-captions_2027-01-04_07-05-09.vtt / .srt");
  EXPECT_EQ(KeeperStatusLine("state=starting\ntranscript-stopped=Cannot create /t: Permission denied\n", true,
                             UiLanguage::Japanese),
            "字幕: 起動中 · 字幕ファイルの保存が止まりました: Cannot create /t: Permission denied");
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
      {"state=elsewhere\n", "Captions: the caption window shows another address (bringing it back)",
       "Captions: ended"},
      {"state=stopped\nrestarts=0\nproblem=not-allowed\n", "Captions: stopped (not-allowed)",
       "Captions: ended"},
      {"state=ended\nrestarts=1\nlast-stop-time=09:15\nlast-stop-reason=end\n",
       "Captions: ended · restarted once · last stop 09:15 recognition ended",
       "Captions: ended · restarted once · last stop 09:15 recognition ended"},
      // A notice of a killed keeper: "running again" is past, a stop still tells why.
      {"state=running\nrestarts=5\nnotice=running-again\nnotice-cause=no-speech-service\n",
       "Captions running again · restarted 5 times", "Captions: ended · restarted 5 times"},
      {"state=stopped\nnotice=stopped\nnotice-cause=browser-crashed\n",
       "Captions stopped: The browser ended unexpectedly: show the captions again.",
       "Captions stopped: The browser ended unexpectedly: show the captions again."},
      // The transcript is told while the keeper writes it, and not once it has ended.
      {"state=running\ntranscript=RVX-captions_2027-01-04_07-05-09\n",
       "Captions: running · transcript RVX-captions_2027-01-04_07-05-09.vtt / .srt", "Captions: ended"},
      {"state=running\ntranscript-stopped=Cannot write to /t/x.vtt: No space left on device\n",
       "Captions: running · the transcript stopped: Cannot write to /t/x.vtt: No space left on device",
       "Captions: ended"},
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
