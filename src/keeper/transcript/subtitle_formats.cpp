/*
 * Turns cues, a start time and counts of lost reports into the text of WebVTT and SRT files, as
 * strings; it opens no file. Both cue writers clean the lines, drop those left empty, then put a
 * timing line before the text. They differ in the millisecond separator, in the number SRT puts
 * first and in how "-->" is kept out of the text. Nothing is remembered between calls, so the
 * caller counts the SRT cues and puts the header before the first WebVTT cue.
 */
#include "keeper/transcript/subtitle_formats.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace rvx::transcript {
namespace {

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search goes on after the text just put in, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty: it would match at every place and the loop would not
  // end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string EscapedForWebVtt(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // One pass over the characters, so the ampersand of an escape written here is not escaped in
      // its turn.
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// The cue's lines, each on one line and none empty, whatever the cue holds.
std::vector<std::string> CleanLines(const Cue& cue) {
  std::vector<std::string> lines;
  for (const std::string& line : cue.lines) {
    std::string clean = CleanRecognisedText(line);
    if (!clean.empty()) lines.push_back(std::move(clean));
  }
  return lines;
}

std::string TimingLine(const Cue& cue, char separator) {
  const Millis start = std::max<Millis>(cue.start, 0);
  // The end never lies before the start: a cue from -200 to -50 is timed 0 to 0.
  const Millis end = std::max(cue.end, start);
  return SubtitleTimestamp(start, separator) + " --> " + SubtitleTimestamp(end, separator) + "\n";
}

}  // namespace

std::string TranscriptFileStem(const LocalTime& start) {
  char text[64];
  std::snprintf(text, sizeof text, "RVX-captions_%04d-%02d-%02d_%02d-%02d-%02d", start.year, start.month,
                start.day, start.hour, start.minute, start.second);
  return text;
}

std::string SubtitleTimestamp(Millis time, char millisecondSeparator) {
  if (time < 0) time = 0;
  // Hours are not wrapped, unlike minutes and seconds: 3'723'045 gives 1 hour, 62 % 60 = 2
  // minutes, 3723 % 60 = 3 seconds and 45 ms.
  const Millis hours = time / 3'600'000;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02d:%02d%c%03d", static_cast<long long>(hours),
                static_cast<int>(time / 60'000 % 60), static_cast<int>(time / 1000 % 60),
                millisecondSeparator, static_cast<int>(time % 1000));
  return text;
}

std::string WebVttHeader(const LocalTime& start, std::string_view language) {
  // Cleaned before it is escaped: a blank line in the language would end the note early, and what
  // followed would be read as a block of its own.
  std::string shown = EscapedForWebVtt(CleanRecognisedText(language));
  if (shown.empty()) shown = "not known";
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %s:%s:%s", start.year, start.month, start.day,
                TwoDigits(start.hour).c_str(), TwoDigits(start.minute).c_str(),
                TwoDigits(start.second).c_str());
  return "WEBVTT\n\nNOTE Captions started " + std::string(when) +
         " (local time); recognised language: " + shown + "\n\n";
}

std::string WebVttCue(const Cue& cue) {
  const std::vector<std::string> lines = CleanLines(cue);
  if (lines.empty()) return {};
  std::string block = TimingLine(cue, '.');
  for (const std::string& line : lines) block += EscapedForWebVtt(line) + "\n";
  return block + "\n";
}

std::string WebVttLostReportsNote(std::uint64_t count) {
  return "NOTE " + std::to_string(count) + (count == 1 ? " text report was" : " text reports were") +
         " lost here: what was said in " + (count == 1 ? "it" : "them") + " is missing\n\n";
}

std::string SrtCue(std::uint64_t number, const Cue& cue) {
  std::vector<std::string> lines = CleanLines(cue);
  // Nothing is written under this number, so the caller can give it to the next cue.
  if (lines.empty()) return {};
  std::string block = std::to_string(number) + "\n" + TimingLine(cue, ',');
  for (std::string& line : lines) {
    ReplaceAll(line, "-->", "-- >");
    block += line + "\n";
  }
  return block + "\n";
}

}  // namespace rvx::transcript
