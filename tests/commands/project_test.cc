// get project / switch project against the platform emulator: tables, details, the current
// project, and how failures of the platform reach the user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform_fixture.h"

namespace plyx::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Right-pads text with spaces to `width` columns. When displayWidth is non-zero it replaces
// text.size(), because the byte count can differ from the columns shown. For example, "基因组" is 9
// bytes in UTF-8 but passed as 6 wide, so pad("基因组", 14, 6) adds 8 spaces. Text as wide as `width`
// or wider gets no padding.
std::string pad(const std::string& text, std::size_t width, std::size_t displayWidth = 0) {
  const std::size_t used = displayWidth ? displayWidth : text.size();
  return text + std::string(width > used ? width - used : 0, ' ');
}

// Builds one expected table row. Only the name, id, owner and status vary; role, size and both
// times are the same text in every row this file expects. The widths 14, 12, 11, 11, 14, 12, 24
// and 24 match the header below. A nameWidth of 0 means the name's byte count.
std::string row(const std::string& name, std::size_t nameWidth, const std::string& id,
                const std::string& owner, const std::string& status) {
  return pad(name, 14, nameWidth) + pad(id, 12) + pad(owner, 11) + pad("Owner", 11) +
         pad(status, 14) + pad("1.50KB", 12) + pad("2024-03-05 06:07:08", 24) +
         pad("2024-03-05 06:07:08", 24) + "\n";
}

class ProjectCommandsTest : public PlatformTest {};

