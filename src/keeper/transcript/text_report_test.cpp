/*
 * Feeds payloads to ParseTextReport and checks the three things its callers rely on: the numbering
 * of results, the cut at kTextReportBound and the reason given for a refusal. The payloads are
 * written as raw JSON, so the field names are tested as well.
 */
#include "keeper/transcript/text_report.h"

#include <gtest/gtest.h>

namespace rvx::transcript {
namespace {

TEST(TextReport, ResultsAreNumberedFromTheResultIndex) {
  const auto report = ParseTextReport(
      R"({"event":"result","resultIndex":4,"results":[{"transcript":"hello","isFinal":true},)"
      R"({"transcript":"wor","isFinal":false}]})");
  // ASSERT rather than EXPECT: the test must end here if there is no report, because the lines
  // below dereference it.
  ASSERT_TRUE(report);
  ASSERT_EQ(report->results.size(), 2u);
  EXPECT_EQ(report->results[0].index, 4);
  EXPECT_EQ(report->results[0].transcript, "hello");
  EXPECT_TRUE(report->results[0].isFinal);
  EXPECT_EQ(report->results[1].index, 5);
  EXPECT_EQ(report->results[1].transcript, "wor");
  EXPECT_FALSE(report->results[1].isFinal);
  EXPECT_FALSE(report->cut);
}

TEST(TextReport, TextPastTheBoundIsCutAtACharacterAndSaidToBe) {
  // Leaves room for a single byte when the second result is reached.
  const std::string first(kTextReportBound - 1, 'a');
  const auto report = ParseTextReport(R"({"event":"result","resultIndex":0,"results":[{"transcript":")" + first +
                                      R"(","isFinal":true},{"transcript":"語x","isFinal":true},)"
                                      R"({"transcript":"more","isFinal":false}]})");
  ASSERT_TRUE(report);
  ASSERT_EQ(report->results.size(), 3u);
  EXPECT_EQ(report->results[0].transcript, first);
  EXPECT_EQ(report->results[1].transcript, "");  // the 3-byte character does not fit in 1 byte
  // The byte left over by the second result is not handed on: without that rule this transcript
  // would be "m".
  EXPECT_EQ(report->results[2].transcript, "");
  // A result emptied by the cut still holds its place, so the numbering has no gap.
  EXPECT_EQ(report->results[2].index, 2);
  EXPECT_TRUE(report->cut);

  // Text of exactly the bound fits whole; the cut begins one byte later.
  const auto exact = ParseTextReport(R"({"event":"result","resultIndex":0,"results":[{"transcript":")" +
                                     std::string(kTextReportBound, 'a') + R"(","isFinal":true}]})");
  ASSERT_TRUE(exact);
  EXPECT_FALSE(exact->cut);
}

TEST(TextReport, WhatIsNotAReportIsRefusedWithWhy) {
  // The cases follow the order of the parser's checks, and each payload passes the checks before
  // the one it is meant to fail. A new check needs its case at the matching place, with a payload
  // that is otherwise good. The 1 given for isFinal shows that a number is not taken for a
  // boolean.
  struct Case {
    const char* payload;
    const char* why;
  } cases[] = {
      {"{", "the text report is not JSON"},
      {"[]", "the text report is not a JSON object"},
      {R"({"event":"end","resultIndex":0,"results":[]})", "the text report is not of a result event"},
      {R"({"event":"result","results":[]})", "the text report has no resultIndex from 0 on"},
      {R"({"event":"result","resultIndex":-1,"results":[]})", "the text report has no resultIndex from 0 on"},
      {R"({"event":"result","resultIndex":1.5,"results":[]})", "the text report has no resultIndex from 0 on"},
      {R"({"event":"result","resultIndex":0,"results":{}})", "the text report has no list of results"},
      {R"({"event":"result","resultIndex":2147483647,"results":[{"transcript":"","isFinal":true},)"
       R"({"transcript":"","isFinal":true}]})",
       "the text report has more results than a recognizer can number"},
      {R"({"event":"result","resultIndex":0,"results":[1]})", "a result in the text report is not an object"},
      {R"({"event":"result","resultIndex":0,"results":[{"isFinal":true}]})",
       "a result in the text report has no transcript"},
      {R"({"event":"result","resultIndex":0,"results":[{"transcript":"a","isFinal":1}]})",
       "a result in the text report does not say whether it is final"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so that a reason left from the case before cannot pass for this
    // one.
    std::string why;
    EXPECT_FALSE(ParseTextReport(c.payload, &why)) << c.payload;
    EXPECT_EQ(why, c.why) << c.payload;
  }
}

}  // namespace
}  // namespace rvx::transcript
