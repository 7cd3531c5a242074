// The commands apps and workflows share (commands/tool_commands.h), one table of cases over
// both families: each family's own words, the same checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tool_fixture.h"

namespace plyx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

/// One family as the cases name it.
struct Family {
  // The word the expected messages use for the family ("app" or "workflow"); importPath also tests
  // it to pick the import address, even when a case's command line uses the short "wf".
  std::string noun;
  // Also the base that delete and import cases extend: a delete goes to path + "/" + id, and an
  // import to path plus an import suffix.
  std::string path;  ///< the address of the current project's items
};

// Fixture for the table-driven cases: it pairs each family's noun with its address, and it checks
// failures whose message ends in a decoder's text that the test cannot fix.
class SharedToolCommandsTest : public ToolCommandsTest {
 protected:
  // A fresh Family on every call, built from the inherited appsPath so that it follows whatever
  // address the base fixture holds.
  Family app() const { return {"app", appsPath}; }
  // Same as app() for workflows; the delete and get cases still type "wf" on the command line,
  // which the noun does not follow.
  Family workflow() const { return {"workflow", workflowsPath}; }

  /// A run that fails with the message `err`, whole or, for `startOnly`, followed by the
  /// decoder's words.
  struct Failure {
    // The whole command line, starting with the verb and family.
    std::vector<std::string> args;
    // The expected message: all of stderr's message when startOnly is false, otherwise only what
    // must follow "Error: ".
    std::string err;
    // True when the decoder's own words follow err and differ from run to run or from library to
    // library; then only the exit status and the start are compared.
    bool startOnly;
  };

  // Static, so it can be handed to runCases like a plain function. Whole-message cases go to
  // expectFailure with no usage expected; prefix cases check exit status 1 and the "Error: " + err
  // start only.
  static void expectTheFailure(const Failure& c, const RunResult& result) {
    // Returning the void call ends the function here, so the prefix checks below run only for
    // startOnly cases.
    if (!c.startOnly) return expectFailure(result, c.err, false, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, StartsWith("Error: " + c.err));
  }
};

// ---- create ----

TEST_F(SharedToolCommandsTest, CreateChecksTheCallBeforeAnyRequest) {
  // A valid app definition with name and version, used wherever a file argument is needed so that
  // only the argument rule is under test.
  const std::string appFile = file("app.yaml", "app:\n  name: a\n  version: v1\n");
  const std::string workflowFile = file("wf.yaml", "workflow:\n  name: a\n");
  // 1048577 bytes is 1 MiB + 1, one byte over the limit the "size must less 1MB" message names, so
  // the size check fails by the smallest margin.
  const std::string big = file("big.yaml", std::string(1048577, '#'));
  struct Case {
    std::vector<std::string> args;
    std::string err;
    // A non-empty value both asks expectFailure for usage and gives how that usage starts.
    std::string usage;  ///< how the usage that follows starts; empty: none follows
  };
  // App usage is matched further than workflow usage, up to the Flags heading, because its start
  // is fixed text in the command's help.
  const std::string appUsage = "create app flags ...\n\nFlags:\n";
  const std::string workflowUsage = "create workflow";
  // Argument-count errors come first and print usage; file errors (a folder, an oversized file, a
  // path that does not exist) print none. The two families' messages differ in small words ("one
  // flag" and "flag"), so each is spelled out.
  const Case cases[] = {
      {{"create", "app", appFile, appFile},
       "only one argument is required for creating an app ",
       appUsage},
      {{"create", "app", appFile, "-y", appFile},
       "only one argument or one flag (--yaml) is required for creating an app ",
       appUsage},
      {{"create", "app"}, "a YAML template is required for creating an app ", appUsage},
      {{"create", "app", folder.path()},
       "check create app flags failed, " + folder.path() + " is not a file",
       ""},
      {{"create", "app", big}, "check create app flags failed, " + big + " size must less 1MB", ""},
      {{"create", "app", "-y", "/nowhere/app.yaml"},
       "check create app flags failed, validate filepath /nowhere/app.yaml No such file or "
       "directory",
       ""},
      {{"create", "workflow", workflowFile, workflowFile},
       "only one argument is required for creating a workflow ",
       workflowUsage},
      {{"create", "workflow", workflowFile, "-y", workflowFile},
       "only one argument or flag (--yaml) is required for creating a workflow ",
       workflowUsage},
      {{"create", "workflow"},
       "a YAML template is required for creating a workflow ",
       workflowUsage},
      {{"create", "workflow", folder.path()},
       "check create workflow flags failed, " + folder.path() + " is not a file",
       ""},
      {{"create", "workflow", big},
       "check create workflow flags failed, " + big + " size must less 1MB",
       ""},
  };
  // Usage is expected exactly when the case names how it starts.
  runCases(cases, [](const Case& c, const RunResult& result) {
    expectFailure(result, c.err, !c.usage.empty(), c.usage);
  });
  // Not even a token was asked for.
  EXPECT_THAT(platform->requests(), IsEmpty());
}

