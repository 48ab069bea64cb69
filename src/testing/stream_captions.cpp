#include "testing/stream_captions.h"

#include <array>
#include <optional>
#include <stdexcept>

namespace rvx::testing {
namespace {

std::uint32_t Big(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// The RBSP of a NAL unit: its emulation prevention bytes (00 00 03) taken out.
std::string Unescaped(std::string_view nal) {
  std::string rbsp;
  int zeros = 0;
  for (const char c : nal) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (zeros >= 2 && byte == 3) {
      zeros = 0;
      continue;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    rbsp += c;
  }
  return rbsp;
}

// The field-1 pairs of an A/53 user data payload (after its payload type 4 header).
void ReadUserData(std::string_view payload, std::int64_t milliseconds, std::vector<Cea608Pair>& pairs) {
  // itu_t_t35_country_code 0xB5 (USA), provider 0x0031 (ATSC), "GA94", user_data_type_code 3.
  static constexpr std::string_view kHeader("\xB5\x00\x31GA94\x03", 8);
  if (payload.size() < kHeader.size() + 2 || payload.substr(0, kHeader.size()) != kHeader) return;
  const auto flags = static_cast<std::uint8_t>(payload[kHeader.size()]);
  if (!(flags & 0x40)) return;  // process_cc_data_flag
  const std::size_t count = flags & 0x1F;
  std::size_t at = kHeader.size() + 2;  // after em_data
  for (std::size_t i = 0; i < count && at + 3 <= payload.size(); ++i, at += 3) {
    const auto marker = static_cast<std::uint8_t>(payload[at]);
    const bool valid = marker & 0x04;
    const int type = marker & 0x03;  // 0: NTSC field 1, 1: field 2, 2 and 3: DTVCC
    if (valid && type == 0)
      pairs.push_back({static_cast<std::uint8_t>(payload[at + 1]),
                       static_cast<std::uint8_t>(payload[at + 2]), milliseconds});
  }
}

// The SEI messages of one SEI NAL unit (header byte included).
void ReadSei(std::string_view nal, std::int64_t milliseconds, std::vector<Cea608Pair>& pairs) {
  const std::string rbsp = Unescaped(nal);
  std::size_t at = 1;
  // Each message: type and size, each a run of 0xFF bytes and one more; the RBSP ends in 0x80.
  while (at < rbsp.size() && static_cast<std::uint8_t>(rbsp[at]) != 0x80) {
    std::size_t type = 0, size = 0;
    while (at < rbsp.size() && static_cast<std::uint8_t>(rbsp[at]) == 0xFF) type += 255, ++at;
    if (at >= rbsp.size()) return;
    type += static_cast<std::uint8_t>(rbsp[at++]);
    while (at < rbsp.size() && static_cast<std::uint8_t>(rbsp[at]) == 0xFF) size += 255, ++at;
    if (at >= rbsp.size()) return;
    size += static_cast<std::uint8_t>(rbsp[at++]);
    if (at + size > rbsp.size()) return;
    if (type == 4) ReadUserData(std::string_view(rbsp).substr(at, size), milliseconds, pairs);
    at += size;
  }
}

// CEA-608's characters that differ from ASCII in the basic set, and its special (0x11 0x30-0x3F)
// and extended (0x12 and 0x13, 0x20-0x3F) sets, in UTF-8.
std::string Basic(std::uint8_t code) {
  switch (code) {
    case 0x2A: return "á";
    case 0x5C: return "é";
    case 0x5E: return "í";
    case 0x5F: return "ó";
    case 0x60: return "ú";
    case 0x7B: return "ç";
    case 0x7C: return "÷";
    case 0x7D: return "Ñ";
    case 0x7E: return "ñ";
    case 0x7F: return "█";
    default: return std::string(1, static_cast<char>(code));
  }
}
constexpr std::array<const char*, 16> kSpecial = {"®", "°", "½", "¿", "™", "¢", "£", "♪",
                                                  "à", " ", "è", "â", "ê", "î", "ô", "û"};
constexpr std::array<const char*, 32> kExtended12 = {
    "Á", "É", "Ó", "Ú", "Ü", "ü", "‘", "¡", "*", "’", "—", "©", "℠", "•", "“", "”",
    "À", "Â", "Ç", "È", "Ê", "Ë", "ë", "Î", "Ï", "ï", "Ô", "Ù", "ù", "Û", "«", "»"};
constexpr std::array<const char*, 32> kExtended13 = {
    "Ã", "ã", "Í", "Ì", "ì", "Ò", "ò", "Õ", "õ", "{", "}", "\\", "^", "_", "|", "~",
    "Ä", "ä", "Ö", "ö", "ß", "¥", "¤", "│", "Å", "å", "Ø", "ø", "┌", "┐", "└", "┘"};

// The row (1-15) a preamble address code's bytes (parity off, channel bit off) put the cursor on.
int PreambleRow(std::uint8_t first, std::uint8_t second) {
  static constexpr int kRows[8] = {11, 1, 3, 12, 14, 5, 7, 9};
  const int row = kRows[first & 0x07];
  return row + ((second & 0x20) && row != 11 ? 1 : 0);
}

constexpr int kRows = 15;
constexpr int kColumns = 32;
using Screen = std::array<std::array<std::string, kColumns>, kRows + 1>;  // rows 1-15; cells UTF-8

std::string Text(const Screen& memory) {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    std::string line;
    for (const std::string& cell : memory[row]) line += cell.empty() ? " " : cell;
    const std::size_t begin = line.find_first_not_of(' ');
    if (begin == std::string::npos) continue;
    line = line.substr(begin, line.find_last_not_of(' ') - begin + 1);
    text += (text.empty() ? "" : "\n") + line;
  }
  return text;
}

class Decoder {
 public:
  void Take(const Cea608Pair& pair) {
    const std::uint8_t first = pair.first & 0x7F, second = pair.second & 0x7F;
    now_ = pair.milliseconds;
    if (first == 0 && second == 0) return;  // padding
    if (first >= 0x10 && first <= 0x1F && second >= 0x20) {
      // Commands and the special and extended characters are sent twice; the second is no new one.
      const bool repeated = previous_ && *previous_ == std::array{first, second};
      previous_ = std::array{first, second};
      if (repeated) return;
      channelTwo_ = first & 0x08;
      if (!channelTwo_) Command(first & 0x17, second);
      return;
    }
    previous_.reset();
    if (channelTwo_ || mode_ == Mode::Text || mode_ == Mode::None) return;
    if (first >= 0x20) Put(Basic(first));
    if (second >= 0x20) Put(Basic(second));
  }

