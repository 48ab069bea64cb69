/*
 * Parses INI text into offsets into one stored string, answers lookups through hash indexes over
 * case-folded names, and rebuilds the whole file for saving. Parse runs at most once, from a
 * constructor, and fills lines_, which does not grow afterwards; later entries go to added_.
 * Writes append their text to written_ and point the entry there, so the kWritten bit of a piece
 * also tells ToBytes what changed. When a code page's bytes differ from the decoded text, a second
 * set of offsets into those bytes runs parallel to the first.
 */
#include "settings/settings_file.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "platform/file_io.h"
#include "settings/name_fold.h"
#include "settings/text_encoding.h"

namespace rvx {
namespace {

// Space and every control character.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Like TrimEnd, this returns a part of the same buffer even when nothing is left, which Parse
// needs to get offsets by subtracting pointers.
std::string_view TrimStart(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

std::uint32_t Hash(std::string_view folded) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(folded));
}

// A key's hash differs from section to section.
std::uint32_t KeyHash(std::uint32_t section, std::string_view foldedKey) {
  // Without the section mixed in, a key used in many sections would fill one long run of slots.
  // The multiplier is odd, so different section numbers change the hash differently.
  return Hash(foldedKey) ^ (section * 0x9E3779B9u);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
  std::string rewritten;
  if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
    rewritten = "$";
    rewritten.append(text.substr(2));
    text = rewritten;
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }

  // The sign is already taken, so "-$10" and "-0x10" give -16, while "$-10" gives nothing because
  // the minus is no digit.
  bool hex = false;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    hex = true;
    text.remove_prefix(2);
  } else if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
    hex = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;

  std::uint32_t magnitude = 0;
  for (const char c : text) {
    const int digit = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    if (hex) {
      if (magnitude > 0x0FFFFFFFu) return std::nullopt;
      magnitude = magnitude << 4 | digit;
    } else {
      // Lets the magnitude reach 2147483648 and no further, without overflow: after 214748364 a
      // digit of 8 passes, since (2147483648 - 8) / 10 is 214748364, and a 9 does not.
      if (magnitude > (0x80000000u - digit) / 10) return std::nullopt;
      magnitude = magnitude * 10 + digit;
    }
  }
  // The magnitude 2147483648 is meant for "-2147483648" alone.
  if (!hex && !negative && magnitude > 0x7FFFFFFFu) return std::nullopt;
  // A hexadecimal number is its 32 bits; a sign negates them.
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

SettingsFile::SettingsFile(std::string path, const CodePage& codePage)
    : path_(std::move(path)), codePage_(&codePage) {
  std::optional<std::string> bytes = ReadFileIfExists(path_);
  if (!bytes) return;
  // Decoded in a statement of its own because the next call moves `bytes` away, and the order in
  // which arguments are evaluated is not fixed.
  DecodedText decoded = DecodeText(*bytes, *codePage_);
  Parse(std::move(decoded), std::move(*bytes));
}

SettingsFile::SettingsFile(std::string path, const CodePage& codePage, std::string bytes)
    : path_(std::move(path)), codePage_(&codePage) {
  DecodedText decoded = DecodeText(bytes, *codePage_);
  Parse(std::move(decoded), std::move(bytes));
}

SettingsFile SettingsFile::FromBytes(std::string_view bytes, std::string path,
                                     const CodePage& codePage) {
  return SettingsFile(std::move(path), codePage, std::string(bytes));
}

namespace {

// The line that starts at `start`, without its end (CR LF, a lone CR or a lone
// LF); `start` moves past that end.
std::string_view NextLine(std::string_view text, std::size_t& start) {
  std::size_t end = start;
  while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
  const std::string_view line = text.substr(start, end - start);
  start = end;
  // The first index steps over the end character whichever it is; only an LF right after a CR goes
  // with it. "a\r\n\nb" thus gives "a", an empty line and "b".
  if (start < text.size() && text[start++] == '\r' && start < text.size() && text[start] == '\n') ++start;
  return line;
}

}  // namespace