// Runs each family's create through a refused answer, a failure status and an undecodable success,
// in that order.
TEST_F(SharedToolCommandsTest, CreateShowsThePlatformsRefusalOrAnUndecodableAnswer) {
  const std::string appFile = file("app.yaml", "app:\n  name: a\n  version: v1\n");
  // Unlike wf.yaml above, this workflow carries a version, so the command gets past its own checks
  // and reaches the platform.
  const std::string workflowFile = file("good.yaml", "workflow:\n  name: a\n  version: v1\n");
  // The answers, each given to one request, in the order of the cases.
  struct Answer {
    Family family;
    int status;
    std::string body;
  };
  // A 200 counts as a refusal in the cases below while a 201 goes on to decoding, so 201 is the
  // status create accepts; "not json" then fails the decode.
  const Answer answers[] = {
      {app(), 200, R"({"id":"x"})"},      {app(), 500, ""},      {app(), 201, "not json"},
      {workflow(), 200, R"({"id":"x"})"}, {workflow(), 500, ""}, {workflow(), 201, "not json"},
  };
  // All six are set up front; because each family has its own path, the three app answers meet the
  // three app creations and the workflow answers the workflow creations, each in turn.
  for (const auto& a : answers) platform->failRoute("POST", a.family.path, a.status, a.body, 1);
  // The 200 body comes back re-indented with tabs; only the undecodable answers are prefix cases,
  // since the decoder's words follow.
  const Failure cases[] = {
      {{"create", "app", appFile},
       "create app failed statusCode 200 resp: {\n\t\"id\": \"x\"\n}",
       false},
      {{"create", "app", appFile}, "create app failed statusCode 500 resp: ", false},
      {{"create", "app", appFile}, "unmarshal createAppResp failed ", true},
      {{"create", "workflow", workflowFile},
       "create workflow failed statusCode 200 resp: {\n\t\"id\": \"x\"\n}",
       false},
      {{"create", "workflow", workflowFile}, "create workflow failed statusCode 500 resp: ", false},
      {{"create", "workflow", workflowFile}, "unmarshal createRespBody failed ", true},
  };
  // Every case uses the same check, so the static member is passed directly.
  runCases(cases, expectTheFailure);
}

// ---- delete ----

class DeleteToolTest : public SharedToolCommandsTest {
 protected:
  // Seeds once before the first case; the case checks reseed after each deletion.
  void SetUp() override {
    SharedToolCommandsTest::SetUp();
    // Without this the first case would find no items to delete.
    seedAnew();
  }

