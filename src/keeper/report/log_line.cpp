/*
 * Turns a watch note into the English text of one log line, or into nothing when the note is not
 * worth a line. KeeperLogLine picks the wording by the note's kind and leaves page events to
 * PageEventText. Neither keeps any state: ReportWriter::Note asks for the text and queues it, and
 * the time and the line end are added there.
 */
#include "keeper/report/log_line.h"

#include "keeper/transcript/text_report.h"

namespace rvx {

std::string PageEventText(const PageEvent& event) {
  std::string text;
  switch (event.kind) {
    case PageEventKind::StartCalled: text = "start()"; break;
    case PageEventKind::StopCalled: text = "stop()"; break;
    case PageEventKind::Started: text = "start"; break;
    case PageEventKind::Result: text = "result"; break;
    case PageEventKind::Error: text = "error"; break;
    case PageEventKind::Ended: text = "end"; break;
    case PageEventKind::Crashed: text = "crash"; break;
    case PageEventKind::Hung: text = "hang"; break;
    case PageEventKind::Loaded: text = "load"; break;
    case PageEventKind::LoadFailed: text = "load failed"; break;
    case PageEventKind::ReportsLost: text = "reports lost in a flood"; break;
    case PageEventKind::Hidden: text = "hidden"; break;
    case PageEventKind::Visible: text = "visible"; break;
    // Reads as a whole phrase only with the event's error text, which is appended after the
    // switch.
    case PageEventKind::Left: text = "left for"; break;
  }
  // Not tied to the Error kind: {Error, "network"} gives "error network", while StartCalled with
  // an empty error stays "start()" with no trailing space.
  if (!event.error.empty()) text += " " + event.error;
  return text;
}

// The text must stay free of times and counters that change: ReportWriter::QueueLine compares it
// with the line before to fold repeats into one count.
std::optional<std::string> KeeperLogLine(const WatchNote& note) {
  switch (note.kind) {
    case WatchNote::Kind::Attached: return "watching page " + note.target;
    case WatchNote::Kind::Event:
      // No value rather than an empty string, which the caller would queue as a line holding only
      // a time.
      if (note.event.kind == PageEventKind::Result) return std::nullopt;
      return "page: " + PageEventText(note.event);
    case WatchNote::Kind::Reloaded: return "reload: " + ReloadReasonName(note.reason);
    case WatchNote::Kind::Restarted: return "page back after the reload";
    case WatchNote::Kind::EndingRenderer:
      return "ending the page's renderer: " + ReloadReasonName(note.reason) +
             " (a reload cannot reach a stuck page)";
    case WatchNote::Kind::ReplacingWindow:
      return "replacing the caption window: " + ReloadReasonName(note.reason) +
             " (the browser did not end the stuck page's renderer)";
    case WatchNote::Kind::WindowReplaced:
      return "page back in a new window " + note.target + ", the stuck one closed";
    case WatchNote::Kind::Dialog: return "answered the page's " + note.dialog + " dialog";
    case WatchNote::Kind::NotWatched:
      return "not watching caption window " + note.target +
             ": a start with \"Restart recognition when it stops\" off opened it in this browser";
    case WatchNote::Kind::Problem:
      return "stopped: " + note.error + " (a reload cannot mend it: no reload)";
    case WatchNote::Kind::TextCut:
      return "page " + note.target + " reported more recognised text at once than the " +
             std::to_string(transcript::kTextReportBound) +
             " bytes kept of one report: the text past them is cut";
    case WatchNote::Kind::Notice:
      // English whatever language the desktop notice is shown in, so the log reads the same
      // everywhere.
      return std::string("notice: ") + std::string(NoticeTitle(note.notice.kind, UiLanguage::English)) +
             " (" + std::string(StopCauseName(note.notice.cause)) + "): " +
             std::string(NoticeText(note.notice, UiLanguage::English));
  }
  // Every case above returns, so only a kind without a case gets here, and it is not logged.
  return std::nullopt;
}

}  // namespace rvx
