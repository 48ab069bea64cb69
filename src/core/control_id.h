// The names of the settings window's controls. The control table says what
// each is and where it stands; the settings table says which setting it shows.
#pragma once

namespace rvx {

enum class ControlId {
  None,
  // On the window.
  LineTabs,
  BrowserPathLabel,
  BrowserPathEdit,
  ChromiumHintLabel,
  BrowseBrowserButton,
  DeployIdLabel,
  DeployIdEdit,
  CopyUrlButton,
  ShowSampleButton,
  UseCompleteUrlCheck,
  CompleteUrlEdit,
  HowToButton,
  ShowCaptionsButton,
  RemoveDelayEdit,
  SentencePauseEdit,
  KeepRunningCheck,
  KeeperStatusLabel,
  MicrophoneLabel,
  MicrophoneBox,
  KeepDrawingCheck,
  // On the line tabs' shared page.
  BackgroundColorLabel,
  BackgroundColorButton,
  TextColorLabel,
  TextColorButton,
  OutlineColorLabel,
  OutlineColorButton,
  FontLabel,
  FontBox,
  ChooseFontButton,
  LanguageLabel,
  LanguageBox,
  WeightLabel,
  WeightEdit,
  SizeLabel,
  SizeEdit,
  OutlineWidthLabel,
  OutlineWidthEdit,
  AppModeCheck,
  SampleLabel,
  SamplePanel,
  BrowserGroup,
  // In the browser group.
  WindowHeightLabel,
  WindowHeightEdit,
  WindowWidthLabel,
  WindowWidthEdit,
  TranslateCheck,
  WindowXLabel,
  WindowXEdit,
  WindowYLabel,
  WindowYEdit,
  TranslateTwiceCheck,
  HorizontalAlignmentGroup,
  VerticalAlignmentGroup,
  BouyomiLinkCheck,
  SensitiveWordsOffCheck,
};

}  // namespace rvx