  /// The same apps and workflows anew (each seed differs from the last by an item of another
  /// project, so the emulator takes it).
  void seedAnew() {
    // The first seed, from SetUp, gives "round-1", the next "round-2", and so on; the marker
    // workflow also takes the round as its version.
    const std::string round = std::to_string(++rounds_);
    // In project p-1, "bwa" version 1 exists three times: made here, copied from 基因组, and copied
    // from genomics; a name reference must pick among them. The p-2 items must never be chosen.
    seedTools({storedApp("app-own", "p-1", "bwa", "1", ""),
               storedApp("app-copy", "p-1", "bwa", "1", "基因组"),
               storedApp("app-twin", "p-1", "bwa", "1", "genomics"),
               storedApp("app-other", "p-2", "bwa", "1", ""),
               storedApp("round-" + round, "p-2", "x", "1", "")},
              {storedWorkflow("wf-own", "p-1", "chain", "1", "", "app-own"),
               storedWorkflow("wf-copy", "p-1", "chain", "1", "基因组", "app-own"),
               storedWorkflow("wf-other", "p-2", "chain", "1", "", "app-own"),
               storedWorkflow("round-" + round, "p-2", "marker", round, "", "app-own")});
  }

  // Starts at 0, so the first seeded marker is round-1.
  int rounds_ = 0;
};

// Covers both reference forms: a bare id, and name:version with an optional third part naming the
// source project.
TEST_F(DeleteToolTest, DeletesTheItemAnIdOrANameReferenceNames) {
  struct Case {
    Family family;
    std::vector<std::string> args;
    // The id expected both in the success line and at the end of the DELETE address.
    std::string id;
  };
  const Case cases[] = {
      {app(), {"delete", "app", "app-twin"}, "app-twin"},  // an id is taken as it is
      {app(), {"delete", "app", "bwa:1"}, "app-own"},      // made here: no source project
      {app(), {"delete", "app", "bwa:1:基因组"}, "app-copy"},
      // Named after the current project, an item made here comes first in the list.
      {app(), {"delete", "app", "bwa:1:genomics"}, "app-own"},
      {workflow(), {"delete", "wf", "wf-copy"}, "wf-copy"},
      {workflow(), {"delete", "wf", "chain:1"}, "wf-own"},
      {workflow(), {"delete", "wf", "chain:1:基因组"}, "wf-copy"},
      {workflow(), {"delete", "wf", "chain:1:genomics"}, "wf-own"},
  };
  // Captures by reference to reach the fixture's changesTo and seedAnew.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    const std::string& noun = c.family.noun;
    EXPECT_EQ(result.status, 0) << result.err;
    // For example, "delete app success,app id : app-own\n", with no blank after the comma.
    EXPECT_EQ(result.out, "delete " + noun + " success," + noun + " id : " + c.id + "\n");
    // Exactly one change, a DELETE to the chosen id; the trailing blank is where an empty body
    // would follow.
    EXPECT_THAT(changesTo(c.family.path),
                ElementsAre("DELETE " + c.family.path + "/" + c.id + " "));
    // Restores the deleted item so the next case, which may name the same one, finds it again.
    seedAnew();
  });
  // The name and version go out as query values, encoded.
  run({"delete", "app", "a&b:1 0"});
  // Run outside the table: "a&b:1 0" splits at the colon into name "a&b" and version "1 0", and
  // the lookup carries them as a%26b and 1%200. Only the lookup's query is checked, not how the
  // run ends.
  const auto lookups = requestsTo("GET", appsPath);
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].query, "name=a%26b&version=1%200");
}

