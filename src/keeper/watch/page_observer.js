// The observer RVX runs in the caption page, before the page's own scripts: it wraps the page's
// speech recognizers and reports what they do through the keeper's DevTools binding. A function
// expression: the keeper calls it with the binding's name, the key of the hook it leaves for
// recognizers made before it ran, the bound of a text report's text (in bytes of UTF-8) and the
// most results one report carries (page_observer.cpp).
(bindingName, hookKey, textBound, resultLimit) => {
  const key = Symbol.for(hookKey);
  if (globalThis[key]) return;
  // The binding is taken once, so a page that later replaces it cannot fake reports through
  // RVX's name.
  const binding = globalThis[bindingName];
  const Recognition = globalThis.SpeechRecognition || globalThis.webkitSpeechRecognition;
  if (typeof binding !== 'function' || typeof Recognition !== 'function') return;
  const report = (message) => {
    try { binding(JSON.stringify(message)); } catch (e) {}
  };
  const send = (event, error) => report(error === undefined ? {event} : {event, error: String(error)});

  // The text of a result event: the results from resultIndex on (the ones that changed), each
  // with its first alternative's transcript and whether it is final. Read through the names a
  // recognizer's event has, so any event that has them counts. The text kept is cut one
  // character past what the keeper keeps (two code units: a character of two is not split), so
  // the keeper sees that it was cut; the results after the cut are left out.
  const textOf = (event) => {
    const results = event.results;
    const length = results == null ? undefined : results.length;
    if (!Number.isInteger(length) || length < 0) return null;
    const first = Number.isInteger(event.resultIndex) && event.resultIndex >= 0 ? event.resultIndex : 0;
    const reported = [];
    let room = textBound + 2;
    for (let i = first; i < length && reported.length < resultLimit && room > 0; ++i) {
      const result = results[i];
      const alternative = result == null ? undefined : result[0];
      let transcript = alternative == null ? '' : alternative.transcript;
      transcript = typeof transcript === 'string' ? transcript : '';
      if (typeof transcript.toWellFormed === 'function') transcript = transcript.toWellFormed();
      if (transcript.length > room) {
        let cut = room;
        const last = transcript.charCodeAt(cut - 1);
        if (last >= 0xD800 && last <= 0xDBFF) --cut;
        transcript = transcript.slice(0, cut);
        room = 0;
      } else {
        room -= transcript.length;
      }
      reported.push({transcript, isFinal: result != null && result.isFinal === true});
    }
    return {event: 'result', resultIndex: first, results: reported};
  };

  // A result event that carries no results still shows recognition flowing: told at most once a
  // second, as only its flow matters.
  let lastPlainResult = 0;
  const hooked = new WeakSet();
  const hook = (recognizer) => {
    if (hooked.has(recognizer)) return;
    hooked.add(recognizer);
    for (const name of ['start', 'audiostart', 'end'])
      recognizer.addEventListener(name, () => send(name));
    recognizer.addEventListener('result', (event) => {
      let text = null;
      try { text = textOf(event); } catch (e) {}
      if (text) return report(text);
      const now = Date.now();
      if (now - lastPlainResult >= 1000) { lastPlainResult = now; send('result'); }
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
}
