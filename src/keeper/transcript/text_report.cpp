/*
 * Reads a JSON payload into a TextReport, checking the kind of each field before its value is
 * used. The checks run from the outside in, and the first that fails ends the parse with its
 * reason. Once the outer fields hold, the results are copied in order while one allowance of text
 * bytes, shared by them all, runs down.
 */
#include "keeper/transcript/text_report.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace rvx::transcript {
namespace {

// Lets each check refuse in one statement. The caller may pass no `error`, and on success the
// string is left as it was.
std::optional<TextReport> Refused(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

// The longest start of text no longer than limit bytes that does not end inside a character.
std::size_t CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // text[at] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx) the cut
  // would split a character, so it moves back to that character's first byte.
  std::size_t at = limit;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

std::optional<TextReport> ParseTextReport(std::string_view payload, std::string* error) {
  // With exceptions off, bad JSON comes back as a discarded value, which must be tested before
  // anything else is asked of it.
  const nlohmann::json report = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (report.is_discarded()) return Refused(error, "the text report is not JSON");
  if (!report.is_object()) return Refused(error, "the text report is not a JSON object");
  const auto event = report.find("event");
  if (event == report.end() || !event->is_string() || *event != "result") {
    return Refused(error, "the text report is not of a result event");
  }
  const auto first = report.find("resultIndex");
  if (first == report.end() || !first->is_number_integer() || first->get<long long>() < 0 ||
      first->get<long long>() > std::numeric_limits<int>::max()) {
    return Refused(error, "the text report has no resultIndex from 0 on");
  }
  const auto results = report.find("results");
  if (results == report.end() || !results->is_array()) {
    return Refused(error, "the text report has no list of results");
  }
  // Kept in 64 bits so that the sum with a result's place cannot overflow. The last index must fit
  // an int: from 2147483647 one result is accepted and two are refused.
  const long long firstIndex = first->get<long long>();
  if (!results->empty() &&
      static_cast<long long>(results->size()) - 1 > std::numeric_limits<int>::max() - firstIndex) {
    return Refused(error, "the text report has more results than a recognizer can number");
  }

  TextReport parsed;
  std::size_t room = kTextReportBound;
  for (std::size_t i = 0; i < results->size(); ++i) {
    const nlohmann::json& result = (*results)[i];
    // One bad result refuses the whole report, the good ones before it included.
    if (!result.is_object()) return Refused(error, "a result in the text report is not an object");
    const auto transcript = result.find("transcript");
    const auto isFinal = result.find("isFinal");
    if (transcript == result.end() || !transcript->is_string()) {
      return Refused(error, "a result in the text report has no transcript");
    }
    if (isFinal == result.end() || !isFinal->is_boolean()) {
      return Refused(error, "a result in the text report does not say whether it is final");
    }
    const std::string& text = transcript->get_ref<const std::string&>();
    // With 4095 bytes used, room is 1: a three-byte character next keeps 0 bytes, and the report
    // counts as cut.
    const std::size_t kept = CutAtCharacter(text, room);
    room -= kept;
    if (kept < text.size()) {
      // Nothing after the cut: later text with a gap before it would read as what was said next.
      parsed.cut = true;
      room = 0;
    }
    parsed.results.push_back(
        {static_cast<int>(firstIndex + static_cast<long long>(i)), text.substr(0, kept), isFinal->get<bool>()});
  }
  return parsed;
}

}  // namespace rvx::transcript
