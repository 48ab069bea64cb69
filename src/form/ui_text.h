// Every text the settings window shows, in Japanese and in English, and the
// names the desktop's menu entry gives RVX.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/ui_language.h"

namespace rvx {

// Every text the window shows, looked up with UiText in the window's language,
// and the names the desktop's menu entry gives it.
enum class TextId {
  None,  // a control without a caption of its own
  WindowTitle,
  RecognitionTab,
  TranslationTab1,
  TranslationTab2,
  BrowserPathCaption,
  BrowserPathCaptionPosix,  // the same where Google Chrome's program is not chrome.exe
  BrowseBrowserButton,
  DeployIdCaption,
  CopyUrlButton,
  UrlCopiedNotice,  // in place of the copy button's caption for a moment after the copy
  ShowSampleButton,
  UseCompleteUrlCheck,
  CompleteUrlCaption,
  HowToButton,
  ShowCaptionsButton,
  RemoveDelayCaption,
  SentencePauseCaption,
  KeepRunningCheck,
  KeepDrawingCheck,
  TranscriptCheck,
  TranscriptFolderCaption,
  BrowseFolderButton,
  ObsCaptionsCheck,
  ObsFolderCaption,
  // Beside the OBS switch: the recognised language's script is not one CEA-608 carries.
  ObsCaptionsNotCarriedHint,  // "{language}"
  // The microphone box and its entries.
  MicrophoneCaption,
  MicrophoneLeftToBrowser,
  MicrophoneSystemDefault,
  MicrophoneNotConnected,  // "{name}": a stored device the sound system does not list now
  BackgroundColorCaption,
  ChooseColorButton,
  TextColorCaption,
  OutlineColorCaption,
  FontCaption,
  ChooseFontButton,
  LanguageCaption,
  WeightCaption,
  SizeCaption,
  OutlineWidthCaption,
  AppModeCheck,
  SampleCaption,
  BrowserGroup,
  WindowHeightCaption,
  WindowWidthCaption,
  TranslateCheck,
  WindowXCaption,
  WindowYCaption,
  TranslateTwiceCheck,
  HorizontalAlignmentGroup,
  AlignLeft,
  AlignCenter,
  AlignRight,
  VerticalAlignmentGroup,
  AlignBottom,
  AlignTop,
  BouyomiLinkCheck,
  SensitiveWordsOffCheck,
  SampleLine1,
  SampleLine2,
  SampleLine3,
  ChromiumSpeechHint,  // beside the browser path when it starts a Chromium build
  // The caption keeper's status line, put together by KeeperStatusLine.
  KeeperStatusLine,  // "{state}{restarts}{last stop}"
  KeeperStarting,
  KeeperRunning,
  KeeperStopped,  // "{problem}"
  KeeperElsewhere,
  KeeperNotLoaded,
  KeeperNotLoadedBecause,  // "{reason}"
  KeeperEnded,
  KeeperRestartedOnce,
  KeeperRestarts,  // "{count}"
  KeeperLastStop,  // "{time}", "{reason}"
  KeeperTranscript,         // "{name}": the transcript's file name while one is written
  KeeperTranscriptStopped,  // "{reason}": why it stopped, in the platform's words
  // The keeper's own reasons for a reload, in the status line's "last stop" (the browser's error
  // codes and HTTP statuses are shown as they are, to be looked up).
  KeeperReasonEnded,
  KeeperReasonCrash,
  KeeperReasonHang,
  KeeperReasonQuiet,
  // The OBS connection in the status line, when the captions go to OBS.
  KeeperObsConnected,
  KeeperObsNotRunning,
  KeeperObsServerOff,
  KeeperObsPasswordRefused,
  KeeperObsIdentifyRefused,
  KeeperObsFailed,
  KeeperReasonLeft,
  KeeperReasonNotLoaded,
  // The causes of a "stopped" notice, in the same "last stop" (the notice itself says what to do).
  KeeperCauseMicrophoneRefused,
  KeeperCauseNoMicrophone,
  KeeperCauseSpeechRefused,
  KeeperCauseNoSpeechService,
  KeeperCausePageNotLoaded,
  KeeperCausePageLeft,
  KeeperCauseRendererCrashes,
  KeeperCauseBrowserCrashed,
  KeeperCauseWindowMinimised,
  KeeperCauseWindowHidden,
  FoundBrowserHint,    // beside a missing browser path: "{browser}" starts from "{path}"
  // Messages.
  FirstRunMessage,
  CloseWithoutSavingQuestion,
  ReplaceUnreadFileQuestion,  // "{path}": the settings file creation could not read
  NotAWholeNumber,  // "{what}: '{text}' is not a valid integer value"
  NoDisplay,  // "{display}", "{wayland}": the variables' values, or VariableNotSet
  VariableNotSet,
  // The microphone choice that Show could not write into the browser profile.
  MicrophoneNotWritten,      // "{path}", "{reason}"
  MicrophoneProfileInUse,
  MicrophoneFileTooLarge,    // "{size}" in MB
  MicrophoneTextNotUtf8,     // "{key}", "{byte}" (counted from 1), "{value}" (hexadecimal)
  MicrophoneNotPreferences,  // "{detail}": what the file's text is, in English
  // A browser path that Show cannot start: "{path}"; "{program}" names the program to choose.
  BrowserIsAFolder,
  BrowserNotInstalled,
  BrowserNotFound,  // "{path}", "{places}": the places the search looked in, a line each
  // A browser that ended right after Show started it: "{browser}", "{status}", "{output}", "{log}".
  BrowserEndedAtStart,
  BrowserEndedAtStartUnseen,  // the same where its output reaches RVX not: "{browser}", "{status}"
  BrowserExitStatus,  // "{code}"
  BrowserSignal,      // "{signal}"
  BrowserPrintedNothing,
  // The caption page's address under the keeper's status line, and whether it is the build's
  // placeholder: "{address}".
  PageAddressLine,
  PlaceholderPageLine,
  PlaceholderPageWarning,  // after Show started on it: "{address}", "{path}" (the settings file)
  // Settings with which Show cannot give what they ask for; the user may start anyway.
  TranslationWithoutDeployIdQuestion,  // "{switch}": the ticked switch's caption
  EmptyCompleteUrlQuestion,
  // Beside the browser window's boxes: a number the browser cannot use, kept as typed.
  WindowSizeTooSmallHint,  // "{what}": the box's caption, "{value}", "{least}"
  WindowSizeTooLargeHint,  // "{what}", "{value}"
  WindowOffScreenHint,     // "{x}", "{y}"
  // A failure of the system under RVX: what failed, "{path}" on a line of its own, "{reason}".
  FailedReadFile,
  FailedSaveFile,
  FailedWriteFile,
  FailedCreateFile,
  FailedCreateFolder,
  FailedStartProgram,
  // Its reason, with what to do: one per error code the table covers, one per cause of RVX's own.
  FailureNotFound,
  FailureAccessDenied,
  FailurePartNotAFolder,
  FailureIsAFolder,
  FailureDiskFull,
  FailureReadOnly,
  FailureLinkLoop,
  FailureNameTooLong,
  FailureExists,
  FailureInUse,
  FailureBadName,
  FailureNotAProgram,
  FailureTooLarge,           // "{size}" in MiB
  FailureNotARegularFile,
  FailureNotAFolderInPlace,
  FailureOther,              // "{detail}": RVX's English words for it
  FailureSystemError,        // "{code}", "{detail}": the system's own words for a code no text covers
  // Captions started that the caption keeper cannot keep running: "{path}" to act on.
  UnkeptLockNotAFile,
  UnkeptProfileInUse,
  FailedOpenPage,            // "{path}": the address, "{reason}"
  FailureNoProgramForPages,
  FailedCopyToClipboard,     // "{reason}"
  FailureClipboardBusy,
  // The window cannot open: no folder for the settings ("{folder}": the program's, "{variable}":
  // the environment variable that would name the other), or the system refused the window or one of
  // its controls ("{reason}": the system's words).
  NoSettingsFolder,
  SettingsWindowNotCreated,
  StoppedOnUnknownFailure,
  ActionStoppedOnUnknownFailure,  // the window goes on
  // The menu entry (desktop/rvx.desktop holds the same texts).
  MenuEntryName,
  MenuEntryComment,
  StartCaptionsAction,
};

// The text in the language, UTF-8.
std::string_view UiText(TextId id, UiLanguage language = UiLanguage::Japanese);

// A message with its fields ("{what}") filled in, each wherever it stands.
struct TextField {
  std::string_view name;  // with its braces
  std::string_view value;
};
std::string UiMessage(TextId id, std::initializer_list<TextField> fields,
                      UiLanguage language = UiLanguage::Japanese);

}  // namespace rvx
