// Where a run writes its log when the settings name no other file: beside a program in a
// folder of the user's, in ~/.plyx for a program among the system's programs (under /usr),
// which must not fill with logs that outlive the package; a log-path setting wins everywhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "support/plyx_runner.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;

// Below /usr/local, where an install with a system prefix puts the program; CI runs as root.
constexpr const char* kSystemFolder = "/usr/local/lib";

TEST(LogPlaceTest, AProgramUnderUsrLogsInTheHomeFolderUnlessTheSettingsSayOtherwise) {
  const bool systemWritable = access(kSystemFolder, W_OK) == 0;
  struct Case {
    const char* name;
    bool underUsr;
    bool logPathSetting;
  };
  const Case cases[] = {
      {"a program in a folder of the user's logs beside itself", false, false},
      {"a program under /usr logs in ~/.plyx", true, false},
      {"the log-path setting wins under /usr", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.underUsr && !systemWritable) continue;
    const auto prefix = c.underUsr ? std::make_unique<TempDir>(kSystemFolder) : nullptr;
    const auto plyx =
        prefix ? std::make_unique<PlyxRunner>(prefix->path()) : std::make_unique<PlyxRunner>();
    const fs::path home = plyx->home();
    const fs::path beside = fs::path(plyx->program()).parent_path() / "plyx.log";
    const fs::path inHome = home / ".plyx" / "plyx.log";
    const fs::path chosen = home / "chosen.log";
    if (c.logPathSetting) {
      fs::create_directories(home / ".plyx");
      std::ofstream(home / ".plyx" / "config.ini")
          << "[common]\nlog-path = " << chosen.string() << "\n";
    }

    const auto result = plyx->run({"version"});
    EXPECT_EQ(result.status, 0) << result.err;

    const fs::path expected = c.logPathSetting ? chosen : c.underUsr ? inHome : beside;
    EXPECT_THAT(readFileText(expected), HasSubstr("welcome to plyx cli"));
    for (const auto& other : {beside, inHome, chosen}) {
      if (other != expected) {
        EXPECT_FALSE(fs::exists(other)) << other;
      }
    }
  }
  if (!systemWritable) GTEST_SKIP() << kSystemFolder << " is not writable: only the first case ran";
}

}  // namespace
}  // namespace plyx::test
