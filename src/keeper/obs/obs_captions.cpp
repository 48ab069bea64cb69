/*
 * Brings together captions, recordings and link status under one mutex. Final results enter
 * through the sink, pass the pacer and go to the connection, at once on the caller's thread or
 * later on the worker thread in Run. The connection's callbacks only queue recording changes; Run
 * takes them in order and opens or closes the transcript pair. The worker uses the connection, so
 * it is started after the connection is made and joined before it is destroyed.
 */
#include "keeper/obs/obs_captions.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace rvx {

std::string_view ObsLinkName(ObsConnectionStatus::State state) {
  using State = ObsConnectionStatus::State;
  switch (state) {
    case State::Connected: return "connected";
    case State::NotRunning: return "not-running";
    case State::ServerOff: return "server-off";
    case State::PasswordRefused: return "password-refused";
    case State::IdentifyRefused: return "identify-refused";
    case State::Failed: return "failed";
  }
  // Reached only by a value outside the enum; with no default above, a compiler can warn when a
  // new state is left out.
  return "failed";
}

// Splits the path into a folder, which keeps its closing separator because Run joins folder and
// stem directly, and a stem without the last extension: "C:\Videos\show.one.mkv" gives
// "C:\Videos\" and "show.one". A path with no separator, or with nothing after it, has no place.
std::optional<RecordingPairPlace> RecordingPairPlaceOf(
    const std::string& outputPath, const std::string& fallbackFolder,
    const std::function<bool(const std::string& folder)>& writable) {
  // OBS names the file in its own platform's form; either separator ends the folder.
  const std::size_t slash = outputPath.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? outputPath : outputPath.substr(slash + 1);
  // A dot at the very start is part of the name, not an extension, so ".mkv" stays whole.
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  if (stem.empty() || slash == std::string::npos) return std::nullopt;
  RecordingPairPlace place{outputPath.substr(0, slash + 1), stem};
  if (!writable(place.folder)) {
    place.folder = fallbackFolder;
    place.movedAside = true;
  }
  return place;
}

// Finds out by creating a file, which also meets read-only disks and missing folders that a look
// at permissions could overlook.
bool FolderTakesFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path probe = fs::u8path(folder) / fs::u8path(".rvx-transcript-probe");
  {
    std::ofstream file(probe, std::ios::binary | std::ios::trunc);
    if (!file) return false;
  }
  // The error code keeps a failed removal from throwing; the folder has already shown that it
  // takes files.
  fs::remove(probe, error);
  return true;
}

ObsCaptions::ObsCaptions(ObsCaptionsSetup setup, ObsCaptionsReport report)
    : setup_(std::move(setup)), report_(std::move(report)), pacer_(setup_.order.language, setup_.pacing) {
  ObsConnectionOptions options = setup_.connection;
  options.obsFolder = setup_.order.folder;
  connection_ = std::make_unique<ObsConnection>(
      options, ObsConnectionCallbacks{[this](const ObsConnectionStatus& status) { OnStatus(status); },
                                      [this](bool streaming) { OnStreaming(streaming); },
                                      [this](const ObsRecordingChange& change) { OnRecording(change); }});
  thread_ = std::thread([this] { Run(); });
}

// The thread goes first because SendDue uses connection_. After the join no one else changes
// recordingPair_, so it is read without the lock, and a pair still open is closed here.
ObsCaptions::~ObsCaptions() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  thread_.join();
  connection_.reset();
  if (recordingPair_ && setup_.recordings) setup_.recordings->EndRecording();
}

// Both functions hold a bare pointer to this object, so it must outlive every use of the sink.
RecognisedTextSink ObsCaptions::Sink() {
  RecognisedTextSink sink;
  sink.text = [this](const std::string& target, const transcript::TextReport& report,
                     KeeperClock::time_point) { OnText(target, report); };
  sink.ended = [this](const std::string& target, RecognisedTextSink::End, KeeperClock::time_point) {
    OnEnded(target);
  };
  return sink;
}

// A steady clock, so a change of the system time neither holds captions back nor drops them.
ObsCaptions::Millis ObsCaptions::Now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
      .count();
}

