#include "platform/desktop_notice_win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rvx {
namespace {

using namespace std::chrono_literals;

// Every notification-area call, as the shell receives it, and what it answered. The calls come
// from the notice's own thread.
struct Call {
  DWORD message;
  HWND window;
  UINT id;
  UINT callbackMessage;
  bool iconSet;
  DWORD infoFlags;
  std::wstring title;
  std::wstring text;
  BOOL answer;
};
std::mutex callsInUse;
std::vector<Call> calls;

void Record(DWORD message, const NOTIFYICONDATAW& data, BOOL answer) {
  std::lock_guard lock(callsInUse);
  calls.push_back({message, data.hWnd, data.uID, data.uCallbackMessage, data.hIcon != nullptr,
                   data.dwInfoFlags, data.szInfoTitle, data.szInfo, answer});
}

BOOL WINAPI RecordCall(DWORD message, PNOTIFYICONDATAW data) {
  Record(message, *data, TRUE);
  return TRUE;
}

// The real notification area of the session (Wine's, under Wine).
BOOL WINAPI CallTheShell(DWORD message, PNOTIFYICONDATAW data) {
  const BOOL answer = Shell_NotifyIconW(message, data);
  Record(message, *data, answer);
  return answer;
}

std::vector<Call> Calls() {
  std::lock_guard lock(callsInUse);
  return calls;
}

std::vector<DWORD> Messages() {
  std::vector<DWORD> messages;
  for (const Call& call : Calls()) messages.push_back(call.message);
  return messages;
}

// What the shell tells the icon's window about its balloon, as it tells it under version 4.
void ShellSays(UINT event) {
  const Call added = Calls().front();
  SendMessageW(added.window, added.callbackMessage, 0, MAKELPARAM(event, added.id));
}

constexpr DWORD kAdd = NIM_ADD;
constexpr DWORD kSetVersion = NIM_SETVERSION;
constexpr DWORD kModify = NIM_MODIFY;
constexpr DWORD kDelete = NIM_DELETE;

// Whether the shell took the notice: the answer is there as soon as Show returns, with the one
// icon's id, which is the same for every notice.
bool Shown(DesktopNotice& notice, std::string_view title, std::string_view text, bool urgent) {
  const std::uint64_t request = notice.Show(title, text, urgent, 0);
  const std::vector<DesktopNotice::Answer> answers = notice.Await(0ms);
  return answers.size() == 1 && answers[0].request == request && answers[0].id == 1u;
}
bool ShowStopped(DesktopNotice& notice) {
  return Shown(notice, "字幕が止まりました", "マイクを許可してください。", true);
}
bool ShowRunningAgain(DesktopNotice& notice) {
  return Shown(notice, "Captions running again", "Speech recognition delivers captions again.",
               false);
}

TEST(NotificationAreaNotice, ShowsEachNoticeOnOneIconAndTakesItDownAtTheEnd) {
  calls.clear();
  {
    std::unique_ptr<DesktopNotice> notice = MakeNotificationAreaNotice(RecordCall);
    EXPECT_TRUE(Calls().empty()) << "no icon before the first notice";
    EXPECT_TRUE(ShowStopped(*notice));
    EXPECT_TRUE(ShowRunningAgain(*notice));
  }
  const std::vector<Call> seen = Calls();
  ASSERT_EQ(Messages(), (std::vector<DWORD>{kAdd, kSetVersion, kModify, kDelete}));
  EXPECT_EQ(seen[0].infoFlags, static_cast<DWORD>(NIIF_ERROR));
  EXPECT_EQ(seen[0].title, L"字幕が止まりました");
  EXPECT_EQ(seen[0].text, L"マイクを許可してください。");
  EXPECT_TRUE(seen[0].iconSet);
  EXPECT_NE(seen[0].callbackMessage, 0u) << "the shell has no way to say when a balloon is done";
  // The later notice replaces the earlier one's balloon on the same icon.
  EXPECT_EQ(seen[2].infoFlags, static_cast<DWORD>(NIIF_INFO));
  EXPECT_EQ(seen[2].title, L"Captions running again");
  for (const Call& call : seen) {
    EXPECT_EQ(call.id, seen[0].id);
    EXPECT_EQ(call.window, seen[0].window);
    EXPECT_NE(call.window, nullptr);
  }
}

// After "running again" the icon goes once its balloon is done, however the shell ends it, and
// comes back with the next stop.
TEST(NotificationAreaNotice, RunningAgainGoesWithItsBalloonAndTheNextStopBringsTheIconBack) {
  for (const UINT balloonEnd : {NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK}) {
    SCOPED_TRACE(balloonEnd == NIN_BALLOONTIMEOUT ? "timed out" : "clicked");
    calls.clear();
    {
      std::unique_ptr<DesktopNotice> notice = MakeNotificationAreaNotice(RecordCall, 1h);
      EXPECT_TRUE(ShowStopped(*notice));
      EXPECT_TRUE(ShowRunningAgain(*notice));
      ShellSays(NIN_BALLOONSHOW);
      ShellSays(balloonEnd);
      EXPECT_EQ(Messages(), (std::vector<DWORD>{kAdd, kSetVersion, kModify, kDelete}));
      EXPECT_TRUE(ShowStopped(*notice));
    }
    EXPECT_EQ(Messages(), (std::vector<DWORD>{kAdd, kSetVersion, kModify, kDelete, kAdd,
                                              kSetVersion, kDelete}));
  }
}

// Balloons whose end leaves the icon in place: a stop stands until the next notice, and the end
// of a balloon that "running again" replaced is not the end of "running again".
TEST(NotificationAreaNotice, TheIconStaysWhileAStopStands) {
  struct Case {
    const char* name;
    std::vector<UINT> afterStop;          // what the shell says of the stop's balloon
    bool runningAgain;                    // then "running again" is shown
    std::vector<UINT> afterRunningAgain;  // and what the shell says after that
  };
  for (const Case& test : {
           Case{"a stop's balloon timed out", {NIN_BALLOONSHOW, NIN_BALLOONTIMEOUT}, false, {}},
           Case{"a stop's balloon was clicked", {NIN_BALLOONSHOW, NIN_BALLOONUSERCLICK}, false, {}},
           Case{"the stop's balloon, replaced, timed out before running again showed",
                {NIN_BALLOONSHOW}, true, {NIN_BALLOONTIMEOUT}},
       }) {
    SCOPED_TRACE(test.name);
    calls.clear();
    {
      std::unique_ptr<DesktopNotice> notice = MakeNotificationAreaNotice(RecordCall, 1h);
      EXPECT_TRUE(ShowStopped(*notice));
      for (const UINT event : test.afterStop) ShellSays(event);
      if (test.runningAgain) {
        EXPECT_TRUE(ShowRunningAgain(*notice));
      }
      for (const UINT event : test.afterRunningAgain) ShellSays(event);
      EXPECT_EQ(Messages().back(), test.runningAgain ? kModify : kSetVersion);
    }
    EXPECT_EQ(Messages().back(), kDelete) << "taken down at the end";
  }
}

// A shell that never says when a balloon is done: "running again" goes after the limit.
TEST(NotificationAreaNotice, RunningAgainGoesAfterTheLimitWhenTheShellSaysNothing) {
  calls.clear();
  std::unique_ptr<DesktopNotice> notice = MakeNotificationAreaNotice(RecordCall, 50ms);
  EXPECT_TRUE(ShowRunningAgain(*notice));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (Messages().back() != kDelete && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Messages(), (std::vector<DWORD>{kAdd, kSetVersion, kDelete}));
  notice.reset();
  EXPECT_EQ(Messages().size(), 3u) << "no second removal of a removed icon";
}

// A shell too busy to answer when the icon is first asked for: Shell_NotifyIcon gives up
// waiting (FALSE), and the shell adds the icon when it gets to it, or never. Otherwise it answers
// as a shell does: an add of an icon it has fails, and so do a change or a removal of one it has
// not.
bool shellHasIcon = false;
bool shellBusy = false;
bool busyShellAddsLate = false;
BOOL WINAPI BusyShell(DWORD message, PNOTIFYICONDATAW data) {
  BOOL answer = shellHasIcon;
  switch (message) {
    case NIM_ADD:
      answer = !shellHasIcon && !shellBusy;
      shellHasIcon = shellHasIcon || !shellBusy || busyShellAddsLate;
      shellBusy = false;
      break;
    case NIM_DELETE:
      shellHasIcon = false;
      break;
  }
  Record(message, *data, answer);
  return answer;
}

// The stop's icon, added by the shell after its call gave up, takes "running again" and is taken
// down at the end; an icon the shell never added is added with the next notice.
TEST(NotificationAreaNotice, AnIconTheShellAddedLateIsUsedAndTakenDown) {
  struct Case {
    const char* name;
    bool addsLate;
    std::vector<DWORD> calls;
  };
  for (const Case& test : {Case{"the shell added it late", true, {kAdd, kModify, kSetVersion, kDelete}},
                           Case{"the shell never added it", false,
                                {kAdd, kModify, kAdd, kSetVersion, kDelete}}}) {
    SCOPED_TRACE(test.name);
    calls.clear();
    shellHasIcon = false;
    shellBusy = true;
    busyShellAddsLate = test.addsLate;
    {
      std::unique_ptr<DesktopNotice> notice = MakeNotificationAreaNotice(BusyShell, 1h);
      EXPECT_FALSE(ShowStopped(*notice)) << "the shell's answer did not come in time";
      EXPECT_TRUE(ShowRunningAgain(*notice));
      EXPECT_EQ(Calls().back().title, L"Captions running again");
    }
    EXPECT_EQ(Messages(), test.calls);
    EXPECT_FALSE(shellHasIcon) << "an icon of RVX was left behind";
  }
}

TEST(NotificationAreaNotice, WithoutANoticeNoIconComesOrGoes) {
  calls.clear();
  MakeNotificationAreaNotice(RecordCall).reset();
  EXPECT_TRUE(Calls().empty());
}

// The session's own notification area takes the icon, its balloons, its removal after "running
// again" and its return, and has no icon of RVX left once the notice has ended.
TEST(NotificationAreaNotice, TheRealNotificationAreaTakesEveryCallAndKeepsNoIcon) {
  calls.clear();
  {
    std::unique_ptr<DesktopNotice> notice = MakeNotificationAreaNotice(CallTheShell, 1h);
    EXPECT_TRUE(ShowStopped(*notice));
    EXPECT_TRUE(ShowRunningAgain(*notice));
    ShellSays(NIN_BALLOONSHOW);
    ShellSays(NIN_BALLOONTIMEOUT);
    EXPECT_TRUE(ShowStopped(*notice));
  }
  const std::vector<Call> seen = Calls();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(Messages(), (std::vector<DWORD>{kAdd, kSetVersion, kModify, kDelete, kAdd, kSetVersion,
                                            kDelete}));
  for (const Call& call : seen) EXPECT_TRUE(call.answer) << "call " << call.message << " failed";
  NOTIFYICONDATAW probe{};
  probe.cbSize = sizeof probe;
  probe.hWnd = seen[0].window;
  probe.uID = seen[0].id;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &probe)) << "an icon of RVX was left behind";
}

}  // namespace
}  // namespace rvx
