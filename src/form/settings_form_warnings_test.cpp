// What the window says of settings with which no captions can come as asked: the caption page's
// placeholder address, a translation without its deploy ID, an empty URL of one's own, and window
// numbers the browser cannot use. Each in both languages, through the fake front end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "form/settings_form.h"
#include "testing/fake_form.h"
#include "testing/file_bytes.h"
#include "testing/form_fixture.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

const std::string kPlaceholder = "https://captions.example/pikorukaMain/main.html";
const std::string kRealPage = "https://captions.example.org/main.html";

class FormWarnings : public FormFixture {
 protected:
  // The window on a settings file that names the caption page.
  void Open(UiLanguage language, const std::string& mainPage = kPlaceholder, const std::string& more = "") {
    WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\n" + more + "[Pages]\r\nMainPage=" + mainPage + "\r\n");
    dialogs = FakeFormDialogs{};
    platform.programs.starts.clear();
    OpenForm(settingsPath, {"Default"}, language);
  }
};

// The window's foot names the page Show opens, and a line of its own says when that is the build's
// placeholder; Show then starts all the same and says so after, naming the settings file.
TEST_F(FormWarnings, ThePlaceholderPageIsToldInTheWindowAndAfterShow) {
  const struct {
    UiLanguage language;
    std::string page;
    std::string address;      // the address line
    std::string placeholder;  // its note; empty: hidden
  } cases[] = {
      {UiLanguage::Japanese, kPlaceholder, "字幕ページ: " + kPlaceholder,
       "仮のアドレスのため字幕は出ません。RVX.ini の [Pages] に MainPage= を書いてください"},
      {UiLanguage::English, kPlaceholder, "Caption page: " + kPlaceholder,
       "A placeholder address: no captions. Set MainPage= under [Pages] in RVX.ini"},
      {UiLanguage::Japanese, kRealPage, "字幕ページ: " + kRealPage, ""},
      {UiLanguage::English, kRealPage, "Caption page: " + kRealPage, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    Open(c.language, c.page);
    EXPECT_EQ(view.notes[ControlId::PageAddressLabel], c.address);
    EXPECT_EQ(view.notes[ControlId::PlaceholderPageLabel], c.placeholder);
    platform.programs.onStart = [&] { EXPECT_TRUE(dialogs.errors.empty()); };
    form->ShowCaptions();
    platform.programs.onStart = nullptr;
    ASSERT_EQ(platform.programs.starts.size(), 1u);
    if (c.placeholder.empty()) {
      EXPECT_EQ(dialogs.errors, std::vector<std::string>{});
      continue;
    }
    const std::string warning =
        c.language == UiLanguage::English
            ? "The caption page's address \"" + kPlaceholder +
                  "\" is the build's placeholder, which the browser cannot open.\n"
                  "For captions, write MainPage=<the caption page's address> under [Pages] in the settings file:\n" +
                  settingsPath
            : "字幕ページのアドレス「" + kPlaceholder + "」はビルド時の仮のもので、ブラウザでは開けません。\n"
                  "字幕を出すには、次の設定ファイルの [Pages] に MainPage=字幕ページのアドレス を書いてください:\n" +
                  settingsPath;
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{warning});
  }
  // A URL of the user's own is no page of the build's.
  Open(UiLanguage::English, kPlaceholder, "UseURL=1\r\nCompleteURL=https://captions.example.org/x\r\n");
  form->ShowCaptions();
  EXPECT_EQ(platform.programs.starts.size(), 1u);
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{});
}

