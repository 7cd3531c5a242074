// Which folder a program keeps its default log in, by the program's own path.
#include "config/log_path.h"

#include <gtest/gtest.h>

namespace plyx::config {
namespace {

TEST(LogPathTest, AProgramUnderUsrKeepsNoLogBesideItself) {
  struct Case {
    const char* program;
    std::optional<std::filesystem::path> folder;
  };
  const Case cases[] = {
      // The system's programs: the package's, and those of an install with a system prefix.
      {"/usr/bin/plyx", std::nullopt},
      {"/usr/local/bin/plyx", std::nullopt},
      {"/usr/local/lib/plyx-test-1/bin/plyx", std::nullopt},
      {"/usr/plyx", std::nullopt},
      {"/opt/../usr/bin/plyx", std::nullopt},
      // A program in a folder of the user's, or one that only looks like /usr.
      {"/home/ann/tools/bin/plyx", "/home/ann/tools/bin"},
      {"/opt/plyx/bin/plyx", "/opt/plyx/bin"},
      {"/usrlocal/bin/plyx", "/usrlocal/bin"},
      {"/tmp/usr/bin/plyx", "/tmp/usr/bin"},
      {"/usr", "/"},
      // A program whose path could not be learnt.
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(logFolderBesideProgram(c.program), c.folder);
  }
}

}  // namespace
}  // namespace plyx::config
