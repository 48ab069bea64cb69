// The page observer's report of recognised text: the results of one result event from its
// resultIndex on, each with its transcript and whether it is final.
//   {"event":"result","resultIndex":n,"results":[{"transcript":"...","isFinal":true},...]}
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rvx::transcript {

// The text one report may carry; what is beyond it is cut.
inline constexpr std::size_t kTextReportBound = 4096;

struct ReportedResult {
  int index = 0;  // resultIndex plus the result's place in the report
  std::string transcript;
  bool isFinal = false;
};

struct TextReport {
  std::vector<ReportedResult> results;
  // The report's text went past kTextReportBound: the transcripts were cut there (at a
  // character boundary; the results after it keep their place with no text).
  bool cut = false;
};

// The report in a payload, or nothing with why in `error` when the payload is not one (not JSON,
// another event, a field of the wrong kind).
std::optional<TextReport> ParseTextReport(std::string_view payload, std::string* error = nullptr);

}  // namespace rvx::transcript
