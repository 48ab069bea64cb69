// The window's words for the system's refusals: each error code the texts cover, each cause of
// RVX's own and a code they do not cover, in both languages, as a box of the window shows them.
#include "form/failure_message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "core/settings_folder_failure.h"
#include "core/unkept_start.h"
#include "form/settings_form.h"
#include "testing/fake_form.h"
#include "testing/file_bytes.h"
#include "testing/form_fixture.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

// ASCII: the settings file holds it in the system's code page on Windows.
const std::string kBrowser = "/opt/my apps/google chrome/chrome";

struct CodeCase {
  ErrorCodes codes;
  int code;
  std::string japanese;  // the reason's line
  std::string english;
};

const std::string kNotFoundJa = "そのファイルまたはフォルダーはありません。パスを確かめてください。";
const std::string kNotFoundEn = "No such file or folder is there. Check the path.";
const std::string kDeniedJa = "アクセスが許可されていません。ファイルとそのフォルダーのアクセス権を確かめてください。";
const std::string kDeniedEn = "Access is denied. Check the permissions of the file and its folder.";
const std::string kNotFolderJa = "パスの途中にフォルダーではないものがあります。パスを確かめてください。";
const std::string kNotFolderEn = "A part of the path is not a folder. Check the path.";
const std::string kFullJa = "ディスクに空きがありません。空きを作ってから、もう一度試してください。";
const std::string kFullEn = "The disk is full. Free some space and try again.";
const std::string kReadOnlyJa = "読み取り専用のドライブです。書き込めるフォルダーを使ってください。";
const std::string kReadOnlyEn = "The drive is read-only. Use a folder that can be written to.";
const std::string kLoopJa = "シンボリックリンクが多すぎるか、循環しています。リンクを確かめてください。";
const std::string kLoopEn = "There are too many symbolic links, or they go round in a loop. Check the links.";
const std::string kLongJa = "パスが長すぎます。もっと短いパスの場所を使ってください。";
const std::string kLongEn = "The path is too long. Use a place with a shorter path.";
const std::string kExistsJa = "同じ名前のものがすでにあります。それを移すか消してください。";
const std::string kExistsEn = "Something of that name is there already. Move or remove it.";
const std::string kInUseJa = "ほかのプログラムが使用中です。そのプログラムを閉じてから、もう一度試してください。";
const std::string kInUseEn = "Another program is using it. Close that program and try again.";

const std::vector<CodeCase> kCodeCases = {
    {ErrorCodes::Posix, ENOENT, kNotFoundJa, kNotFoundEn},
    {ErrorCodes::Posix, EACCES, kDeniedJa, kDeniedEn},
    {ErrorCodes::Posix, EPERM, kDeniedJa, kDeniedEn},
    {ErrorCodes::Posix, ENOTDIR, kNotFolderJa, kNotFolderEn},
    {ErrorCodes::Posix, EISDIR, "これはフォルダーで、ファイルではありません。", "It is a folder, not a file."},
    {ErrorCodes::Posix, ENOSPC, kFullJa, kFullEn},
    {ErrorCodes::Posix, EROFS, kReadOnlyJa, kReadOnlyEn},
    {ErrorCodes::Posix, ELOOP, kLoopJa, kLoopEn},
    {ErrorCodes::Posix, ENAMETOOLONG, kLongJa, kLongEn},
    {ErrorCodes::Posix, EEXIST, kExistsJa, kExistsEn},
    {ErrorCodes::Posix, EBUSY, kInUseJa, kInUseEn},
    {ErrorCodes::Posix, ENOEXEC, "実行できるプログラムではありません。", "It is not a program that can run."},
    {ErrorCodes::Windows, 2, kNotFoundJa, kNotFoundEn},     // ERROR_FILE_NOT_FOUND
    {ErrorCodes::Windows, 3, kNotFoundJa, kNotFoundEn},     // ERROR_PATH_NOT_FOUND
    {ErrorCodes::Windows, 5, kDeniedJa, kDeniedEn},         // ERROR_ACCESS_DENIED
    {ErrorCodes::Windows, 267, kNotFolderJa, kNotFolderEn}, // ERROR_DIRECTORY
    {ErrorCodes::Windows, 112, kFullJa, kFullEn},           // ERROR_DISK_FULL
    {ErrorCodes::Windows, 19, kReadOnlyJa, kReadOnlyEn},    // ERROR_WRITE_PROTECT
    {ErrorCodes::Windows, 1921, kLoopJa, kLoopEn},          // ERROR_CANT_RESOLVE_FILENAME
    {ErrorCodes::Windows, 206, kLongJa, kLongEn},           // ERROR_FILENAME_EXCED_RANGE
    {ErrorCodes::Windows, 183, kExistsJa, kExistsEn},       // ERROR_ALREADY_EXISTS
    {ErrorCodes::Windows, 32, kInUseJa, kInUseEn},          // ERROR_SHARING_VIOLATION
    {ErrorCodes::Windows, 33, kInUseJa, kInUseEn},          // ERROR_LOCK_VIOLATION
    {ErrorCodes::Windows, 123, "パスに使えない文字が含まれています。",
     "The path holds characters a path cannot hold."},      // ERROR_INVALID_NAME
    // A code no text covers: its number, and the system's words in parentheses.
    {ErrorCodes::Posix, EIO, "システムのエラー " + std::to_string(EIO) + "（Input/output error）",
     "System error " + std::to_string(EIO) + " (Input/output error)"},
    // The same number as another system's covered code is not taken for it.
    {ErrorCodes::Windows, EISDIR, "システムのエラー " + std::to_string(EISDIR) + "（Input/output error）",
     "System error " + std::to_string(EISDIR) + " (Input/output error)"},
};

