// Settings files on Windows: read in the system's ANSI code page when they carry
// no mark, and written back exactly as they were read.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/file_io.h"
#include "testing/file_bytes.h"
#include "testing/temporary_folder.h"
#include "settings/settings_file.h"

namespace rvx {
namespace {

std::string Fixture(const std::string& name) { return ReadBytes(std::string(RVX_SETTINGS_TESTDATA) + "/" + name); }

// Read with the program's own code page, saved unchanged: the bytes must not move.
// The files are in the form a save leaves (a blank line closes each section).
std::string SavedUnchanged(const TemporaryFolderForTests& folder, const std::string& bytes) {
  const std::string path = folder.File("RVX.ini");
  ReplaceFileAtomically(path, bytes);
  SettingsFile(path).UpdateFile();
  return *ReadFileIfExists(path);
}

TEST(SettingsFileWin32, AJapaneseSystemReadsTheEarlierToolsFileInCp932) {
  ASSERT_EQ(GetACP(), 932u) << "the tests run with a Japanese locale (LANG=ja_JP.UTF-8)";
  // "表示ソ" ends its first and last letters in 0x5C, the byte of "\"; "ｶﾀｶﾅ" is
  // half-width katakana, one byte a letter.
  const std::string bytes =
      "[Settings]\r\nGoogleChrome=C:\\\x95\x5C\x8E\xA6\x83\x5C\\chrome.exe\r\n"
      "Fonts1=\xB6\xC0\xB6\xC5\r\n\r\n";
  TemporaryFolderForTests folder;
  EXPECT_EQ(SavedUnchanged(folder, bytes), bytes);

  const SettingsFile file(folder.File("RVX.ini"));
  EXPECT_EQ(file.encoding(), TextEncoding::CodePage);
  EXPECT_EQ(file.ReadString("Settings", "GoogleChrome", ""), "C:\\表示ソ\\chrome.exe");
  EXPECT_EQ(file.ReadString("Settings", "Fonts1", ""), "ｶﾀｶﾅ");
}

// CP932 has bytes that are no character (0xA0, a lead byte 0x81 without its
// second byte): a line no write changed keeps them; a written value is encoded.
TEST(SettingsFileWin32, AnUntouchedLineKeepsBytesTheCodePageCannotDecode) {
  ASSERT_EQ(GetACP(), 932u) << "the tests run with a Japanese locale (LANG=ja_JP.UTF-8)";
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  ReplaceFileAtomically(path, "[Settings]\r\nuntouched=a\xA0" "b\x81\r\nGASKey=old\r\n\r\n");
  SettingsFile file(path);
  file.WriteString("Settings", "GASKey", "表\xC3\xA9");
  file.UpdateFile();
  EXPECT_EQ(*ReadFileIfExists(path), "[Settings]\r\nuntouched=a\xA0" "b\x81\r\nGASKey=\x95\x5C?\r\n\r\n");
}

TEST(SettingsFileWin32, MarkedFilesWriteBackByteForByte) {
  TemporaryFolderForTests folder;
  for (const char* name : {"cp932.expected.ini", "utf8_bom.expected.ini",
                           "utf16le_bom.expected.ini", "utf16be_bom.expected.ini"}) {
    SCOPED_TRACE(name);
    const std::string bytes = Fixture(name);
    EXPECT_EQ(SavedUnchanged(folder, bytes), bytes);
  }
}

}  // namespace
}  // namespace rvx
