/*
 * Checks the message reader and the message builders against literal JSON, without a connection.
 * Built messages are mostly compared after parsing them again, so key order and spacing do not
 * matter while an extra or missing key fails the test. Where a variant is read, an ASSERT on the
 * type it holds comes first, because std::get throws on the wrong one.
 */
#include "keeper/obs/obs_protocol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "keeper/obs/base64.h"

namespace rvx {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Lengths 0 to 6 pass twice through each remainder of a division by three: one byte left over ends
// in "==", two end in "=", none needs padding.
TEST(ObsProtocolTest, Base64OfEveryRemainderLength) {
  // RFC 4648's vectors, and bytes above 0x7F.
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64("foob"), "Zm9vYg==");
  EXPECT_EQ(Base64("fooba"), "Zm9vYmE=");
  EXPECT_EQ(Base64("foobar"), "Zm9vYmFy");
  // The explicit length of 5 is needed because the bytes include a zero, where a plain C string
  // would end after three.
  EXPECT_EQ(Base64(std::string("\xFF\xFE\xFD\x00\x80", 5)), "//79AIA=");
}

TEST(ObsProtocolTest, AuthenticationMatchesTheServersProof) {
  // Worked out apart from RVX (Python's hashlib and base64).
  struct Case {
    const char* password;
    const char* salt;
    const char* challenge;
    const char* authentication;
  };
  // The rows cover an ordinary password, one with a space and characters outside ASCII, an empty
  // one and a long one. The empty row shows that a proof is still worked out when there is no
  // password text.
  const Case cases[] = {
      {"supersecretpassword", "lM3MkjlwJWiUj5dS0ybMDgWBctciSHY4B5sXIx3uuxQ=",
       "+IxH4CnCiqpX1rM9scsNynZzbOe4KhDeYcTNS3PDaeY=",
       "1Ct943GAT+6YQUUX47Ia/ncufilbe6+oD6lY+5kaCu4="},
      {"päss wörd 日本", "c2FsdA==", "Y2hhbGxlbmdl",
       "ELR7k8Nspt5aZrAc6ulvIObabAZMicT+/tVVgnKA1WA="},
      {"", "salt", "challenge", "5fmcrqR0I7snYOpUX/Ac22UdSA81TwCyHqCr6eFQyyI="},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "AAAA", "BBBB",
       "24QUS5+4oGj/Z5p7MlYRWEt5o21KWNRpT5BtZTw56RQ="},
  };
  for (const Case& c : cases) {
    // The salt differs in each row, so printing it tells which one failed.
    EXPECT_EQ(ObsAuthentication(c.password, c.salt, c.challenge), c.authentication) << c.salt;
  }
}

TEST(ObsProtocolTest, HelloAndIdentifyWithAndWithoutAPassword) {
  // The obsWebSocketVersion key is not read by the parser; it stands here to show that extra keys
  // do no harm.
  const ObsMessage open =
      ParseObsMessage(R"({"op":0,"d":{"obsWebSocketVersion":"5.1.0","rpcVersion":1}})");
  ASSERT_TRUE(std::holds_alternative<ObsHello>(open));
  const ObsHello& openHello = std::get<ObsHello>(open);
  EXPECT_EQ(openHello.rpcVersion, 1);
  EXPECT_FALSE(openHello.authentication);
  // No password asked: none is proved, whatever RVX holds.
  EXPECT_EQ(json::parse(ObsIdentify(openHello, "unused")),
            json::parse(R"({"op":1,"d":{"rpcVersion":1,"eventSubscriptions":64}})"));

  // Challenge and salt are those of the first row in the authentication test, so the same proof is
  // expected below.
  const ObsMessage closed = ParseObsMessage(
      R"({"op":0,"d":{"obsWebSocketVersion":"5.1.0","rpcVersion":1,"authentication":)"
      R"({"challenge":"+IxH4CnCiqpX1rM9scsNynZzbOe4KhDeYcTNS3PDaeY=",)"
      R"("salt":"lM1GncleQOaCu9lT1yeUZhFYnqhsLLP1G5lAGo3ixaI="}}})");
  ASSERT_TRUE(std::holds_alternative<ObsHello>(closed));
  const ObsHello& hello = std::get<ObsHello>(closed);
  // Stops here if the challenge was lost, before the comparison of the whole Identify message
  // could fail less clearly.
  ASSERT_TRUE(hello.authentication);
  EXPECT_EQ(json::parse(ObsIdentify(hello, "supersecretpassword")),
            json::parse(R"({"op":1,"d":{"rpcVersion":1,"eventSubscriptions":64,)"
                        R"("authentication":"1Ct943GAT+6YQUUX47Ia/ncufilbe6+oD6lY+5kaCu4="}})"));

  const ObsMessage identified = ParseObsMessage(R"({"op":2,"d":{"negotiatedRpcVersion":1}})");
  ASSERT_TRUE(std::holds_alternative<ObsIdentified>(identified));
  EXPECT_EQ(std::get<ObsIdentified>(identified).negotiatedRpcVersion, 1);
}

