/*
 * Exercises settings files from parsing to written bytes. The cases mostly build a document with
 * FromBytes, read it by section and key, apply a few writes and compare ToBytes with the exact
 * result, so a change in line ends, spelling, order or encoding shows up. The last cases go
 * through a path instead: the constructor reads the file, and UpdateFile puts the edited document
 * back.
 */
#include "settings/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <cstdint>
#include <functional>
#include <sstream>

#include "testing/file_bytes.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using namespace std::string_literals;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string Fixture(const std::string& name) { return ReadBytes(std::string(RVX_SETTINGS_TESTDATA) + "/" + name); }

// Decimal text must fit a signed 32-bit integer, while hexadecimal text may fill all 32 bits and
// is taken as a bit pattern: $80000000 becomes INT32_MIN and $FFFFFFFF becomes -1, but $100000000
// needs a 33rd bit and fails. Leading zeros do not count towards that width. A sign goes before
// the prefix, so -0x10 is -16 and $-5 is nothing. A blank is accepted in front and refused behind.
TEST(ParseIniInteger, DecimalAndHexadecimalForms) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"255", 255},
      {"0xFF", 255},
      {"0XfF", 255},
      {"$FF", 255},
      {"xff", 255},
      {"X10", 16},
      {" 7", 7},
      {"+5", 5},
      {"-2", -2},
      {"-0x10", -16},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"0x7fffffff", 2147483647},
      {"$000000001", 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"FFFFFFFF", std::nullopt},
      {"12px", std::nullopt},
      {"7 ", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"$-5", std::nullopt},
      {"+-5", std::nullopt},
      {"true", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingsFile, ReadsIntegersAndFlagsWithTheirDefaults) {
  // Blanks reads as 255 although ParseIniInteger refuses a trailing blank, because the value is
  // trimmed when the line is split.
  const SettingsFile file = SettingsFile::FromBytes(
      "[S]\nTwo=2\nMinus=-1\nZero=0\nWord=true\nEmpty=\nHex=$10\nBlanks = 255 \n");
  const struct {
    const char* key;
    std::int32_t integer;  // with the default 99
    // The two defaults tell a stored flag from an unusable one: 2 and -1 give true both times and
    // 0 gives false both times, while the word true, an empty value and a missing key each return
    // the default.
    bool flagWithDefaultOff;
    bool flagWithDefaultOn;
  } cases[] = {
      {"Two", 2, true, true},    {"Minus", -1, true, true},   {"Zero", 0, false, false},
      {"Word", 99, false, true}, {"Empty", 99, false, true},  {"Missing", 99, false, true},
      {"Hex", 16, true, true},   {"Blanks", 255, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file.ReadInteger("S", c.key, 99), c.integer) << c.key;
    EXPECT_EQ(file.ReadBool("S", c.key, false), c.flagWithDefaultOff) << c.key;
    EXPECT_EQ(file.ReadBool("S", c.key, true), c.flagWithDefaultOn) << c.key;
  }
}

TEST(SettingsFile, ReadsTextsAsTheLineSyntaxSplitsAndTrimsThem) {
  // A lone \r ends a line just as \n and \r\n do. Blanks and control characters such as 0x01 and
  // 0x1F are trimmed from both ends, but 0x7F is kept. Without the s suffix the text would end at
  // the NUL inside Nul.
  const SettingsFile file = SettingsFile::FromBytes(
      "[S]\r\n"
      "Empty=\r"
      "Equals=a=b=c\n"
      "\x01\tPadded \x1F= \x02 both ends \x7F x\t\r\n"
      "NoValue\r\n"
      "Twice=first\n"
      "twice=second\n"
      "Nul=a\0b\n"
      "Last=no line end"s);
  const struct {
    const char* key;
    std::string value;
  } cases[] = {
      {"Empty", ""},           {"Equals", "a=b=c"},    {"Padded", "both ends \x7F x"},
      {"NoValue", "default"},  {"TWICE", "first"},     {"Nul", "a\0b"s},
      {"Last", "no line end"}, {"Missing", "default"},
  };
  // A line without = leaves its key missing, so NoValue gives the default, while Empty= is a
  // value. Of the two spellings of Twice the first line wins. Section s finds [S], as case is
  // ignored.
  for (const auto& c : cases) EXPECT_EQ(file.ReadString("s", c.key, "default"), c.value) << c.key;
  EXPECT_EQ(file.ReadString("Other", "Empty", "default"), "default");
}

