#include "platform/web_page.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "testing/temporary_folder.h"

namespace rvx {
namespace {

// A page the desktop cannot open is an error that names it and says why.
TEST(OpenWebPageWin32, APageThatCannotBeOpenedIsAnErrorWithTheAddressAndTheReason) {
  const TemporaryFolderForTests folder;
  const std::string missing = folder.File("no such page.html");
  const std::string said = "Cannot open the page " + missing + ": ";
  try {
    OpenWebPage(missing);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_TRUE(message.starts_with(said)) << message;
    EXPECT_GT(message.size(), said.size()) << "the system's reason follows";
  }
}

}  // namespace
}  // namespace rvx
