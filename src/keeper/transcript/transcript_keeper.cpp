/*
 * Turns the calls of the watch and of a recording into queued items and works them off on one
 * thread, which feeds a Transcript for each caption start and one for the running recording. The
 * public methods only stamp an item and post it; Work then handles a round's items in order, notes
 * what was dropped, and either finishes everything or ticks. The starts, the recording and the
 * next tick's time belong to that thread, so they need no lock. A transcript reads its time from
 * its Start, so At has to set that clock before the transcript is told anything.
 */
#include "keeper/transcript/transcript_keeper.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace rvx {

transcript::LocalTime LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (!local) return {};
  // std::tm counts years from 1900 and months from 0: 127 and 0 become 2027 and 1.
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec};
}

std::unique_ptr<transcript::TranscriptOutput> TranscriptKeeper::FilesOf(const transcript::TranscriptPair& pair) {
  return std::make_unique<transcript::TranscriptFiles>(pair);
}

TranscriptKeeper::TranscriptKeeper(TranscriptOrder order, Show show, Log log, Outputs outputs,
                                   KeeperClock::time_point start, Now now)
    : order_(std::move(order)),
      show_(std::move(show)),
      log_(std::move(log)),
      outputs_(std::move(outputs)),
      now_(std::move(now)),
      worker_({.bound = kQueueBound,
               .policy = DropPolicy::Newest,
               .weight = [](const Item& item) {
                 // Two results of 100 bytes each weigh sizeof(Item) + 200. An item without text
                 // still has a weight, so a flood of those meets the bound too.
                 std::size_t bytes = sizeof(Item);
                 for (const transcript::ReportedResult& result : item.report.results) bytes += result.transcript.size();
                 return bytes;
               }},
              [this](BoundedWorker<Item>::Round& round) { return Work(round); }, kDrainTime) {
  // Queued before anyone else can post, so the start under the empty target is there when the
  // first window's attach or text is handled.
  Post({.kind = Item::Kind::Begin, .target = "", .at = start, .localStart = LocalTimeNow()});
}

TranscriptKeeper::~TranscriptKeeper() { Finish(); }

void TranscriptKeeper::Finish() { worker_.End(); }

void TranscriptKeeper::Post(Item item) { worker_.Post(std::move(item)); }

// Each callback copies its arguments into the item, so the caller's references need not outlive
// the call.
RecognisedTextSink TranscriptKeeper::Sink() {
  return {
      .text =
          [this](const std::string& target, const transcript::TextReport& report, KeeperClock::time_point at) {
            Post({.kind = Item::Kind::Text, .target = target, .at = at, .report = report});
          },
      .lost =
          [this](const std::string& target, std::size_t count, KeeperClock::time_point at) {
            Post({.kind = Item::Kind::Lost, .target = target, .at = at, .count = count});
          },
      .ended =
          [this](const std::string& target, RecognisedTextSink::End end, KeeperClock::time_point at) {
            Post({.kind = Item::Kind::Ended, .target = target, .at = at, .end = end});
          },
  };
}

void TranscriptKeeper::OnNote(const WatchNote& note, KeeperClock::time_point at) {
  // The local time is read here and not on the thread, so the pair carries the time of the attach
  // even when the queue is slow.
  if (note.kind == WatchNote::Kind::Attached)
    Post({.kind = Item::Kind::Begin, .target = note.target, .at = at, .localStart = LocalTimeNow()});
}

std::optional<std::chrono::milliseconds> TranscriptKeeper::Work(BoundedWorker<Item>::Round& round) {
  for (Item& item : round.items) Handle(item);
  if (round.dropped > 0) {
    // The newest items are the ones dropped, so the loss is noted after the round's own items.
    // Nothing tells which window they came from, so every transcript gets the note.
    for (auto& [target, start] : starts_) {
      At(*start, now_());
      start->transcript->OnReportsLost(round.dropped);
    }
    if (recording_) {
      At(*recording_, now_());
      recording_->transcript->OnReportsLost(round.dropped);
    }
  }
  // Read once, so all transcripts finish or tick at the same moment.
  const KeeperClock::time_point now = now_();
  if (round.last) {
    for (auto& [target, start] : starts_) {
      At(*start, now);
      Finish(*start);
    }
    starts_.clear();
    if (recording_) {
      At(*recording_, now);
      Finish(*recording_);
      recording_.reset();
    }
    return std::nullopt;
  }
  if (now >= nextTick_) {
    for (auto& [target, start] : starts_) {
      At(*start, now);
      start->transcript->Tick();
      TakeLogLines(*start);
    }
    if (recording_) {
      At(*recording_, now);
      recording_->transcript->Tick();
      TakeLogLines(*recording_);
    }
    // Counted from now and not from the time the tick was due, so a thread held up by the disk
    // does not run a burst of late ticks.
    nextTick_ = now + std::chrono::milliseconds(transcript::Transcript::kTickInterval);
  }
  ShowNewest();
  if (starts_.empty() && !recording_) return std::nullopt;
  // The cast cuts off fractions: with 249.6 ms left it gives 249, and the thread would wake just
  // before the tick is due. The added millisecond prevents that.
  return std::chrono::duration_cast<std::chrono::milliseconds>(nextTick_ - now) + std::chrono::milliseconds(1);
}