class FailureMessages : public FormFixture {
 protected:
  void Open(UiLanguage language) {
    WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nGoogleChrome=" + kBrowser + "\r\n");
    dialogs = FakeFormDialogs{};
    platform.files = {kBrowser};
    OpenForm(settingsPath, {"Default"}, language);
  }
};

// A start the system refuses, through Show: what failed, the browser's path on a line of its own
// and marked to be kept whole, and the reason in the window's language; no English of the system's
// where a text covers the code.
TEST_F(FailureMessages, EachErrorCodeOfAFailedStartIsToldInTheWindowsLanguage) {
  for (const CodeCase& c : kCodeCases) {
    for (const UiLanguage language : {UiLanguage::Japanese, UiLanguage::English}) {
      SCOPED_TRACE(std::to_string(c.code) + (language == UiLanguage::English ? " en" : " ja"));
      Open(language);
      const std::string english = "Cannot start the browser \"" + kBrowser + "\": Input/output error";
      platform.programs.systemFailure = SystemFailure(english, FailedStep::StartProgram, kBrowser,
                                                      FailureCause::SystemError, c.codes, c.code,
                                                      "Input/output error");
      form->ShowCaptions();
      const std::string expected = language == UiLanguage::English
                                       ? "Cannot start the program:\n" + kBrowser + "\n" + c.english
                                       : "プログラムを起動できません:\n" + kBrowser + "\n" + c.japanese;
      EXPECT_EQ(dialogs.errors, std::vector<std::string>{expected});
      ASSERT_EQ(dialogs.marked.size(), 1u);
      EXPECT_NE(dialogs.marked[0].find(WholePath(kBrowser)), std::string::npos);
    }
  }
}

// Captions that started unkept, through Show with the keeper on: the cause and the path to act on
// in the window's language.
TEST_F(FailureMessages, CaptionsStartedUnkeptAreToldInTheWindowsLanguage) {
  const struct {
    UnkeptStart::Cause cause;
    std::string path;
    std::string japaneseStart;
    std::string englishStart;
  } cases[] = {
      {UnkeptStart::Cause::LockNotAFile, "/data/RVX-captions.lock",
       "字幕は表示されましたが、自動で再開できません。ロックファイルの場所に",
       "The captions were started, but RVX cannot keep them running. Something that is not a regular file"},
      {UnkeptStart::Cause::ProfileInUse, "/data/Profile",
       "字幕は表示されましたが、自動で再開できません。このプロファイルのブラウザのウィンドウがまだ開いていて",
       "The captions were started, but RVX cannot keep them running: a browser window of this profile"},
  };
  for (const auto& c : cases) {
    for (const UiLanguage language : {UiLanguage::Japanese, UiLanguage::English}) {
      SCOPED_TRACE(c.path);
      WriteBytes(settingsPath, "[Settings]\r\nFirst=1\r\nKeepRunning=1\r\nGoogleChrome=" + kBrowser + "\r\n");
      dialogs = FakeFormDialogs{};
      platform.files = {kBrowser};
      form = std::make_unique<SettingsForm>(view, dialogs, desktop, platform, std::vector<std::string>{"Default"},
                                            language);
      form->Create({settingsPath, dataFolder});
      platform.keeperPrograms.onStart = [&] { throw UnkeptStart("English", c.cause, c.path); };
      form->ShowCaptions();
      ASSERT_EQ(dialogs.errors.size(), 1u);
      const std::string& shown = dialogs.errors[0];
      EXPECT_TRUE(shown.starts_with(language == UiLanguage::English ? c.englishStart : c.japaneseStart)) << shown;
      EXPECT_NE(shown.find(":\n" + c.path + "\n"), std::string::npos) << shown;
      EXPECT_NE(dialogs.marked[0].find(WholePath(c.path)), std::string::npos);
    }
  }
}

