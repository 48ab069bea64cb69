// What the cue builder promises of every sequence of cues, for its tests and its fuzzer: each
// cue within the limits and ending after it starts, no overlap, and the recognised words once
// each, in order, with nothing added.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/utf8.h"
#include "keeper/transcript/cue_builder.h"

namespace rvx {

// The characters of text other than spaces, once cleaned as a cue cleans it.
inline std::string WordsWithoutSpaces(std::string_view text) {
  const std::string clean = transcript::CleanRecognisedText(text);
  std::string words;
  for (std::size_t i = 0; i < clean.size();) {
    char32_t c = 0;
    std::size_t length = DecodeUtf8(clean, i, c);
    if (length == 0) length = 1;
    if (!transcript::IsWordSpace(c)) words.append(clean, i, length);
    i += length;
  }
  return words;
}

// What the builder must write, kept as its promise says: each final once (a final does not
// change), and each phrase still interim when its recognizer ends, in the order first heard.
class ExpectedCueWords {
 public:
  void Result(int index, std::string_view text, bool isFinal) {
    if (finals_.count(index)) return;
    if (isFinal) {
      finals_.insert(index);
      interim_.erase(index);
      words_ += WordsWithoutSpaces(text);
      return;
    }
    auto phrase = interim_.find(index);
    if (phrase != interim_.end()) {
      phrase->second.second = std::string(text);
    } else if (!transcript::CleanRecognisedText(text).empty()) {
      interim_[index] = {order_++, std::string(text)};
    }
  }
  void RecognitionEnded() {
    std::map<std::uint64_t, std::string> heard;
    for (const auto& [index, phrase] : interim_) heard[phrase.first] = phrase.second;
    for (const auto& [order, text] : heard) words_ += WordsWithoutSpaces(text);
    interim_.clear();
    finals_.clear();
  }
  const std::string& words() const { return words_; }

 private:
  std::map<int, std::pair<std::uint64_t, std::string>> interim_;
  std::set<int> finals_;
  std::uint64_t order_ = 0;
  std::string words_;
};

// The first promise the cues break, or an empty string. expectedWords: ExpectedCueWords::words().
inline std::string BrokenCuePromise(const std::vector<transcript::Cue>& cues,
                                    const transcript::CueRules& rules, std::string_view expectedWords) {
  std::string words;
  for (std::size_t i = 0; i < cues.size(); ++i) {
    const transcript::Cue& cue = cues[i];
    const std::string where = "cue " + std::to_string(i + 1) + " (" + std::to_string(cue.start) + " to " +
                              std::to_string(cue.end) + " ms): ";
    if (cue.start < 0) return where + "starts before the transcript";
    if (cue.end <= cue.start) return where + "does not end after it starts";
    if (cue.end - cue.start > rules.maxDuration) return where + "is on screen too long";
    if (i > 0 && cue.start < cues[i - 1].end) return where + "overlaps the cue before";
    if (cue.lines.empty()) return where + "has no text";
    if (cue.lines.size() > static_cast<std::size_t>(rules.text.lines)) return where + "has too many lines";
    for (const std::string& line : cue.lines) {
      if (line.empty()) return where + "has an empty line";
      if (line.find_first_of("\r\n\t") != std::string::npos) return where + "has a line break in a line";
      if (!transcript::FitsOnLine(line, rules.text)) return where + "has a line too wide: " + line;
      words += WordsWithoutSpaces(line);
    }
  }
  if (words != expectedWords) return "the cues' words differ from those recognised: \"" + words + "\"";
  return {};
}

}  // namespace rvx
