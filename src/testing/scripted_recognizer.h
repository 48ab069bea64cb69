// The page side of a recognizer a test drives by script, since the speech service cannot be
// reached here: what a caption page of the tests puts before its own script.
//   sayTo(recognizer, onFinal): a function (index, transcript, isFinal) that sends the recognizer
//     a result event as a real one does (every result so far, the changed one at resultIndex),
//     then calls onFinal(index) for a final;
//   onceObserved(then): runs `then` once the keeper's observer is in the page (its hook is there),
//     so that a recognizer started then is watched.
#pragma once

#include <string>

#include "keeper/watch/page_observer.h"

namespace rvx::testing {

inline std::string ScriptedRecognizerScript() {
  return std::string(R"JS(
const sayTo = (recognizer, onFinal = () => {}) => {
  const results = [];
  return (index, transcript, isFinal) => {
    const result = [{transcript, confidence: 0.9}];
    result.isFinal = isFinal;
    results[index] = result;
    const event = new Event('result');
    event.resultIndex = index;
    event.results = results;
    recognizer.dispatchEvent(event);
    if (isFinal) onFinal(index);
  };
};
const onceObserved = (then) => {
  if (!globalThis[Symbol.for(')JS") +
         std::string(kObserverHookKey) + R"JS(')]) return setTimeout(() => onceObserved(then), 50);
  then();
};
)JS";
}

}  // namespace rvx::testing