// A copy to the clipboard the system refuses, through Copy URL: in the window's language, a clipboard
// another program holds told as that (its code says only "access denied"), and no "Copied".
TEST_F(FailureMessages, ACopyTheClipboardRefusesIsToldInTheWindowsLanguage) {
  const std::string memory = "Not enough memory resources are available to process this command.";
  const struct {
    FailureCause cause;
    int code;
    UiLanguage language;
    std::string expected;
  } cases[] = {
      {FailureCause::ClipboardBusy, 0, UiLanguage::Japanese,
       "クリップボードにコピーできません:\nほかのプログラムがクリップボードを使用中です。少し待ってから、もう一度試してください。"},
      {FailureCause::ClipboardBusy, 0, UiLanguage::English,
       "Cannot copy to the clipboard:\nAnother program holds the clipboard. Wait a moment, then try again."},
      {FailureCause::SystemError, 8, UiLanguage::Japanese,
       "クリップボードにコピーできません:\nシステムのエラー 8（" + memory + "）"},
      {FailureCause::SystemError, 8, UiLanguage::English,
       "Cannot copy to the clipboard:\nSystem error 8 (" + memory + ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    Open(c.language);
    view.buttonNotices.clear();
    desktop.clipboardFailure =
        SystemFailure("Cannot copy to the clipboard: " + memory, FailedStep::CopyToClipboard, "", c.cause,
                      ErrorCodes::Windows, c.code, memory);
    form->CopyUrl();
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{c.expected});
    EXPECT_TRUE(view.buttonNotices.empty());
  }
}

// The window's start without a folder for the settings, before the form exists: the program's
// folder on a line of its own, kept whole, and the variable to set, in both languages.
TEST(FailureMessage, NoFolderForTheSettingsIsToldInBothLanguages) {
  const std::string folder = "/opt/共有 apps/rvx";
  const NoSettingsFolder failure("english", folder, "HOME");
  const std::string japanese = ErrorMessage(failure, UiLanguage::Japanese);
  const std::string english = ErrorMessage(failure, UiLanguage::English);
  EXPECT_EQ(PlainMessage(japanese),
            "設定を保存するフォルダーを決められません。プログラムのフォルダーには設定を置けません"
            "（書き込めないか、ほかのユーザーも書き込めます）:\n" + folder + "\n"
            "ほかの場所を示す環境変数 HOME も設定されていません。"
            "HOME を設定するか、自分だけが書き込めるフォルダーに RVX を置いてください。");
  EXPECT_EQ(PlainMessage(english),
            "Cannot choose a folder for the settings. The program's folder cannot hold them (it is not writable, "
            "or others may write to it):\n" + folder + "\n"
            "and HOME, which would name another place, is not set. "
            "Set HOME, or put RVX in a folder only you can write to.");
  for (const std::string& message : {japanese, english}) {
    const std::vector<MessageLine> lines = MessageLines(message);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, folder);
    EXPECT_TRUE(lines[1].keepWhole);
  }
}

