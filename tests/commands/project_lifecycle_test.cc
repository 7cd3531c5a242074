// create / edit / delete / transfer project against the platform emulator: the exact request
// bodies, the typed confirmation of a deletion, and how refusals and platform failures reach
// the user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "project_change_fixture.h"

namespace plyx::test {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::Ge;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Le;
using ::testing::Matcher;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The prompt a deletion prints before it reads the typed name. It ends with a blank before the
// newline, and every deletion case expects it on stdout, even when the name typed is then refused.
constexpr const char* kPrompt =
    "Are you sure to delete the project, please input the project name to be deleted again to "
    "confirm: \n";

/// A returned transport failure: the cause followed by the one blank of the returned text.
Matcher<std::string> sendFailure(const std::string& prefix) {
  // The transport cause in the middle varies between runs, so only its ends are fixed. For
  // example, sendFailure("failed to create project, ") matches "Error: failed to create project,
  // send request failed <cause> \n".
  return AllOf(StartsWith("Error: " + prefix + "send request failed "), EndsWith(" \n"));
}

class ProjectLifecycleTest : public ProjectChangeTest {};

// The cases share one platform and run in order. So the ids p-7 and p-8 follow from the two
// successful creations coming first, and the checks after the loop read the project made by "every
// flag".
TEST_F(ProjectLifecycleTest, CreateSendsTheFixedMembersAndOmitsAnEmptyDescription) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    Fault fault;
    int status;
    std::string out;
    Matcher<std::string> err;
    // The exact bodies recorded for POST to the project collection during this case. It is empty
    // when the command is refused before sending.
    std::vector<std::string> sent;
    // Defaults to false, so cases whose route is not dropped can leave it out of the braced list.
    bool dropped = false;
  };
  // A description key appears only when the flag is given, and -c turns is_new_bucket to true.
  // "name taken" depends on genomics already existing in the platform state. A 200, an HTML body
  // or a numeric id all count as failures even though the platform answered.
  const Case cases[] = {
      {"minimal",
       {"create", "project", "assembly", "-n", "bkt-1"},
       nullptr,
       0,
       "create project successfully! project id is p-7\n",
       Eq(""),
       {R"({"name":"assembly","is_core":false,"bucket_name":"bkt-1","is_new_bucket":false,)"
        R"("storage_tenant":"TERMINATE"})"}},
      {"every flag",
       {"create", "project", "variants", "--description", "calls & more", "-c", "--bucketname",
        "bkt 2"},
       nullptr,
       0,
       "create project successfully! project id is p-8\n",
       Eq(""),
       {R"({"description":"calls & more","name":"variants","is_core":false,)"
        R"("bucket_name":"bkt 2","is_new_bucket":true,"storage_tenant":"TERMINATE"})"}},
      {"name taken",
       {"create", "project", "genomics", "-n", "b"},
       nullptr,
       1,
       "",
       Eq("Error: failed to create project, error code is 409, response body is {\n"
          "\t\"error_code\": \"KS.0409\",\n"
          "\t\"error_msg\": \"project name genomics already exists\"\n}\n"),
       {R"({"name":"genomics","is_core":false,"bucket_name":"b","is_new_bucket":false,)"
        R"("storage_tenant":"TERMINATE"})"}},
      {"200 instead of 201",
       {"create", "project", "x", "-n", "b"},
       [](emulator::Emulator& p) { p.failRoute("POST", projectPath(), 200, R"({"id":"p-x"})", 1); },
       1,
       "",
       Eq("Error: failed to create project, error code is 200, response body is {\n"
          "\t\"id\": \"p-x\"\n}\n"),
       {R"({"name":"x","is_core":false,"bucket_name":"b","is_new_bucket":false,)"
        R"("storage_tenant":"TERMINATE"})"}},
      {"undecodable answer",
       {"create", "project", "x", "-n", "b"},
       [](emulator::Emulator& p) { p.failRoute("POST", projectPath(), 201, "<html>ok</html>", 1); },
       1,
       "",
       StartsWith("Error: unmarshal resp body failed, [json.exception.parse_error"),
       {R"({"name":"x","is_core":false,"bucket_name":"b","is_new_bucket":false,)"
        R"("storage_tenant":"TERMINATE"})"}},
      {"id of the wrong type",
       {"create", "project", "x", "-n", "b"},
       [](emulator::Emulator& p) { p.failRoute("POST", projectPath(), 201, R"({"id":7})", 1); },
       1,
       "",
       StartsWith("Error: unmarshal resp body failed, [json.exception.type_error"),
       {R"({"name":"x","is_core":false,"bucket_name":"b","is_new_bucket":false,)"
        R"("storage_tenant":"TERMINATE"})"}},
      {"connection dropped",
       {"create", "project", "x", "-n", "b"},
       [](emulator::Emulator& p) { p.dropRoute("POST", projectPath()); },
       1,
       "",
       sendFailure("failed to create project, "),
       {R"({"name":"x","is_core":false,"bucket_name":"b","is_new_bucket":false,)"
        R"("storage_tenant":"TERMINATE"})"},
       true},
      {"bucket name missing",
       {"create", "project", "x"},
       nullptr,
       1,
       "",
       StartsWith("Error: required flag(s) \"bucketname\" not set\n"),
       {}},
  };
  // runFaultCases clears the record before each case, so bodiesTo sees only the requests of the
  // case being checked.
  runFaultCases(cases, [&](const Case& c) {
    expectSent(bodiesTo("POST", projectPath()), c.sent, c.dropped);
  });
  // The created project kept the description, including the ampersand, and the bucket name with
  // its blank. Alice, the signed-in user, became its owner.
  const auto created = platform->state().project("p-8");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->name, "variants");
  EXPECT_EQ(created->description, "calls & more");
  EXPECT_EQ(created->bucketName, "bkt 2");
  EXPECT_EQ(created->roleOf("u-alice"), "Owner");
}

