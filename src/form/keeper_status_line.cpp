#include "form/keeper_status_line.h"

#include <string_view>
#include <utility>

#include "keeper/report/status_file.h"

namespace rvx {
namespace {

// A reason of the status file in the window's words: the keeper's own names translated, the
// browser's error codes ("network") and HTTP statuses as they came.
std::string ReasonText(const std::string& reason, UiLanguage language) {
  static constexpr std::pair<std::string_view, TextId> kOwnReasons[] = {
      {"end", TextId::KeeperReasonEnded},          {"crash", TextId::KeeperReasonCrash},
      {"hang", TextId::KeeperReasonHang},          {"quiet", TextId::KeeperReasonQuiet},
      {"left-caption-page", TextId::KeeperReasonLeft}, {"not-loaded", TextId::KeeperReasonNotLoaded},
  };
  for (const auto& [name, text] : kOwnReasons)
    if (reason == name) return std::string(UiText(text, language));
  return reason;
}

}  // namespace

std::string KeeperStatusLine(std::string_view statusFileText, bool keeperAlive,
                             UiLanguage language) {
  std::optional<KeeperStatus> status = ParseKeeperStatus(statusFileText);
  if (!status) return {};
  if (!keeperAlive) status->state = KeeperStatus::State::Ended;
  // A "stopped" notice stands until "running again" replaces it, also once the keeper has
  // ended (it tells why); "running again" shows while the captions run. Both in the words of
  // the desktop notification the keeper gave.
  const bool showNotice =
      status->notice && (status->notice->kind == CaptionsNotice::Kind::Stopped ||
                         status->state == KeeperStatus::State::Running);
  std::string state;
  if (showNotice) {
    state = NoticeTitle(status->notice->kind, language);
    if (status->notice->kind == CaptionsNotice::Kind::Stopped)
      state += (language == UiLanguage::Japanese ? "。" : ": ") +
               std::string(NoticeText(*status->notice, language));
  } else switch (status->state) {
    case KeeperStatus::State::Starting: state = UiText(TextId::KeeperStarting, language); break;
    case KeeperStatus::State::Running: state = UiText(TextId::KeeperRunning, language); break;
    case KeeperStatus::State::Stopped:
      state = UiMessage(TextId::KeeperStopped, {{"{problem}", status->problem}}, language);
      break;
    case KeeperStatus::State::Ended: state = UiText(TextId::KeeperEnded, language); break;
    case KeeperStatus::State::Elsewhere: state = UiText(TextId::KeeperElsewhere, language); break;
    case KeeperStatus::State::NotLoaded:
      state = status->problem.empty()
                  ? UiText(TextId::KeeperNotLoaded, language)
                  : UiMessage(TextId::KeeperNotLoadedBecause, {{"{reason}", status->problem}}, language);
      break;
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
                         {{"{time}", status->lastStopTime},
                          {"{reason}", ReasonText(status->lastStopReason, language)}},
                         language);
  // A notice's title names the captions itself.
  if (showNotice) return state + restarts + lastStop;
  return UiMessage(TextId::KeeperStatusLine,
                   {{"{state}", state}, {"{restarts}", restarts}, {"{last stop}", lastStop}},
                   language);
}

}  // namespace rvx
