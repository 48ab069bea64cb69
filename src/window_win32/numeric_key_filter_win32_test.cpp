// The numeric boxes' keyboard filter under Wine, in the window.
#include <gtest/gtest.h>
#include <windows.h>

#include "testing/window_fixture_win32.h"

namespace rvx {
namespace {

TEST_F(WindowTest, NumericBoxesRefuseOtherKeysWithABeepAndStopAtTheirLength) {
  Open("");
  const HWND weight = Control(ControlId::WeightEdit);
  const auto typeInto = [&](HWND box, wchar_t character) {
    SendMessageW(box, EM_SETSEL, 0x7fff, 0x7fff);
    SendMessageW(box, WM_CHAR, character, 0);
  };
  SetWindowTextW(weight, L"9");
  typeInto(weight, L'a');
  typeInto(weight, L'-');
  EXPECT_EQ(dialogs.beeps, 2);
  typeInto(weight, L'0');
  typeInto(weight, L'.');
  typeInto(weight, L'5');  // a fourth character: the box is full
  EXPECT_EQ(WindowText(weight), "90.");
  EXPECT_EQ(dialogs.beeps, 2);
  typeInto(weight, 8);
  EXPECT_EQ(WindowText(weight), "90");

  const HWND x = Control(ControlId::WindowXEdit);
  SetWindowTextW(x, L"");
  typeInto(x, L'-');
  typeInto(x, L'7');
  EXPECT_EQ(WindowText(x), "-7");
  // Text set by the program is never cut.
  SetWindowTextW(weight, L"123456");
  EXPECT_EQ(WindowText(weight), "123456");
  const HWND deployId = Control(ControlId::DeployIdEdit);
  typeInto(deployId, L'a');
  EXPECT_EQ(WindowText(deployId), "a");
  EXPECT_EQ(dialogs.beeps, 2);
}

}  // namespace
}  // namespace rvx