// Show with a translation but no deploy ID, or with "このURLを使用" and no URL, asks first; Yes
// starts as before, No starts nothing.
TEST_F(FormWarnings, SettingsThatCannotWorkAskBeforeShow) {
  const struct {
    const char* settings;
    UiLanguage language;
    std::string question;  // empty: none asked
  } cases[] = {
      {"Translate=1\r\n", UiLanguage::Japanese,
       "「字幕翻訳」がオンですが、デプロイIDが空のため翻訳されません。\nこのまま表示しますか？"},
      {"Translate=1\r\n", UiLanguage::English,
       "\"Transl.\" is on, but the deploy ID is empty, so nothing is translated.\nShow anyway?"},
      {"Translate2=1\r\nGASKey=  \r\n", UiLanguage::Japanese,
       "「2言語翻訳」がオンですが、デプロイIDが空のため翻訳されません。\nこのまま表示しますか？"},
      {"Translate=1\r\nTranslate2=1\r\n", UiLanguage::English,
       "\"2 langs\" is on, but the deploy ID is empty, so nothing is translated.\nShow anyway?"},
      {"UseURL=1\r\nCompleteURL=\r\n", UiLanguage::Japanese,
       "「このURLを使用」がオンですが、URLが空のため空のタブが開きます。\nこのまま表示しますか？"},
      {"UseURL=1\r\nTranslate=1\r\n", UiLanguage::English,
       "\"Use this URL\" is on, but the URL is empty, so an empty tab opens.\nShow anyway?"},
      {"Translate=1\r\nGASKey=AKfy\r\n", UiLanguage::English, ""},
      {"UseURL=1\r\nCompleteURL=https://captions.example.org/x\r\nTranslate=1\r\n", UiLanguage::English, ""},
      {"UseURL=0\r\nCompleteURL=\r\n", UiLanguage::Japanese, ""},
  };
  for (const auto& c : cases) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.settings) + (yes ? " yes" : " no"));
      Open(c.language, kRealPage, c.settings);
      dialogs.answerYes = yes;
      platform.programs.onStart = [&] { EXPECT_EQ(dialogs.questions.size(), c.question.empty() ? 0u : 1u); };
      form->ShowCaptions();
      platform.programs.onStart = nullptr;
      EXPECT_EQ(dialogs.questions, c.question.empty() ? std::vector<std::string>{} : std::vector{c.question});
      EXPECT_EQ(platform.programs.starts.size(), c.question.empty() || yes ? 1u : 0u);
      EXPECT_EQ(dialogs.errors, std::vector<std::string>{});
    }
  }
}

// A size or place the browser cannot use is said under the boxes, at creation, when a box is left
// and at Show; the boxes keep the text and Show hands it on as typed.
TEST_F(FormWarnings, WindowNumbersTheBrowserCannotUseAreToldAndKept) {
  const struct {
    const char* height;
    const char* width;
    const char* x;
    const char* y;
    const char* japanese;  // empty: no hint
    const char* english;
  } cases[] = {
      {"5", "800", "100", "100", "縦幅(px) 5 は小さすぎます（50 以上）", "Height 5 is too small (50 or more)"},
      {"500", "8009", "100", "100", "横幅(px) 8009 はどの画面よりも大きいです", "Width 8009 is larger than every screen"},
      {"500", "800", "-900", "100", "位置 (-900, 100) ではどの画面にも出ません", "Position (-900, 100) is off every screen"},
      {"500", "800", "3000", "5000", "位置 (3000, 5000) ではどの画面にも出ません", "Position (3000, 5000) is off every screen"},
      {"0", "0", "9999", "9999", "縦幅(px) 0 は小さすぎます（50 以上）", "Height 0 is too small (50 or more)"},
      // Partly on a screen is on it; the second screen counts, and the joint extent bounds a size.
      {"500", "800", "-700", "100", "", ""},
      {"500", "3840", "2500", "100", "", ""},
      {"50", "50", "0", "0", "", ""},
      {"500", "800", "abc", "100", "", ""},
  };
  view.screens = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
  for (const auto& c : cases) {
    for (const UiLanguage language : {UiLanguage::Japanese, UiLanguage::English}) {
      SCOPED_TRACE(std::string(c.height) + " " + c.width + " " + c.x + " " + c.y);
      const std::string hint = language == UiLanguage::English ? c.english : c.japanese;
      // Stored: shown from creation on. "ChromeTop" holds the x and "ChromeLeft" the y.
      Open(language, kRealPage,
           std::string("ChromeHeight=") + c.height + "\r\nChromeWidth=" + c.width + "\r\nChromeTop=" + c.x +
               "\r\nChromeLeft=" + c.y + "\r\n");
      EXPECT_EQ(view.notes[ControlId::WindowNumbersHintLabel], hint);
      form->ShowCaptions();
      ASSERT_EQ(platform.programs.starts.size(), 1u);
      const std::vector<std::string>& arguments = platform.programs.starts[0].arguments;
      EXPECT_NE(std::ranges::find(arguments, std::string("--window-size=") + c.width + "," + c.height),
                arguments.end());
      EXPECT_EQ(view.texts[ControlId::WindowHeightEdit], c.height);

      // Typed: told when the box is left, and gone once the number is one the browser can use.
      view.texts[ControlId::WindowHeightEdit] = "500";
      view.texts[ControlId::WindowWidthEdit] = "800";
      view.texts[ControlId::WindowXEdit] = "100";
      view.texts[ControlId::WindowYEdit] = "100";
      form->WindowNumbersEdited();
      EXPECT_EQ(view.notes[ControlId::WindowNumbersHintLabel], "");
      view.texts[ControlId::WindowHeightEdit] = c.height;
      view.texts[ControlId::WindowWidthEdit] = c.width;
      view.texts[ControlId::WindowXEdit] = c.x;
      view.texts[ControlId::WindowYEdit] = c.y;
      form->WindowNumbersEdited();
      EXPECT_EQ(view.notes[ControlId::WindowNumbersHintLabel], hint);
      ASSERT_TRUE(form->Close());
      EXPECT_NE(ReadBytes(settingsPath).find(std::string("ChromeWidth=") + c.width + "\r\n"), std::string::npos);
    }
  }
}