void TranscriptKeeper::Handle(Item& item) {
  if (item.kind == Item::Kind::Begin) {
    // The first window the watch attaches to is the browser's own: its pair began with the
    // browser. Each later one is a caption start of its own.
    const auto first = starts_.find("");
    if (!item.target.empty() && first != starts_.end()) {
      // The start moves to its new key as it is, so its clock, its files and the text it already
      // has carry on.
      std::unique_ptr<Start> start = std::move(first->second);
      starts_.erase(first);
      starts_[item.target] = std::move(start);
    } else if (!starts_.count(item.target)) {
      // Reached by the constructor's item with its empty target and by later windows. A repeated
      // attach of a window already held changes nothing.
      Begin(item.target, item.at, item.localStart);
    }
    return;
  }
  if (item.kind == Item::Kind::RecordingBegun || item.kind == Item::Kind::RecordingEnded) {
    if (recording_) {
      At(*recording_, item.at);
      Finish(*recording_);
      recording_.reset();
    }
    if (item.kind == Item::Kind::RecordingBegun)
      recording_ = MakeStart({.folder = item.target, .stem = item.stem, .localStart = item.localStart,
                              .language = order_.language},
                             item.at);
    return;
  }
  // Null for an unknown window once the first start is claimed: its text then goes to a running
  // recording only, or nowhere.
  Start* windowStart = StartOf(item.target);
  for (Start* start : TakersOf(windowStart)) {
    At(*start, item.at);
    switch (item.kind) {
      case Item::Kind::Text: start->transcript->OnTextReport(item.report); break;
      case Item::Kind::Lost: start->transcript->OnReportsLost(item.count); break;
      case Item::Kind::Ended: start->transcript->OnPageGone(); break;
      default: break;
    }
  }
  // A window no longer watched has ended its caption start: its pair is done.
  if (windowStart && item.kind == Item::Kind::Ended && item.end == RecognisedTextSink::End::Closed) {
    // Finish comes before the erase, which destroys the Start that windowStart points to. After
    // any other kind of end the start stays, and later text of the window goes on in the same
    // pair. A running recording is not ended by this.
    Finish(*windowStart);
    starts_.erase(item.target);
  }
}

std::unique_ptr<TranscriptKeeper::Start> TranscriptKeeper::MakeStart(const transcript::TranscriptPair& pair,
                                                                      KeeperClock::time_point at) {
  auto start = std::make_unique<Start>();
  start->origin = at;
  start->output = outputs_(pair);
  // The clock callback keeps a plain pointer to the Start. It stays valid when the start gets
  // another key, because only the unique_ptr moves and not the object.
  Start* own = start.get();
  start->transcript = std::make_unique<transcript::Transcript>(*start->output, [own] { return own->now; });
  TakeLogLines(*start);
  return start;
}

TranscriptKeeper::Start& TranscriptKeeper::Begin(const std::string& target, KeeperClock::time_point at,
                                                 const transcript::LocalTime& local) {
  return *(starts_[target] =
               MakeStart({.folder = order_.folder, .stem = "", .localStart = local, .language = order_.language}, at));
}

std::vector<TranscriptKeeper::Start*> TranscriptKeeper::TakersOf(Start* windowStart) {
  std::vector<Start*> takers;
  if (windowStart) takers.push_back(windowStart);
  if (recording_) takers.push_back(recording_.get());
  return takers;
}

void TranscriptKeeper::BeginRecording(const std::string& folder, const std::string& stem,
                                      KeeperClock::time_point at) {
  Post({.kind = Item::Kind::RecordingBegun, .target = folder, .stem = stem, .at = at, .localStart = LocalTimeNow()});
}

void TranscriptKeeper::EndRecording(KeeperClock::time_point at) {
  Post({.kind = Item::Kind::RecordingEnded, .at = at});
}

TranscriptKeeper::Start* TranscriptKeeper::StartOf(const std::string& target) {
  const auto found = starts_.find(target);
  if (found != starts_.end()) return found->second.get();
  // Text of a window whose attach the keeper was not told of: the first start's when it is
  // still unclaimed.
  const auto first = starts_.find("");
  if (first != starts_.end()) {
    std::unique_ptr<Start> start = std::move(first->second);
    starts_.erase(first);
    // Stored under the window's own target, so an attach note that comes later finds it and begins
    // no second pair. Text of window A claims the first start; text of an unknown window B after
    // that gets null.
    return (starts_[target] = std::move(start)).get();
  }
  return nullptr;
}

void TranscriptKeeper::At(Start& start, KeeperClock::time_point at) {
  // A time before the origin counts as 0, so no cue gets a negative time.
  start.now = std::max<transcript::Millis>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(at - start.origin).count());
}

void TranscriptKeeper::Finish(Start& start) {
  start.transcript->Finish();
  TakeLogLines(start);
}

void TranscriptKeeper::TakeLogLines(Start& start) {
  // The lines are taken even when there is no log, so they do not pile up in the transcript.
  for (const std::string& line : start.transcript->TakeLogLines())
    if (log_) log_(line);
}

void TranscriptKeeper::ShowNewest() {
  const Start* newest = nullptr;
  // The latest origin wins. The recording is not looked at, so its pair never shows in the status.
  for (const auto& [target, start] : starts_)
    if (!newest || start->origin > newest->origin) newest = start.get();
  TranscriptShown shown;
  if (newest) {
    const transcript::TranscriptStatus status = newest->transcript->Status();
    shown.fileName = status.fileName;
    shown.stopped = status.reason;
  }
  // Show is called only on a change. When the last window closes, the empty value differs from the
  // one shown before and is passed on.
  if (shown == shown_) return;
  shown_ = shown;
  if (show_) show_(shown_);
}

}  // namespace rvx