// For each family: argument count, reference shape, a name that resolves to nothing, and an id the
// platform refuses.
TEST_F(DeleteToolTest, RefusalsAndFailures) {
  struct Case {
    Family family;
    std::vector<std::string> args;
    std::string err;
    std::string usage;  ///< how the usage that follows starts; empty: none follows
    // Also selects which check runs on changesTo: one DELETE of "nothing", or none at all.
    bool sent;          ///< the removal was asked for
  };
  const std::string appUsage = "delete app ID";
  const std::string workflowUsage = "delete workflow";
  // A two-part reference shows up completed with ":genomics" in the not-found messages, as in
  // bwa:2:genomics. "nothing" has no colon, so it is taken as an id and sent, and the platform's
  // 404 is shown re-indented.
  const Case cases[] = {
      {app(),
       {"delete", "app"},
       "only one argument is required for the delete app command ",
       appUsage,
       false},
      {app(),
       {"delete", "app", "a", "b"},
       "only one argument is required for the delete app command ",
       appUsage,
       false},
      {app(),
       {"delete", "app", "a:b:c:d"},
       "parameter a:b:c:d check failed for the delete app command ",
       appUsage,
       false},
      {app(),
       {"delete", "app", "bwa:2"},
       "get app with params bwa:2:genomics not exist",
       "",
       false},
      {app(),
       {"delete", "app", "nothing"},
       "delete app failed statusCode 404 resp: {\n\t\"error_code\": \"KS.0404\",\n"
       "\t\"error_msg\": \"app nothing does not exist\"\n}",
       "",
       true},
      {workflow(),
       {"delete", "workflow"},
       "only one argument is required for the delete workflow command ",
       workflowUsage,
       false},
      {workflow(),
       {"delete", "workflow", "a", "b"},
       "only one argument is required for the delete workflow command ",
       workflowUsage,
       false},
      {workflow(),
       {"delete", "workflow", "a:b:c:d"},
       "check delete workflow params failed a:b:c:d",
       workflowUsage,
       false},
      {workflow(),
       {"delete", "workflow", "chain:2"},
       "failed to get any workflow using the parameter chain:2:genomics ",
       "",
       false},
      {workflow(),
       {"delete", "workflow", "nothing"},
       "delete workflow failed statusCode 404 resp: {\n\t\"error_code\": \"KS.0404\",\n"
       "\t\"error_msg\": \"workflow nothing does not exist\"\n}",
       "",
       true},
  };
  // Usage is expected only where the case gives its start.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    expectFailure(result, c.err, !c.usage.empty(), c.usage);
    if (c.sent) {
      // "nothing" is the only id a sent case uses, so the address is fixed here.
      EXPECT_THAT(changesTo(c.family.path), ElementsAre("DELETE " + c.family.path + "/nothing "));
    } else {
      // A refusal before the removal leaves no change at all behind.
      EXPECT_THAT(changesTo(c.family.path), IsEmpty());
    }
  });
}

// ---- import ----

class ImportToolTest : public SharedToolCommandsTest {
 protected:
  // Seeds only other-project sources: nothing in the current project shares their names.
  void SetUp() override {
    SharedToolCommandsTest::SetUp();
    // Three apps and four workflows: the copies are app-4 and wf-5 onwards.
    seedTools({storedApp("src-1", "p-2", "bwa", "1", ""),
               storedApp("src-2", "p-2", "bwa", "1", "genomics"),
               storedApp("src-3", "p-2", "gatk", "4", "")},
              {storedWorkflow("src-1", "p-2", "chain", "1", "", "src-1"),
               storedWorkflow("src-2", "p-2", "chain", "1", "genomics", "src-1"),
               storedWorkflow("src-3", "p-2", "gatk", "4", "", "src-1"),
               storedWorkflow("marker", "p-2", "marker", "1", "", "src-1")});
  }

  /// Where a family's imports go.
  static std::string importPath(const Family& family) {
    // For example, apps go to appsPath + "/batch-import" and workflows to workflowsPath +
    // "/import".
    return family.path + (family.noun == "app" ? "/batch-import" : "/import");
  }
};

