#include "keeper/report/status.h"

namespace rvx {

void ApplyKeeperNote(KeeperStatus& status, const WatchNote& note, std::string_view clockText) {
  switch (note.kind) {
    case WatchNote::Kind::Attached:
      // Watching a window says nothing yet of what it shows: the captions run once the caption
      // page's recognition starts (the watch takes no reports from another address nor an error
      // page), and until then the state stays as it was ("starting" at first).
      return;
    case WatchNote::Kind::Event:
      // Recognition that starts again mends whatever stopped it, but a "stopped" notice stands,
      // and the state with it, until "running again" replaces it: the file never says running
      // beside a stop the streamer was told of.
      if (status.notice && status.notice->kind == CaptionsNotice::Kind::Stopped) return;
      switch (note.event.kind) {
        case PageEventKind::Started:
        case PageEventKind::StartCalled:
        case PageEventKind::Result:
          status.state = KeeperStatus::State::Running;
          status.problem.clear();
          return;
        // The window shows no caption page, so no captions run, until it is back and its
        // recognition starts.
        case PageEventKind::Left:
          status.state = KeeperStatus::State::Elsewhere;
          status.problem.clear();
          return;
        case PageEventKind::LoadFailed:
          status.state = KeeperStatus::State::NotLoaded;
          status.problem = note.event.error;
          return;
        default: return;
      }
    case WatchNote::Kind::Reloaded:
    case WatchNote::Kind::EndingRenderer:
    case WatchNote::Kind::ReplacingWindow:
      status.lastStopTime = clockText;
      status.lastStopReason = ReloadReasonName(note.reason);
      return;
    case WatchNote::Kind::Restarted:
    case WatchNote::Kind::WindowReplaced:
      // Counted once the page is back: a reload that never comes back is no restart.
      ++status.restarts;
      return;
    case WatchNote::Kind::Dialog:
    case WatchNote::Kind::NotWatched:
    case WatchNote::Kind::TextCut:
      return;
    case WatchNote::Kind::Problem:
      status.state = KeeperStatus::State::Stopped;
      status.problem = note.error;
      status.lastStopTime = clockText;
      status.lastStopReason = note.error;
      return;
    case WatchNote::Kind::Notice:
      status.notice = note.notice;
      if (note.notice.kind == CaptionsNotice::Kind::Stopped) {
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

}  // namespace rvx