  std::vector<StreamCaption> Finish() {
    EmitShown();
    return std::move(captions_);
  }

 private:
  enum class Mode { None, PopOn, RollUp, PaintOn, Text };

  void Command(std::uint8_t first, std::uint8_t second) {
    if (second >= 0x40) {  // a preamble address code: the row, and an indent of 4 columns a step
      row_ = mode_ == Mode::RollUp ? row_ : PreambleRow(first, second);
      column_ = second & 0x10 ? ((second & 0x0E) >> 1) * 4 : 0;
      return;
    }
    if (first == 0x11 && second < 0x30) return Put(" ");  // a mid-row code shows as a space
    if (first == 0x11) return Put(kSpecial[second - 0x30]);
    if (first == 0x12 || first == 0x13) {
      // An extended character takes the place of the basic one sent before it for old decoders.
      if (column_ > 0) Target()[row_][--column_].clear();
      return Put((first == 0x12 ? kExtended12 : kExtended13)[second - 0x20]);
    }
    if (first == 0x17 && second >= 0x21 && second <= 0x23) {  // tab offsets
      column_ = std::min(kColumns - 1, column_ + (second - 0x20));
      return;
    }
    if (first != 0x14 && first != 0x15) return;  // attributes and what else is no command here
    switch (second) {
      case 0x20:  // Resume Caption Loading: pop-on
        if (mode_ != Mode::PopOn) EmitShown();
        mode_ = Mode::PopOn;
        break;
      case 0x21:  // Backspace
        if (column_ > 0) Target()[row_][--column_].clear();
        break;
      case 0x24:  // Delete to End of Row
        for (int c = column_; c < kColumns; ++c) Target()[row_][c].clear();
        break;
      case 0x25:  // Roll-Up 2, 3 or 4 rows
      case 0x26:
      case 0x27:
        if (mode_ != Mode::RollUp) {
          EmitShown();
          displayed_ = {};
          row_ = kRows;
          column_ = 0;
        }
        mode_ = Mode::RollUp;
        break;
      case 0x29:  // Resume Direct Captioning: paint-on
        if (mode_ != Mode::PaintOn) EmitShown();
        mode_ = Mode::PaintOn;
        break;
      case 0x2A:  // Text Restart, Resume Text Display
      case 0x2B:
        EmitShown();
        mode_ = Mode::Text;
        break;
      case 0x2C:  // Erase Displayed Memory
        EmitShown();
        displayed_ = {};
        break;
      case 0x2D:  // Carriage Return: a roll-up line is done and moves up
        if (mode_ == Mode::RollUp) {
          EmitShown();
          displayed_ = {};
        }
        column_ = 0;
        break;
      case 0x2E:  // Erase Non-displayed Memory
        hidden_ = {};
        break;
      case 0x2F:  // End Of Caption: the loaded caption is shown
        std::swap(displayed_, hidden_);
        mode_ = Mode::PopOn;
        if (std::string text = Text(displayed_); !text.empty()) captions_.push_back({text, now_});
        shownSince_.reset();
        break;
      default:
        break;  // flash on, tab and the like change nothing of the text
    }
  }

