#include "form/keeper_status_line.h"

#include "keeper/keeper_status.h"

namespace rvx {

std::string KeeperStatusLine(std::string_view statusFileText, bool keeperAlive,
                             UiLanguage language) {
  std::optional<KeeperStatus> status = ParseKeeperStatus(statusFileText);
  if (!status) return {};
  if (!keeperAlive) status->state = KeeperStatus::State::Ended;
  std::string state;
  switch (status->state) {
    case KeeperStatus::State::Starting: state = UiText(TextId::KeeperStarting, language); break;
    case KeeperStatus::State::Running: state = UiText(TextId::KeeperRunning, language); break;
    case KeeperStatus::State::Stopped:
      state = UiMessage(TextId::KeeperStopped, {{"{problem}", status->problem}}, language);
      break;
    case KeeperStatus::State::Ended: state = UiText(TextId::KeeperEnded, language); break;
  }
  std::string restarts;
  if (status->restarts == 1)
    restarts = UiText(TextId::KeeperRestartedOnce, language);
  else if (status->restarts > 1)
    restarts = UiMessage(TextId::KeeperRestarts, {{"{count}", std::to_string(status->restarts)}},
                         language);
  std::string lastStop;
  if (!status->lastStopTime.empty())
    lastStop = UiMessage(TextId::KeeperLastStop,
                         {{"{time}", status->lastStopTime}, {"{reason}", status->lastStopReason}},
                         language);
  return UiMessage(TextId::KeeperStatusLine,
                   {{"{state}", state}, {"{restarts}", restarts}, {"{last stop}", lastStop}},
                   language);
}

}  // namespace rvx
