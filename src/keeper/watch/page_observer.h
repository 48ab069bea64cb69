// The observer RVX runs in the caption page: it wraps the page's speech
// recognizers and reports what they do through a DevTools binding. What comes
// back is the page's word, so it is read as untrusted input. The script itself is
// page_observer.js, built into the program.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "keeper/transcript/text_report.h"
#include "keeper/watch/rules.h"

namespace rvx {

// The name of the binding the observer reports through.
inline constexpr std::string_view kObserverBinding = "rvxKeeperReport";
// The key (Symbol.for) under which the observer leaves its hook for recognizers made before it ran.
inline constexpr std::string_view kObserverHookKey = "rvx.keeper.hook";
// A report of what a recognizer did longer than this is not the observer's and is ignored.
inline constexpr std::size_t kObserverReportLimit = 256;
// The most results one text report carries: far more than a recognizer's event changes at once.
inline constexpr std::size_t kTextReportResultLimit = 500;
// A text report longer than this is not the observer's: its text is cut just past
// transcript::kTextReportBound (each character at most 6 bytes of JSON), and it carries at most
// kTextReportResultLimit results of a few dozen bytes each.
inline constexpr std::size_t kTextReportPayloadLimit = 64 * 1024;
static_assert((transcript::kTextReportBound + 2) * 6 + kTextReportResultLimit * 40 + 100 <
              kTextReportPayloadLimit);

// The script, run before the page's own scripts in every new document and once in the live
// page. It defines a hook that HookExistingRecognizersFunction calls on recognizers the page
// made before the script ran. For each result event of a watched recognizer it sends a text
// report (transcript::ParseTextReport reads it); a result event without results is told, at most
// once a second, as {"event":"result"}.
const std::string& PageObserverScript();

// page_observer.js as it is in the tree: a function expression that PageObserverScript calls.
std::string_view PageObserverSource();

// A function for Runtime.callFunctionOn on the array of existing recognizers that hooks each.
std::string HookExistingRecognizersFunction();

// The expression whose value is the recognizers' prototype, for Runtime.queryObjects.
std::string_view RecognizerPrototypeExpression();

// The event in one binding payload ({"event":"end"}, {"event":"error","error":"network"}),
// or nothing when it is too long, not JSON, or not a known event. A text report is read by
// transcript::ParseTextReport, not here.
std::optional<PageEvent> ParseObserverReport(std::string_view payload);

}  // namespace rvx
