#include "form/microphone_warning.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

// Each reason in each language: the file named, the reason in the window's words, and a
// file's or a library's own error in its own.
TEST(MicrophoneWarning, NamesTheFileAndTheReasonInTheWindowsLanguage) {
  const struct {
    MicrophoneNotWritten notWritten;
    const char* english;
    const char* japanese;
  } cases[] = {
      {{"/d/Preferences", MicrophoneTrouble::ProfileInUse, "x"}, "a running browser still holds the profile",
       "起動中のブラウザがまだプロファイルを使っています"},
      {{"/d/Preferences", MicrophoneTrouble::FileTooLarge, "x"}, "it is larger than 4 MB", "ファイルが 4 MB より大きいです"},
      {{"/d/Preferences", MicrophoneTrouble::NameNotUtf8, "x", 10, 0xFC},
       "the setting \"MicrophoneName\" is not UTF-8 text (its byte 11 is 0xFC)",
       "設定 \"MicrophoneName\" が UTF-8 の文字列ではないため (11 バイト目が 0xFC)"},
      {{"/d/Preferences", MicrophoneTrouble::DeviceNotUtf8, "x", 0, 0x83},
       "the setting \"Microphone\" is not UTF-8 text (its byte 1 is 0x83)",
       "設定 \"Microphone\" が UTF-8 の文字列ではないため (1 バイト目が 0x83)"},
      {{"/d/Preferences", MicrophoneTrouble::NotPreferences, "it holds no JSON object"}, ": it holds no JSON object.",
       "(it holds no JSON object)"},
      {{"/d/Preferences", MicrophoneTrouble::Failed, "Cannot read /d/Preferences: Is a directory"},
       ": Cannot read /d/Preferences: Is a directory.", ": Cannot read /d/Preferences: Is a directory。"},
  };
  for (const auto& c : cases) {
    const std::string english = MicrophoneWarning(c.notWritten, UiLanguage::English);
    const std::string japanese = MicrophoneWarning(c.notWritten, UiLanguage::Japanese);
    EXPECT_NE(english.find("The microphone choice was not written into /d/Preferences: "), std::string::npos)
        << english;
    EXPECT_NE(english.find(c.english), std::string::npos) << english;
    EXPECT_NE(japanese.find("マイクの選択を /d/Preferences に書き込めませんでした: "), std::string::npos) << japanese;
    EXPECT_NE(japanese.find(c.japanese), std::string::npos) << japanese;
  }
}

}  // namespace
}  // namespace rvx