  // The memory characters go to: the hidden one while a pop-on caption loads.
  Screen& Target() { return mode_ == Mode::PopOn ? hidden_ : displayed_; }

  void Put(const std::string& character) {
    if (mode_ == Mode::None || mode_ == Mode::Text) return;
    if (mode_ != Mode::PopOn && !shownSince_) shownSince_ = now_;
    Target()[row_][column_] = character;
    column_ = std::min(kColumns - 1, column_ + 1);
  }

  // What roll-up or paint-on has put on the screen since it was last emitted, as a caption.
  void EmitShown() {
    if (!shownSince_) return;
    if (std::string text = Text(displayed_); !text.empty()) captions_.push_back({text, *shownSince_});
    shownSince_.reset();
  }

  Mode mode_ = Mode::None;
  bool channelTwo_ = false;
  std::optional<std::array<std::uint8_t, 2>> previous_;
  Screen displayed_{}, hidden_{};
  int row_ = kRows, column_ = 0;
  std::int64_t now_ = 0;
  std::optional<std::int64_t> shownSince_;
  std::vector<StreamCaption> captions_;
};

}  // namespace

std::vector<Cea608Pair> Cea608PairsOfFlv(std::string_view flv) {
  if (flv.size() < 9 || flv.substr(0, 3) != "FLV")
    throw std::runtime_error("not an FLV file: it does not begin with \"FLV\"");
  std::vector<Cea608Pair> pairs;
  int lengthSize = 4;  // of the NAL units' lengths, as the AVC configuration record says
  // The header, then the size of a previous tag (0), then tags, each followed by its size.
  std::size_t at = Big(flv, 5, 4) + 4;
  while (at + 11 <= flv.size()) {
    const int type = static_cast<std::uint8_t>(flv[at]) & 0x1F;
    const std::size_t size = Big(flv, at + 1, 3);
    const std::int64_t timestamp =
        static_cast<std::int64_t>(Big(flv, at + 4, 3) | Big(flv, at + 7, 1) << 24);
    const std::size_t body = at + 11;
    if (body + size > flv.size()) break;  // cut short
    at = body + size + 4;
    if (type != 9 || size < 5) continue;
    const std::string_view video = flv.substr(body, size);
    if ((static_cast<std::uint8_t>(video[0]) & 0x0F) != 7) continue;  // not H.264
    const int packetType = static_cast<std::uint8_t>(video[1]);
    if (packetType == 0) {
      if (size >= 10) lengthSize = (static_cast<std::uint8_t>(video[9]) & 0x03) + 1;
      continue;
    }
    if (packetType != 1) continue;
    // The composition time offset is signed: presentation time = decoding time + offset.
    std::int32_t offset = static_cast<std::int32_t>(Big(video, 2, 3));
    if (offset & 0x800000) offset -= 0x1000000;
    const std::int64_t milliseconds = timestamp + offset;
    for (std::size_t nal = 5; nal + lengthSize <= size;) {
      const std::size_t length = Big(video, nal, lengthSize);
      nal += lengthSize;
      if (length == 0 || nal + length > size) break;
      if ((static_cast<std::uint8_t>(video[nal]) & 0x1F) == 6)
        ReadSei(video.substr(nal, length), milliseconds, pairs);
      nal += length;
    }
  }
  return pairs;
}

std::vector<StreamCaption> Cea608Captions(const std::vector<Cea608Pair>& pairs) {
  Decoder decoder;
  for (const Cea608Pair& pair : pairs) decoder.Take(pair);
  return decoder.Finish();
}

std::vector<StreamCaption> StreamCaptionsOfFlv(std::string_view flv) {
  return Cea608Captions(Cea608PairsOfFlv(flv));
}

}  // namespace rvx::testing
