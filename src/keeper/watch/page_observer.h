// The observer RVX runs in the caption page: it wraps the page's speech
// recognizers and reports what they do through a DevTools binding. What comes
// back is the page's word, so it is read as untrusted input.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "keeper/watch/rules.h"

namespace rvx {

// The name of the binding the observer reports through.
inline constexpr std::string_view kObserverBinding = "rvxKeeperReport";
// A report longer than this is not the observer's and is ignored.
inline constexpr std::size_t kObserverReportLimit = 256;

// The script, run before the page's own scripts in every new document and once in the live
// page. It defines a hook that HookExistingRecognizersFunction calls on recognizers the page
// made before the script ran.
std::string_view PageObserverScript();

// A function for Runtime.callFunctionOn on the array of existing recognizers that hooks each.
std::string_view HookExistingRecognizersFunction();

// The expression whose value is the recognizers' prototype, for Runtime.queryObjects.
std::string_view RecognizerPrototypeExpression();

// The event in one binding payload ({"event":"end"}, {"event":"error","error":"network"}),
// or nothing when it is too long, not JSON, or not a known event.
std::optional<PageEvent> ParseObserverReport(std::string_view payload);

}  // namespace rvx
