// The window's dialog keys under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include "testing/file_bytes.h"
#include "testing/window_fixture_win32.h"

namespace rvx {
namespace {

// Tab follows the table's order through the tab page and the group box, a radio
// group is one stop at its checked item, the last stop leads to the first; Esc
// closes the window as a dialog's Cancel does, through the form's close.
TEST_F(WindowTest, KeysMoveAndCloseAsInADialog) {
  Open(RVX_FORM_TESTDATA "/window_actions.ini");
  const auto key = [&](WPARAM code) {
    MSG message{GetFocus(), WM_KEYDOWN, code, 0, 0, {}};
    if (!window->PreTranslate(message)) DispatchMessageW(&message);
    Pump();
  };
  const struct {
    HWND from;
    HWND to;
  } steps[] = {
      {Control(ControlId::BrowserPathEdit), Control(ControlId::BrowseBrowserButton)},
      {Control(ControlId::SentencePauseEdit), Control(ControlId::LineTabs)},
      {Control(ControlId::LineTabs), Control(ControlId::ChooseFontButton)},
      {Control(ControlId::FontBox), Control(ControlId::AppModeCheck)},
      {Control(ControlId::OutlineColorButton), Control(ControlId::TranslateCheck)},
      {Control(ControlId::WindowYEdit), window->items(ControlId::HorizontalAlignmentGroup)[1]},
      {window->items(ControlId::HorizontalAlignmentGroup)[1], window->items(ControlId::VerticalAlignmentGroup)[0]},
      {Control(ControlId::SensitiveWordsOffCheck), Control(ControlId::CompleteUrlEdit)},
      {Control(ControlId::UseCompleteUrlCheck), Control(ControlId::KeepRunningCheck)},
      {Control(ControlId::KeepRunningCheck), Control(ControlId::MicrophoneBox)},
      {Control(ControlId::MicrophoneBox), Control(ControlId::KeepDrawingCheck)},
      {Control(ControlId::KeepDrawingCheck), Control(ControlId::TranscriptCheck)},
      {Control(ControlId::TranscriptCheck), Control(ControlId::TranscriptFolderEdit)},
      {Control(ControlId::TranscriptFolderEdit), Control(ControlId::BrowseTranscriptFolderButton)},
      {Control(ControlId::BrowseTranscriptFolderButton), Control(ControlId::ObsCaptionsCheck)},
      {Control(ControlId::ObsCaptionsCheck), Control(ControlId::ObsFolderEdit)},
      {Control(ControlId::ObsFolderEdit), Control(ControlId::BrowseObsFolderButton)},
      {Control(ControlId::BrowseObsFolderButton), Control(ControlId::BrowserPathEdit)},
  };
  for (const auto& step : steps) {
    SetFocus(step.from);
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), step.to) << "from " << WindowText(step.from);
  }

  SetFocus(Control(ControlId::DeployIdEdit));
  SetWindowTextW(Control(ControlId::DeployIdEdit), L"typed");
  key(VK_ESCAPE);
  EXPECT_FALSE(IsWindow(window->window()));
  EXPECT_NE(ReadBytes(settingsPath).find("GASKey=typed\r\n"), std::string::npos);
}

}  // namespace
}  // namespace rvx