// Every step and every cause of RVX's own, in both languages.
TEST(FailureMessage, EachStepAndCauseHasItsTextInBothLanguages) {
  const std::string path = "C:\\Users\\利用者\\My Documents\\RVX.ini";
  const struct {
    FailedStep step;
    FailureCause cause;
    int code;
    std::string japanese;
    std::string english;
  } cases[] = {
      {FailedStep::ReadFile, FailureCause::TooLarge, 0,
       "ファイルを読み込めません:\n" + path + "\nファイルが 16 MiB より大きいため読み込みません。",
       "Cannot read the file:\n" + path + "\nThe file is larger than 16 MiB, so it is not read."},
      {FailedStep::ReadFile, FailureCause::NotARegularFile, 0,
       "ファイルを読み込めません:\n" + path + "\n通常のファイルではありません（名前付きパイプやデバイスなど）。",
       "Cannot read the file:\n" + path + "\nIt is not a regular file (a named pipe, a device or the like)."},
      {FailedStep::SaveFile, FailureCause::SystemError, 112,
       "ファイルを保存できません:\n" + path + "\n" + kFullJa, "Cannot save the file:\n" + path + "\n" + kFullEn},
      {FailedStep::WriteFile, FailureCause::SystemError, 5,
       "ファイルに書き込めません:\n" + path + "\n" + kDeniedJa, "Cannot write to the file:\n" + path + "\n" + kDeniedEn},
      {FailedStep::CreateFile, FailureCause::SystemError, 80,
       "ファイルを作成できません:\n" + path + "\n" + kExistsJa, "Cannot create the file:\n" + path + "\n" + kExistsEn},
      {FailedStep::CreateFolder, FailureCause::NotAFolder, 0,
       "フォルダーを作成できません:\n" + path +
           "\nフォルダーの場所に、フォルダーではないものがあります。それを移すか消してください。",
       "Cannot create the folder:\n" + path +
           "\nSomething that is no folder is where the folder belongs. Move or remove it."},
      {FailedStep::ReadFile, FailureCause::IsAFolder, 5,
       "ファイルを読み込めません:\n" + path + "\nこれはフォルダーで、ファイルではありません。",
       "Cannot read the file:\n" + path + "\nIt is a folder, not a file."},
      {FailedStep::OpenPage, FailureCause::NoProgramForPages, 0,
       "ページを開けません:\n" + path + "\nウェブアドレスを開くプログラム（既定のブラウザ）がありません。既定のブラウザを設定してください。",
       "Cannot open the page:\n" + path + "\nNo program here opens web addresses (no default browser is set). Set a default browser."},
      {FailedStep::OpenPage, FailureCause::SystemError, 1155,  // ERROR_NO_ASSOCIATION
       "ページを開けません:\n" + path + "\nウェブアドレスを開くプログラム（既定のブラウザ）がありません。既定のブラウザを設定してください。",
       "Cannot open the page:\n" + path + "\nNo program here opens web addresses (no default browser is set). Set a default browser."},
      {FailedStep::CreateFolder, FailureCause::Other, 0, "フォルダーを作成できません:\n" + path + "\n（detail）",
       "Cannot create the folder:\n" + path + "\n(detail)"},
  };
  for (const auto& c : cases) {
    const SystemFailure failure("english", c.step, path, c.cause, ErrorCodes::Windows, c.code, "detail");
    EXPECT_EQ(PlainMessage(FailureMessage(failure, UiLanguage::Japanese)), c.japanese);
    EXPECT_EQ(PlainMessage(FailureMessage(failure, UiLanguage::English)), c.english);
    EXPECT_EQ(ErrorMessage(failure, UiLanguage::English), FailureMessage(failure, UiLanguage::English));
  }
  // Any other error says itself.
  EXPECT_EQ(ErrorMessage(std::runtime_error("他の理由"), UiLanguage::English), "他の理由");
}

// The real file calls' refusals reach the window typed: a settings file that is a folder, read
// at the window's start and saved at its close, is told in Japanese with no English of the system's.
TEST_F(FailureMessages, ARealReadAndSaveOfTheSettingsFileAreToldInTheWindowsLanguage) {
  const std::string inPlace = folder.File("settings folder/RVX.ini");
  std::filesystem::create_directories(inPlace);
  WriteBytes(inPlace + "/kept", "a folder that holds a file");
  dialogs = FakeFormDialogs{};
  form = std::make_unique<SettingsForm>(view, dialogs, desktop, platform, std::vector<std::string>{"Default"},
                                        UiLanguage::Japanese);
  form->Create({inPlace, dataFolder});
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "ファイルを読み込めません:\n" + inPlace + "\nこれはフォルダーで、ファイルではありません。");
#ifndef _WIN32
  // (Under Wine the save over the folder is not refused; the read above is the Windows case.)
  dialogs.answerYes = true;  // replace the unread file
  form->Close();
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_EQ(dialogs.errors[1], "ファイルを保存できません:\n" + inPlace + "\nこれはフォルダーで、ファイルではありません。");
#endif
}

}  // namespace
}  // namespace rvx