TEST(ObsProtocolTest, RequestsCarryTypeIdAndData) {
  // The line break and the quotes must be escaped in the JSON and come back unchanged when it is
  // parsed.
  EXPECT_EQ(json::parse(ObsSendStreamCaption("7", "Hello\nthere \"you\"")),
            json::parse(R"({"op":6,"d":{"requestType":"SendStreamCaption","requestId":"7",)"
                        R"("requestData":{"captionText":"Hello\nthere \"you\""}}})"));
  // Comparing the whole object also proves that no requestData key is sent, not even a null one.
  EXPECT_EQ(json::parse(ObsGetStreamStatus("8")),
            json::parse(R"({"op":6,"d":{"requestType":"GetStreamStatus","requestId":"8"}})"));
  // Text that is not UTF-8 goes out replaced, never thrown on.
  EXPECT_THAT(ObsSendStreamCaption("9", "bad \xFF"), HasSubstr("bad \xEF\xBF\xBD"));
}

TEST(ObsProtocolTest, ResponsesSuccessAndOutputNotRunning) {
  const ObsMessage status = ParseObsMessage(
      R"({"op":7,"d":{"requestType":"GetStreamStatus","requestId":"8",)"
      R"("requestStatus":{"result":true,"code":100},)"
      R"("responseData":{"outputActive":true,"outputReconnecting":false,"outputBytes":1024}}})");
  ASSERT_TRUE(std::holds_alternative<ObsResponse>(status));
  const ObsResponse& response = std::get<ObsResponse>(status);
  EXPECT_EQ(response.requestType, "GetStreamStatus");
  EXPECT_EQ(response.requestId, "8");
  EXPECT_TRUE(response.result);
  EXPECT_EQ(response.code, kObsRequestSuccess);
  // Comparing the optional with true fails both for a held false and for an empty one.
  EXPECT_EQ(response.outputActive, true);

  // A refusal must arrive as an ObsResponse with its code and comment, not as a malformed message.
  const ObsMessage notStreaming = ParseObsMessage(
      R"({"op":7,"d":{"requestType":"SendStreamCaption","requestId":"9",)"
      R"("requestStatus":{"result":false,"code":501,"comment":"Output not running."}}})");
  ASSERT_TRUE(std::holds_alternative<ObsResponse>(notStreaming));
  const ObsResponse& refused = std::get<ObsResponse>(notStreaming);
  EXPECT_FALSE(refused.result);
  EXPECT_EQ(refused.code, kObsOutputNotRunning);
  EXPECT_EQ(refused.comment, "Output not running.");
  // This tests that the optional is empty. A held false would count as present and fail the check.
  EXPECT_FALSE(refused.outputActive);
}

TEST(ObsProtocolTest, StreamAndRecordingEvents) {
  const ObsMessage stream = ParseObsMessage(
      R"({"op":5,"d":{"eventType":"StreamStateChanged","eventIntent":64,)"
      R"("eventData":{"outputActive":true,"outputState":"OBS_WEBSOCKET_OUTPUT_STARTED"}}})");
  ASSERT_TRUE(std::holds_alternative<ObsOutputEvent>(stream));
  EXPECT_EQ(std::get<ObsOutputEvent>(stream).output, ObsOutputEvent::Output::Stream);
  EXPECT_TRUE(std::get<ObsOutputEvent>(stream).outputActive);
  EXPECT_EQ(std::get<ObsOutputEvent>(stream).outputState, "OBS_WEBSOCKET_OUTPUT_STARTED");

  const ObsMessage record = ParseObsMessage(
      R"({"op":5,"d":{"eventType":"RecordStateChanged","eventIntent":64,"eventData":{"outputActive":true,)"
      R"("outputState":"OBS_WEBSOCKET_OUTPUT_STARTED","outputPath":"/home/u/Videos/2027-01-04 10-00-00.mkv"}}})");
  ASSERT_TRUE(std::holds_alternative<ObsOutputEvent>(record));
  EXPECT_EQ(std::get<ObsOutputEvent>(record).output, ObsOutputEvent::Output::Record);
  EXPECT_EQ(std::get<ObsOutputEvent>(record).outputPath, "/home/u/Videos/2027-01-04 10-00-00.mkv");

  // A recording still starting has a null path.
  const ObsMessage starting = ParseObsMessage(
      R"({"op":5,"d":{"eventType":"RecordStateChanged","eventData":{"outputActive":false,)"
      R"("outputState":"OBS_WEBSOCKET_OUTPUT_STARTING","outputPath":null}}})");
  ASSERT_TRUE(std::holds_alternative<ObsOutputEvent>(starting));
  // The null path is treated like a missing one: the field keeps its empty default and the event
  // is still accepted.
  EXPECT_EQ(std::get<ObsOutputEvent>(starting).outputPath, "");

  // Other events and ops are well formed and of no use.
  EXPECT_TRUE(std::holds_alternative<ObsOtherMessage>(ParseObsMessage(
      R"({"op":5,"d":{"eventType":"CurrentProgramSceneChanged","eventData":{"sceneName":"A"}}})")));
  // An unknown op is passed on as long as d is an object; an op without d would be malformed
  // instead.
  EXPECT_TRUE(std::holds_alternative<ObsOtherMessage>(ParseObsMessage(R"({"op":9,"d":{}})")));
}

