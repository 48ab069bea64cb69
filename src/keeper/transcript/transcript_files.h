// The transcript's pair of files, WebVTT and SRT, grown by whole cues while the captions run.
//
// One pair per caption start, named for the start's local time
// (RVX-captions_YYYY-MM-DD_HH-MM-SS.vtt and .srt), or one with a given name (a recording's
// <name>.vtt and .srt beside it) timed from its own start. A pair never replaces a file: a second
// start within the same second gets "-2", "-3"... after the time. UTF-8 without a byte-order
// mark; the folder is made for its owner only, the files are readable by their owner only (what
// was said is private).
//
// Each cue goes into each file with one append of its whole block (AppendWholeToOwnFile), which
// either adds all of it or, when the disk is full, nothing: a file read during the stream, or
// left by a keeper that was killed, holds whole cues. (The kernel copies one write of a regular
// file in page-sized steps and a kill may only stop it between two; a block of a few hundred bytes
// rarely spans two pages, and a file cut there still parses with its last cue incomplete.)
//
// When the folder cannot be made or written, or the disk is full, the captions go on: Status()
// says the transcript stopped and why, the closed cues are kept (up to kPendingCueBound a file,
// the oldest dropped beyond it and a note put in their place) and written at the first try that
// works, one every kRetryInterval. No thread and no clock of its own: the caller's worker calls
// Write, with the time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "keeper/transcript/subtitle_formats.h"
#include "keeper/transcript/transcript_output.h"

namespace rvx::transcript {

struct TranscriptPair {
  std::string folder;
  // The name without its extension; empty for the caption start's own, from localStart.
  std::string stem;
  // The local time of the pair's start, for its name and the WebVTT file's note.
  LocalTime localStart;
  // The recognised language, for the WebVTT file's note.
  std::string language;
  // The pair's start on the transcript's clock: its cues are timed from here, and those that
  // ended before it are not in it.
  Millis origin = 0;
};

class TranscriptFiles : public TranscriptOutput {
 public:
  // Closed cues a file keeps while it cannot be written: over an hour of speech at a cue every
  // 2 s, a few hundred KB.
  static constexpr std::size_t kPendingCueBound = 2000;
  // How often a stopped transcript tries again.
  static constexpr Millis kRetryInterval = 5000;

  // Touches nothing yet: the folder and the files are made at the first Write.
  explicit TranscriptFiles(TranscriptPair pair);

  void Write(const std::vector<TranscriptEntry>& entries, Millis now) override;
  void Finish(const std::vector<TranscriptEntry>& entries, Millis now) override;
  TranscriptStatus Status() const override;
  std::vector<std::string> TakeLogLines() override;

 private:
  struct File {
    const char* extension;
    bool webVtt;
    bool made = false;
    std::deque<TranscriptEntry> pending;
    std::uint64_t droppedCues = 0;     // not written, beyond the bound
    std::uint64_t droppedReports = 0;  // lost-report counts dropped with them
    std::uint64_t cuesWritten = 0;
  };

  void Add(File& file, const TranscriptEntry& entry);
  void MakePair();
  void ChooseName();
  void Drain(File& file);
  std::string Block(const File& file, const TranscriptEntry& entry) const;
  std::string Beginning(const File& file) const;
  std::string PathOf(const File& file) const { return base_ + file.extension; }

  TranscriptPair pair_;
  File files_[2] = {{".vtt", true}, {".srt", false}};
  std::string base_;  // the folder and the chosen name, without an extension
  std::string fileName_;
  std::string problem_;
  std::string reason_;
  Millis retryAt_ = 0;
  std::uint64_t droppedWhileStopped_ = 0;
  std::vector<std::string> log_;
};

// A note in the WebVTT file where cues closed while the transcript could not be written were
// more than it keeps.
std::string WebVttDroppedCuesNote(std::uint64_t cues);

}  // namespace rvx::transcript
