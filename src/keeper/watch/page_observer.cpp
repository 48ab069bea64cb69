#include "keeper/watch/page_observer.h"

#include <nlohmann/json.hpp>

namespace rvx {

std::string_view PageObserverScript() {
  // The binding is taken once, so a page that later replaces it cannot fake reports through
  // RVX's name; results are reported at most once a second, since interim results come many
  // times a second and only their flow matters.
  return R"JS((() => {
  const key = Symbol.for('rvx.keeper.hook');
  if (globalThis[key]) return;
  const binding = globalThis.rvxKeeperReport;
  const Recognition = globalThis.SpeechRecognition || globalThis.webkitSpeechRecognition;
  if (typeof binding !== 'function' || typeof Recognition !== 'function') return;
  const send = (event, error) => {
    try { binding(JSON.stringify(error === undefined ? {event} : {event, error: String(error)})); }
    catch (e) {}
  };
  let lastResult = 0;
  const hooked = new WeakSet();
  const hook = (recognizer) => {
    if (hooked.has(recognizer)) return;
    hooked.add(recognizer);
    for (const name of ['start', 'audiostart', 'end'])
      recognizer.addEventListener(name, () => send(name));
    recognizer.addEventListener('result', () => {
      const now = Date.now();
      if (now - lastResult >= 1000) { lastResult = now; send('result'); }
    });
    recognizer.addEventListener('error', (event) => send('error', event.error));
  };
  const prototype = Recognition.prototype;
  for (const method of ['start', 'stop', 'abort']) {
    const original = prototype[method];
    prototype[method] = function (...args) {
      hook(this);
      send(method + '()');
      return original.apply(this, args);
    };
  }
  Object.defineProperty(globalThis, key, {value: hook});
  // A hidden window is not drawn: the keeper tells the streamer when it stays so. A document
  // that starts hidden says so at once.
  const visibility = () => send(document.visibilityState === 'hidden' ? 'hidden' : 'visible');
  document.addEventListener('visibilitychange', visibility);
  if (document.visibilityState === 'hidden') visibility();
})())JS";
}

std::string_view HookExistingRecognizersFunction() {
  return "function () { const hook = globalThis[Symbol.for('rvx.keeper.hook')];"
         " if (hook) for (const recognizer of this) hook(recognizer); }";
}

std::string_view RecognizerPrototypeExpression() {
  return "(globalThis.SpeechRecognition || globalThis.webkitSpeechRecognition).prototype";
}

std::optional<PageEvent> ParseObserverReport(std::string_view payload) {
  if (payload.size() > kObserverReportLimit) return std::nullopt;
  const nlohmann::json report = nlohmann::json::parse(payload, nullptr, false);
  if (!report.is_object()) return std::nullopt;
  const auto event = report.find("event");
  if (event == report.end() || !event->is_string()) return std::nullopt;
  const std::string& name = event->get_ref<const std::string&>();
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
  for (char c : code)
    if (!(c >= 'a' && c <= 'z') && c != '-') return std::nullopt;
  return PageEvent{PageEventKind::Error, code};
}

}  // namespace rvx
