#include "keeper/keeper_status.h"

#include <charconv>

namespace rvx {

void ApplyKeeperNote(KeeperStatus& status, const KeeperNote& note, std::string_view clockText) {
  switch (note.kind) {
    case KeeperNote::Kind::Attached:
      if (status.state == KeeperStatus::State::Starting) status.state = KeeperStatus::State::Running;
      return;
    case KeeperNote::Kind::Event:
      // Recognition that starts again mends whatever stopped it.
      if (note.text == "start" || note.text == "start()" || note.text == "result") {
        status.state = KeeperStatus::State::Running;
        status.problem.clear();
      }
      return;
    case KeeperNote::Kind::Reloaded:
    case KeeperNote::Kind::EndingRenderer:
      status.lastStopTime = clockText;
      status.lastStopReason = note.text;
      return;
    case KeeperNote::Kind::Restarted:
      // Counted once the page is back: a reload that never comes back is no restart.
      ++status.restarts;
      return;
    case KeeperNote::Kind::Dialog:
    case KeeperNote::Kind::NotWatched:
      return;
    case KeeperNote::Kind::Problem:
      status.state = KeeperStatus::State::Stopped;
      status.problem = note.text;
      status.lastStopTime = clockText;
      status.lastStopReason = note.text;
      return;
    case KeeperNote::Kind::Notice:
      status.notice = note.notice;
      if (note.notice.kind == KeeperNotice::Kind::Stopped) {
        status.state = KeeperStatus::State::Stopped;
        status.lastStopTime = clockText;
        status.lastStopReason = StopCauseName(note.notice.cause);
      } else {
        status.state = KeeperStatus::State::Running;
        status.problem.clear();
      }
      return;
  }
}

static const char* NoticeKindName(KeeperNotice::Kind kind) {
  return kind == KeeperNotice::Kind::Stopped ? "stopped" : "running-again";
}

static const char* StateName(KeeperStatus::State state) {
  switch (state) {
    case KeeperStatus::State::Starting: return "starting";
    case KeeperStatus::State::Running: return "running";
    case KeeperStatus::State::Stopped: return "stopped";
    case KeeperStatus::State::Ended: return "ended";
  }
  return "";
}

std::string FormatKeeperStatus(const KeeperStatus& status, UiLanguage language) {
  std::string text = std::string("state=") + StateName(status.state) + "\n" +
                     "restarts=" + std::to_string(status.restarts) + "\n" +
                     "last-stop-time=" + status.lastStopTime + "\n" +
                     "last-stop-reason=" + status.lastStopReason + "\n" +
                     "problem=" + status.problem + "\n";
  if (status.notice) {
    text += std::string("notice=") + NoticeKindName(status.notice->kind) + "\n";
    text += "notice-cause=" + std::string(StopCauseName(status.notice->cause)) + "\n";
    text += "notice-title=" + std::string(NoticeTitle(status.notice->kind, language)) + "\n";
    text += "notice-text=" + std::string(NoticeText(*status.notice, language)) + "\n";
  }
  return text;
}

// A value the status can show: short, printable ASCII.
static bool Showable(std::string_view value) {
  if (value.size() > 32) return false;
  for (char c : value)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

std::optional<KeeperStatus> ParseKeeperStatus(std::string_view text) {
  if (text.size() > 4096) return std::nullopt;
  KeeperStatus status;
  bool stateSeen = false;
  std::optional<KeeperNotice::Kind> noticeKind;
  std::optional<StopCause> noticeCause;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (!Showable(value)) continue;
    if (key == "state") {
      for (auto state : {KeeperStatus::State::Starting, KeeperStatus::State::Running,
                         KeeperStatus::State::Stopped, KeeperStatus::State::Ended})
        if (value == StateName(state)) {
          status.state = state;
          stateSeen = true;
        }
    } else if (key == "restarts") {
      int restarts = 0;
      const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), restarts);
      if (error == std::errc() && rest == value.data() + value.size() && restarts >= 0)
        status.restarts = restarts;
    } else if (key == "last-stop-time") {
      status.lastStopTime = value;
    } else if (key == "last-stop-reason") {
      status.lastStopReason = value;
    } else if (key == "problem") {
      status.problem = value;
    } else if (key == "notice") {
      for (auto kind : {KeeperNotice::Kind::Stopped, KeeperNotice::Kind::RunningAgain})
        if (value == NoticeKindName(kind)) noticeKind = kind;
    } else if (key == "notice-cause") {
      noticeCause = StopCauseOfName(value);
    }
  }
  if (!stateSeen) return std::nullopt;
  if (noticeKind && noticeCause) status.notice = KeeperNotice{*noticeKind, *noticeCause};
  return status;
}

std::string KeepNewestLines(std::string log, std::size_t size) {
  if (log.size() <= size) return log;
  // Cut at a line's start, so the log never begins mid-line.
  const size_t nextLine = log.find('\n', log.size() - size - 1);
  log.erase(0, nextLine == std::string::npos ? log.size() : nextLine + 1);
  return log;
}

std::string KeeperNoteText(const KeeperNote& note) {
  switch (note.kind) {
    case KeeperNote::Kind::Attached: return "watching page " + note.text;
    case KeeperNote::Kind::Event: return "page: " + note.text;
    case KeeperNote::Kind::Reloaded: return "reload: " + note.text;
    case KeeperNote::Kind::Restarted: return "page back after the reload";
    case KeeperNote::Kind::EndingRenderer:
      return "ending the page's renderer: " + note.text + " (a reload cannot reach a stuck page)";
    case KeeperNote::Kind::Dialog: return "answered the page's " + note.text + " dialog";
    case KeeperNote::Kind::NotWatched:
      return "not watching caption window " + note.text +
             ": a start with \"Restart recognition when it stops\" off opened it in this browser";
    case KeeperNote::Kind::Problem:
      return "stopped: " + note.text + " (a reload cannot mend it: no reload)";
    case KeeperNote::Kind::Notice:
      return std::string("notice: ") + std::string(NoticeTitle(note.notice.kind, UiLanguage::English)) +
             " (" + std::string(StopCauseName(note.notice.cause)) + "): " +
             std::string(NoticeText(note.notice, UiLanguage::English));
  }
  return note.text;
}

}  // namespace rvx