TEST_F(ProjectLifecycleTest, EditChangesOnlyTheDescriptionOfTheFirstProjectOfThatName) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    Fault fault;
    int status;
    std::string out;
    Matcher<std::string> err;
    // Bodies recorded for PUT to /p-1, which is where genomics lives in the shared platform state.
    std::vector<std::string> sentToGenomics;
    bool dropped = false;
  };
  // "unknown project" is refused before any request is sent. The nameless cases act on the current
  // project set below. "no flag" reports success without sending anything.
  const Case cases[] = {
      {"description",
       {"edit", "project", "genomics", "-d", "new words"},
       nullptr,
       0,
       "edit project successfully!\n",
       Eq(""),
       {R"({"description":"new words"})"}},
      {"current project, no flag: nothing to send",
       {"edit", "project"},
       nullptr,
       0,
       "edit project successfully!\n",
       Eq(""),
       {}},
      {"unknown project",
       {"edit", "project", "nowhere", "-d", "x"},
       nullptr,
       1,
       "",
       Eq("Error: the project nowhere does not exist or you are not a member of this project \n"),
       {}},
      {"refused",
       {"edit", "project", "genomics", "-d", "x"},
       [](emulator::Emulator& p) {
         // The command prints the platform's JSON body reformatted, one member per line with a
         // tab, as the expected error shows.
         p.failRoute("PUT", projectPath("/p-1"), 500, R"({"error_msg":"boom"})", 1);
       },
       1,
       "",
       Eq("Error: failed to update project, error code is 500, response body is {\n"
          "\t\"error_msg\": \"boom\"\n}\n"),
       {R"({"description":"x"})"}},
      {"connection dropped",
       {"edit", "project", "-d", "y"},
       [](emulator::Emulator& p) { p.dropRoute("PUT", projectPath("/p-1")); },
       1,
       "",
       sendFailure("failed to update project, "),
       {R"({"description":"y"})"},
       true},
  };
  // Makes genomics current for the nameless cases, and clears the requests made by the switch so
  // they are not counted.
  switchTo("genomics");
  runFaultCases(cases, [&](const Case& c) {
    expectSent(bodiesTo("PUT", projectPath("/p-1")), c.sentToGenomics, c.dropped);
  });
  // The description left is the one from the first case, so the later refused and dropped edits
  // did not change it.
  platform->resetFaults();
  EXPECT_EQ(platform->state().project("p-1")->description, "new words");

  // Twin names: the first entry of the list is changed, although it is not active; a project
  // the user may not change is refused by the platform.
  platform->clearRequests();
  // Projects p-4 and p-5 share the name twin. Only p-4, the first listed, receives the PUT.
  EXPECT_EQ(run({"edit", "project", "twin", "-d", "z"}).status, 0);
  EXPECT_EQ(bodiesTo("PUT", projectPath("/p-4")),
            std::vector<std::string>{R"({"description":"z"})"});
  EXPECT_THAT(bodiesTo("PUT", projectPath("/p-5")), IsEmpty());
  // Alice is only a developer in "shared". The 403 comes from the platform's answer, so the edit
  // is sent without a local owner check.
  const auto notOwner = run({"edit", "project", "shared", "-d", "z"});
  EXPECT_EQ(notOwner.status, 1);
  EXPECT_THAT(notOwner.err,
              StartsWith("Error: failed to update project, error code is 403, response body is {"));
}

