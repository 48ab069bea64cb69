// One sink of recognised text that hands each call on to several (the transcript, the captions
// sent to the streaming program), in the order given; a part no sink has stays empty.
#pragma once

#include <utility>
#include <vector>

#include "keeper/watch/recognised_text_sink.h"

namespace rvx {

inline RecognisedTextSink FanOut(std::vector<RecognisedTextSink> sinks) {
  const auto any = [&](auto part) {
    for (const RecognisedTextSink& sink : sinks)
      if (sink.*part) return true;
    return false;
  };
  RecognisedTextSink all;
  if (any(&RecognisedTextSink::text))
    all.text = [sinks](const std::string& target, const transcript::TextReport& report, KeeperClock::time_point at) {
      for (const RecognisedTextSink& sink : sinks)
        if (sink.text) sink.text(target, report, at);
    };
  if (any(&RecognisedTextSink::lost))
    all.lost = [sinks](const std::string& target, std::size_t count, KeeperClock::time_point at) {
      for (const RecognisedTextSink& sink : sinks)
        if (sink.lost) sink.lost(target, count, at);
    };
  if (any(&RecognisedTextSink::ended))
    all.ended = [sinks](const std::string& target, RecognisedTextSink::End end, KeeperClock::time_point at) {
      for (const RecognisedTextSink& sink : sinks)
        if (sink.ended) sink.ended(target, end, at);
    };
  return all;
}

}  // namespace rvx
