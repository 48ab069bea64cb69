/*
 * Turns a KeeperStatus into lines of key=value text and reads such text back. Writing and reading
 * share the name functions for states and notice kinds, so a renamed value changes on both sides
 * together. Reading takes each line by itself: an unknown key or an unfit value is passed over,
 * and that field keeps its default. The notice's title and text are written in the chosen language
 * but not read back; a notice is rebuilt from its kind and cause alone.
 */
#include "keeper/report/status_file.h"

#include <charconv>

namespace rvx {

// The longest transcript value written and read.
static constexpr std::size_t kTranscriptValueBound = 1024;

static const char* NoticeKindName(CaptionsNotice::Kind kind) {
  return kind == CaptionsNotice::Kind::Stopped ? "stopped" : "running-again";
}

// The parser finds a state by comparing the value with these names, so they must stay distinct. A
// new state needs a case here and a place in the parser's list, or its line is not recognised.
static const char* StateName(KeeperStatus::State state) {
  switch (state) {
    case KeeperStatus::State::Starting: return "starting";
    case KeeperStatus::State::Running: return "running";
    case KeeperStatus::State::Stopped: return "stopped";
    case KeeperStatus::State::Ended: return "ended";
    case KeeperStatus::State::Elsewhere: return "elsewhere";
    case KeeperStatus::State::NotLoaded: return "not-loaded";
  }
  return "";
}

// A value on one line: its control characters made spaces, cut to the bound a reader takes.
static std::string Line(std::string value) {
  if (value.size() > kTranscriptValueBound) value.resize(kTranscriptValueBound);
  // A line break left in the value would start a new line with a key of its own: "a\nstate=ended"
  // becomes "a state=ended". The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as
  // negative where char is signed.
  for (char& c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return value;
}

std::string FormatKeeperStatus(const KeeperStatus& status, UiLanguage language) {
  std::string text = std::string("state=") + StateName(status.state) + "\n" +
                     "restarts=" + std::to_string(status.restarts) + "\n" +
                     "last-stop-time=" + status.lastStopTime + "\n" +
                     "last-stop-reason=" + status.lastStopReason + "\n" +
                     "problem=" + status.problem + "\n";
  // From here on a line appears only when there is something to say; the parser leaves the field
  // of a missing line empty.
  if (!status.obs.empty()) text += "obs=" + status.obs + "\n";
  if (!status.obsNotCarried.empty()) text += "obs-not-carried=" + status.obsNotCarried + "\n";
  if (!status.transcript.empty()) text += "transcript=" + Line(status.transcript) + "\n";
  if (!status.transcriptStopped.empty()) text += "transcript-stopped=" + Line(status.transcriptStopped) + "\n";
  if (status.notice) {
    text += std::string("notice=") + NoticeKindName(status.notice->kind) + "\n";
    text += "notice-cause=" + std::string(StopCauseName(status.notice->cause)) + "\n";
    text += "notice-title=" + std::string(NoticeTitle(status.notice->kind, language)) + "\n";
    text += "notice-text=" + std::string(NoticeText(*status.notice, language)) + "\n";
  }
  return text;
}

// A transcript's value the status can show: any text but control characters, up to its bound.
static bool ShowableText(std::string_view value) {
  if (value.size() > kTranscriptValueBound) return false;
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// A value the status can show: short, printable ASCII.
static bool Showable(std::string_view value) {
  if (value.size() > 32) return false;
  // Bytes from 0x80 up fail either way: they are below 0x20 where char is signed and above 0x7e
  // where it is not.
  for (char c : value)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

std::optional<KeeperStatus> ParseKeeperStatus(std::string_view text) {
  if (text.size() > 4096) return std::nullopt;
  KeeperStatus status;
  bool stateSeen = false;
  std::optional<CaptionsNotice::Kind> noticeKind;
  std::optional<StopCause> noticeCause;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a line break is still read, and the emptied text then ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    // Handled before the stricter check below, which would drop names that are longer than 32
    // bytes or not ASCII.
    if (key == "transcript" || key == "transcript-stopped") {
      if (ShowableText(value)) (key == "transcript" ? status.transcript : status.transcriptStopped) = value;
      continue;
    }
    if (!Showable(value)) continue;
    if (key == "state") {
      for (auto state : {KeeperStatus::State::Starting, KeeperStatus::State::Running,
                         KeeperStatus::State::Stopped, KeeperStatus::State::Ended,
                         KeeperStatus::State::Elsewhere, KeeperStatus::State::NotLoaded})
        if (value == StateName(state)) {
          status.state = state;
          stateSeen = true;
        }
    } else if (key == "restarts") {
      int restarts = 0;
      const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), restarts);
      // The whole value must be a number that fits an int: "12" is taken, while "12x", "-1", an
      // empty value and one too large leave the count at its default.
      if (error == std::errc() && rest == value.data() + value.size() && restarts >= 0)
        status.restarts = restarts;
    } else if (key == "last-stop-time") {
      status.lastStopTime = value;
    } else if (key == "last-stop-reason") {
      status.lastStopReason = value;
    } else if (key == "problem") {
      status.problem = value;
    } else if (key == "obs") {
      status.obs = value;
    } else if (key == "obs-not-carried") {
      status.obsNotCarried = value;
    } else if (key == "notice") {
      for (auto kind : {CaptionsNotice::Kind::Stopped, CaptionsNotice::Kind::RunningAgain})
        if (value == NoticeKindName(kind)) noticeKind = kind;
    } else if (key == "notice-cause") {
      noticeCause = StopCauseOfName(value);
    }
  }
  // Text without a recognised state is no status at all, whatever else it holds; this covers empty
  // text too.
  if (!stateSeen) return std::nullopt;
  // Half a notice is dropped: kind and cause must both have been recognised, in whichever order
  // their lines came.
  if (noticeKind && noticeCause) status.notice = CaptionsNotice{*noticeKind, *noticeCause};
  return status;
}

}  // namespace rvx
