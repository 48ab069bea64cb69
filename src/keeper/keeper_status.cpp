#include "keeper/keeper_status.h"

namespace rvx {

void ApplyKeeperNote(KeeperStatus& status, const KeeperNote& note, std::string_view clockText) {
  switch (note.kind) {
    case KeeperNote::Kind::Attached:
      if (status.state == KeeperStatus::State::Starting) status.state = KeeperStatus::State::Running;
      return;
    case KeeperNote::Kind::Event:
      // Recognition that starts again mends whatever stopped it, but a "stopped" notice stands,
      // and the state with it, until "running again" replaces it: the file never says running
      // beside a stop the streamer was told of.
      if (status.notice && status.notice->kind == KeeperNotice::Kind::Stopped) return;
      if (note.event.kind == PageEventKind::Started || note.event.kind == PageEventKind::StartCalled ||
          note.event.kind == PageEventKind::Result) {
        status.state = KeeperStatus::State::Running;
        status.problem.clear();
      }
      return;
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
