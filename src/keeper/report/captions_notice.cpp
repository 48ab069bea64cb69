/*
 * Turns a typed notice into the words a person reads and a cause into the name used in files, and
 * back again. One table holds a row per cause, and the lookups in both directions scan it. The
 * renderer crash sentence is the exception: it is built from the figures of the rules, so it
 * cannot drift from them. The returned views point at literals or function statics, so they
 * outlive the notice they were asked for.
 */
#include "keeper/report/captions_notice.h"

#include <string>

#include "keeper/watch/rules.h"

namespace rvx {
namespace {

// The name must be unique, since it is also the key for reading a cause back. The two sentences
// may be null only for a cause that NoticeText answers before it reads the row, because a
// string_view must not be made from a null pointer.
struct CauseRow {
  StopCause cause;
  const char* name;
  const char* japanese;
  const char* english;
};

// One row per cause: its name in the files, then the sentence in each language (none where the
// sentence is made from the rules' figures, below).
constexpr CauseRow kCauses[] = {
    {StopCause::MicrophoneRefused, "microphone-refused",
     "ブラウザーがマイクを使えません。字幕ウィンドウでマイクを許可してください。",
     "The browser may not use the microphone: allow the microphone in the caption window."},
    {StopCause::NoMicrophone, "no-microphone",
     "マイクを開けません。マイクを接続してから字幕を表示し直してください。",
     "No microphone could be opened: plug in the microphone, then show the captions again."},
    {StopCause::SpeechRefused, "speech-refused",
     "音声認識サービスが認識言語を受け付けません。RVXで別の言語を選んで字幕を表示し直してください。",
     "The speech service refuses the recognition language: choose another language in RVX and "
     "show the captions again."},
    {StopCause::NoSpeechService, "no-speech-service",
     "音声認識が失敗し続けています。音声認識サービスのないブラウザー(Chromiumでは代わりになりません)"
     "ならGoogle Chromeを使い、ネットワークを確認してください。",
     "Speech recognition keeps failing, as without a speech service or a network: use Google "
     "Chrome (Chromium cannot replace it for speech) and check the network."},
    {StopCause::PageNotLoaded, "page-not-loaded",
     "字幕ページを読み込めません。ネットワークとページのアドレス(デプロイIDまたはURL)を確認してください。",
     "The caption page does not load: check the network and the page address (the deploy ID or "
     "URL)."},
    {StopCause::PageLeft, "page-left",
     "字幕ウィンドウが別のページ(ログイン、同意、メンテナンスのページなど)へ移り続けています。"
     "ブラウザーで字幕ページのアドレスを開いて理由を確かめてから、字幕を表示し直してください。",
     "The caption window keeps going to another page (a sign-in, consent or maintenance page): "
     "open the caption page's address in the browser to see why, then show the captions again."},
    {StopCause::RendererCrashes, "renderer-crashes", nullptr, nullptr},
    {StopCause::BrowserCrashed, "browser-crashed",
     "ブラウザーが異常終了しました。字幕を表示し直してください。",
     "The browser ended unexpectedly: show the captions again."},
    {StopCause::WindowMinimised, "window-minimised",
     "字幕ウィンドウが最小化されています。配信には止まった画面が映ります",
     "The caption window is minimised: the stream shows a still picture"},
    {StopCause::WindowHidden, "window-hidden",
     "字幕ウィンドウが最小化されているか、他のウィンドウに隠れています。配信には止まった画面が映ります。"
     "RVXで「隠れても字幕を描き続ける」をオンにしてください",
     "The caption window is minimised or covered: the stream shows a still picture. Turn \"Keep "
     "drawing when covered\" on in RVX"},
};

// A count in English words, as a sentence says it: "three", "five"; a larger one in figures.
std::string CountInWords(long count) {
  static constexpr const char* kWords[] = {"no",    "one",  "two", "three",  "four",
                                           "five",  "six",  "seven", "eight", "nine",
                                           "ten",   "eleven", "twelve"};
  // The index is also the number, so the words must stay in order from zero: 3 gives "three", 12
  // gives "twelve", while 13 and negative counts come out in figures.
  if (count >= 0 && count < static_cast<long>(std::size(kWords))) return kWords[count];
  return std::to_string(count);
}

// The renderer crashes that stop the captions, in the rules' own count and window.
std::string_view RendererCrashesText(UiLanguage language) {
  // The bare count is worded as minutes, so the window must be a duration counted in minutes. The
  // same span held in seconds would put 300 in the sentence instead of five.
  const long minutes = kCrashWindow.count();
  // Static because the function returns a view: a local string would be gone by the time the
  // caller reads it. Both languages are built once, on the first call, whichever is asked for.
  static const std::string japanese =
      "字幕ページが" + std::to_string(minutes) + "分間に" + std::to_string(kCrashesForNotice) +
      "回落ちました。他のプログラムを閉じてから字幕を表示し直してください。";
  static const std::string english =
      "The caption page crashed " +
      (kCrashesForNotice == 1 ? std::string("once") : CountInWords(kCrashesForNotice) + " times") +
      " within " + (minutes == 1 ? std::string("a minute") : CountInWords(minutes) + " minutes") +
      ": close other programs, then show the captions again.";
  return language == UiLanguage::Japanese ? japanese : english;
}

// A cause without a row gets the first row, so the result is always a valid reference but the
// words would be those of the refused microphone. A new StopCause therefore needs a row here.
const CauseRow& RowOf(StopCause cause) {
  for (const CauseRow& row : kCauses)
    if (row.cause == cause) return row;
  return kCauses[0];
}

}  // namespace

std::string_view StopCauseName(StopCause cause) { return RowOf(cause).name; }

// The match is exact, including case. An unknown name gives nullopt rather than the fallback row,
// so a caller can tell it from a real cause.
std::optional<StopCause> StopCauseOfName(std::string_view name) {
  for (const CauseRow& row : kCauses)
    if (name == row.name) return row.cause;
  return std::nullopt;
}

std::string_view NoticeTitle(CaptionsNotice::Kind kind, UiLanguage language) {
  const bool japanese = language == UiLanguage::Japanese;
  if (kind == CaptionsNotice::Kind::RunningAgain)
    return japanese ? "字幕が再開しました" : "Captions running again";
  return japanese ? "字幕が止まりました" : "Captions stopped";
}

// A restart is worded by what came back: the window for the two window causes, recognition for the
// others. A stop takes its sentence from the table, and any language other than Japanese gets
// English.
std::string_view NoticeText(const CaptionsNotice& notice, UiLanguage language) {
  const bool japanese = language == UiLanguage::Japanese;
  if (notice.kind == CaptionsNotice::Kind::RunningAgain) {
    if (notice.cause == StopCause::WindowMinimised || notice.cause == StopCause::WindowHidden)
      return japanese ? "字幕ウィンドウが再び表示されています。" : "The caption window shows again.";
    return japanese ? "音声認識が再び字幕を届けています。"
                    : "Speech recognition delivers captions again.";
  }
  // Has to come before the table lookup, because the row of this cause has null sentences.
  if (notice.cause == StopCause::RendererCrashes) return RendererCrashesText(language);
  const CauseRow& row = RowOf(notice.cause);
  return japanese ? row.japanese : row.english;
}

}  // namespace rvx
