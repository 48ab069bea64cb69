/*
 * Runs a table of refused writes through MicrophoneWarning in English and Japanese and searches
 * each result for the file heading and the expected reason. The searches look for fragments, so
 * wording elsewhere in the warning can change without touching the table.
 */
#include "form/microphone_warning.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "form/whole_path.h"

namespace rvx {
namespace {

// Each reason in each language: the file named, the reason in the window's words, and a
// file's or a library's own error in its own.
TEST(MicrophoneWarning, NamesTheFileAndTheReasonInTheWindowsLanguage) {
  // The two cases with a failure cover both ways of wording it: one has the same path as the
  // warning and expects the reason alone, the other has /d and expects the failed step and that
  // folder too.
  const struct {
    // Most rows fill this by position, so the order of its members matters. The rows that name
    // members leave out the trouble and rely on its default leading to the Failed branch.
    MicrophoneNotWritten notWritten;
    // A line break at both ends of a fragment checks that the reason stands on lines of its own.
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
      {{"/d/Preferences", MicrophoneTrouble::NotPreferences, "it holds no JSON object"}, "\nit holds no JSON object\n",
       "(it holds no JSON object)"},
      {{"/d/Preferences", MicrophoneTrouble::Failed, "a library's own words"}, "\na library's own words\n",
       "\na library's own words\n"},
      // The system's refusal in the window's words; where it names another path, that path too.
      {{.path = "/d/Preferences",
        .detail = "Cannot read /d/Preferences: Is a directory",
        .failure = SystemFailure("Cannot read /d/Preferences: Is a directory", FailedStep::ReadFile,
                                 "/d/Preferences", FailureCause::SystemError, ErrorCodes::Posix, EISDIR,
                                 "Is a directory")},
       "\nIt is a folder, not a file.\n", "\nこれはフォルダーで、ファイルではありません。\n"},
      {{.path = "/d/Preferences",
        .detail = "Cannot save /d/Preferences: No space left on device",
        .failure = SystemFailure("Cannot save /d/Preferences: No space left on device", FailedStep::CreateFolder,
                                 "/d", FailureCause::SystemError, ErrorCodes::Posix, ENOSPC,
                                 "No space left on device")},
       "\nCannot create the folder:\n/d\nThe disk is full. Free some space and try again.\n",
       "\nフォルダーを作成できません:\n/d\nディスクに空きがありません。空きを作ってから、もう一度試してください。\n"},
  };
  for (const auto& c : cases) {
    const std::string english = MicrophoneWarning(c.notWritten, UiLanguage::English);
    const std::string japanese = MicrophoneWarning(c.notWritten, UiLanguage::Japanese);
    // Searched in the message as returned, so the path must have the form WholePath gives it.
    EXPECT_NE(english.find("The microphone choice was not written into:\n" + WholePath("/d/Preferences") + "\n"),
              std::string::npos)
        << english;
    // The table spells paths plainly, as in /d, so the reason is sought in PlainMessage's form of
    // the warning.
    EXPECT_NE(PlainMessage(english).find(c.english), std::string::npos) << english;
    EXPECT_NE(japanese.find("マイクの選択を書き込めませんでした:\n" + WholePath("/d/Preferences") + "\n"),
              std::string::npos)
        << japanese;
    EXPECT_NE(PlainMessage(japanese).find(c.japanese), std::string::npos) << japanese;
  }
}

}  // namespace
}  // namespace rvx
