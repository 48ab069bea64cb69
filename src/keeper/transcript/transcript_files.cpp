#include "keeper/transcript/transcript_files.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/file_io.h"

namespace rvx::transcript {
namespace {

// The folder's own separator (a Windows folder's backslash), so that the path shown reads as one.
std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  return folder + (folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos ? "\\" : "/") + name;
}

bool Taken(const std::string& path) { return IsExistingFile(path) || NonFileAt(path).has_value(); }

// The reason of a failure as the platform gives it ("Cannot write to <path>: <reason>"), without
// a closing full stop.
std::string Reason(const std::exception& failure) {
  std::string text = failure.what();
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

std::string WebVttDroppedCuesNote(std::uint64_t cues) {
  return "NOTE " + std::to_string(cues) + (cues == 1 ? " cue was" : " cues were") +
         " lost here: the transcript could not be written for a while\n\n";
}

TranscriptFiles::TranscriptFiles(TranscriptPair pair) : pair_(std::move(pair)) {
  if (pair_.stem.empty()) pair_.stem = TranscriptFileStem(pair_.localStart);
}

void TranscriptFiles::Add(File& file, const TranscriptEntry& entry) {
  if (file.pending.size() >= kPendingCueBound) {
    // The oldest go: the file keeps the time just before it could be written again.
    const TranscriptEntry& oldest = file.pending.front();
    if (std::holds_alternative<Cue>(oldest)) {
      ++file.droppedCues;
    } else {
      file.droppedReports += std::get<LostReports>(oldest).count;
    }
    file.pending.pop_front();
  }
  file.pending.push_back(entry);
}

void TranscriptFiles::Write(const std::vector<TranscriptEntry>& entries, Millis now) {
  for (const TranscriptEntry& entry : entries) {
    TranscriptEntry shifted = entry;
    if (Cue* cue = std::get_if<Cue>(&shifted)) {
      // Timed from the pair's start; what ended before it is no part of it.
      if (cue->end <= pair_.origin) continue;
      cue->start = std::max<Millis>(cue->start - pair_.origin, 0);
      cue->end -= pair_.origin;
    }
    for (File& file : files_) Add(file, shifted);
  }
  if (!problem_.empty() && now < retryAt_) return;
  try {
    MakePair();
    for (File& file : files_) droppedWhileStopped_ = std::max(droppedWhileStopped_, file.droppedCues);
    // Each file goes as far as it can: one that cannot be written holds the other back in nothing.
    std::exception_ptr failure;
    for (File& file : files_) {
      try {
        Drain(file);
      } catch (const std::exception&) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
    if (!problem_.empty()) {
      problem_.clear();
      reason_.clear();
      std::string line = "Transcript: written again to " + base_ + ".vtt and .srt";
      if (droppedWhileStopped_ > 0)
        line += "; " + std::to_string(droppedWhileStopped_) +
                " cues closed meanwhile were more than it keeps (" + std::to_string(kPendingCueBound) +
                ") and are missing, marked by a note in the WebVTT file";
      log_.push_back(line);
    }
    droppedWhileStopped_ = 0;
  } catch (const std::exception& failure) {
    std::string problem = "The transcript stopped: " + Reason(failure) +
                          ". The captions go on, and RVX tries again every " +
                          std::to_string(kRetryInterval / 1000) + " seconds, keeping the cues closed meanwhile (up to " +
                          std::to_string(kPendingCueBound) +
                          "). Free some space on that disk or make the folder writable, or choose another "
                          "transcript folder in the settings.";
    if (problem != problem_) log_.push_back(problem);
    problem_ = std::move(problem);
    reason_ = Reason(failure);
    retryAt_ = now + kRetryInterval;
  }
}

void TranscriptFiles::Finish(const std::vector<TranscriptEntry>& entries, Millis now) {
  retryAt_ = now;
  Write(entries, now);
}

void TranscriptFiles::MakePair() {
  if (files_[0].made && files_[1].made) return;
  CreatePrivateFolder(pair_.folder);
  // A name taken between the look and the creation (another keeper in the same second) is given
  // up for the next, as long as none of the pair was made under it.
  for (int attempt = 0;; ++attempt) {
    if (base_.empty()) ChooseName();
    for (File& file : files_) {
      if (file.made) continue;
      if (!CreateNewOwnFile(PathOf(file), Beginning(file))) {
        if (!files_[0].made && !files_[1].made && attempt < 10) break;
        throw std::runtime_error("Cannot create " + PathOf(file) + ": another file took its name meanwhile");
      }
      file.made = true;
    }
    if (files_[0].made && files_[1].made) break;
    base_.clear();
  }
  log_.push_back("Transcript: writing " + base_ + ".vtt and .srt");
}

void TranscriptFiles::ChooseName() {
  for (int number = 1; number <= 1000; ++number) {
    const std::string name = number == 1 ? pair_.stem : pair_.stem + "-" + std::to_string(number);
    const std::string base = Joined(pair_.folder, name);
    if (Taken(base + ".vtt") || Taken(base + ".srt")) continue;
    base_ = base;
    fileName_ = name;
    return;
  }
  throw std::runtime_error("Cannot create " + Joined(pair_.folder, pair_.stem) +
                           ".vtt: a thousand files of that name and a number are there already");
}

std::string TranscriptFiles::Beginning(const File& file) const {
  return file.webVtt ? WebVttHeader(pair_.localStart, pair_.language) : std::string();
}

std::string TranscriptFiles::Block(const File& file, const TranscriptEntry& entry) const {
  std::string block;
  if (file.webVtt) {
    if (file.droppedCues > 0) block += WebVttDroppedCuesNote(file.droppedCues);
    if (file.droppedReports > 0) block += WebVttLostReportsNote(file.droppedReports);
  }
  if (const Cue* cue = std::get_if<Cue>(&entry)) {
    block += file.webVtt ? WebVttCue(*cue) : SrtCue(file.cuesWritten + 1, *cue);
  } else if (file.webVtt) {
    block += WebVttLostReportsNote(std::get<LostReports>(entry).count);
  }
  return block;
}

void TranscriptFiles::Drain(File& file) {
  while (!file.pending.empty()) {
    const TranscriptEntry& entry = file.pending.front();
    const std::string block = Block(file, entry);
    const bool isCue = std::holds_alternative<Cue>(entry);
    if (!block.empty() && !AppendWholeToOwnFile(PathOf(file), block)) {
      // Removed while the captions ran: begun again, whole, with what a reader needs first.
      CreatePrivateFolder(pair_.folder);
      if (!CreateNewOwnFile(PathOf(file), Beginning(file) + block))
        throw std::runtime_error("Cannot write to " + PathOf(file) + ": another file took its place");
      log_.push_back("Transcript: " + PathOf(file) + " was removed while it was written and is begun again");
    }
    if (!block.empty()) {
      file.droppedCues = 0;
      file.droppedReports = 0;
      if (isCue) ++file.cuesWritten;
    }
    file.pending.pop_front();
  }
}

TranscriptStatus TranscriptFiles::Status() const { return {fileName_, base_, problem_, reason_}; }

std::vector<std::string> TranscriptFiles::TakeLogLines() { return std::exchange(log_, {}); }

}  // namespace rvx::transcript