// No switchTo here, so no project is current. Each command must fail before prompting or sending
// anything.
TEST_F(ProjectLifecycleTest, CommandsWithoutAProjectNameOrCurrentProjectSendNoChange) {
  const std::vector<std::string> commands[] = {{"edit", "project"},
                                               {"edit", "project", "-d", "x"},
                                               {"delete", "project"},
                                               {"transfer", "project", "-u", "bob"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args.front());
    // The input holds a valid confirmation, so an empty stdout shows that delete stopped before
    // its prompt.
    const auto result = runProgram(args, {.input = "genomics\n"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Error: not in any project currently, please fill in the <project-name> argument "
              "or switch to a project first\n");
  }
  // The ".*" paths cover every route. POST is limited to the project paths, which include
  // transfer.
  EXPECT_THAT(requestsTo("PUT", ".*"), IsEmpty());
  EXPECT_THAT(requestsTo("DELETE", ".*"), IsEmpty());
  EXPECT_THAT(requestsTo("POST", projectPath(".*")), IsEmpty());
  // The refusal is also written to the log, not only to stderr.
  EXPECT_THAT(plyx.logText(), HasSubstr("not in any project currently"));
}

TEST_F(ProjectLifecycleTest, DeleteNeedsTheNameRetypedExactly) {
  struct Case {
    std::string name;
    std::string input;
    std::string err;
  };
  // The common start of the errors for a line that cannot be read as exactly one word.
  const std::string readFailure =
      "Error: failed to read the project name to confirm the deletion, ";
  // The name comparison is case-sensitive. A line of blanks and tabs counts as empty, and input
  // that ends with no line at all has its own message.
  const Case refusals[] = {
      {"letter case differs", "Genomics\n",
       "Error: the delete operation is rejected because of the input project name Genomics does "
       "not match the project name genomics in the command\n"},
      {"empty line", "\n", readFailure + "the line is empty\n"},
      {"blank line", "  \t\n", readFailure + "the line is empty\n"},
      {"two words", "genomics genomics\n", readFailure + "the line holds more than one word\n"},
      {"end of input", "", readFailure + "the input ended before a line was entered\n"},
  };
  // Each case runs separately, but the request checks after the loop cover all of them together.
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.name);
    const auto result = runProgram({"delete", "project", "genomics"}, {.input = c.input});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, kPrompt);
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_THAT(requestsTo("PUT", ".*"), IsEmpty());
  EXPECT_THAT(requestsTo("DELETE", ".*"), IsEmpty());
  // Project p-1 is genomics, and it must survive every refusal.
  EXPECT_TRUE(platform->state().project("p-1"));
  EXPECT_THAT(plyx.logText(), HasSubstr("the delete operation is rejected"));
}

