// libFuzzer: bytes read as what a recognizer said, result by result, into the cue builder, whose
// promises are checked on every input: each cue within the limits and ending after it starts, no
// overlap, and every written word once, in order, with nothing added.
//
// The input: three bytes of limits (lines, characters a line, full-width characters a line), then
// events. An event's first byte: its kind in the low two bits (interim result, final result, the
// recognizer's end, the writer's tick), the result's index in the next three; the second byte the
// time since the event before, in 16 ms steps; a result then has a length byte and its text.
// A first byte of 0xFF is a text report: a two-byte length and the payload, through the parser.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "keeper/transcript/cue_builder.h"
#include "keeper/transcript/text_report.h"
#include "testing/transcript_cue_promises.h"

namespace {

using rvx::transcript::Cue;
using rvx::transcript::CueBuilder;
using rvx::transcript::CueRules;
using rvx::transcript::Millis;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string_view Text(std::size_t length) {
    length = std::min(length, size_ - std::min(at_, size_));
    std::string_view text(reinterpret_cast<const char*>(data_) + at_, length);
    at_ += length;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  CueRules rules;
  rules.text.lines = 1 + input.Byte() % 3;
  rules.text.lineChars = 4 + input.Byte() % 48;
  rules.text.wideLineChars = 2 + input.Byte() % 14;
  CueBuilder builder(rules);
  rvx::ExpectedCueWords expected;
  std::vector<Cue> cues;
  Millis now = 0;
  auto result = [&](int index, std::string_view text, bool isFinal) {
    builder.OnResult(index, text, isFinal, now);
    expected.Result(index, text, isFinal);
  };
  while (!input.empty()) {
    const std::uint8_t event = input.Byte();
    now += input.Byte() * 16;
    if (event == 0xFF) {
      const std::size_t length = input.Byte() * 256 + input.Byte();
      if (const auto report = rvx::transcript::ParseTextReport(input.Text(length))) {
        for (const auto& reported : report->results) result(reported.index, reported.transcript, reported.isFinal);
      }
      continue;
    }
    const int index = (event >> 2) & 7;
    switch (event & 3) {
      case 0:
      case 1:
        result(index, input.Text(input.Byte() % 128), (event & 3) == 1);
        break;
      case 2:
        builder.OnRecognitionEnded(now);
        expected.RecognitionEnded();
        break;
      case 3: {
        std::vector<Cue> closed = builder.TakeClosedCues(now);
        cues.insert(cues.end(), closed.begin(), closed.end());
        break;
      }
    }
  }
  std::vector<Cue> last = builder.Finish(now);
  cues.insert(cues.end(), last.begin(), last.end());
  expected.RecognitionEnded();
  const std::string broken = rvx::BrokenCuePromise(cues, builder.rules(), expected.words());
  if (!broken.empty()) {
    std::fprintf(stderr, "The cue builder broke a promise: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
