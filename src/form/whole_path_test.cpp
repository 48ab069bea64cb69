#include "form/whole_path.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

}  // namespace
bool operator==(const MessageLine& a, const MessageLine& b) { return a.text == b.text && a.keepWhole == b.keepWhole; }

// The lines a box shows: a marked path keeps a line of its own, unwrapped, also where the text
// around it shares its line; the marks never show, and the plain text is the message's own.
namespace {

TEST(WholePath, AMarkedPathIsALineOfItsOwnAndTheMarksNeverShow) {
  const std::string path = "/home/利用者/アプリ 置き場/chrome";
  const struct {
    std::string message;
    std::vector<MessageLine> lines;
    std::string plain;
  } cases[] = {
      {"起動できません:\n" + WholePath(path) + "\n理由", {{"起動できません:", false}, {path, true}, {"理由", false}},
       "起動できません:\n" + path + "\n理由"},
      {"in " + WholePath(path) + " now", {{"in ", false}, {path, true}, {" now", false}}, "in " + path + " now"},
      {"places:\n  " + WholePath("/a b") + "\n  " + WholePath("/c"), {{"places:", false}, {"  /a b", true}, {"  /c", true}},
       "places:\n  /a b\n  /c"},
      {"no path\n\nat all", {{"no path", false}, {"", false}, {"at all", false}}, "no path\n\nat all"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageLines(c.message), c.lines) << c.message;
    EXPECT_EQ(PlainMessage(c.message), c.plain);
  }
}

}  // namespace
}  // namespace rvx
