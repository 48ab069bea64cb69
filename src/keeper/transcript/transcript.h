// The transcript of one caption start: the page's text reports in, closed cues out to the pair of
// files (or any TranscriptOutput), each within a second of closing when ticked as asked.
//
// No thread of its own, and no waiting: the keeper's transcript worker makes every call, so the
// page watch never waits on the disk. Times come from the clock given, in milliseconds from the
// caption start (the moment the page watch began the transcript).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "keeper/transcript/cue_builder.h"
#include "keeper/transcript/text_report.h"
#include "keeper/transcript/transcript_output.h"

namespace rvx::transcript {

class Transcript {
 public:
  using Clock = std::function<Millis()>;
  // How often Tick must be called at the least: a cue closes joinGap after its last final and is
  // written at the next tick, so a tick this often puts it in the files within a second.
  static constexpr Millis kTickInterval = 500;

  // Begins the output at once (the files are made, or the reason they cannot be is in Status()).
  Transcript(TranscriptOutput& output, Clock clock, CueRules rules = {});

  // One report of the page observer, as ParseTextReport read it.
  void OnTextReport(const TextReport& report);
  // Reports dropped on their way here: a note marks the place in the transcript.
  void OnReportsLost(std::uint64_t count);
  // The recognizer ended, or the page went (a reload, a crash, a navigation): what was still
  // interim is written from its last text, and the next recognizer's results start afresh.
  void OnPageGone();
  // The cues closed by now go to the output, and a stopped output tries again.
  void Tick();
  // The end of the caption start: every phrase written and every cue closed. Later calls do
  // nothing.
  void Finish();

  TranscriptStatus Status() const { return output_.Status(); }
  // The transcript's lines for the keeper's log since the last call.
  std::vector<std::string> TakeLogLines();

 private:
  void TakeClosed(Millis now);

  TranscriptOutput& output_;
  Clock clock_;
  CueBuilder builder_;
  std::vector<TranscriptEntry> ready_;
  std::vector<std::string> log_;
  bool finished_ = false;
};

}  // namespace rvx::transcript