// A deletion sends two requests to the same project path: first a PUT setting status INACTIVE,
// then a DELETE carrying X-Delete-Now: true and an empty body.
TEST_F(ProjectLifecycleTest, DeleteMarksTheProjectInactiveThenDeletesItAtOnce) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string input;
  };
  // The second case shows that blanks around the word are trimmed and that a last line without a
  // newline is accepted.
  const Case cases[] = {
      {"named", {"delete", "project", "genomics"}, "genomics\n"},
      {"current project, blanks around the word, last line unterminated",
       {"delete", "project"},
       "  基因组 "},
  };
  // 基因组 is p-2, as the check below shows. Making it current lets the nameless case delete it while
  // the named case deletes p-1.
  switchTo("基因组");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform->clearRequests();
    const auto result = runProgram(c.args, {.input = c.input});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, std::string(kPrompt) + "delete project successfully!\n");
    // The "/.*" suffix matches any project path, so requests to a wrong project would also be
    // counted.
    const auto puts = requestsTo("PUT", projectPath("/.*"));
    const auto deletes = requestsTo("DELETE", projectPath("/.*"));
    ASSERT_EQ(puts.size(), 1u);
    ASSERT_EQ(deletes.size(), 1u);
    // Equal paths prove both requests target the same project.
    EXPECT_EQ(puts[0].path, deletes[0].path);
    EXPECT_EQ(puts[0].body, R"({"status":"INACTIVE"})");
    EXPECT_EQ(deletes[0].header("X-Delete-Now"), "true");
    EXPECT_EQ(deletes[0].body, "");
  }
  EXPECT_FALSE(platform->state().project("p-1"));
  EXPECT_FALSE(platform->state().project("p-2"));
  // The deleted project stays current until the next switch.
  EXPECT_THAT(settingsText(), HasSubstr("current-project-name = 基因组\r\n"));
}

