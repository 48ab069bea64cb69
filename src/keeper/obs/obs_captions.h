// The page watch's captions for OBS ("OBSCaptions"): the recognised speech's finals, fitted to
// CEA-608 and paced (ObsCaptionPacer), go to OBS's stream over the connection (ObsConnection),
// which tells where it stands in the status and, once per change, in the log. A recording OBS
// starts is handed to the transcript side, which writes a pair of transcript files beside it.
//
// Nothing here waits on OBS or on the disk in the watch's thread: the sink only queues, a
// thread of its own sends each caption as it falls due, and the connection has its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/browser_launch.h"
#include "keeper/obs/obs_caption_pacer.h"
#include "keeper/obs/obs_connection.h"
#include "keeper/watch/recognised_text_sink.h"

namespace rvx {

// How the captions tell the keeper's report of themselves. Called from the captions' threads.
struct ObsCaptionsReport {
  // One log line per change of the connection's state, and the recordings' transcripts.
  std::function<void(std::string_view line)> log;
  // The status file's part (KeeperStatus::obs, obsNotCarried): the link's name and, while OBS
  // streams speech CEA-608 cannot carry, the language's code.
  std::function<void(const std::string& link, const std::string& notCarried)> status;
};

// The link's name in the status file: "connected", "not-running", "server-off",
// "password-refused", "identify-refused", "failed".
std::string_view ObsLinkName(ObsConnectionStatus::State state);

// Where a recording's transcript goes: `<stem>.vtt` and `.srt` in folder.
struct RecordingPairPlace {
  std::string folder;  // ends in its separator
  std::string stem;    // the recording's file name without its extension
  bool movedAside = false;  // the recording's folder could not be written: this is the fallback
  bool operator==(const RecordingPairPlace&) const = default;
};

// The place of the pair for a recording at outputPath: beside it, or in fallbackFolder (under
// the recording's name) when `writable` says its folder cannot be written. Nothing for a path
// without a file name.
std::optional<RecordingPairPlace> RecordingPairPlaceOf(
    const std::string& outputPath, const std::string& fallbackFolder,
    const std::function<bool(const std::string& folder)>& writable);

// Whether a file can be made in the folder (one is made and removed again).
bool FolderTakesFiles(const std::string& folder);

// The transcript's part of a recording, with "Transcript" on: BeginRecording starts a second
// pair of files (TranscriptFiles with the place's folder and stem, the local time and origin of
// the moment it is called, the recognised language) fed the same text reports as the caption
// start's own pair, which goes on; EndRecording finishes it. Called from the captions' own thread:
// the transcript's worker takes both over and returns at once.
class RecordingTranscripts {
 public:
  virtual ~RecordingTranscripts() = default;
  // A recording started: a pair at `place`, timed from now.
  virtual void BeginRecording(const RecordingPairPlace& place) = 0;
  // The recording stopped, or the connection to OBS ended: the pair is finished.
  virtual void EndRecording() = 0;
};

struct ObsCaptionsSetup {
  ObsCaptionsOrder order;
  ObsConnectionOptions connection;  // its obsFolder is the order's
  ObsCaptionPacing pacing;
  // With "Transcript=1": the transcript side, and its folder for a recording whose own folder
  // cannot be written. Null: recordings are not written down.
  RecordingTranscripts* recordings = nullptr;
  std::string transcriptFolder;  // ends in its separator
};

class ObsCaptions {
 public:
  // Connects at once (on the connection's thread).
  ObsCaptions(ObsCaptionsSetup setup, ObsCaptionsReport report);
  // Ends a recording's pair, the connection and the sending thread, without waiting on OBS.
  ~ObsCaptions();
  ObsCaptions(const ObsCaptions&) = delete;
  ObsCaptions& operator=(const ObsCaptions&) = delete;

  // The watch's sink: text reports and the pages' ends. Returns at once.
  RecognisedTextSink Sink();

  // What the sink does.
  void OnText(const std::string& target, const transcript::TextReport& report);
  void OnEnded(const std::string& target);

  // Captions dropped so far: by the pacer to keep up with the speech, and by the connection's
  // full queue.
  std::uint64_t droppedCaptions() const;

 private:
  using Millis = ObsCaptionPacing::Millis;
  Millis Now() const;
  void Run();
  void OnStatus(const ObsConnectionStatus& status);
  void OnStreaming(bool streaming);
  void OnRecording(const ObsRecordingChange& change);
  void TellStatus();  // with mutex_ held
  void SendDue(Millis now);  // with mutex_ held

  const ObsCaptionsSetup setup_;
  const ObsCaptionsReport report_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  ObsCaptionPacer pacer_;
  std::map<std::string, int> lastFinal_;  // per page: the index of the last final taken
  std::string link_;                      // the status's link name
  bool streaming_ = false;
  std::deque<ObsRecordingChange> recordingChanges_;
  bool recordingPair_ = false;  // a recording's pair was begun and not yet ended
  bool ending_ = false;
  std::unique_ptr<ObsConnection> connection_;
  std::thread thread_;  // last: it starts once everything above is in place
};

}  // namespace rvx