// The request body is compared byte for byte, field order included, so changes in how the body is
// built show here.
TEST_F(ImportToolTest, ImportsByIdOrByNameUnderTheSourceOrANewName) {
  // The app import's answer comes re-indented with two blanks per level, the workflow
  // import's as formatJsonLine gives it.
  auto appAnswer = [](const std::string& appId, const std::string& sourceId) {
    // Within this test the platform state is not reseeded, so the second import of each family
    // gets the next id, app-5 after app-4.
    return "import app finished! result is: \n{\n  \"results\": [\n    {\n      \"app_id\": \"" +
           appId + "\",\n      \"source_app_id\": \"" + sourceId +
           "\",\n      \"status\": \"SUCCESS\"\n    }\n  ]\n}\n";
  };
  auto workflowAnswer = [](const std::string& workflowId) {
    // The workflow answer is re-indented with tabs, one level deep.
    return "{\n\t\"status\": \"SUCCESS\",\n\t\"workflow_id\": \"" + workflowId + "\"\n}\n";
  };
  struct Case {
    Family family;
    std::vector<std::string> args;
    std::string body;
    std::string out;
  };
  // An id:project reference takes its name and version from the found source (gatk 4). A name
  // reference to 基因组 picks src-1, the item without a source project, over src-2, which bears
  // "genomics" as its source; --rename replaces only the destination name.
  const Case cases[] = {
      {app(),
       {"import", "app", "src-3:基因组"},
       R"({"source_project_id":"p-2","import_apps":[{"destination_app_name":"gatk",)"
       R"("destination_app_version":"4","source_app_id":"src-3"}]})",
       appAnswer("app-4", "src-3")},
      // By name in the source project, whose own items carry no source project.
      {app(),
       {"import", "app", "bwa:1:基因组", "--rename", "bwa-copy"},
       R"({"source_project_id":"p-2","import_apps":[{"destination_app_name":"bwa-copy",)"
       R"("destination_app_version":"1","source_app_id":"src-1"}]})",
       appAnswer("app-5", "src-1")},
      {workflow(),
       {"import", "workflow", "src-3:基因组"},
       R"({"source_project_id":"p-2","destination_workflow_name":"gatk",)"
       R"("destination_workflow_version":"4","source_workflow_id":"src-3"})",
       workflowAnswer("wf-5")},
      {workflow(),
       {"import", "wf", "chain:1:基因组", "--rename", "chain-copy"},
       R"({"source_project_id":"p-2","destination_workflow_name":"chain-copy",)"
       R"("destination_workflow_version":"1","source_workflow_id":"src-1"})",
       workflowAnswer("wf-6")},
  };
  // Each case must add exactly one change, the POST of the import body.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_THAT(changesTo(c.family.path),
                ElementsAre("POST " + importPath(c.family) + " " + c.body));
  });
}

// Every reference here fails before any import is sent, or the import lookup itself fails.
TEST_F(ImportToolTest, RefusalsAndFailuresNameTheSource) {
  struct Case {
    Family family;
    std::vector<std::string> args;
    std::string err;
  };
  // A bare id is refused for import, since the source project must be named; four parts are
  // refused too. The other cases reach a lookup: an unknown project, a name and version that match
  // nothing, and an id the platform answers with 404.
  const Case cases[] = {
      {app(),
       {"import", "app", "src-3"},
       "the argument src-3 format error, see 'plyx import app --help'. "},
      {app(),
       {"import", "app", "a:b:c:d"},
       "the argument a:b:c:d format error, see 'plyx import app --help'. "},
      {app(),
       {"import", "app", "src-3:nowhere"},
       "project nowhere does not exist or you are not a member of project nowhere "},
      {app(),
       {"import", "app", "bwa:9:基因组"},
       "failed to get the app based on its name and version. error information: get app with "
       "params bwa:9:基因组 not exist "},
      {app(),
       {"import", "app", "src-9:基因组"},
       "get app result failed, statusCode is 404, resp: {\n\t\"error_code\": \"KS.0404\",\n"
       "\t\"error_msg\": \"app src-9 does not exist\"\n}"},
      {workflow(),
       {"import", "workflow", "src-3"},
       "the argument src-3 format error, see 'plyx import workflow --help'. "},
      {workflow(),
       {"import", "workflow", "a:b:c:d"},
       "the argument a:b:c:d format error, see 'plyx import workflow --help'. "},
      {workflow(),
       {"import", "workflow", "src-3:nowhere"},
       "project nowhere does not exist or you are not a member of project nowhere "},
      {workflow(),
       {"import", "workflow", "chain:9:基因组"},
       "failed to get the workflow based on its name and version. error information: failed to "
       "get any workflow using the parameter chain:9:基因组  "},
      {workflow(),
       {"import", "workflow", "src-9:基因组"},
       "get workflow result failed, statusCode is 404, resp: {\n\t\"error_code\": \"KS.0404\",\n"
       "\t\"error_msg\": \"workflow src-9 does not exist\"\n}"},
  };
  // Each message must be the whole of the error, with no usage, and nothing may be imported.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    expectFailure(result, c.err, false, "");
    EXPECT_THAT(changesTo(c.family.path), IsEmpty());
  });
}