// Beside the OBS switch, while it is on: the recognised language (line 1's) is of a script
// CEA-608 cannot carry, so nothing goes to OBS. Stored, ticked and picked alike.
TEST_F(FormWarnings, ALanguageCea608CannotCarryIsToldBesideTheObsSwitch) {
  const struct {
    int language;          // line 1's, as stored
    const char* japanese;  // empty: no line
    const char* english;
  } cases[] = {
      {43, "日本語は CEA-608 の字幕(CC)で表せないため、OBS には何も送りません",
       "Japanese cannot be carried by CEA-608 captions (CC): nothing is sent to OBS"},
      {13, "中国語（簡体）は CEA-608 の字幕(CC)で表せないため、OBS には何も送りません",
       "Chinese (Simplified) cannot be carried by CEA-608 captions (CC): nothing is sent to OBS"},
      {49, "韓国語は CEA-608 の字幕(CC)で表せないため、OBS には何も送りません",
       "Korean cannot be carried by CEA-608 captions (CC): nothing is sent to OBS"},
      {76, "ロシア語は CEA-608 の字幕(CC)で表せないため、OBS には何も送りません",
       "Russian cannot be carried by CEA-608 captions (CC): nothing is sent to OBS"},
      {3, "アラビア文字は CEA-608 の字幕(CC)で表せないため、OBS には何も送りません",
       "Arabic cannot be carried by CEA-608 captions (CC): nothing is sent to OBS"},
      // No entry selected: the page recognises Japanese.
      {-1, "日本語は CEA-608 の字幕(CC)で表せないため、OBS には何も送りません",
       "Japanese cannot be carried by CEA-608 captions (CC): nothing is sent to OBS"},
      // Past the list: the list selects no entry, and the page recognises Japanese too.
      {500, "日本語は CEA-608 の字幕(CC)で表せないため、OBS には何も送りません",
       "Japanese cannot be carried by CEA-608 captions (CC): nothing is sent to OBS"},
      {20, "", ""},
      {87, "", ""},
      {73, "", ""},
      {103, "", ""},
  };
  for (const auto& c : cases) {
    for (const UiLanguage language : {UiLanguage::Japanese, UiLanguage::English}) {
      SCOPED_TRACE(c.language);
      const std::string hint = language == UiLanguage::English ? c.english : c.japanese;
      const std::string stored = "SourceLang=" + std::to_string(c.language) + "\r\n";
      Open(language, kRealPage, stored + "OBSCaptions=1\r\n");
      EXPECT_EQ(view.notes[ControlId::ObsCaptionsHintLabel], hint) << "stored on";
      view.checks[ControlId::ObsCaptionsCheck] = false;
      form->ObsCaptionsToggled();
      EXPECT_EQ(view.notes[ControlId::ObsCaptionsHintLabel], "") << "cleared";

      Open(language, kRealPage, stored);
      EXPECT_EQ(view.notes[ControlId::ObsCaptionsHintLabel], "") << "stored off";
      view.checks[ControlId::ObsCaptionsCheck] = true;
      form->ObsCaptionsToggled();
      EXPECT_EQ(view.notes[ControlId::ObsCaptionsHintLabel], hint) << "ticked";
    }
  }
}

// The line follows line 1's language as its list is picked, and no other line's.
TEST_F(FormWarnings, TheObsLineFollowsTheRecognisedLanguageOnly) {
  Open(UiLanguage::English, kRealPage, "SourceLang=20\r\nDestLang=43\r\nOBSCaptions=1\r\n");
  EXPECT_EQ(view.notes[ControlId::ObsCaptionsHintLabel], "");
  view.line.language = 49;
  form->LanguagePicked();
  EXPECT_EQ(view.notes[ControlId::ObsCaptionsHintLabel].rfind("Korean cannot", 0), 0u);

  // On line 2's tab, its language is no recognised one: the line stays as line 1 left it.
  view.tab = 1;
  form->LeaveLineTab(0);
  form->EnterLineTab(1);
  view.line.language = 20;
  form->LanguagePicked();
  EXPECT_EQ(view.notes[ControlId::ObsCaptionsHintLabel].rfind("Korean cannot", 0), 0u);
  view.tab = 0;
  form->LeaveLineTab(1);
  form->EnterLineTab(0);
  view.line.language = 87;
  form->LanguagePicked();
  EXPECT_EQ(view.notes[ControlId::ObsCaptionsHintLabel], "");
  ASSERT_TRUE(form->Close());
  EXPECT_NE(ReadBytes(settingsPath).find("OBSCaptions=1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace rvx
