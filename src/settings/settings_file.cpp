#include "settings/settings_file.h"

#include <charconv>

#include "platform/file_io.h"
#include "settings/name_fold.h"
#include "settings/text_encoding.h"

namespace rvx {
namespace {

// Space and every control character.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view TrimStart(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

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
      if (magnitude > (0x80000000u - digit) / 10) return std::nullopt;
      magnitude = magnitude * 10 + digit;
    }
  }
  if (!hex && !negative && magnitude > 0x7FFFFFFFu) return std::nullopt;
  // A hexadecimal number is its 32 bits; a sign negates them.
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

SettingsFile::SettingsFile(std::string path, const CodePage& codePage)
    : path_(std::move(path)), codePage_(&codePage) {
  if (const std::optional<std::string> bytes = ReadFileIfExists(path_)) Parse(*bytes);
}

SettingsFile::SettingsFile(std::string path, const CodePage& codePage, std::string_view bytes)
    : path_(std::move(path)), codePage_(&codePage) {
  Parse(bytes);
}

SettingsFile SettingsFile::FromBytes(std::string_view bytes, std::string path,
                                     const CodePage& codePage) {
  return SettingsFile(std::move(path), codePage, bytes);
}

void SettingsFile::Parse(std::string_view bytes) {
  DecodedText decoded = DecodeText(bytes, *codePage_);
  encoding_ = decoded.encoding;
  const std::string_view text = decoded.text;

  Section* current = nullptr;  // null before the first header and in a repeated block
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end;
    if (start < text.size() && text[start++] == '\r' && start < text.size() && text[start] == '\n')
      ++start;

    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string_view name = Trim(line.substr(1, line.size() - 2));
      const auto [it, added] = sectionIndex_.try_emplace(FoldName(name), sections_.size());
      current = added ? &sections_.emplace_back(Section{std::string(name), {}, {}}) : nullptr;
      continue;
    }
    if (!current) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      current->lines.push_back(Line{{}, std::string(line), false});
      continue;
    }
    const std::string_view key = TrimEnd(line.substr(0, equals));
    current->keyIndex.try_emplace(FoldName(key), current->lines.size());
    current->lines.push_back(
        Line{std::string(key), std::string(TrimStart(line.substr(equals + 1))), true});
  }
}

const SettingsFile::Line* SettingsFile::FindEntry(std::string_view section,
                                                  std::string_view key) const {
  const auto foundSection = sectionIndex_.find(FoldName(section));
  if (foundSection == sectionIndex_.end()) return nullptr;
  const Section& s = sections_[foundSection->second];
  const auto foundKey = s.keyIndex.find(FoldName(key));
  return foundKey == s.keyIndex.end() ? nullptr : &s.lines[foundKey->second];
}

std::string SettingsFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
  const Line* entry = FindEntry(section, key);
  return std::string(entry ? std::string_view(entry->value) : defaultValue);
}

std::int32_t SettingsFile::ReadInteger(std::string_view section, std::string_view key,
                                       std::int32_t defaultValue) const {
  const Line* entry = FindEntry(section, key);
  if (!entry) return defaultValue;
  return ParseIniInteger(entry->value).value_or(defaultValue);
}

bool SettingsFile::ReadBool(std::string_view section, std::string_view key,
                            bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

SettingsFile::Section& SettingsFile::SectionForWrite(std::string_view section) {
  const auto [it, added] = sectionIndex_.try_emplace(FoldName(section), sections_.size());
  if (added) sections_.push_back(Section{std::string(section), {}, {}});
  return sections_[it->second];
}

void SettingsFile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
  Section& s = SectionForWrite(section);
  const auto [it, added] = s.keyIndex.try_emplace(FoldName(key), s.lines.size());
  if (added)
    s.lines.push_back(Line{std::string(key), std::string(value), true});
  else
    s.lines[it->second].value = value;
}

void SettingsFile::WriteInteger(std::string_view section, std::string_view key,
                                std::int32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  WriteString(section, key, std::string_view(digits, result.ptr - digits));
}

void SettingsFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string SettingsFile::ToBytes() const {
  std::string text;
  for (const Section& section : sections_) {
    text.append("[").append(section.name).append("]\r\n");
    for (const Line& line : section.lines) {
      if (line.isEntry) text.append(line.key).append("=");
      text.append(line.value).append("\r\n");
    }
    text.append("\r\n");
  }
  return EncodeText(text, encoding_, *codePage_);
}

void SettingsFile::UpdateFile() const { ReplaceFileAtomically(path_, ToBytes()); }

}  // namespace rvx