// ---- get ----

class GetToolTest : public SharedToolCommandsTest {
 protected:
  // Includes a copy from 基因组 and two items whose source is "[Asset Market]", which the download
  // cases refuse.
  void SetUp() override {
    SharedToolCommandsTest::SetUp();
    seedTools({workflowApp("app-own", "p-1", "bwa", "1", ""),
               workflowApp("app-copy", "p-1", "bwa", "1", "基因组"),
               storedApp("app-22", "p-1", "gatk", "4.1", "[Asset Market]")},
              {storedWorkflow("wf-1", "p-1", "chain", "1", "", "app-own"),
               storedWorkflow("wf-22", "p-1", "gatk", "4.1", "[Asset Market]", "app-own"),
               storedWorkflow("wf-3", "p-1", "copy", "2", "基因组", "app-copy")});
  }
};

// Only the start of the template is checked, as the rest is long fixed text.
TEST_F(GetToolTest, PrintsTheTemplateInTheSystemsLanguage) {
  struct Case {
    std::vector<std::string> args;
    std::string start;
  };
  const Case english[] = {
      {{"get", "app", "--sample"}, "app:\n  name: 'demo-app'"},
      {{"get", "workflow", "--sample"}, "workflow:\n  name: 'demo-workflow'"},
  };
  // No LANG is set here, so these runs print the English template.
  runCases(english, [](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, StartsWith(c.start));
  });
  // Under the Chinese locale the template opens with "# " lines and a blank line before "app:" or
  // "workflow:", hence the different checks.
  const Case chinese[] = {
      {{"get", "app", "-s"}, "\napp:\n  name: 'demo-app'"},
      {{"get", "wf", "-s"}, "\nworkflow:\n  name: 'demo-workflow'"},
  };
  // Looped by hand so each run can carry the LANG setting; SCOPED_TRACE names the command line in
  // any failure.
  for (const auto& c : chinese) {
    SCOPED_TRACE(commandLine(c.args));
    const auto result = runProgram(c.args, {.env = {{"LANG", "zh_CN.UTF-8"}}});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, StartsWith("# "));
    EXPECT_THAT(result.out, HasSubstr(c.start));
  }
}

TEST_F(GetToolTest, RefusalsAndFailures) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string usage;  ///< how the usage that follows starts; empty: none follows
  };
  // "--sample" with an argument counts as one argument too many. Apps and workflows differ in
  // wording and in when usage follows: a four-part workflow reference prints none, unlike the app
  // one.
  const Case cases[] = {
      {{"get", "app", "a", "b"}, "get app command needs only one arguments", "get app"},
      {{"get", "app", "a", "--sample"}, "get app command needs only one arguments", "get app"},
      {{"get", "app", "a:b:c:d"}, "check get app flags failed a:b:c:d", "get app"},
      {{"get", "app", "bwa:2"},
       "failed to get the app based on its name and version. error information: get app with "
       "params bwa:2:genomics not exist ",
       ""},
      {{"get", "app", "app-22", "-d", folder.path()},
       "the app does not support download detail",
       ""},
      {{"get", "workflow", "a", "b"},
       "only one argument is required for the get workflow command ",
       "get workflow"},
      {{"get", "workflow", "a", "--sample"},
       "only one argument is required for the get workflow command ",
       "get workflow"},
      {{"get", "workflow", "a:b:c:d"}, "check get workflow params failed a:b:c:d", ""},
      {{"get", "workflow", "chain:2"},
       "get workflow by name and version failed, error is failed to get any workflow using the "
       "parameter chain:2:genomics ",
       ""},
      // Only a copy from another project has this name: not found under the current one's.
      {{"get", "workflow", "copy:2"},
       "get workflow by name and version failed, error is failed to get any workflow using the "
       "parameter copy:2:genomics ",
       ""},
      {{"get", "workflow", "nothing"},
       "get workflow detail failed, error is get workflow result failed, statusCode is 404, "
       "resp: {\n\t\"error_code\": \"KS.0404\",\n\t\"error_msg\": \"workflow nothing does not "
       "exist\"\n}",
       ""},
      {{"get", "workflow", "wf-22", "-d", folder.path()},
       "the workflow does not support download",
       ""},
  };
  // Same usage rule as in the other tables.
  runCases(cases, [](const Case& c, const RunResult& result) {
    expectFailure(result, c.err, !c.usage.empty(), c.usage);
  });

  // A list or an item the platform cannot give; the words of an undecodable answer are not
  // wrapped in those of a failed call.
  platform->failRoute("GET", appsPath, 500, "boom", 1);
  // Both list routes fail once each, so the two list cases below each meet one 500.
  platform->failRoute("GET", workflowsPath, 500, "boom", 1);
  // "[1]" is valid JSON of the wrong shape, so the failure comes from decoding, not from the
  // status.
  platform->failRoute("GET", workflowsPath + "/wf-1", 200, "[1]", 1);
  // Whole error text per case; the list failures differ in wording and in the trailing blank.
  const CommandCase failures[] = {
      {{"get", "app"},
       1,
       "",
       "Error: get app list failed, error is get app result failed, statusCode is 500, resp: "
       "boom\n"},
      {{"get", "workflow"},
       1,
       "",
       "Error: failed to get the workflow list. error information: get workflow result failed, "
       "statusCode is 500, resp: boom \n"},
  };
  // Copied into a vector of CommandCase for this runCases form, which takes no checker lambda; the
  // expected values travel with each case.
  runCases(std::vector<CommandCase>(std::begin(failures), std::end(failures)));
  // Only the start is fixed, because the decoder's words follow.
  EXPECT_THAT(run({"get", "workflow", "wf-1"}).err,
              StartsWith("Error: json marshal get workflow res failed "));
}

