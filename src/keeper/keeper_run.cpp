#include "keeper/keeper_run.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <thread>

#include "keeper/devtools_inbox.h"
#include "keeper/devtools_pipe.h"
#include "keeper/keeper_launch.h"
#include "keeper/keeper_report.h"
#include "keeper/keeper_timing_seam.h"
#include "keeper/notice_sender.h"
#include "platform/file_io.h"
#include "platform/keeper_lock.h"
#include "platform/profile_lock.h"
#include "platform/user_language.h"

namespace rvx {

void RunKeeperSession(PipedProgram& browser, const KeeperSessionTimings& timings,
                      const std::string& captionPage, const KeeperSession::Notify& notify,
                      const KeeperSession::HandedOver& handedOver) {
  DevToolsInbox inbox([&] { return browser.Read(); });
  KeeperSession session(
      timings, captionPage, [&](const std::string& json) { browser.Write(FrameDevToolsMessage(json)); },
      notify, handedOver);
  session.Begin();
  for (;;) {
    const DevToolsInbox::Delivery delivery = inbox.Wait(session.NextDeadline());
    for (const std::string& message : delivery.messages) session.OnMessage(message, KeeperClock::now());
    session.OnTime(KeeperClock::now());
    if (delivery.ended) break;
  }
  browser.Wait();
}

int RunKeeper(const std::vector<std::string>& arguments) {
  SetAsideKeeperReportChannel();
  if (arguments.size() < 4) {
    ReportToKeeperStarter("The caption keeper was started without a browser");
    return 1;
  }
  const std::string& dataFolder = arguments[0];
  int quietMinutes = 10;
  std::from_chars(arguments[1].data(), arguments[1].data() + arguments[1].size(), quietMinutes);
  const std::string& workingFolder = arguments[2];
  const std::string& program = arguments[3];
  const std::vector<std::string> browserArguments(arguments.begin() + 4, arguments.end());

  try {
    // A keeper whose browser is closing lets go as soon as its pipe ends.
    bool locked = false;
    const std::string lockPath = dataFolder + std::string(kKeeperLockFile);
    for (int attempt = 0; attempt < 40 && !(locked = TakeKeeperLock(lockPath)); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!locked) {
      // The running keeper's browser takes the start over: its keeper is asked to watch the window.
      NoteHandOff(dataFolder);
      MakeProgramStarter()->Start(program, browserArguments, workingFolder);
      ReportToKeeperStarter("");
      return 0;
    }
    KeeperReport report(dataFolder);
    const std::string profile = ProfileFolder(dataFolder);
    // A browser that RVX asked to close may still be on its way out.
    for (int attempt = 0; attempt < 60 && BrowserHoldsProfile(profile); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (BrowserHoldsProfile(profile)) {
      // A browser of the profile that RVX did not start (a window of it still open) takes the
      // start over and quits the new one at once: the captions show, but no pipe reaches them.
      MakeProgramStarter()->Start(program, browserArguments, workingFolder);
      report.Log("not kept running: a browser of the profile was already running and took the start");
      report.Ended();
      ReportToKeeperStarter(
          "The captions were started, but RVX cannot keep them running: a browser window of the "
          "profile " + profile + " is still open and took the start over. Close every window of "
          "that browser, then start the captions again.");
      return 1;
    }
    std::unique_ptr<PipedProgram> browser =
        StartPipedProgram(program, WithPipeSwitch(browserArguments), workingFolder);
    ReportToKeeperStarter("");
    report.Log("browser started: " + program);
    report.WriteStatus();
    const UiLanguage language = UserUiLanguage();
    report.SetLanguage(language);
    // Ends before the report: the notification-area icon goes before the status says "ended".
    NoticeSender notices(MakeDesktopNotice, language);
    auto note = [&](const KeeperNote& note) {
      report.Note(note);
      if (note.kind == KeeperNote::Kind::Notice) notices.Tell(note.notice);
    };
    KeeperSessionTimings timings = KeeperSessionTimingsForTests();
    timings.rules.quietLimit = std::chrono::minutes(std::max(0, quietMinutes));
    RunKeeperSession(*browser, timings, CaptionPageInArguments(browserArguments), note,
                     [&] { return TakeHandOff(dataFolder); });
    if (auto notice = NoticeOfBrowserEnd(browser->EndedAbnormally() ? BrowserEnd::Crashed
                                                                     : BrowserEnd::Closed))
      note({KeeperNote::Kind::Notice, "", *notice});
    report.Log("browser ended");
    report.Ended();
    return 0;
  } catch (const std::exception& error) {
    ReportToKeeperStarter(error.what());
    return 1;
  }
}

}  // namespace rvx
