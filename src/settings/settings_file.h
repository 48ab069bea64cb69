// The settings file as an in-memory INI document: read whole when opened,
// changed in memory, written whole by UpdateFile. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/code_page.h"

namespace rvx {

// How the file's text was stored: its byte-order mark, or none (the code page).
enum class TextEncoding { CodePage, Utf8Bom, Utf16LeBom, Utf16BeBom };

class SettingsFile {
 public:
  // Reads the whole file; an absent file gives an empty document. A file that
  // exists but cannot be read throws std::runtime_error naming path and reason.
  // Text without a byte-order mark is read and written in `codePage`, which
  // must outlive the document.
  explicit SettingsFile(std::string path, const CodePage& codePage = AnsiCodePage());

  // A document parsed from the given bytes, as if read from `path`.
  static SettingsFile FromBytes(std::string_view bytes, std::string path = {},
                                const CodePage& codePage = AnsiCodePage());

  // Section and key names match without regard to letter case.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Replaces the file with the document (see ReplaceFileAtomically); throws
  // std::runtime_error naming the path and the reason.
  void UpdateFile() const;

  // The bytes UpdateFile writes: every section with its lines, CR LF line
  // ends, in the encoding the document was read in.
  std::string ToBytes() const;

  const std::string& path() const { return path_; }
  TextEncoding encoding() const { return encoding_; }

 private:
  struct Line {
    std::string key;    // empty for a bare line
    std::string value;  // the entry's value, or the whole bare line
    bool isEntry;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
    std::unordered_map<std::string, std::size_t> keyIndex;  // folded key -> first entry
  };

  SettingsFile(std::string path, const CodePage& codePage, std::string_view bytes);
  void Parse(std::string_view bytes);
  const Line* FindEntry(std::string_view section, std::string_view key) const;
  Section& SectionForWrite(std::string_view section);

  std::string path_;
  const CodePage* codePage_;
  TextEncoding encoding_ = TextEncoding::CodePage;
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> section
};

// A value text as an integer: decimal within the signed 32-bit range, or
// hexadecimal after "$", "x", "X", "0x" or "0X" using all 32 bits; an optional
// sign after leading blanks. Nothing when the text is anything else.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

}  // namespace rvx