TEST_F(GetToolTest, AViewerMayNotDownloadNotEvenTheTemplate) {
  // A copy of the seeded platform document, changed and then put back in whole.
  auto document = platform->state().seed();
  for (auto& project : document["projects"]) {
    if (project["id"] == "p-1") {
      // The roles of p-1 are replaced: bob is Owner and alice is Viewer.
      project["roles"] = {
          {{"role_type", "Owner"}, {"users", {{{"id", "u-bob"}, {"name", "bob"}}}}},
          {{"role_type", "Viewer"}, {"users", {{{"id", "u-alice"}, {"name", "alice"}}}}}};
    }
  }
  // Applies the new roles before any run.
  platform->state().reset(document);
  struct Case {
    std::vector<std::string> args;
    std::string usage;
  };
  // Even the sample template is refused once -d asks for a download; usage follows.
  const Case cases[] = {
      {{"get", "app", "--sample", "-d", folder.path()}, "get app"},
      {{"get", "workflow", "--sample", "-d", folder.path()}, "get workflow"},
  };
  runCases(cases, [](const Case& c, const RunResult& result) {
    expectFailure(result, "download file failed, viewer cannot download file", true, c.usage);
  });
}

// ---- edit ----

class EditToolTest : public SharedToolCommandsTest {
 protected:
  void SetUp() override {
    SharedToolCommandsTest::SetUp();
    // Given summary, description and image so that an edit has fields to change.
    auto own = storedApp("app-own", "p-1", "bwa", "1", "");
    own.update({{"summary", "s"}, {"description", "d"}, {"image", "genomics/bwa:1"}});
    // The "[Asset Market]" items exist only to be refused for editing.
    seedTools({own, storedApp("app-market", "p-1", "tool", "2", "[Asset Market]")},
              {storedWorkflow("wf-1", "p-1", "chain", "1", "", "app-own"),
               storedWorkflow("wf-2", "p-1", "tool", "2", "[Asset Market]", "app-own")});
  }
};

