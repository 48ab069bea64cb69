// The transcript's figure: a scripted hour of speech (a final every 2 s, interim results 5 times a
// second) through the keeper's session and its transcript, in this process, into the pair of files
// in a folder of the bench's own. The hour runs 60 times faster than spoken, on the keeper's own
// clock (the watch's times and the transcript's ticks both come from it), so the cues are built as
// for the hour spoken; the CPU time it took is then set against the hour, the memory is the growth
// of the process's peak, and the bytes are those of the files.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "keeper_bench.h"
#include "keeper/session.h"
#include "keeper/transcript/transcript_keeper.h"

namespace keeper_bench {
namespace {

using nlohmann::json;

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int TranscriptFigure(const fs::path& scratch) {
  constexpr int kSpeechSeconds = 3600;
  constexpr int kCompression = 60;
  const fs::path folder = scratch / "transcripts";
  const long rssBefore = StatusKilobytes(getpid(), "VmRSS");
  const double cpuBefore = ProcessCpuSeconds();

  // The keeper's clock: the hour as spoken, from the bench's start.
  const Clock::time_point start = Clock::now();
  std::atomic<std::int64_t> spokenMs{0};
  const auto now = [&] { return start + std::chrono::milliseconds(spokenMs.load()); };
  rvx::TranscriptKeeper transcripts({true, folder.string(), "en-US"}, {}, {}, rvx::TranscriptKeeper::FilesOf, start,
                                    now);
  std::vector<json> sent;
  rvx::KeeperSession session(
      {}, "https://captions.test/page", [&](const std::string& text) { sent.push_back(json::parse(text)); },
      [&](const rvx::WatchNote& note) { transcripts.OnNote(note, now()); }, [] { return true; }, transcripts.Sink());
  session.Begin();
  // The browser's one caption window, attached as a browser answers.
  std::set<int> answered;
  const auto answer = [&](const std::string& method, json result) {
    for (auto command = sent.rbegin(); command != sent.rend(); ++command)
      if ((*command)["method"] == method && answered.insert((*command)["id"].get<int>()).second) {
        json reply = {{"id", (*command)["id"]}, {"result", std::move(result)}};
        if (command->contains("sessionId")) reply["sessionId"] = (*command)["sessionId"];
        session.OnMessage(reply.dump(), now());
        return;
      }
  };
  answer("Target.getTargets",
         {{"targetInfos", json::array({{{"targetId", "page"}, {"type", "page"}, {"url", "https://captions.test/page"}}})}});
  answer("Target.attachToTarget", {{"sessionId", "s"}});
  answer("Runtime.addBinding", json::object());

  // Each phrase: interim results every 200 ms for 1.8 s, a word more each, then its final.
  const std::vector<std::string> words = {"and", "so", "the", "captions", "keep", "running", "while", "we", "talk",
                                          "about", "what", "comes", "next"};
  std::size_t reports = 0;
  for (int phrase = 0; phrase * 2000 < kSpeechSeconds * 1000; ++phrase) {
    std::string text;
    for (int step = 0; step < 10; ++step) {
      spokenMs = static_cast<std::int64_t>(phrase) * 2000 + step * 200;
      const bool isFinal = step == 9;
      text += (text.empty() ? "" : " ") + words[(phrase + step) % words.size()];
      const json report = {{"event", "result"},
                           {"resultIndex", phrase},
                           {"results", json::array({{{"transcript", isFinal ? text + "." : text}, {"isFinal", isFinal}}})}};
      const json message = {{"method", "Runtime.bindingCalled"},
                            {"sessionId", "s"},
                            {"params", {{"name", "rvxKeeperReport"}, {"payload", report.dump()}}}};
      session.OnMessage(message.dump(), now());
      session.OnTime(now());
      ++reports;
      // Spoken 60 times faster than said: 200 ms of speech in 3.3 ms.
      std::this_thread::sleep_until(start + std::chrono::microseconds(spokenMs.load() * 1000 / kCompression));
    }
  }
  spokenMs = static_cast<std::int64_t>(kSpeechSeconds) * 1000 + 5000;
  transcripts.Finish();
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  const long peak = StatusKilobytes(getpid(), "VmHWM");
  std::uintmax_t bytes = 0;
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    bytes += fs::file_size(entry.path());
    ++files;
  }
  std::printf("transcript of an hour of speech (a final every 2 s, interim 5 times a second: %zu text reports, "
              "run 60 times faster): keeper CPU %.2f s for the hour, %.3f %% of it (goal < 1 %%); memory: the "
              "process's peak %ld kB, %ld kB above its start (goal < 10240 kB); %zu files, %.1f kB written a "
              "minute of speech\n",
              reports, cpu, 100 * cpu / kSpeechSeconds, peak, peak - rssBefore, files,
              static_cast<double>(bytes) / 1024 / (kSpeechSeconds / 60.0));
  return files == 2 ? 0 : 1;
}

}  // namespace keeper_bench
