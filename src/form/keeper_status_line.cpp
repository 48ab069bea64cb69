#include "form/keeper_status_line.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/language_table.h"
#include "keeper/report/status_file.h"
#include "keeper/watch/rules.h"

namespace rvx {
namespace {

std::optional<TextId> OwnReasonText(ReloadReason::Kind kind) {
  switch (kind) {
    case ReloadReason::Kind::Ended: return TextId::KeeperReasonEnded;
    case ReloadReason::Kind::Crash: return TextId::KeeperReasonCrash;
    case ReloadReason::Kind::Hang: return TextId::KeeperReasonHang;
    case ReloadReason::Kind::Quiet: return TextId::KeeperReasonQuiet;
    case ReloadReason::Kind::Left: return TextId::KeeperReasonLeft;
    case ReloadReason::Kind::NotLoaded: return TextId::KeeperReasonNotLoaded;
    case ReloadReason::Kind::Error: return std::nullopt;  // named by the browser's code
  }
  return std::nullopt;
}

TextId CauseText(StopCause cause) {
  switch (cause) {
    case StopCause::MicrophoneRefused: return TextId::KeeperCauseMicrophoneRefused;
    case StopCause::NoMicrophone: return TextId::KeeperCauseNoMicrophone;
    case StopCause::SpeechRefused: return TextId::KeeperCauseSpeechRefused;
    case StopCause::NoSpeechService: return TextId::KeeperCauseNoSpeechService;
    case StopCause::PageNotLoaded: return TextId::KeeperCausePageNotLoaded;
    case StopCause::PageLeft: return TextId::KeeperCausePageLeft;
    case StopCause::RendererCrashes: return TextId::KeeperCauseRendererCrashes;
    case StopCause::BrowserCrashed: return TextId::KeeperCauseBrowserCrashed;
    case StopCause::WindowMinimised: return TextId::KeeperCauseWindowMinimised;
    case StopCause::WindowHidden: return TextId::KeeperCauseWindowHidden;
  }
  return TextId::KeeperCauseBrowserCrashed;
}

// A reason of the status file in the window's words: the keeper's own reasons for a reload and
// the causes of its notices translated, the browser's error codes ("network") and HTTP statuses
// as they came.
std::string ReasonText(const std::string& reason, UiLanguage language) {
  for (const OwnReloadReason& own : kOwnReloadReasons)
    if (reason == own.name)
      if (const std::optional<TextId> text = OwnReasonText(own.kind))
        return std::string(UiText(*text, language));
  if (const std::optional<StopCause> cause = StopCauseOfName(reason))
    return std::string(UiText(CauseText(*cause), language));
  return reason;
}

// The OBS connection's part of the line: " · OBS: connected", and while OBS streams a language
// CEA-608 cannot carry, why nothing is sent. Empty when the captions do not go to OBS.
std::string ObsPart(const KeeperStatus& status, UiLanguage language) {
  if (status.obs.empty() || status.state == KeeperStatus::State::Ended) return {};
  struct Link {
    std::string_view name;
    TextId text;
  };
  static constexpr Link kLinks[] = {
      {"connected", TextId::KeeperObsConnected},
      {"not-running", TextId::KeeperObsNotRunning},
      {"server-off", TextId::KeeperObsServerOff},
      {"password-refused", TextId::KeeperObsPasswordRefused},
      {"identify-refused", TextId::KeeperObsIdentifyRefused},
  };
  TextId text = TextId::KeeperObsFailed;
  for (const Link& link : kLinks)
    if (status.obs == link.name) text = link.text;
  std::string part = " \u00B7 " + std::string(UiText(text, language));
  if (!status.obsNotCarried.empty()) {
    const auto named = std::ranges::find_if(
        LanguageTable, [&](const Language& l) { return l.code == status.obsNotCarried; });
    const std::string name = named == LanguageTable.end() ? status.obsNotCarried
                             : language == UiLanguage::English ? std::string(named->englishName)
                                                               : std::string(named->listText);
    part += " \u00B7 " + UiMessage(TextId::ObsCaptionsNotCarriedHint, {{"{language}", name}}, language);
  }
  return part;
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
  // The transcript is told while the keeper writes it: its file, or why it stopped.
  std::string transcript;
  if (status->state != KeeperStatus::State::Ended) {
    if (!status->transcriptStopped.empty())
      transcript = UiMessage(TextId::KeeperTranscriptStopped, {{"{reason}", status->transcriptStopped}}, language);
    else if (!status->transcript.empty())
      transcript = UiMessage(TextId::KeeperTranscript, {{"{name}", status->transcript}}, language);
  }
  // A notice's title names the captions itself.
  const std::string obs = ObsPart(*status, language);
  if (showNotice) return state + restarts + lastStop + transcript + obs;
  return UiMessage(TextId::KeeperStatusLine,
                   {{"{state}", state}, {"{restarts}", restarts}, {"{last stop}", lastStop}},
                   language) +
         transcript + obs;
}

}  // namespace rvx