TEST_F(EditToolTest, RefusalsAndFailures) {
  struct Case {
    Family family;
    std::vector<std::string> args;
    std::string err;
    std::string usage;  ///< how the usage that follows starts; empty: none follows
  };
  const std::string appUsage = "edit app ID";
  const std::string workflowUsage = "edit workflow";
  // Checks before any request come first: argument count, reference shape, a market item, a
  // missing definition file. Then a lookup by name and by id. None may send a change.
  const Case cases[] = {
      {app(), {"edit", "app", "-s", "x"}, "edit app command needs only one arguments", appUsage},
      {app(),
       {"edit", "app", "a:b:c:d", "-s", "x"},
       "check edit app flags failed a:b:c:d",
       appUsage},
      {app(),
       {"edit", "app", "tool:2:[Asset Market]", "-s", "x"},
       "[Asset Market] app can not be edit",
       ""},
      {app(),
       {"edit", "app", "app-own", "-y", "/nowhere.yaml"},
       "failed to check the flags for the edit app command, validate filepath /nowhere.yaml No "
       "such file or directory ",
       ""},
      {app(),
       {"edit", "app", "bwa:9", "-s", "x"},
       "get app with params bwa:9:genomics not exist",
       ""},
      {app(),
       {"edit", "app", "missing", "-s", "x"},
       "get app detail failed, error is get app result failed, statusCode is 404, resp: {\n"
       "\t\"error_code\": \"KS.0404\",\n\t\"error_msg\": \"app missing does not exist\"\n}",
       ""},
      {workflow(),
       {"edit", "workflow", "-s", "x"},
       "edit workflow command needs only one arguments",
       workflowUsage},
      {workflow(),
       {"edit", "workflow", "a:b:c:d", "-s", "x"},
       "check edit workflow flags failed a:b:c:d",
       workflowUsage},
      {workflow(),
       {"edit", "workflow", "tool:2:[Asset Market]", "-s", "x"},
       "[Asset Market] workflow can not be edit",
       ""},
      {workflow(),
       {"edit", "workflow", "wf-1", "-y", "/nowhere.yaml"},
       "check edit workflow flags failed, validate filepath /nowhere.yaml No such file or "
       "directory",
       ""},
      {workflow(),
       {"edit", "workflow", "chain:9", "-s", "x"},
       "failed to get any workflow using the parameter chain:9:genomics ",
       ""},
      {workflow(),
       {"edit", "workflow", "missing", "-s", "x"},
       "get workflow detail failed, error is get workflow result failed, statusCode is 404, "
       "resp: {\n\t\"error_code\": \"KS.0404\",\n\t\"error_msg\": \"workflow missing does not "
       "exist\"\n}",
       ""},
  };
  // Nothing may be sent to the family's address in any of these cases.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    expectFailure(result, c.err, !c.usage.empty(), c.usage);
    EXPECT_THAT(changesTo(c.family.path), IsEmpty());
  });

  // A definition file that does not decode, and a change the platform refuses.
  const std::string brokenApp = file("broken-app.yaml", "app:\n  required: [\n");
  const std::string brokenWorkflow = file("broken-wf.yaml", "workflow:\n  timeout: [\n");
  // Each PUT fails only once, for the "-s" case of its family; the broken-file cases fail before
  // any PUT is sent.
  platform->failRoute("PUT", appsPath + "/app-own", 500, "boom", 1);
  platform->failRoute("PUT", workflowsPath + "/wf-1", 500, "boom", 1);
  // The double blank after "Unmarshal" is part of the command's message and must be kept.
  const Failure failures[] = {
      {{"edit", "app", "app-own", "-y", brokenApp},
       "edit app to api failed, app Unmarshal  " + brokenApp + " failed ",
       true},
      {{"edit", "app", "app-own", "-s", "x"},
       "edit app to api failed, edit app failed statusCode 500 resp: boom",
       false},
      {{"edit", "workflow", "wf-1", "-y", brokenWorkflow},
       "edit workflow to api failed, workflow Unmarshal  " + brokenWorkflow + " failed ",
       true},
      {{"edit", "workflow", "wf-1", "-s", "x"},
       "edit workflow to api failed, edit workflow failed statusCode 500 resp: boom",
       false},
  };
  // Same static check as for create failures.
  runCases(failures, expectTheFailure);
}

}  // namespace
}  // namespace plyx::test
