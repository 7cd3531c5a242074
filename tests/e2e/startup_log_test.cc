// What every run leaves in the log: the welcome line and the invocation with secrets masked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/plyx_runner.h"

namespace plyx::test {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

// The -a value stays readable, while each secret-bearing value, given as a separate word or after
// '=', becomes twelve asterisks; the proxy URL is masked whole, not only its user and password.
TEST(StartupLogTest, LogsTheInvocationWithSecretValuesMasked) {
  PlyxRunner plyx;
  plyx.run({"config", "add", "-a", "AKID", "-s", "topsecret-sk", "--password=hunter2", "-p",
            "http://u:pw@proxy:3128"});
  const std::string log = plyx.logText();
  // The ^ anchor makes the welcome line the first line of the log, after a millisecond timestamp
  // with its offset from UTC.
  EXPECT_THAT(log, ContainsRegex("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}"
                                 "[+-][0-9]{2}:[0-9]{2} INFO plyx-cli [0-9]+ entry\\.cc "
                                 "runEntry\\(\\):[0-9]+ - plyx-cli\\.\\[entry\\.cc:[0-9]+\\] "
                                 "welcome to plyx cli \n"));
  EXPECT_THAT(log, HasSubstr("current command: [" + plyx.program() +
                             " config add -a AKID -s ************ --password=************ -p "
                             "************] \n"));
  for (const char* secret : {"topsecret-sk", "hunter2", "u:pw"}) {
    EXPECT_THAT(log, Not(HasSubstr(secret))) << secret;
  }
  struct stat info {};
  ASSERT_EQ(stat(plyx.logPath().c_str(), &info), 0);
  // Only the owner may read or write the log.
  EXPECT_EQ(info.st_mode & 0777, 0600);
}

// An unknown command still leaves an ERROR line that names it.
TEST(StartupLogTest, CommandErrorsAreLogged) {
  PlyxRunner plyx;
  plyx.run({"getx"});
  EXPECT_THAT(plyx.logText(), HasSubstr(" ERROR plyx-cli "));
  EXPECT_THAT(plyx.logText(), HasSubstr("unknown command \"getx\" for \"plyx\""));
}

}  // namespace
}  // namespace plyx::test