TEST(SettingsFile, WritesKeepPlacesAndFirstSpellingsAndAppendWhatIsNew) {
  // The input has \n line ends, yet the result has \r\n throughout and a blank line after each
  // section, since ToBytes lays the document out anew.
  SettingsFile file = SettingsFile::FromBytes("[Form]\nTOP=1\n[b]\nx=1\n");
  file.WriteInteger("form", "Left", -20);
  file.WriteInteger("FORM", "Top", 2147483647);
  file.WriteBool("New", "On", true);
  file.WriteBool("new", "Off", false);
  file.WriteString("B", "X", "");
  file.WriteString("Form", "Text", " kept as written ");
  EXPECT_EQ(file.ReadString("Form", "Text", ""), " kept as written ");
  EXPECT_EQ(file.ToBytes(),
            "[Form]\r\nTOP=2147483647\r\nLeft=-20\r\nText= kept as written \r\n\r\n"
            "[b]\r\nx=\r\n\r\n"
            "[New]\r\nOn=1\r\nOff=0\r\n\r\n");
}

// Two names whose 32-bit hashes are equal share a place in the index; only their spelling tells
// them apart, for sections and for keys alike.
TEST(SettingsFile, NamesWithTheSameHashAreStillTwoNames) {
  const std::string first = "KEY39520", second = "KEY51862";
  // std::hash differs between standard libraries, so the collision is checked first; without it
  // the rest would pass without reaching the comparison of spellings.
  ASSERT_EQ(static_cast<std::uint32_t>(std::hash<std::string_view>{}(first)),
            static_cast<std::uint32_t>(std::hash<std::string_view>{}(second)))
      << "the names no longer share a hash; pick two that do";
  SettingsFile file = SettingsFile::FromBytes("[" + first + "]\r\n" + first + "=1\r\n");
  EXPECT_EQ(file.ReadString(second, first, "none"), "none");
  EXPECT_EQ(file.ReadString(first, second, "none"), "none");
  file.WriteString(first, second, "2");
  file.WriteString(second, second, "3");
  EXPECT_EQ(file.ReadString(first, first, ""), "1");
  EXPECT_EQ(file.ReadString(first, second, ""), "2");
  EXPECT_EQ(file.ReadString(second, second, ""), "3");
  EXPECT_EQ(file.ToBytes(), "[" + first + "]\r\n" + first + "=1\r\n" + second + "=2\r\n\r\n[" + second +
                                "]\r\n" + second + "=3\r\n\r\n");
}

TEST(SettingsFile, AnEmptyDocumentWritesNothingButItsMark) {
  // The comment is dropped on writing, but a byte order mark is kept, so the encoding of an
  // otherwise empty file survives a save.
  EXPECT_EQ(SettingsFile::FromBytes("; only a comment\r\n").ToBytes(), "");
  EXPECT_EQ(SettingsFile::FromBytes("\xEF\xBB\xBF").ToBytes(), "\xEF\xBB\xBF");
  EXPECT_EQ(SettingsFile::FromBytes("\xFF\xFE").ToBytes(), "\xFF\xFE");
}

// A CP932 file has bytes that are no character: the lines, names and values no
// write changed go back as the bytes they were read from; only what is written
// is encoded anew.
TEST(SettingsFile, WhatNoWriteChangedKeepsBytesTheCodePageCannotDecode) {
  const auto cp932 = OpenCodePage("CP932");
  // The literals are split after \xA0 because a hex escape takes in as many hex digits as follow,
  // and b is one.
  SettingsFile file = SettingsFile::FromBytes(
      "[Settings]\r\nuntouched=a\xA0" "b\x81\r\n bare \xA0 line \r\nSpaced \x81 =  v\xA0\r\n"
      "Same=\x82\xA0x\xA0\r\nSet=old\xA0\r\n[Sec\xA0tion]\r\nk=\x81\r\n",
      {}, *cp932);
  EXPECT_EQ(file.ReadString("Settings", "untouched", ""), "a\uFFFDb\uFFFD");
  // The text read here has U+FFFD in place of the last 0xA0. Writing back equal text counts as no
  // change, so the line keeps its original byte.
  file.WriteString("Settings", "Same", file.ReadString("Settings", "Same", ""));
  file.WriteString("Settings", "Set", "\xE3\x81\x82\xC3\xA9");  // "あé": é has no CP932 form
  file.WriteString("Settings", "New", "\xE3\x81\x82");
  file.WriteString("Added\xE3\x81\x82", "k", "v");
  EXPECT_EQ(file.ToBytes(),
            "[Settings]\r\nuntouched=a\xA0" "b\x81\r\nbare \xA0 line\r\nSpaced \x81=v\xA0\r\n"
            "Same=\x82\xA0x\xA0\r\nSet=\x82\xA0?\r\nNew=\x82\xA0\r\n\r\n"
            "[Sec\xA0tion]\r\nk=\x81\r\n\r\n[Added\x82\xA0]\r\nk=v\r\n\r\n");
}