// A code page decodes CR, LF, "=", "[", "]" and the blanks from their own
// bytes only (none of them is a second byte of a pair), so the file's bytes
// split into the same lines, keys and values as the text.
void SettingsFile::Parse(DecodedText decoded, std::string bytes) {
  encoding_ = decoded.encoding;
  text_ = std::move(decoded.text);
  if (encoding_ == TextEncoding::CodePage && bytes != text_) bytes_ = std::move(bytes);
  // Taken after both moves, since pieces are measured from where the members' characters now lie.
  const std::string_view text = text_, read = bytes_;
  const bool keepsBytes = !read.empty();
  // Room for every line at once: pages of it that no line uses are never touched.
  lines_.reserve(1 + std::count_if(text.begin(), text.end(),
                                   [](char c) { return c == '\r' || c == '\n'; }));
  if (keepsBytes) byteLines_.reserve(lines_.capacity());
  const auto piece = [&](std::string_view part) {
    return Piece{static_cast<std::uint32_t>(part.data() - text.data()),
                 static_cast<std::uint32_t>(part.size())};
  };
  const auto bytePiece = [&](std::string_view part) {
    return Piece{static_cast<std::uint32_t>(part.data() - read.data()),
                 static_cast<std::uint32_t>(part.size())};
  };

  bool aligned = true;  // the bytes split as the text did
  Section* current = nullptr;  // null before the first header and in a repeated block
  for (std::size_t start = 0, byteStart = 0; start < text.size();) {
    const std::string_view line = Trim(NextLine(text, start));
    std::string_view byteLine;
    if (keepsBytes) {
      // Both texts must have a line here and must run out after the same one. Once false,
      // `aligned` stays false.
      aligned = aligned && byteStart < read.size();
      byteLine = Trim(NextLine(read, byteStart));
      aligned = aligned && (start < text.size()) == (byteStart < read.size());
    }

    // Lines skipped here are not stored, so ToBytes does not write them.
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string_view name = Trim(line.substr(1, line.size() - 2));
      const std::string folded = FoldName(name);
      current = nullptr;
      if (FindSection(folded)) continue;
      sectionIndex_.Add(Hash(folded), static_cast<std::uint32_t>(sections_.size()));
      current = &sections_.emplace_back(
          Section{piece(name), static_cast<std::uint32_t>(lines_.size()), 0});
      if (keepsBytes) {
        // The size is tested first because size() - 2 would wrap around on a shorter line. Once
        // misaligned, what is stored here only fills the place until it is cleared below.
        aligned = aligned && byteLine.size() >= 2;
        byteNames_.push_back(bytePiece(aligned ? Trim(byteLine.substr(1, byteLine.size() - 2)) : byteLine));
      }
      continue;
    }
    if (!current) continue;
    const std::size_t equals = line.find('=');
    const std::size_t byteEquals = byteLine.find('=');
    if (equals == std::string_view::npos) {
      // A line without "=" is kept for ToBytes but not indexed, so no read or write finds it.
      lines_.push_back(Line{Piece{kBareLine, 0}, piece(line)});
      if (keepsBytes) byteLines_.push_back(Line{Piece{kBareLine, 0}, bytePiece(byteLine)});
    } else {
      // Only the first "=" divides: "Url = a=b" gives "Url" and "a=b".
      const std::string_view key = TrimEnd(line.substr(0, equals));
      const std::uint32_t section = static_cast<std::uint32_t>(current - sections_.data());
      const std::string folded = FoldName(key);
      // Only the first entry of a key is indexed: after "A=1" and "a=2" a read gives 1, and
      // ToBytes still writes both lines.
      if (!FindKey(section, folded))
        keyIndex_.Add(KeyHash(section, folded), static_cast<std::uint32_t>(lines_.size()));
      lines_.push_back(Line{piece(key), piece(TrimStart(line.substr(equals + 1)))});
      if (keepsBytes) {
        aligned = aligned && byteEquals != std::string_view::npos;
        const std::size_t at = aligned ? byteEquals : 0;
        byteLines_.push_back(Line{bytePiece(TrimEnd(byteLine.substr(0, at))),
                                  bytePiece(aligned ? TrimStart(byteLine.substr(at + 1)) : byteLine)});
      }
    }
    ++current->count;
  }
  // Bytes that split otherwise are not kept: every piece is encoded anew.
  if (!aligned) {
    bytes_.clear();
    byteLines_.clear();
    byteNames_.clear();
  }
}

