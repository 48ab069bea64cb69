// One sink of the recognised text that hands everything on to several (the transcript, the
// captions for OBS), each in the order given; a part a sink leaves empty is not called for it.
#pragma once

#include <vector>

#include "keeper/watch/recognised_text_sink.h"

namespace rvx {

inline RecognisedTextSink FanOut(std::vector<RecognisedTextSink> sinks) {
  std::erase_if(sinks, [](const RecognisedTextSink& sink) { return !sink.text && !sink.lost && !sink.ended; });
  if (sinks.size() == 1) return sinks.front();
  if (sinks.empty()) return {};
  RecognisedTextSink all;
  all.text = [sinks](const std::string& target, const transcript::TextReport& report,
                     KeeperClock::time_point at) {
    for (const auto& sink : sinks)
      if (sink.text) sink.text(target, report, at);
  };
  all.lost = [sinks](const std::string& target, std::size_t count, KeeperClock::time_point at) {
    for (const auto& sink : sinks)
      if (sink.lost) sink.lost(target, count, at);
  };
  all.ended = [sinks](const std::string& target, RecognisedTextSink::End end, KeeperClock::time_point at) {
    for (const auto& sink : sinks)
      if (sink.ended) sink.ended(target, end, at);
  };
  return all;
}

}  // namespace rvx
