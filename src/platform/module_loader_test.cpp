/*
 * Loads a small test module through LoadModuleFunction, calls into it, and checks the error text
 * for a missing module and a missing function.
 */
#include "platform/module_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/app_paths.h"

namespace rvx {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Builds the path the way the loader does, so that it matches the one in the error.
std::string BesideTest(const std::string& file) {
  return (std::filesystem::path(ExecutablePath()).parent_path() / file).string();
}

// A missing error is recorded with ADD_FAILURE, as the fatal assertions cannot be used in a
// function that returns a value.
std::string ErrorOf(const std::string& name, const std::string& function) {
  try {
    LoadModuleFunction(name, function);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  ADD_FAILURE() << "no error for " << name << " " << function;
  return {};
}

TEST(LoadModuleFunction, CallsTheFunctionOfTheModuleBesideTheExecutable) {
  // The cast must match the module's `extern "C" int RvxTestAnswer()`; nothing checks it.
  auto* answer = reinterpret_cast<int (*)()>(LoadModuleFunction("rvx-test-module", "RvxTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
}

TEST(LoadModuleFunction, NamesThePathAndTheReasonOfAFailure) {
  EXPECT_THAT(ErrorOf("rvx-missing-module", "RvxTestAnswer"),
              AllOf(HasSubstr(BesideTest("librvx-missing-module.so")), HasSubstr("No such file")));
  EXPECT_THAT(ErrorOf("rvx-test-module", "RvxNoSuchFunction"),
              AllOf(HasSubstr("RvxNoSuchFunction"), HasSubstr(BesideTest("librvx-test-module.so")),
                    HasSubstr("undefined symbol")));
}

}  // namespace
}  // namespace rvx
