/*
 * Builds the JavaScript that puts the observer into a page and turns a binding payload back into a
 * PageEvent. PageObserverScript and HookExistingRecognizersFunction take the same hook key, so the
 * function looks the hook up where the script was told to leave it. Parsing keeps no state between
 * payloads, and one that fails a check gives nullopt.
 */
#include "keeper/watch/page_observer.h"

#include <nlohmann/json.hpp>

namespace rvx {

namespace {

// A JavaScript string literal of the text.
std::string ScriptString(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

}  // namespace

const std::string& PageObserverScript() {
  // Built on the first call and kept, so the returned reference stays valid. The newline before
  // the closing parenthesis keeps a line comment at the end of the source from swallowing it.
  static const std::string script = "(" + std::string(PageObserverSource()) + "\n)(" +
                                    ScriptString(kObserverBinding) + ", " + ScriptString(kObserverHookKey) +
                                    ", " + std::to_string(transcript::kTextReportBound) + ", " +
                                    std::to_string(kTextReportResultLimit) + ")";
  return script;
}

std::string HookExistingRecognizersFunction() {
  return "function () { const hook = globalThis[Symbol.for(" + ScriptString(kObserverHookKey) +
         ")]; if (hook) for (const recognizer of this) hook(recognizer); }";
}

std::string_view RecognizerPrototypeExpression() {
  return "(globalThis.SpeechRecognition || globalThis.webkitSpeechRecognition).prototype";
}

std::optional<PageEvent> ParseObserverReport(std::string_view payload) {
  if (payload.size() > kObserverReportLimit) return std::nullopt;
  // With exceptions off, malformed JSON gives a discarded value, which fails the is_object check.
  const nlohmann::json report = nlohmann::json::parse(payload, nullptr, false);
  if (!report.is_object()) return std::nullopt;
  const auto event = report.find("event");
  if (event == report.end() || !event->is_string()) return std::nullopt;
  const std::string& name = event->get_ref<const std::string&>();
  // Names with parentheses are calls, those without are the recognizer's events: "start()" gives
  // StartCalled, "start" gives Started.
  if (name == "start()") return PageEvent{PageEventKind::StartCalled, ""};
  if (name == "stop()" || name == "abort()") return PageEvent{PageEventKind::StopCalled, ""};
  if (name == "start" || name == "audiostart") return PageEvent{PageEventKind::Started, ""};
  if (name == "result") return PageEvent{PageEventKind::Result, ""};
  if (name == "end") return PageEvent{PageEventKind::Ended, ""};
  if (name == "hidden") return PageEvent{PageEventKind::Hidden, ""};
  if (name == "visible") return PageEvent{PageEventKind::Visible, ""};
  if (name != "error") return std::nullopt;
  const auto error = report.find("error");
  if (error == report.end() || !error->is_string()) return std::nullopt;
  const std::string& code = error->get_ref<const std::string&>();
  // Error codes are short words of lower-case letters and dashes; anything else is not one.
  if (code.empty() || code.size() > 32) return std::nullopt;
  // "no-speech" passes; "Network" fails at its capital N.
  for (char c : code)
    if (!(c >= 'a' && c <= 'z') && c != '-') return std::nullopt;
  return PageEvent{PageEventKind::Error, code};
}

}  // namespace rvx