TEST(ObsProtocolTest, MalformedMessagesAreNamedNeverThrown) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The filler alone is 65536 bytes, so together with the JSON around it the text passes the
  // limit.
  const std::string huge = R"({"op":7,"d":{"x":")" + std::string(kObsMessageLimit, 'a') + R"("}})";
  // The rows fail at successive stages: first texts that are not JSON or no object, then a bad op
  // or d, then single fields of each message type. An op of 99999999999 fails because it does not
  // fit 32 bits. The raw 0xFF byte makes the parser refuse the text, whereas in outgoing text such
  // a byte is replaced.
  const std::string cases[] = {
      "",
      "not json",
      "[1,2]",
      R"({"op":"0","d":{}})",
      R"({"op":0})",
      R"({"op":0,"d":[]})",
      R"({"op":0,"d":{}})",
      R"({"op":0,"d":{"rpcVersion":1,"authentication":{"challenge":"c"}}})",
      R"({"op":0,"d":{"rpcVersion":1,"authentication":"x"}})",
      R"({"op":0,"d":{"rpcVersion":1e400}})",
      R"({"op":99999999999,"d":{}})",
      R"({"op":2,"d":{"negotiatedRpcVersion":"1"}})",
      R"({"op":7,"d":{"requestType":"X","requestId":"1","requestStatus":{"result":"yes","code":100}}})",
      R"({"op":7,"d":{"requestType":"X","requestId":1,"requestStatus":{"result":true,"code":100}}})",
      R"({"op":5,"d":{"eventType":"StreamStateChanged","eventData":{"outputActive":1,"outputState":"x"}}})",
      R"({"op":5,"d":{"eventType":"RecordStateChanged"}})",
      "{\"op\":0,\"d\":{\"rpcVersion\":1,\"x\":\"\xFF\"}}",
      deep,
      huge,
  };
  for (const std::string& text : cases) {
    // Names the failing row by its start; the cut keeps the very long texts out of the output.
    SCOPED_TRACE(text.substr(0, 80));
    const ObsMessage message = ParseObsMessage(text);
    // A failed ASSERT leaves the whole test, so the rows after the first wrong one are not run.
    ASSERT_TRUE(std::holds_alternative<ObsMalformedMessage>(message));
    EXPECT_FALSE(std::get<ObsMalformedMessage>(message).reason.empty());
  }
}

// Covers both sides of the rule: 4007 falls under the general 4000-4999 range, 4011 is taken out
// of it, and 1001 and 1006 lie below it.
TEST(ObsProtocolTest, CloseCodesSayWhyTheServerEnded) {
  EXPECT_EQ(ObsCloseReasonOf(4009), ObsCloseReason::PasswordRefused);
  EXPECT_EQ(ObsCloseReasonOf(4010), ObsCloseReason::VersionRefused);
  EXPECT_EQ(ObsCloseReasonOf(4007), ObsCloseReason::IdentifyRefused);
  EXPECT_EQ(ObsCloseReasonOf(4011), ObsCloseReason::ServerClosed);
  EXPECT_EQ(ObsCloseReasonOf(1001), ObsCloseReason::ServerClosed);
  EXPECT_EQ(ObsCloseReasonOf(1006), ObsCloseReason::ServerClosed);
}

}  // namespace
}  // namespace rvx
