// Libraries that only some commands need are loaded, as the program's modules, when a
// command first needs one; every other run never maps them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/plyx_runner.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The loader's record of every file it maps (ld.so(8)).
const RunOptions kLoaderTrace{.env = {{"LD_DEBUG", "files"}}};
const char* const kModuleLibraries[] = {"libjq.so",  "libonig.so",     "libzip.so",
                                        "libbz2.so", "libyaml-cpp.so", "/lib/plyx/"};

TEST(ModulesTest, CommandsThatNeedNoModuleMapNoneOfTheirLibraries) {
  PlyxRunner plyx;
  const std::vector<std::vector<std::string>> commands = {
      {"version"}, {"help"}, {"get", "project", "--help"}, {"get", "jobx"}};
  for (const auto& args : commands) {
    const auto result = plyx.run(args, kLoaderTrace);
    ASSERT_THAT(result.err, HasSubstr("file=")) << "the loader wrote no trace";
    for (const char* library : kModuleLibraries) {
      EXPECT_THAT(result.err, Not(HasSubstr(library))) << args.back();
    }
  }
}

TEST(ModulesTest, TheFirstCommandThatNeedsAModuleLoadsIt) {
  PlyxRunner plyx;
  // The expression is checked, and refused, before anything is sent.
  const auto result = plyx.run({"get", "project", "--jq", ".["}, kLoaderTrace);
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("Error: invalid jq expression: "));
  EXPECT_THAT(result.err, HasSubstr(plyx.modules() + "/jq.so"));
  EXPECT_THAT(result.err, HasSubstr("libjq.so"));
  EXPECT_THAT(result.err, Not(HasSubstr("libyaml-cpp.so")));
}

TEST(ModulesTest, AModuleThatCannotBeLoadedEndsTheRunAsAStartupFailure) {
  const struct {
    const char* name;
    bool empty;  // an empty file in place of the module, else none at all
  } cases[] = {{"missing", false}, {"damaged", true}};
  for (const auto& c : cases) {
    PlyxRunner plyx;
    fs::remove(plyx.modules());
    fs::create_directory(plyx.modules());
    const std::string path = plyx.modules() + "/jq.so";
    if (c.empty) std::ofstream(path).flush();
    const auto result = plyx.run({"get", "project", "--jq", ".[]"});
    EXPECT_EQ(result.status, 2) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_THAT(result.err, StartsWith("Error: cannot load " + path + ": ")) << c.name;
    EXPECT_THAT(plyx.logText(), HasSubstr("cannot load " + path)) << c.name;
  }
}

}  // namespace
}  // namespace plyx::test
