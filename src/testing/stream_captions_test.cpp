#include "testing/stream_captions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>

namespace rvx::testing {
namespace {

using ::testing::ElementsAre;

// A byte with CEA-608's odd parity bit set, as it is sent.
std::uint8_t Odd(std::uint8_t byte) {
  int ones = 0;
  for (int bit = 0; bit < 7; ++bit) ones += (byte >> bit) & 1;
  return ones % 2 ? byte : static_cast<std::uint8_t>(byte | 0x80);
}

// A script of pairs: commands as 16-bit codes (0x142F), text as characters two to a pair, each
// step at its own time.
struct Step {
  std::int64_t milliseconds;
  std::vector<std::uint16_t> codes;
  std::string text;
};

std::vector<Cea608Pair> Pairs(std::initializer_list<Step> steps) {
  std::vector<Cea608Pair> pairs;
  for (const Step& step : steps) {
    for (const std::uint16_t code : step.codes)
      pairs.push_back({Odd(code >> 8), Odd(code & 0xFF), step.milliseconds});
    for (std::size_t i = 0; i < step.text.size(); i += 2)
      pairs.push_back({Odd(static_cast<std::uint8_t>(step.text[i])),
                       Odd(i + 1 < step.text.size() ? static_cast<std::uint8_t>(step.text[i + 1]) : 0),
                       step.milliseconds});
  }
  return pairs;
}

// CC1's commands (field 1, channel 1) and preamble address codes.
constexpr std::uint16_t RCL = 0x1420, BS = 0x1421, DER = 0x1424, RU2 = 0x1425, RU3 = 0x1426,
                        RDC = 0x1429, TR = 0x142A, EDM = 0x142C, CR = 0x142D, ENM = 0x142E,
                        EOC = 0x142F;
constexpr std::uint16_t kRow14 = 0x1440, kRow15 = 0x1460, kRow1 = 0x1140, kRow15Indent8 = 0x1474;

struct DecodingCase {
  const char* name;
  std::vector<Cea608Pair> pairs;
  std::vector<StreamCaption> captions;
};

void PrintTo(const DecodingCase& c, std::ostream* out) { *out << c.name; }

class Cea608Decoding : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(Cea608Decoding, GivesTheCaptionsAViewerSees) {
  EXPECT_EQ(Cea608Captions(GetParam().pairs), GetParam().captions);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cea608Decoding,
    ::testing::Values(
        // As libobs sends a caption: all of it in one frame, its End Of Caption twice.
        DecodingCase{"PopOnAsObsSendsIt",
                     Pairs({{1000, {ENM, RCL, kRow1}, "Mixed caf\x5C"}, {1000, {EOC, EOC}, ""}}),
                     {{"Mixed café", 1000}}},
        DecodingCase{"PopOnShownAtItsEndOfCaption",
                     Pairs({{100, {RCL, RCL, kRow15, kRow15}, "loading"}, {900, {EOC, EOC}, ""},
                            {1900, {ENM, RCL, kRow15}, "next"}, {2100, {EOC}, ""}}),
                     {{"loading", 900}, {"next", 2100}}},
        DecodingCase{"BasicSetsAccentsInPlaceOfAsciiSigns",
                     Pairs({{0, {RCL}, "\x2A\x5C\x5E\x5F\x60\x7B\x7C\x7D\x7E\x7F 'x'"}, {0, {EOC}, ""}}),
                     {{"áéíóúç÷Ññ█ 'x'", 0}}},
        // The special set, each sent twice as the standard asks, and the transparent space.
        DecodingCase{"SpecialCharactersOnceThoughSentTwice",
                     Pairs({{0, {RCL, 0x1137, 0x1137}, "la"}, {0, {0x1137, 0x1137, 0x1130, 0x1139, 0x1133}, "?"},
                            {0, {EOC}, ""}}),
                     {{"♪la♪® ¿?", 0}}},
        // An extended character replaces the basic one sent before it for older decoders.
        DecodingCase{"ExtendedCharactersReplaceTheirStandIn",
                     Pairs({{0, {RCL}, "Gr "}, {0, {0x1225}, " "}, {0, {0x1334}, "e nai"}, {0, {0x1239}, "ve A"},
                            {0, {0x1220}, "\""}, {0, {0x123F}, "+"}, {0, {0x133F, EOC}, ""}}),
                     {{"Grüße naïve Á»┘", 0}}},
        DecodingCase{"RowsJoinedByLineBreaksIndentTrimmed",
                     Pairs({{0, {RCL, kRow14}, "line one"}, {0, {kRow15Indent8}, "line two  "}, {0, {EOC}, ""}}),
                     {{"line one\nline two", 0}}},
        DecodingCase{"MidRowCodeIsASpaceTabMovesOn",
                     Pairs({{0, {RCL, kRow15}, "a"}, {0, {0x1120}, "b"}, {0, {0x1722}, "c"}, {0, {EOC}, ""}}),
                     {{"a b  c", 0}}},
        DecodingCase{"BackspaceAndDeleteToEndOfRow",
                     Pairs({{0, {RCL, kRow15}, "cab"}, {0, {BS}, "t wrong"}, {0, {kRow15}, "dog"},
                            {0, {DER}, ""}, {0, {EOC}, ""}}),
                     {{"dog", 0}}},
        // Roll-up shows characters as they come: a line's time is its first character's.
        DecodingCase{"RollUpLinesAtTheirFirstCharacter",
                     Pairs({{0, {RU2, RU2, CR, CR}, ""}, {500, {kRow15}, "hello"}, {800, {CR, CR}, ""},
                            {1500, {}, "world"}, {1700, {RU3}, ""}, {2500, {EDM, EDM}, ""}}),
                     {{"hello", 500}, {"world", 1500}}},
        DecodingCase{"PaintOnUntilErased",
                     Pairs({{0, {RDC, kRow15}, ""}, {300, {}, "now"}, {600, {}, " then"}, {900, {EDM}, ""},
                            {1200, {}, "last"}}),
                     {{"now then", 300}, {"last", 1200}}},
        DecodingCase{"ErasedOrBlankScreensAreNoCaptions",
                     Pairs({{0, {RCL}, "gone"}, {0, {ENM, EOC}, ""}, {100, {EDM}, ""}, {200, {RCL, EOC}, ""}}),
                     {}},
        // Channel 2's commands are 0x1C..., and text mode's characters are no caption.
        DecodingCase{"OtherChannelAndTextModeSkipped",
                     Pairs({{0, {0x1C20}, "other"}, {0, {0x1C2F}, ""}, {100, {TR}, "text"},
                            {200, {RCL}, "mine"}, {200, {EOC}, ""}}),
                     {{"mine", 200}}},
        // A repeated command is one only when it follows at once: a second caption's EOC counts.
        DecodingCase{"RepeatOnlyRightAfter",
                     Pairs({{0, {RCL}, "a"}, {0, {EOC}, ""}, {1, {ENM, RCL}, "b"}, {1, {EOC}, ""}}),
                     {{"a", 0}, {"b", 1}}},
        DecodingCase{"PaddingAndTextBeforeAnyCommandIgnored",
                     Pairs({{0, {0x0000}, "lost"}, {0, {RCL, 0x0000, RCL}, "x"}, {0, {EOC}, ""}}),
                     {{"x", 0}}}),
    [](const ::testing::TestParamInfo<DecodingCase>& info) { return std::string(info.param.name); });

// --- The FLV file, its NAL units, SEI messages and A/53 user data.

std::string Big(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// Emulation prevention as an encoder adds it: 03 after two zeros before a byte of 0-3.
std::string Escaped(const std::string& rbsp) {
  std::string nal;
  int zeros = 0;
  for (const char c : rbsp) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (zeros >= 2 && byte <= 3) {
      nal += '\x03';
      zeros = 0;
    }
    nal += c;
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return nal;
}

std::string SeiSize(std::size_t value) { return std::string(value / 255, '\xFF') + static_cast<char>(value % 255); }

struct Triplet {
  std::uint8_t marker, first, second;
};
// A type-4 SEI message of A/53 cc_data.
std::string A53Message(const std::vector<Triplet>& triplets, char typeCode = 3) {
  std::string payload = std::string("\xB5\x00\x31GA94", 7) + typeCode;
  payload += static_cast<char>(0xC0 | triplets.size());  // process_cc_data_flag, cc_count
  payload += '\xFF';                                     // em_data
  for (const Triplet& t : triplets) payload += {static_cast<char>(t.marker), static_cast<char>(t.first), static_cast<char>(t.second)};
  payload += '\xFF';
  return SeiSize(4) + SeiSize(payload.size()) + payload;
}
std::string SeiNal(const std::string& messages) { return Escaped("\x06" + messages + "\x80"); }

std::string VideoTag(std::uint32_t dts, std::int32_t cts, const std::vector<std::string>& nals) {
  std::string body = std::string("\x27\x01", 2) + Big(static_cast<std::uint32_t>(cts) & 0xFFFFFF, 3);
  for (const std::string& nal : nals) body += Big(static_cast<std::uint32_t>(nal.size()), 4) + nal;
  return "\x09" + Big(static_cast<std::uint32_t>(body.size()), 3) + Big(dts & 0xFFFFFF, 3) +
         static_cast<char>(dts >> 24) + Big(0, 3) + body + Big(static_cast<std::uint32_t>(body.size() + 11), 4);
}
std::string Tag(int type, const std::string& body) {
  return static_cast<char>(type) + Big(static_cast<std::uint32_t>(body.size()), 3) + Big(0, 4) + Big(0, 3) + body +
         Big(static_cast<std::uint32_t>(body.size() + 11), 4);
}
std::string Flv(const std::vector<std::string>& tags) {
  std::string file = std::string("FLV\x01\x05\x00\x00\x00\x09", 9) + Big(0, 4);
  // The AVC configuration record: 4-byte NAL lengths.
  file += Tag(9, std::string("\x17\x00\x00\x00\x00\x01\x64\x00\x0D\xFF\xE0\x00", 12));
  for (const std::string& tag : tags) file += tag;
  return file;
}

constexpr std::uint8_t kField1 = 0xFC, kField2 = 0xFD, kDtvcc = 0xFE, kInvalid = 0xF8;

TEST(FlvCea608Pairs, FieldOnePairsAtPresentationTimeOthersSkipped) {
  const std::string slice("\x41\x9A\x00\x00\x01\x02", 6);  // a non-IDR slice, skipped
  const std::string flv = Flv({
      Tag(8, "\xAF\x01 audio"),
      VideoTag(0, 66, {SeiNal(A53Message({{kField1, 0x94, 0x20}, {kField2, 0x15, 0x20}, {kDtvcc, 1, 2},
                                          {kInvalid, 0x41, 0x42}, {kField1, 0xC1, 0xC2}})),
                       slice}),
      // Negative composition offset; a timestamp of more than 24 bits.
      VideoTag(500, -33, {slice, SeiNal(A53Message({{kField1, 0x94, 0x2F}}))}),
      VideoTag(0x01000010, 0, {SeiNal(A53Message({{kField1, 0x80, 0x80}}))}),
  });
  EXPECT_THAT(Cea608PairsOfFlv(flv),
              ElementsAre(Cea608Pair{0x94, 0x20, 66}, Cea608Pair{0xC1, 0xC2, 66},
                          Cea608Pair{0x94, 0x2F, 467}, Cea608Pair{0x80, 0x80, 0x01000010}));
}

TEST(FlvCea608Pairs, OtherSeiMessagesAndUserDataSkippedEscapesUndone) {
  // An unregistered user data message of 300 bytes with zeros that need escaping (a size of
  // more than 255, written as FF 2D), then A/53 data of another type code, then cc_data.
  std::string unregistered(300, '\0');
  unregistered[20] = 1;
  const std::string messages = SeiSize(5) + SeiSize(unregistered.size()) + unregistered +
                               A53Message({{kField1, 0x41, 0x41}}, 4) + A53Message({{kField1, 0x42, 0x43}});
  EXPECT_THAT(Cea608PairsOfFlv(Flv({VideoTag(10, 0, {SeiNal(messages)})})),
              ElementsAre(Cea608Pair{0x42, 0x43, 10}));
}

TEST(FlvCea608Pairs, ALastTagCutShortIsLeftOutNoFlvThrows) {
  const std::string whole = Flv({VideoTag(10, 0, {SeiNal(A53Message({{kField1, 0x41, 0x41}}))}),
                                 VideoTag(20, 0, {SeiNal(A53Message({{kField1, 0x42, 0x42}}))})});
  EXPECT_THAT(Cea608PairsOfFlv(whole.substr(0, whole.size() - 10)), ElementsAre(Cea608Pair{0x41, 0x41, 10}));
  EXPECT_THROW(Cea608PairsOfFlv("RIFF...."), std::runtime_error);
  EXPECT_THROW(Cea608PairsOfFlv(""), std::runtime_error);
}

TEST(StreamCaptionsOfFlv, ACaptionSpreadOverFrames) {
  const std::string flv = Flv({
      VideoTag(0, 0, {SeiNal(A53Message({{kField1, Odd(0x14), Odd(0x20)}, {kField1, Odd('H'), Odd('i')}}))}),
      VideoTag(33, 0, {SeiNal(A53Message({{kField1, 0x80, 0x80}}))}),
      VideoTag(66, 33, {SeiNal(A53Message({{kField1, Odd(0x14), Odd(0x2F)}}))}),
  });
  EXPECT_THAT(StreamCaptionsOfFlv(flv), ElementsAre(StreamCaption{"Hi", 99}));
}

}  // namespace
}  // namespace rvx::testing