TEST_F(ProjectCommandsTest, ListsProjectsInATableThatWidensWithItsContent) {
  configureAccessKey();
  // The rows come in the emulator's order. Two projects share the name twin, one FROZEN (p-4) and
  // one ACTIVE (p-5); the switch test below relies on that pair.
  const auto result = run({"get", "project"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The "基因组" row is padded as 6 columns, not 9 bytes, so its later columns line up with the rows
  // above and below it.
  EXPECT_EQ(
      result.out,
      "Project Name  Project Id  Owner      Role       Status        Size        "
      "Created                 Modified                \n" +
          row("genomics", 0, "p-1", "alice", "ACTIVE") + row("基因组", 6, "p-2", "bob", "ACTIVE") +
          row("old-data", 0, "p-3", "alice", "INACTIVE") +
          row("twin", 0, "p-4", "alice", "FROZEN") + row("twin", 0, "p-5", "alice", "ACTIVE"));
  EXPECT_EQ(result.err, "");
}

TEST_F(ProjectCommandsTest, SwitchMakesTheFirstProjectOfThatNameCurrentWhenActive) {
  configureAccessKey();
  const auto switched = runProgram({"switch", "project", "genomics"});
  EXPECT_EQ(switched.status, 0) << switched.err;
  EXPECT_EQ(switched.out, "switch to project genomics successfully! \n");
  // Each setting sits on its own line ending in \r\n, and switching by name sets the path to "/".
  EXPECT_THAT(settingsText(), HasSubstr("current-project-id = p-1\r\n"));
  EXPECT_THAT(settingsText(), HasSubstr("current-project-name = genomics\r\n"));
  EXPECT_THAT(settingsText(), HasSubstr("current-project-path = /\r\n"));

  // With -c the current project is shown as JSON, and the name argument does not select a
  // different project: the answer is still p-1.
  const auto current = runProgram({"get", "project", "-c", "ignored"});
  EXPECT_EQ(current.status, 0) << current.err;
  EXPECT_THAT(current.out, StartsWith("{\n  \""));
  EXPECT_THAT(current.out, HasSubstr("\"id\": \"p-1\""));

  struct Refusal {
    std::string name;
    std::string err;
  };
  // The twin case is refused as FROZEN although an ACTIVE twin exists, so only the first project
  // with that name decides.
  const Refusal refusals[] = {
      {"twin",
       "Error: the status of project twin is FROZEN, you can only use an active project \n"},
      {"old-data",
       "Error: the status of project old-data is INACTIVE, you can only use an active project \n"},
      {"nowhere",
       "Error: project nowhere does not exist or you are not a member of project nowhere \n"},
  };
  // A refused switch must leave the settings byte for byte as they were, and must print nothing on
  // standard output.
  const std::string before = settingsText();
  for (const auto& r : refusals) {
    const auto result = runProgram({"switch", "project", r.name});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, r.err);
  }
  EXPECT_EQ(settingsText(), before);
}

TEST_F(ProjectCommandsTest, DetailByNameAndUsageErrors) {
  configureAccessKey();
  const auto named = run({"get", "project", "基因组"});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_THAT(named.out, HasSubstr("\"id\": \"p-2\""));

  const auto missing = run({"get", "project", "nowhere"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "Error: project nowhere does not exist or you are not a member of project nowhere \n");

  // Two positional arguments are a usage error, and the usage text follows the message on standard
  // error.
  const auto twoArgs = run({"get", "project", "a", "b"});
  EXPECT_EQ(twoArgs.status, 1);
  EXPECT_THAT(twoArgs.err, StartsWith("Error: the get project command requires only one or zero "
                                      "arguments \nUsage:\n  plyx get project <project-name>"));

  // No switch ran in this test, so -c has no current project. The error goes to standard error,
  // while the switch project usage goes to standard output.
  const auto noCurrent = run({"get", "project", "-c"});
  EXPECT_EQ(noCurrent.status, 1);
  EXPECT_EQ(noCurrent.err,
            "Error: you're currently not in any project. run the switch project command to enter a "
            "project first \n");
  EXPECT_EQ(noCurrent.out,
            "Usage:\n  plyx switch project [flags]\n\nFlags:\n  -h, --help   help for switch\n");
}

// A hostile error body is quoted by its first 64 KiB and the count of the rest, on standard
// error and in the log alike.
TEST_F(ProjectCommandsTest, LongErrorBodyIsQuotedOnlyInPart) {
  configureAccessKey();
  const std::string list = std::string("/v1/") + kPlatformId + "/kestrune-projects";
  const std::string body = "{\"error_msg\":\"" + std::string(100000, 'x') + "end-of-body\"}";
  // body is 14 + 100000 + 11 + 2 = 100027 bytes. Keeping 65536 of them leaves 100027 - 65536 =
  // 34491, so the quote ends "... (34491 more bytes)". The "end-of-body" marker lies past the cut.
  const std::string quoted =
      body.substr(0, 65536) + "... (" + std::to_string(body.size() - 65536) + " more bytes)";
  platform->failRoute("GET", list, 500, body, 1);
  const auto failed = run({"get", "project"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "Error: failed to get project list, error code is 500, response body is " +
                            quoted + " \n");

  // The fault is set again before the second run, which checks the log instead of standard error.
  platform->failRoute("GET", list, 500, body, 1);
  const auto logged = runProgram({"get", "project"});
  EXPECT_EQ(logged.status, 1);
  const std::string log = plyx.logText();
  EXPECT_THAT(log, HasSubstr(quoted));
  EXPECT_THAT(log, Not(HasSubstr("end-of-body")));
  // The log may hold the 64 KiB quote a few times, but it must stay under four times that.
  EXPECT_LT(log.size(), 4u * 65536);
}

TEST_F(ProjectCommandsTest, PlatformFailuresNameTheStatusAndBody) {
  configureAccessKey();
  const std::string list = std::string("/v1/") + kPlatformId + "/kestrune-projects";
  platform->failRoute("GET", list, 500, R"({"error_code":"PLX.500","error_msg":"boom"})", 1);
  const auto failed = run({"get", "project"});
  EXPECT_EQ(failed.status, 1);
  // A JSON error body is printed re-indented with tabs, not byte for byte as the platform sent it.
  EXPECT_EQ(failed.err,
            "Error: failed to get project list, error code is 500, response body is {\n"
            "\t\"error_code\": \"PLX.500\",\n\t\"error_msg\": \"boom\"\n} \n");

  // A 200 answer whose body is not JSON still fails, with the project-list prefix.
  platform->failRoute("GET", list, 200, "<html>not json</html>", 1);
  const auto garbled = run({"get", "project"});
  EXPECT_EQ(garbled.status, 1);
  EXPECT_THAT(garbled.err, StartsWith("Error: failed to get project list, "));

  // A count of 0 decides even though the projects array has an entry, so the user gets the
  // no-project error.
  platform->failRoute("GET", list, 200, R"({"count":0,"projects":[{"id":"x","name":"y"}]})", 1);
  const auto empty = run({"get", "project"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err,
            "Error: there is no project under this user. please create a project first \n");

  // Every time: a read that died on a kept-alive connection may be sent again.
  platform->dropRoute("GET", list);
  const auto dropped = run({"get", "project"});
  // The dropped route is cleared right after the run, before the assertions.
  platform->resetFaults();
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err,
              StartsWith("Error: failed to get project list, get method, send request failed "));
}

TEST_F(ProjectCommandsTest, ProjectFlagSwitchesForOneRunOnly) {
  configureAccessKey();
  ASSERT_EQ(runProgram({"switch", "project", "genomics"}).status, 0);
  const std::string before = settingsText();
  // An unknown --project name fails with the same message that switch project gives.
  const auto unknown = runProgram({"get", "app", "--project", "nowhere"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err,
            "Error: project nowhere does not exist or you are not a member of project nowhere \n");
  // Requests are cleared so that the count below sees only the run with the known name.
  platform->clearRequests();
  const auto known = runProgram({"get", "app", "--project", "基因组"});
  EXPECT_EQ(known.status, 0) << known.err;
  EXPECT_EQ(known.err, "");
  // The project name resolves to p-2, and its apps are listed once under that id.
  EXPECT_THAT(requestsTo("GET", ".*/kestrune-projects/p-2/apps"), SizeIs(1));  // 基因组
  // --project lasts one run: the switch to genomics stays in the settings.
  EXPECT_EQ(settingsText(), before);
}

}  // namespace
}  // namespace plyx::test