// Each fixture is opened, changed by a few writes and compared byte for byte
// with its ".expected.ini" file.
TEST(SettingsFile, FixturesWriteBackExactly) {
  const auto cp932 = OpenCodePage("CP932");
  const auto setBackground = [](SettingsFile& file) {
    EXPECT_EQ(file.ReadInteger("Settings", "BGColor", 0), 255);
    file.WriteInteger("Settings", "BGColor", 65280);
  };
  // The fixtures that use this hold the same path in different encodings, so one expected UTF-8
  // text checks each decoding, and the Japanese value written afterwards checks the encoding.
  const auto addKey = [](SettingsFile& file) {
    EXPECT_EQ(file.ReadString("Settings", "GoogleChrome", ""),
              "/opt/\xE6\x97\xA5\xE6\x9C\xAC/chrome");
    file.WriteString("Settings", "GASKey", "\xE3\x82\xAD\xE3\x83\xBC");
  };
  const struct {
    const char* name;
    const CodePage& codePage;
    std::function<void(SettingsFile&)> change;
  } cases[] = {
      {"comments_and_unknown", AnsiCodePage(),
       [&](SettingsFile& file) {
         setBackground(file);
         EXPECT_EQ(file.ReadString("Extra", "colour", ""), "blue");
         EXPECT_EQ(file.ReadString("Extra", "orphan", "none"), "none");
         file.WriteString("Settings", "NewKey", "n");
         file.WriteString("Auto", "x", "y");
       }},
      {"second_block", AnsiCodePage(),
       [&](SettingsFile& file) {
         setBackground(file);
         EXPECT_EQ(file.ReadString("Settings", "Extra", "none"), "none");
         file.WriteString("Settings", "Extra", "3");
       }},
      {"lower_case_names", AnsiCodePage(), setBackground},
      {"utf8_bom", AnsiCodePage(), addKey},
      {"utf16le_bom", AnsiCodePage(), addKey},
      {"utf16be_bom", AnsiCodePage(), addKey},
      {"cp932", *cp932, addKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The files with a mark are opened with AnsiCodePage() as well: the code page applies to text
    // without a mark.
    SettingsFile file = SettingsFile::FromBytes(Fixture(c.name + ".ini"s), "unused", c.codePage);
    c.change(file);
    EXPECT_EQ(file.ToBytes(), Fixture(c.name + ".expected.ini"s));
  }
}

TEST(SettingsFile, OpensAndUpdatesTheFileOnDisk) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  // A missing file is no error: it opens as an empty document in the code page encoding.
  SettingsFile absent(path);
  EXPECT_EQ(absent.ReadString("Settings", "GoogleChrome", "none"), "none");
  EXPECT_EQ(absent.encoding(), TextEncoding::CodePage);

  std::ofstream(path, std::ios::binary) << Fixture("utf16le_bom.ini");
  SettingsFile file(path);
  file.WriteString("Settings", "GASKey", "\xE3\x82\xAD\xE3\x83\xBC");
  file.UpdateFile();
  EXPECT_EQ(SettingsFile(path).ToBytes(), Fixture("utf16le_bom.expected.ini"));
}

TEST(SettingsFile, AFileThatExistsButCannotBeReadIsAnError) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  // A directory under the file's name exists but cannot be read as a file, whatever permissions
  // the test runs with.
  std::filesystem::create_directory(path);
  try {
    SettingsFile file(path);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // The reason is the system's own wording, which differs between systems and languages.
    const std::string prefix = "Cannot read " + path + ": ";
    EXPECT_THAT(error.what(), StartsWith(prefix));
    EXPECT_GT(std::string(error.what()).size(), prefix.size()) << "no reason given";
  }
}

}  // namespace
}  // namespace rvx
