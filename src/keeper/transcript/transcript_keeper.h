// The keeper's transcripts: one Transcript and its pair of files per caption start (the caption
// window the browser started with, and each later one a start handed to this keeper), fed from
// the watch's recognised text. The watch's calls only queue; the transcripts, their ticks and all
// file work run on a thread of their own, so the watch never waits on the disk.
//
// Times are the watch's: each cue is timed from the moment the page watch began its pair (the
// browser's start for the first window, the window's attach for a later one), from the times the
// watch gave with each report, not from when the thread came to it.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/browser_launch.h"
#include "keeper/bounded_worker.h"
#include "keeper/report/watch_note.h"
#include "keeper/transcript/transcript.h"
#include "keeper/transcript/transcript_files.h"
#include "keeper/watch/recognised_text_sink.h"

namespace rvx {

// What the status shows of the transcripts: the file name of the newest one written, or why the
// newest one stopped.
struct TranscriptShown {
  std::string fileName;  // without its extension; empty: none written (yet)
  std::string stopped;   // why it stopped, in the platform's words; empty: it is written
  bool operator==(const TranscriptShown&) const = default;
};

class TranscriptKeeper {
 public:
  using Outputs = std::function<std::unique_ptr<transcript::TranscriptOutput>(const transcript::TranscriptPair& pair)>;
  using Show = std::function<void(const TranscriptShown& shown)>;
  using Log = std::function<void(std::string_view line)>;
  using Now = std::function<KeeperClock::time_point()>;

  // What the transcript's text reports may hold waiting for the thread, in bytes: a flood past it
  // is counted and noted in the transcripts.
  static constexpr std::size_t kQueueBound = 1024 * 1024;
  // How long the end gives the thread to write the last cues.
  static constexpr std::chrono::milliseconds kDrainTime{3000};

  // Begins the first caption start's pair at `start` (the browser's start): it is the first
  // caption window's. `outputs` makes each start's output (the pair of files); `show` and `log`
  // are called from the transcripts' thread.
  TranscriptKeeper(TranscriptOrder order, Show show, Log log, Outputs outputs = FilesOf,
                   KeeperClock::time_point start = KeeperClock::now(), Now now = KeeperClock::now);
  // Finish() and the thread ended.
  ~TranscriptKeeper();
  TranscriptKeeper(const TranscriptKeeper&) = delete;
  TranscriptKeeper& operator=(const TranscriptKeeper&) = delete;

  // The watch's sink of recognised text; valid while the keeper lives.
  RecognisedTextSink Sink();
  // A note of the watch: a caption window it began watching is a caption start of its own.
  void OnNote(const WatchNote& note, KeeperClock::time_point at = KeeperClock::now());
  // A recording began (OBS said so): a pair of its own, `stem`.vtt and .srt in `folder` (which
  // ends in its separator), timed from `at` and fed the same text as the caption start's, until
  // EndRecording. A recording that begins while one runs ends that one first. Safe from any
  // thread: the pair is begun on the transcripts' thread.
  void BeginRecording(const std::string& folder, const std::string& stem,
                      KeeperClock::time_point at = KeeperClock::now());
  // The recording stopped, or OBS is no longer there to say: its pair is finished.
  void EndRecording(KeeperClock::time_point at = KeeperClock::now());
  // The end of the captions: every transcript finished and its last cues written (within the
  // drain time); later calls do nothing.
  void Finish();

  // The pair of files of the order's folder.
  static std::unique_ptr<transcript::TranscriptOutput> FilesOf(const transcript::TranscriptPair& pair);

 private:
  struct Item {
    enum class Kind { Begin, Text, Lost, Ended, RecordingBegun, RecordingEnded } kind;
    std::string target;  // for a recording: its pair's folder
    std::string stem;    // a recording's pair's name
    KeeperClock::time_point at;
    transcript::TextReport report{};
    std::size_t count = 0;
    RecognisedTextSink::End end{};
    transcript::LocalTime localStart{};
  };
  struct Start {
    KeeperClock::time_point origin;
    transcript::Millis now = 0;  // the time of what the transcript is given, from the origin
    std::unique_ptr<transcript::TranscriptOutput> output;
    std::unique_ptr<transcript::Transcript> transcript;
  };

  void Post(Item item);
  // The thread's round: the items in order, then the ticks that fell due.
  std::optional<std::chrono::milliseconds> Work(BoundedWorker<Item>::Round& round);
  void Handle(Item& item);
  Start& Begin(const std::string& target, KeeperClock::time_point at, const transcript::LocalTime& local);
  std::unique_ptr<Start> MakeStart(const transcript::TranscriptPair& pair, KeeperClock::time_point at);
  // Each start that takes what the window's text tells: the window's own and the recording's.
  std::vector<Start*> TakersOf(Start* windowStart);
  // The start of the window, or the first caption start's when the window is the first one seen.
  Start* StartOf(const std::string& target);
  void At(Start& start, KeeperClock::time_point at);
  void Finish(Start& start);
  void TakeLogLines(Start& start);
  void ShowNewest();

  const TranscriptOrder order_;
  const Show show_;
  const Log log_;
  const Outputs outputs_;
  const Now now_;

  // The thread's own.
  std::map<std::string, std::unique_ptr<Start>> starts_;  // by target id; "" the first, unclaimed
  std::unique_ptr<Start> recording_;                      // the running recording's pair, if any
  TranscriptShown shown_;
  KeeperClock::time_point nextTick_{};

  BoundedWorker<Item> worker_;  // last: it starts once everything above is in place
};

// The local time now, for a pair's name and note.
transcript::LocalTime LocalTimeNow();

}  // namespace rvx
