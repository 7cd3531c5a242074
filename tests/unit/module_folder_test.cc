#include <gtest/gtest.h>

#include "util/module_loader.h"

namespace plyx::util {
namespace {

TEST(ModuleFolderTest, FollowsFromTheProgramsOwnPathAlone) {
  const struct {
    const char* program;
    const char* folder;
  } cases[] = {
      {"/usr/bin/plyx", "/usr/lib/plyx"},
      {"/usr/local/bin/plyx", "/usr/local/lib/plyx"},
      {"/opt/tools/bin/plyx", "/opt/tools/lib/plyx"},
      // The build tree: the program at the top of the build folder.
      {"/src/plyx/build/plyx", "/src/plyx/build/lib/plyx"},
      // Only a folder named bin counts as an installation.
      {"/home/u/binaries/plyx", "/home/u/binaries/lib/plyx"},
      {"/home/u/bin2/plyx", "/home/u/bin2/lib/plyx"},
  };
  for (const auto& c : cases) EXPECT_EQ(moduleFolder(c.program), c.folder) << c.program;
}

}  // namespace
}  // namespace plyx::util
