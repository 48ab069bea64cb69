// What the keeper tells the streamer when the captions have stopped for good
// (a reload cannot bring them back, or has failed again and again) and when
// they run again: typed notices, and their words in the person's language for
// the desktop notification, the status file and the window's status line. The
// rules (keeper/watch/rules.h) decide which notice comes when; these are only its
// words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/ui_language.h"

namespace rvx {

// Why the captions stopped for good.
enum class StopCause {
  // The causes of the errors a reload cannot mend (ErrorsForThePerson in the rules):
  MicrophoneRefused,  // the browser may not use the microphone
  NoMicrophone,       // no microphone could be opened
  SpeechRefused,      // the service refuses the request
  NoSpeechService,    // a mendable error outlasted the back-off (Chromium, or no network)
  PageNotLoaded,      // the browser's error page, or the server's, in place of the caption page
  PageLeft,           // the caption window keeps going to another address
  RendererCrashes,    // the page's renderer crashed kCrashesForNotice times within kCrashWindow
  BrowserCrashed,     // the browser ended by a crash or a signal
  // The caption page has been hidden for a while: its window is not drawn, so a stream that
  // captures it shows a still picture, while recognition runs on.
  WindowMinimised,  // with the browser keeping covered windows drawing: the window is minimised
  WindowHidden,     // without: the window is minimised or covered
};

struct CaptionsNotice {
  enum class Kind {
    Stopped,       // the captions stopped for `cause`
    RunningAgain,  // results came again after the stop for `cause`
  };
  Kind kind = Kind::Stopped;
  StopCause cause = StopCause::MicrophoneRefused;

  bool operator==(const CaptionsNotice&) const = default;
};

// The cause's name in the status file and the log: "microphone-refused", ...
std::string_view StopCauseName(StopCause cause);
std::optional<StopCause> StopCauseOfName(std::string_view name);

// The notice's title: "Captions stopped" / "Captions running again".
std::string_view NoticeTitle(CaptionsNotice::Kind kind, UiLanguage language);
// One sentence: why, and what the person can do.
std::string_view NoticeText(const CaptionsNotice& notice, UiLanguage language);

}  // namespace rvx
