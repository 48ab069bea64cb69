/*
 * Checks how X display names are parsed, without contacting a server: each row pairs a name with
 * its expected address, or with nothing when the name must be refused.
 */
#include "platform/x_connection.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(ParseXDisplayNameTest, FindsTheServerAsXlibDoes) {
  // A local row fills only the socket path, a network row only host and port. The port is 6000
  // plus the display number, so display 10 gives 6010, while 60000 would give 66000, past the last
  // port 65535, and is refused.
  const struct {
    const char* name;
    std::optional<XServerAddress> server;
  } cases[] = {
      {":0", XServerAddress{"/tmp/.X11-unix/X0", "", 0}},
      {":12.1", XServerAddress{"/tmp/.X11-unix/X12", "", 0}},
      {"unix:3", XServerAddress{"/tmp/.X11-unix/X3", "", 0}},
      {"unix/somehost:4.0", XServerAddress{"/tmp/.X11-unix/X4", "", 0}},
      {"/tmp/launch-ab/org.x:0", XServerAddress{"/tmp/launch-ab/org.x:0", "", 0}},
      {"/tmp/launch-ab/org.x:0.2", XServerAddress{"/tmp/launch-ab/org.x:0", "", 0}},
      {"localhost:10.0", XServerAddress{"", "localhost", 6010}},
      {"tcp/example.org:1", XServerAddress{"", "example.org", 6001}},
      {"inet6/[::1]:2", XServerAddress{"", "::1", 6002}},
      {"[::1]:2", XServerAddress{"", "::1", 6002}},
      {"tcp/:5", XServerAddress{"", "localhost", 6005}},
      {"host::0", std::nullopt},
      {"decnet/host:0", std::nullopt},
      {"", std::nullopt},
      {":", std::nullopt},
      {":x", std::nullopt},
      {":-1", std::nullopt},
      {":1x", std::nullopt},
      {"host:60000", std::nullopt},
      {"nocolon", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseXDisplayName(c.name), c.server);
  }
}

}  // namespace
}  // namespace rvx
