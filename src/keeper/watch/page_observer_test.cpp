/*
 * Tests both directions of the observer's exchange: payloads read into events, and the script text
 * built for the page. The parser tests go from known events, through payloads that each fail one
 * of its checks, to the exact lengths where acceptance ends. The script test compares the built
 * strings with the raw source and needs no browser.
 */
#include "keeper/watch/page_observer.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(ParseObserverReport, ReadsEveryEventTheObserverSends) {
  struct Case {
    const char* payload;
    PageEventKind kind;
    const char* error;
  };
  for (const Case& c : {Case{R"x({"event":"start()"})x", PageEventKind::StartCalled, ""},
                        Case{R"x({"event":"stop()"})x", PageEventKind::StopCalled, ""},
                        Case{R"x({"event":"abort()"})x", PageEventKind::StopCalled, ""},
                        Case{R"x({"event":"start"})x", PageEventKind::Started, ""},
                        Case{R"x({"event":"audiostart"})x", PageEventKind::Started, ""},
                        Case{R"x({"event":"result"})x", PageEventKind::Result, ""},
                        Case{R"x({"event":"end"})x", PageEventKind::Ended, ""},
                        Case{R"x({"event":"hidden"})x", PageEventKind::Hidden, ""},
                        Case{R"x({"event":"visible"})x", PageEventKind::Visible, ""},
                        Case{R"x({"event":"error","error":"network"})x", PageEventKind::Error,
                             "network"}}) {
    const std::optional<PageEvent> event = ParseObserverReport(c.payload);
    // A failed ASSERT leaves the test here, before the empty optional would be dereferenced below.
    ASSERT_TRUE(event) << c.payload;
    EXPECT_EQ(event->kind, c.kind) << c.payload;
    EXPECT_EQ(event->error, c.error) << c.payload;
  }
}

TEST(ParseObserverReport, IgnoresWhatTheObserverNeverSends) {
  // Valid JSON with a known event: the 300 padding characters alone take it past the 256-byte
  // limit, so only the size check can refuse it.
  const std::string tooLong = R"x({"event":"end","pad":")x" + std::string(300, 'x') + R"x("})x";
  // The payloads fail at successive checks: not JSON, not an object, an event that is no string,
  // an unknown name, then an error code that is missing, not a string, empty, wrongly spelled or,
  // at 40 letters, too long.
  for (const std::string& payload :
       {std::string("end"), std::string("{\"event\":"), std::string("[\"end\"]"),
        std::string(R"x({"event":5})x"), std::string(R"x({"event":"reload"})x"),
        std::string(R"x({"event":"error"})x"), std::string(R"x({"event":"error","error":7})x"),
        std::string(R"x({"event":"error","error":""})x"),
        std::string(R"x({"event":"error","error":"net work\n"})x"),
        std::string(R"x({"event":"error","error":")x") + std::string(40, 'a') + "\"}", tooLong})
    EXPECT_FALSE(ParseObserverReport(payload)) << payload;
}

TEST(ParseObserverReport, BoundsAreExact) {
  // The code is spliced in without escaping, so it must hold no quote or backslash.
  const auto error = [](const std::string& code) {
    return R"x({"event":"error","error":")x" + code + "\"}";
  };
  EXPECT_TRUE(ParseObserverReport(error(std::string(32, 'a'))));
  EXPECT_FALSE(ParseObserverReport(error(std::string(33, 'a'))));
  EXPECT_FALSE(ParseObserverReport(error("Network")));
  // The whole report: kObserverReportLimit bytes are read, one more is not.
  const std::string head = R"x({"event":"end","pad":")x";
  // The 2 stands for the closing quote and brace. The head is 22 bytes, so 232 padding characters
  // make 256; the last check below uses 233 and reaches 257. The extra "pad" key does not matter
  // to the parser.
  const std::string atLimit = head + std::string(kObserverReportLimit - head.size() - 2, 'x') + "\"}";
  ASSERT_EQ(atLimit.size(), kObserverReportLimit);
  EXPECT_TRUE(ParseObserverReport(atLimit));
  EXPECT_FALSE(ParseObserverReport(head + std::string(kObserverReportLimit - head.size() - 1, 'x') + "\"}"));
}

// The binding's name and the hook's key are the keeper's, handed to the script: the script's
// own text spells neither, so the two cannot drift apart.
TEST(PageObserverScript, TakesTheBindingAndTheHookFromTheKeeper) {
  for (const std::string_view name : {kObserverBinding, kObserverHookKey}) {
    EXPECT_EQ(PageObserverSource().find(name), std::string_view::npos) << name;
    // The quotes are part of the search: the name must stand in the script as a whole string
    // literal, as ScriptString writes it.
    EXPECT_NE(PageObserverScript().find("\"" + std::string(name) + "\""), std::string::npos) << name;
  }
  EXPECT_NE(HookExistingRecognizersFunction().find("\"" + std::string(kObserverHookKey) + "\""),
            std::string::npos);
  // The script is the file's function, called.
  EXPECT_TRUE(PageObserverScript().starts_with("(" + std::string(PageObserverSource())));
}

}  // namespace
}  // namespace rvx