void ObsCaptions::OnText(const std::string& target, const transcript::TextReport& report) {
  std::lock_guard lock(mutex_);
  if (!pacer_.carriesLanguage()) return;
  const Millis now = Now();
  // A final result stays final; a later report may repeat it, and it goes out once.
  auto [last, added] = lastFinal_.try_emplace(target, -1);
  bool taken = false;
  for (const transcript::ReportedResult& result : report.results) {
    if (!result.isFinal || result.index <= last->second) continue;
    last->second = result.index;
    pacer_.OnResult(result.transcript, true, now);
    taken = true;
  }
  if (!taken) return;
  // The first piece goes now, from the watch's thread (it only queues); the rest as they fall due.
  SendDue(now);
  wake_.notify_all();
}

void ObsCaptions::OnEnded(const std::string& target) {
  std::lock_guard lock(mutex_);
  // The next recognizer numbers its results from 0 again.
  lastFinal_.erase(target);
}

std::uint64_t ObsCaptions::droppedCaptions() const {
  std::lock_guard lock(mutex_);
  return pacer_.droppedCaptions() + connection_->droppedCaptions();
}

// The caller holds mutex_, which guards the pacer against the watch's thread and Run using it
// together.
void ObsCaptions::SendDue(Millis now) {
  for (std::string& caption : pacer_.TakeDue(now)) connection_->SendCaption(std::move(caption));
}

void ObsCaptions::Run() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    while (!recordingChanges_.empty()) {
      const ObsRecordingChange change = std::move(recordingChanges_.front());
      recordingChanges_.pop_front();
      // A stop with no open pair is skipped, so a recording's own stop followed by one queued at
      // disconnection ends the pair once.
      if (!setup_.recordings || (!change.started && !recordingPair_)) continue;
      // The disk and the transcript side are not waited on with the lock held.
      lock.unlock();
      bool begun = false;
      std::string line;
      if (change.started) {
        if (const std::optional<RecordingPairPlace> place =
                RecordingPairPlaceOf(change.outputPath, setup_.transcriptFolder, FolderTakesFiles)) {
          setup_.recordings->BeginRecording(*place);
          begun = true;
          const std::string files = place->folder + place->stem + ".vtt and .srt";
          line = place->movedAside
                     ? "OBS: the recording's folder cannot be written; its transcript goes to " + files
                     : "OBS: recording; its transcript goes to " + files;
        }
      } else {
        setup_.recordings->EndRecording();
      }
      if (!line.empty() && report_.log) report_.log(line);
      lock.lock();
      // Written only after the lock is taken again, as OnStatus and OnRecording read it under the
      // lock. It stays false when the path gave no place, and a later stop is then skipped.
      recordingPair_ = begun;
    }
    SendDue(Now());
    // With a caption sent at 4000 and a second on screen, the next is due at 5000, so at 4300 the
    // wait is 700 ms. A time already past becomes a wait of zero.
    const std::optional<Millis> due = pacer_.nextDue();
    if (due)
      wake_.wait_for(lock, std::chrono::milliseconds(std::max<Millis>(0, *due - Now())));
    else
      wake_.wait(lock);
  }
}

void ObsCaptions::OnStatus(const ObsConnectionStatus& status) {
  // Logged before the lock is taken, as in Run, so the log function may be called from two threads
  // at once.
  if (report_.log) report_.log(status.text);
  std::lock_guard lock(mutex_);
  link_ = ObsLinkName(status.state);
  // A recording's pair ends with the connection: its stop would not be heard.
  if (status.state != ObsConnectionStatus::State::Connected && (recordingPair_ || !recordingChanges_.empty())) {
    recordingChanges_.push_back({false, {}});
    wake_.notify_all();
  }
  TellStatus();
}

void ObsCaptions::OnStreaming(bool streaming) {
  std::lock_guard lock(mutex_);
  streaming_ = streaming;
  TellStatus();
}

void ObsCaptions::OnRecording(const ObsRecordingChange& change) {
  std::lock_guard lock(mutex_);
  // A new start ends the pair of the one before.
  if (change.started && recordingPair_) recordingChanges_.push_back({false, {}});
  recordingChanges_.push_back(change);
  wake_.notify_all();
}

// Called with mutex_ held, so a slow status function would hold up OnText and the captions. The
// language is passed only while a stream runs without captions because of it: "ja" while
// streaming, otherwise an empty string.
void ObsCaptions::TellStatus() {
  if (!report_.status) return;
  const bool silent = streaming_ && !pacer_.carriesLanguage();
  report_.status(link_, silent ? setup_.order.language : std::string());
}

}  // namespace rvx