TEST_F(ProjectLifecycleTest, DeleteStopsAtTheFirstRefusedRequest) {
  struct Case {
    std::string name;
    Fault fault;
    Matcher<std::string> err;
    // This is 0 when the status change fails, because the DELETE is never sent; it is 1 when the
    // DELETE itself fails.
    std::size_t deletesSent;
  };
  // A wrapped update error gains one more blank before the newline. A dropped status change
  // therefore ends with two blanks: one from the transport text and one from the wrapper.
  const Case cases[] = {
      {"status change refused",
       [](emulator::Emulator& p) {
         p.failRoute("PUT", projectPath("/p-1"), 500, R"({"error_msg":"boom"})", 1);
       },
       Eq("Error: failed to delete project, failed to update project, error code is 500, "
          "response body is {\n\t\"error_msg\": \"boom\"\n} \n"),
       0},
      {"status change dropped",
       [](emulator::Emulator& p) { p.dropRoute("PUT", projectPath("/p-1")); },
       AllOf(StartsWith("Error: failed to delete project, failed to update project, send "
                        "request failed "),
             EndsWith("  \n")),
       0},
      {"deletion refused",
       [](emulator::Emulator& p) {
         // Any status other than the one expected for a deletion, here 202, counts as a refusal. A
         // non-JSON body is printed as it came.
         p.failRoute("DELETE", projectPath("/p-1"), 202, "accepted", 1);
       },
       Eq("Error: failed to delete project, error code is 202, response body is accepted\n"), 1},
      {"deletion dropped",
       [](emulator::Emulator& p) { p.dropRoute("DELETE", projectPath("/p-1")); },
       sendFailure("failed to delete project, "), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform->resetFaults();
    platform->clearRequests();
    // Every case sets a fault, so it is called without a null check.
    c.fault(*platform);
    const auto result = run({"delete", "project", "genomics"}, {.input = "genomics\n"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, kPrompt);
    EXPECT_THAT(result.err, c.err);
    // A change goes out exactly once, even when its connection was kept alive from an
    // earlier request and the platform dropped it.
    EXPECT_THAT(requestsTo("PUT", projectPath("/p-1")), SizeIs(1));
    // The DELETE is sent only when the PUT before it succeeded.
    EXPECT_THAT(requestsTo("DELETE", projectPath("/p-1")), SizeIs(c.deletesSent));
  }
}

// A transfer first checks that alice owns the project, then fetches its details and looks for the
// user among its roles, comparing names case-sensitively. Only then does it POST the user's id.
TEST_F(ProjectLifecycleTest, TransferGoesToAMemberFoundInTheProjectRoles) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    Fault fault;
    int status;
    std::string out;
    Matcher<std::string> err;
    // The number of GET requests for project details. It is 0 when the command is refused before
    // fetching, as for "not the owner" or the missing flag.
    std::size_t detailsFetched;
    std::vector<std::string> sent;
    bool dropped = false;
  };
  // "not a member" and the letter-case case fetch the details and then stop, so they send no
  // transfer.
  const Case cases[] = {
      {"not the owner",
       {"transfer", "project", "shared", "-u", "bob"},
       nullptr,
       1,
       "",
       Eq("Error: only project owner have permission to transfer project\n"),
       0,
       {}},
      {"not a member",
       {"transfer", "project", "-u", "carol"},
       nullptr,
       1,
       "",
       Eq("Error: user carol is not a member of project genomics\n"),
       1,
       {}},
      {"name differs in letter case",
       {"transfer", "project", "-u", "Bob"},
       nullptr,
       1,
       "",
       Eq("Error: user Bob is not a member of project genomics\n"),
       1,
       {}},
      {"refused",
       {"transfer", "project", "genomics", "-u", "bob"},
       [](emulator::Emulator& p) {
         // A 403 from the transfer route itself, which happens after the owner and member checks
         // have passed locally.
         p.failRoute("POST", projectPath("/p-1/transfer"), 403, R"({"error_msg":"no"})", 1);
       },
       1,
       "",
       Eq("Error: failed to transfer project, error code is 403, response body is {\n"
          "\t\"error_msg\": \"no\"\n}\n"),
       1,
       {R"({"user_id":"u-bob"})"}},
      {"dropped",
       {"transfer", "project", "genomics", "-u", "bob"},
       [](emulator::Emulator& p) { p.dropRoute("POST", projectPath("/p-1/transfer")); },
       1,
       "",
       sendFailure("failed to transfer project, "),
       1,
       {R"({"user_id":"u-bob"})"},
       true},
      {"user flag missing",
       {"transfer", "project", "genomics"},
       nullptr,
       1,
       "",
       StartsWith("Error: required flag(s) \"user\" not set\n"),
       0,
       {}},
      {"current project",
       {"transfer", "project", "-u", "bob"},
       nullptr,
       0,
       "transfer project genomics to bob successfully!\n",
       Eq(""),
       1,
       {R"({"user_id":"u-bob"})"}},
  };
  // Genomics becomes current, so the nameless cases transfer p-1.
  switchTo("genomics");
  runFaultCases(cases, [&](const Case& c) {
    // The pattern matches one path segment only, so the POST to /p-1/transfer is not counted as a
    // detail fetch.
    const auto details = requestsTo("GET", projectPath("/[^/]+"));
    ASSERT_EQ(details.size(), c.detailsFetched);
    // Every detail request must carry both headers with the value "want".
    for (const auto& detail : details) {
      EXPECT_EQ(detail.header("X-Bucket-Name"), "want");
      EXPECT_EQ(detail.header("X-Namespace-Name"), "want");
    }
    expectSent(bodiesTo("POST", projectPath("/.*")), c.sent, c.dropped);
  });
  // Only the last case succeeds: bob becomes owner and alice drops to developer.
  EXPECT_EQ(roleIn("p-1", "u-bob"), "Owner");
  EXPECT_EQ(roleIn("p-1", "u-alice"), "Developer");
  // Alice is no owner any more: a second transfer is refused before any detail is fetched.
  platform->clearRequests();
  // The ownership check now fails, so the second transfer is refused before any detail is fetched.
  const auto again = run({"transfer", "project", "genomics", "-u", "bob"});
  EXPECT_EQ(again.err, "Error: only project owner have permission to transfer project\n");
  EXPECT_THAT(requestsTo("GET", projectPath("/[^/]+")), IsEmpty());
}

}  // namespace
}  // namespace plyx::test