// The view lasts until the next write, which may move written_. kBareLine has the kWritten bit set
// too, so a bare line's key must not come here; ToBytes tests for it first.
std::string_view SettingsFile::View(Piece piece) const {
  const std::string& source = piece.start & kWritten ? written_ : text_;
  return std::string_view(source).substr(piece.start & ~kWritten, piece.length);
}

// Text is only appended, so pieces handed out earlier stay right; a value replaced later leaves
// its old text behind.
SettingsFile::Piece SettingsFile::Keep(std::string_view text) {
  const Piece piece{static_cast<std::uint32_t>(written_.size()) | kWritten,
                    static_cast<std::uint32_t>(text.size())};
  written_.append(text);
  return piece;
}

// Ids below lines_.size() are lines as read, and the rest count on into added_: with 5 lines read,
// id 6 is added_[1].
SettingsFile::Line& SettingsFile::LineAt(std::uint32_t id) {
  return id < lines_.size() ? lines_[id] : added_[id - lines_.size()].line;
}

const SettingsFile::Line& SettingsFile::LineAt(std::uint32_t id) const {
  return id < lines_.size() ? lines_[id] : added_[id - lines_.size()].line;
}

std::optional<std::uint32_t> SettingsFile::FindSection(std::string_view foldedName) const {
  return sectionIndex_.Find(Hash(foldedName), [&](std::uint32_t section) {
    return FoldName(View(sections_[section].name)) == foldedName;
  });
}

std::optional<std::uint32_t> SettingsFile::FindKey(std::uint32_t section,
                                                   std::string_view foldedKey) const {
  const Section& s = sections_[section];
  return keyIndex_.Find(KeyHash(section, foldedKey), [&](std::uint32_t id) {
    // Equal hashes do not prove the section, so the id must belong to it. A section with first 3
    // and count 2 owns ids 3 and 4; an added line names its section itself.
    const bool inSection = id < lines_.size() ? id >= s.first && id - s.first < s.count
                                              : added_[id - lines_.size()].section == section;
    return inSection && FoldName(View(LineAt(id).key)) == foldedKey;
  });
}

// Null when the section or the key is absent. The pointer is good until the next write, which may
// move added_.
const SettingsFile::Line* SettingsFile::FindEntry(std::string_view section,
                                                  std::string_view key) const {
  const std::optional<std::uint32_t> s = FindSection(FoldName(section));
  if (!s) return nullptr;
  const std::optional<std::uint32_t> id = FindKey(*s, FoldName(key));
  return id ? &LineAt(*id) : nullptr;
}

std::string SettingsFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
  const Line* entry = FindEntry(section, key);
  return std::string(entry ? View(entry->value) : defaultValue);
}

std::int32_t SettingsFile::ReadInteger(std::string_view section, std::string_view key,
                                       std::int32_t defaultValue) const {
  const Line* entry = FindEntry(section, key);
  if (!entry) return defaultValue;
  return ParseIniInteger(View(entry->value)).value_or(defaultValue);
}

