// Where a transcript's closed cues go: the pair of files of a caption start, or a test's fake.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "keeper/transcript/cue_builder.h"

namespace rvx::transcript {

// Text reports of the page that never reached the transcript (dropped on the way), at the place
// among the cues where they were lost.
struct LostReports {
  std::uint64_t count = 0;
};

// One thing the transcript writes, in order: a closed cue, or a note of lost reports.
using TranscriptEntry = std::variant<Cue, LostReports>;

// What the status line and the settings window show of a transcript.
struct TranscriptStatus {
  // The pair's name without its extension ("RVX-captions_2027-01-04_07-05-09"), once it is chosen.
  std::string fileName;
  // The pair's path without its extension, once it is chosen.
  std::string path;
  // Why the transcript stopped, for the status line and the log: what failed, where, why and what
  // to do. Empty while the transcript is written.
  std::string problem;
  // The failure alone, in the platform's words ("Cannot write to <path>: <reason>"), for the status
  // line's "the transcript stopped"; empty while the transcript is written.
  std::string reason;
};

class TranscriptOutput {
 public:
  virtual ~TranscriptOutput() = default;
  // The entries since the last call, in order; `now` in milliseconds from the caption start.
  // Called at every tick, with no entries too, so that an output that stopped may try again.
  virtual void Write(const std::vector<TranscriptEntry>& entries, Millis now) = 0;
  // The last entries of the transcript; an output that stopped tries once more at once.
  virtual void Finish(const std::vector<TranscriptEntry>& entries, Millis now) = 0;
  virtual TranscriptStatus Status() const = 0;
  // Lines for the keeper's log since the last call: the pair begun, stopped and why, resumed.
  virtual std::vector<std::string> TakeLogLines() = 0;
};

}  // namespace rvx::transcript
