/*
 * Passes text reports to the cue builder, gathers closed cues and loss notes in ready_ in the
 * order they are to be written, and hands them to the output at each tick. Finish closes what is
 * left and makes the last write.
 */
#include "keeper/transcript/transcript.h"

#include <utility>

namespace rvx::transcript {

Transcript::Transcript(TranscriptOutput& output, Clock clock, CueRules rules)
    : output_(output), clock_(std::move(clock)), builder_(rules) {
  // An empty write makes the output begin before there is any cue. It reads clock_, since the
  // parameter has been moved from.
  output_.Write({}, clock_());
}

void Transcript::OnTextReport(const TextReport& report) {
  if (finished_) return;
  const Millis now = clock_();
  if (report.cut) {
    log_.push_back("Transcript: a text report held more than " + std::to_string(kTextReportBound) +
                   " bytes of text; what went beyond is not in the transcript");
  }
  for (const ReportedResult& result : report.results) builder_.OnResult(result.index, result.transcript, result.isFinal, now);
}

void Transcript::OnReportsLost(std::uint64_t count) {
  if (finished_ || count == 0) return;
  // The cues closed before the loss come before its note.
  TakeClosed(clock_());
  ready_.push_back(LostReports{count});
}

void Transcript::OnPageGone() {
  if (!finished_) builder_.OnRecognitionEnded(clock_());
}

void Transcript::TakeClosed(Millis now) {
  for (Cue& cue : builder_.TakeClosedCues(now)) ready_.push_back(std::move(cue));
}

void Transcript::Tick() {
  if (finished_) return;
  const Millis now = clock_();
  TakeClosed(now);
  // Written even when nothing is ready, because a stopped output tries again only when called.
  output_.Write(std::exchange(ready_, {}), now);
}

void Transcript::Finish() {
  if (finished_) return;
  finished_ = true;
  const Millis now = clock_();
  for (Cue& cue : builder_.Finish(now)) ready_.push_back(std::move(cue));
  output_.Finish(std::exchange(ready_, {}), now);
  // A problem still set after the last write means that no later try will come, so the log says
  // what is lacking.
  if (!output_.Status().problem.empty())
    log_.push_back("Transcript: the captions ended while it could not be written; the cues closed since it "
                   "stopped are not in its files");
}

std::vector<std::string> Transcript::TakeLogLines() {
  std::vector<std::string> lines = std::exchange(log_, {});
  for (std::string& line : output_.TakeLogLines()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace rvx::transcript
