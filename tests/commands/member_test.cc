// add / edit / delete member against the platform emulator: project resolution, the membership
// test, the user-list lookup, the exact request bodies and how failures reach the user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "project_change_fixture.h"

namespace plyx::test {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::IsEmpty;
using ::testing::Matcher;
using ::testing::StartsWith;

// The user list path that add, edit and delete query to turn a user name into an id.
std::string usersPath() {
  return std::string("/v1/") + kPlatformId + "/users";
}

// Builds the membership path of project p-1 for one user id. runMemberCases passes ".*" to match
// requests for any member.
std::string memberPath(const std::string& userId) {
  return std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/members/" + userId;
}

// One step of a member test. fault arms the emulator before the run and is nullptr when none is
// needed. err is a matcher, so transport messages can be checked by start and end only.
// userListsFetched counts the GETs of the user list, and sent lists the expected member request
// bodies.
struct MemberCase {
  std::string name;
  std::vector<std::string> args;
  Fault fault;
  int status;
  std::string out;
  Matcher<std::string> err;
  std::size_t userListsFetched;
  std::vector<std::string> sent;  ///< bodies sent to the member path of genomics
  bool dropped = false;           ///< the fault drops the connection of every attempt
};

class MemberCommandsTest : public ProjectChangeTest {
 protected:
  /// Runs the cases in order against one platform; `method` is the member request's method.
  void runMemberCases(const std::vector<MemberCase>& cases, const std::string& method) {
    // The check runs after each case. It compares the user-list GETs and the member bodies that
    // this case produced.
    runFaultCases(cases, [&](const MemberCase& c) {
      const auto userLists = requestsTo("GET", usersPath()).size();
      // A dropped exchange may be repeated by the client on a fresh connection, so only a lower
      // bound on user-list fetches holds.
      if (c.dropped) {
        EXPECT_GE(userLists, c.userListsFetched);
      } else {
        EXPECT_EQ(userLists, c.userListsFetched);
      }
      // The bodies sent to any member of p-1 are compared with c.sent, and c.dropped is passed on
      // for the dropped cases.
      expectSent(bodiesTo(method, memberPath(".*")), c.sent, c.dropped);
    });
  }
};

// No current project is set and no -p is given. add, edit and delete each stop with the same
// message before contacting the platform.
TEST_F(MemberCommandsTest, WithoutProjectFlagOrCurrentProjectNothingIsRequested) {
  const std::vector<std::string> commands[] = {{"add", "member", "carol", "-r", "Viewer"},
                                               {"edit", "member", "bob", "-r", "Viewer"},
                                               {"delete", "member", "bob"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args.front());
    // Clearing first makes the empty check below cover only this command.
    platform->clearRequests();
    const auto result = runProgram(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Error: not in any project currently, please fill in the flag --project or switch "
              "to a project first\n");
    EXPECT_THAT(platform->requests(), IsEmpty());
  }
}

TEST_F(MemberCommandsTest, AddBindsANewUserWithTheRoleAsTyped) {
  // Makes genomics current, so cases without -p resolve it.
  switchTo("genomics");
  // Cases run in order on one platform. The counts show the order of checks. An existing member or
  // an unknown project fails with no user-list fetch. An unknown name fails after one fetch and
  // sends nothing. The role goes out exactly as typed and is judged only by the platform.
  runMemberCases(
      {
          {"already bound, named by the current project",
           {"add", "member", "bob", "-r", "Viewer"},
           nullptr,
           1,
           "",
           Eq("Error: the user bob is already a member of project genomics\n"),
           0,
           {}},
          {"unknown project",
           {"add", "member", "carol", "-p", "nowhere", "-r", "Viewer"},
           nullptr,
           1,
           "",
           Eq("Error: the project nowhere does not exist or you are not a member of this "
              "project \n"),
           0,
           {}},
          {"not in the user list",
           {"add", "member", "zed", "-p", "genomics", "-r", "Viewer"},
           nullptr,
           1,
           "",
           Eq("Error: the user name zed does not exist\n"),
           1,
           {}},
          {"user of another domain",
           {"add", "member", "dave", "--project", "genomics", "-r", "Viewer"},
           nullptr,
           1,
           "",
           Eq("Error: the user name dave does not exist\n"),
           1,
           {}},
          {"user list refused",
           {"add", "member", "carol", "-r", "Viewer"},
           [](emulator::Emulator& p) { p.failRoute("GET", usersPath(), 500, "", 1); },
           1,
           "",
           Eq("Error: failed to list users, error code is 500, response body is \n"),
           1,
           {}},
          {"user list undecodable",
           {"add", "member", "carol", "-r", "Viewer"},
           [](emulator::Emulator& p) {
             // A status of 200 is not enough: count given as a string makes decoding fail, and the
             // library's type_error text is printed.
             p.failRoute("GET", usersPath(), 200, R"({"count":"two","users":[]})", 1);
           },
           1,
           "",
           AllOf(StartsWith("Error: failed to list users, [json.exception.type_error"),
                 EndsWith(" \n")),
           1,
           {}},
          {"user list dropped",
           {"add", "member", "carol", "-r", "Viewer"},
           [](emulator::Emulator& p) { p.dropRoute("GET", usersPath()); },
           1,
           "",
           AllOf(StartsWith("Error: failed to list users, send request failed "), EndsWith(" \n")),
           1,
           {},
           true},
          {"role the platform refuses",
           {"add", "member", "carol", "-r", "boss"},
           nullptr,
           1,
           "",
           Eq("Error: failed to update or add project member, error code is 400, response body "
              "is {\n\t\"error_code\": \"KS.0400\",\n\t\"error_msg\": \"invalid role "
              "\\\"boss\\\"\"\n}\n"),
           1,
           {R"({"role":"boss"})"}},
          {"added, answered 201",
           {"add", "member", "carol", "-p", "genomics", "-r", "Viewer"},
           nullptr,
           0,
           "add member carol to project genomics successfully!\n",
           Eq(""),
           1,
           {R"({"role":"Viewer"})"}},
      },
      "PUT");
  // Only the last case succeeded, so carol's role is Viewer. The refused "boss" attempt left no
  // role behind.
  EXPECT_EQ(roleIn("p-1", "u-carol"), "Viewer");
}

// Edit checks membership before looking up users, so a non-member is refused with no user-list
// fetch. Both 200 and 201 count as success, while 204 is reported as a failure with its empty
// body.
TEST_F(MemberCommandsTest, EditChangesTheRoleOfAMemberOnly) {
  runMemberCases(
      {
          {"not a member",
           {"edit", "member", "carol", "-p", "genomics", "-r", "Viewer"},
           nullptr,
           1,
           "",
           Eq("Error: the user carol is not a member of project genomics\n"),
           0,
           {}},
          {"changed, answered 200",
           {"edit", "member", "bob", "-p", "genomics", "-r", "Viewer"},
           nullptr,
           0,
           "modify the role of member bob to Viewer successfully!\n",
           Eq(""),
           1,
           {R"({"role":"Viewer"})"}},
          {"answered 201",
           {"edit", "member", "bob", "-p", "genomics", "-r", "Uploader"},
           [](emulator::Emulator& p) { p.failRoute("PUT", memberPath("u-bob"), 201, "{}", 1); },
           0,
           "modify the role of member bob to Uploader successfully!\n",
           Eq(""),
           1,
           {R"({"role":"Uploader"})"}},
          {"answered 204",
           {"edit", "member", "bob", "-p", "genomics", "-r", "Uploader"},
           [](emulator::Emulator& p) { p.failRoute("PUT", memberPath("u-bob"), 204, "", 1); },
           1,
           "",
           Eq("Error: failed to update or add project member, error code is 204, response body "
              "is \n"),
           1,
           {R"({"role":"Uploader"})"}},
          {"dropped",
           {"edit", "member", "bob", "-p", "genomics", "-r", "Uploader"},
           [](emulator::Emulator& p) { p.dropRoute("PUT", memberPath("u-bob")); },
           1,
           "",
           AllOf(StartsWith("Error: failed to update or add project member, send request failed "),
                 EndsWith(" \n")),
           1,
           {R"({"role":"Uploader"})"},
           true},
      },
      "PUT");
  // The 201, 204 and dropped answers come from armed faults. bob keeps the Viewer role set by the
  // 200 case.
  EXPECT_EQ(roleIn("p-1", "u-bob"), "Viewer");
}

// Delete always looks the user up (one fetch per case) but makes no membership test, so for carol
// the platform answers 404. Each DELETE carries an empty body. Unlike edit, a 201 answer counts as
// failure here.
TEST_F(MemberCommandsTest, DeleteUnbindsByUserIdWithoutAMembershipTest) {
  runMemberCases(
      {
          {"not in the user list",
           {"delete", "member", "zed", "-p", "genomics"},
           nullptr,
           1,
           "",
           Eq("Error: the user name zed does not exist\n"),
           1,
           {}},
          {"not a member: the platform decides",
           {"delete", "member", "carol", "-p", "genomics"},
           nullptr,
           1,
           "",
           Eq("Error: failed to remove project member, error code is 404, response body is {\n"
              "\t\"error_code\": \"KS.0404\",\n"
              "\t\"error_msg\": \"user carol is not a member of project genomics\"\n}\n"),
           1,
           {""}},
          {"answered 201",
           {"delete", "member", "bob", "-p", "genomics"},
           [](emulator::Emulator& p) { p.failRoute("DELETE", memberPath("u-bob"), 201, "{}", 1); },
           1,
           "",
           Eq("Error: failed to remove project member, error code is 201, response body is {}\n"),
           1,
           {""}},
          {"dropped",
           {"delete", "member", "bob", "-p", "genomics"},
           [](emulator::Emulator& p) { p.dropRoute("DELETE", memberPath("u-bob")); },
           1,
           "",
           AllOf(StartsWith("Error: failed to remove project member, send request failed "),
                 EndsWith(" \n")),
           1,
           {""},
           true},
          {"removed",
           {"delete", "member", "bob", "-p", "genomics"},
           nullptr,
           0,
           "delete member bob of project genomics successfully!\n",
           Eq(""),
           1,
           {""}},
      },
      "DELETE");
  // The successful case removed bob, so his role in p-1 is empty.
  EXPECT_EQ(roleIn("p-1", "u-bob"), "");
  // Each case clears the log, so this count covers only the last case: a single DELETE to bob's
  // path.
  EXPECT_EQ(requestsTo("DELETE", memberPath("u-bob")).size(), 1u);
}

}  // namespace
}  // namespace plyx::test
