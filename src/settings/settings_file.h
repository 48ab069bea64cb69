// The settings file as an in-memory INI document: read whole when opened,
// changed in memory, written whole by UpdateFile. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"
#include "settings/flat_index.h"

namespace rvx {

// How the file's text was stored: its byte-order mark, or none (the code page).
enum class TextEncoding { CodePage, Utf8Bom, Utf16LeBom, Utf16BeBom };

struct DecodedText;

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

  // Writing the value an entry holds already leaves the entry as it was read.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Replaces the file with the document (see ReplaceFileAtomically); throws
  // std::runtime_error naming the path and the reason.
  void UpdateFile() const;

  // The bytes UpdateFile writes: every section with its lines, CR LF line
  // ends, in the encoding the document was read in. A name or value that no
  // write changed keeps the bytes it was read from.
  std::string ToBytes() const;

  const std::string& path() const { return path_; }
  TextEncoding encoding() const { return encoding_; }

 private:
  // A piece of the text read (text_) or, with kWritten set, of the texts written since (written_).
  // 32-bit offsets keep a line small; a settings file is far below 2 GiB.
  struct Piece {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
  };
  // An entry "key=value", or a bare line kept whole in `value` (key.start is kBareLine).
  struct Line {
    Piece key;
    Piece value;
  };
  // A section's lines as read are lines_[first, first + count); lines it got later are in added_.
  struct Section {
    Piece name;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };
  struct AddedLine {
    std::uint32_t section;
    Line line;
  };
  static constexpr std::uint32_t kWritten = 0x80000000u;
  static constexpr std::uint32_t kBareLine = 0xFFFFFFFFu;

  SettingsFile(std::string path, const CodePage& codePage, std::string bytes);
  void Parse(DecodedText decoded, std::string bytes);
  std::string_view View(Piece piece) const;
  Piece Keep(std::string_view text);
  Line& LineAt(std::uint32_t id);
  const Line& LineAt(std::uint32_t id) const;
  std::optional<std::uint32_t> FindSection(std::string_view foldedName) const;
  std::optional<std::uint32_t> FindKey(std::uint32_t section, std::string_view foldedKey) const;
  const Line* FindEntry(std::string_view section, std::string_view key) const;
  std::uint32_t SectionForWrite(std::string_view section);

  std::string path_;
  const CodePage* codePage_;
  TextEncoding encoding_ = TextEncoding::CodePage;
  // Each line is a few offsets into one text, so a file is held at a small multiple of its size.
  std::string text_;
  std::string written_;
  std::vector<Line> lines_;
  std::vector<AddedLine> added_;
  std::vector<Section> sections_;
  // A file in a code page that does not pass every byte through (CP932 has
  // bytes that are no character): its bytes, and where each line read (its
  // key and value) and each section read (its name) lie in them, so that what
  // no write changed goes back byte for byte. Empty otherwise.
  std::string bytes_;
  std::vector<Line> byteLines_;
  std::vector<Piece> byteNames_;
  FlatIndex sectionIndex_;  // folded name -> section
  FlatIndex keyIndex_;      // section and folded key -> line id of its first entry
};

// A value text as an integer: decimal within the signed 32-bit range, or
// hexadecimal after "$", "x", "X", "0x" or "0X" using all 32 bits; an optional
// sign after leading blanks. Nothing when the text is anything else.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

}  // namespace rvx
