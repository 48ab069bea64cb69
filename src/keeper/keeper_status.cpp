#include "keeper/keeper_status.h"

namespace rvx {

void ApplyKeeperNote(KeeperStatus& status, const KeeperNote& note, std::string_view clockText) {
  switch (note.kind) {
    case KeeperNote::Kind::Attached:
      // Watching a window says nothing yet of what it shows: the captions run once the caption
      // page's recognition starts (the watch takes no reports from another address nor an error
      // page), and until then the state stays as it was ("starting" at first).
      return;
    case KeeperNote::Kind::Event:
      // Recognition that starts again mends whatever stopped it, but a "stopped" notice stands,
      // and the state with it, until "running again" replaces it: the file never says running
      // beside a stop the streamer was told of.
      if (status.notice && status.notice->kind == KeeperNotice::Kind::Stopped) return;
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
    case KeeperNote::Kind::Reloaded:
    case KeeperNote::Kind::EndingRenderer:
    case KeeperNote::Kind::ReplacingWindow:
      status.lastStopTime = clockText;
      status.lastStopReason = ReloadReasonName(note.reason);
      return;
    case KeeperNote::Kind::Restarted:
    case KeeperNote::Kind::WindowReplaced:
      // Counted once the page is back: a reload that never comes back is no restart.
      ++status.restarts;
      return;
    case KeeperNote::Kind::Dialog:
    case KeeperNote::Kind::NotWatched:
      return;
    case KeeperNote::Kind::Problem:
      status.state = KeeperStatus::State::Stopped;
      status.problem = note.error;
      status.lastStopTime = clockText;
      status.lastStopReason = note.error;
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

}  // namespace rvx