bool SettingsFile::ReadBool(std::string_view section, std::string_view key,
                            bool defaultValue) const {
  // "2" and "-1" are true; "yes" is no integer and gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::uint32_t SettingsFile::SectionForWrite(std::string_view section) {
  const std::string folded = FoldName(section);
  if (const std::optional<std::uint32_t> found = FindSection(folded)) return *found;
  const std::uint32_t added = static_cast<std::uint32_t>(sections_.size());
  // With count 0 the section owns nothing in lines_, and its entries come through added_. The name
  // keeps the caller's spelling.
  sections_.push_back(Section{Keep(section), 0, 0});
  sectionIndex_.Add(Hash(folded), added);
  return added;
}

void SettingsFile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
  const std::uint32_t s = SectionForWrite(section);
  const std::string folded = FoldName(key);
  if (const std::optional<std::uint32_t> id = FindKey(s, folded)) {
    Line& line = LineAt(*id);
    // An equal value must keep its piece: a new one would carry kWritten, and ToBytes would encode
    // it instead of returning the bytes read. Keep changes only written_, so `line` stays valid.
    if (View(line.value) != value) line.value = Keep(value);
    return;
  }
  const Piece keyPiece = Keep(key);
  added_.push_back(AddedLine{s, Line{keyPiece, Keep(value)}});
  keyIndex_.Add(KeyHash(s, folded), static_cast<std::uint32_t>(lines_.size() + added_.size() - 1));
}

void SettingsFile::WriteInteger(std::string_view section, std::string_view key,
                                std::int32_t value) {
  // The longest number, "-2147483648", takes 11 characters. to_chars adds no terminating zero, so
  // the length comes from its end pointer.
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  WriteString(section, key, std::string_view(digits, result.ptr - digits));
}

void SettingsFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string SettingsFile::ToBytes() const {
  // The lines added to each section, in the order they were added.
  std::vector<std::uint32_t> addedOrder(added_.size());
  for (std::uint32_t i = 0; i < addedOrder.size(); ++i) addedOrder[i] = i;
  // With the lines grouped by section, a single pass of nextAdded serves the whole loop over
  // sections below.
  std::stable_sort(addedOrder.begin(), addedOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
    return added_[a].section < added_[b].section;
  });
  auto nextAdded = addedOrder.begin();

  // Where the file's bytes are kept, a piece no write changed goes back as the
  // bytes it was read from, and only a written one is encoded.
  const bool keepsBytes = !bytes_.empty();
  std::string text;
  const auto put = [&](Piece piece, Piece read) {
    if (!keepsBytes)
      text.append(View(piece));
    else if (piece.start & kWritten)
      text.append(codePage_->FromUtf8(View(piece)));
    else
      text.append(bytes_, read.start, read.length);
  };
  const auto append = [&](const Line& line, const Line& read) {
    if (line.key.start != kBareLine) {
      put(line.key, read.key);
      text.append("=");
    }
    put(line.value, read.value);
    text.append("\r\n");
  };
  for (std::uint32_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    text.append("[");
    // Sections added by a write follow those read and have no entry in byteNames_. Their names
    // carry kWritten, so `put` does not use the second argument.
    put(section.name, s < byteNames_.size() ? byteNames_[s] : section.name);
    text.append("]\r\n");
    for (std::uint32_t i = section.first; i < section.first + section.count; ++i)
      append(lines_[i], keepsBytes ? byteLines_[i] : lines_[i]);
    for (; nextAdded != addedOrder.end() && added_[*nextAdded].section == s; ++nextAdded)
      append(added_[*nextAdded].line, added_[*nextAdded].line);
    // Parse skips this empty line, so repeated saves do not pile up more of them.
    text.append("\r\n");
  }
  // Kept bytes are already in the code page, and encoding them again would garble them. Otherwise
  // the text is still UTF-8 and is encoded as a whole.
  return keepsBytes ? text : EncodeText(text, encoding_, *codePage_);
}

// ToBytes finishes before the replacement starts, so an exception while building the bytes leaves
// the file as it was.
void SettingsFile::UpdateFile() const { ReplaceFileAtomically(path_, ToBytes()); }

}  // namespace rvx
