// The workflow commands against the platform emulator, as far as they are the workflows' own:
// definition files as read, request bodies in key order, timeouts, downloads that create the
// workflow again. What workflows share with apps is in tool_commands_test.cc.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tool_fixture.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Fixture for the workflow commands: it takes the emulator and helpers of ToolCommandsTest and
// starts each test from seed({}), so every test sees the same four apps of project p-1 before it
// adds its own workflows.
class WorkflowCommandsTest : public ToolCommandsTest {
 protected:
  void SetUp() override {
    ToolCommandsTest::SetUp();
    // Seeding with an empty list still stores the apps and one marker workflow of project p-2, so
    // the current project begins with no workflows of its own.
    seed({});
  }

  /// The apps below and `workflows` anew (each seed differs from the last by a workflow of
  /// another project, so the emulator takes it).
  void seed(std::vector<nlohmann::json> workflows) {
    // The marker takes its number before the increment in the app list runs. On the first seed
    // rounds_ is 0, so the workflow is round-1 with version 1, and the app becomes round-1 as
    // rounds_ turns 1. The next seed gives round-2, and so on.
    workflows.push_back(storedWorkflow("round-" + std::to_string(rounds_ + 1), "p-2", "marker",
                                       std::to_string(rounds_ + 1), "", "app-own"));
    // app-own and app-copy share bwa version 1 and differ only in the last argument, as do the two
    // demo-app apps; definitions reach the second of each pair through a third part of the app id,
    // as in bwa::1::基因组.
    seedTools({workflowApp("app-own", "p-1", "bwa", "1", ""),
               workflowApp("app-copy", "p-1", "bwa", "1", "基因组"),
               workflowApp("app-demo", "p-1", "demo-app", "1.0.0", ""),
               workflowApp("app-demo-copy", "p-1", "demo-app", "1.0.0", "brenno-test-01"),
               workflowApp("round-" + std::to_string(++rounds_), "p-2", "x", "1", "")},
              workflows);
  }

  /// "<METHOD> <path> <body>" of every request to the workflows of the current project.
  std::vector<std::string> changes() const { return changesTo(workflowsPath); }

  // Number of seeds made so far; SetUp leaves it at 1, and each seed raises it by one.
  int rounds_ = 0;
};

// ---- create workflow ----

TEST_F(WorkflowCommandsTest, CreatePostsTheDefinitionInKeyOrderWithoutTheDownloadOnlyKeys) {
  // The definition mixes what a reader must handle: a capitalised Name key, a version written as
  // the number 1.0, a numeric gpu, keys only a download writes, a task with no resources and an
  // unknown key. The expected body shows each outcome: name read from Name, version sent as "1",
  // gpu as the string "1", download-only and unknown keys gone, and every missing resource field
  // sent as an empty string.
  const std::string path = file("wf.yaml", R"(workflow:
  workflow_id: kept-as-written
  Name: chain
  version: 1.0
  summary: two steps
  description: from the file
  labels: [genomics, 比对]
  output_dir: /out
  source_project_name: dropped
  tasks:
    - task_name: align
      app_id: bwa::1
      app_name: dropped
      app_version: dropped
      app_src_project_name: dropped
      display_name: Align
      resources: {cpu: 2C, gpu: 1}
      inputs:
        - name: reads
          values: [genomics:/r.fq]
      output_dir: /out/a
    - task_name: call
      app_id: bwa::1::基因组
      inputs:
        - name: reads
          values: ['${align.bam}']
  unknown: ignored
)");
  // No timeout in the file: 0 goes out, the client adds no default.
  const std::string expected =
      R"({"workflow_id":"kept-as-written","name":"chain","version":"1","summary":"two steps",)"
      R"("timeout":0,"description":"typed","labels":["genomics","比对"],"output_dir":"/out",)"
      R"("tasks":[{"task_name":"align","app_id":"bwa::1","display_name":"Align",)"
      R"("resources":{"cpu":"2C","memory":"","gpu_type":"","gpu":"1"},)"
      R"("inputs":[{"name":"reads","values":["genomics:/r.fq"]}],"output_dir":"/out/a"},)"
      R"({"task_name":"call","app_id":"bwa::1::基因组","display_name":"",)"
      R"("resources":{"cpu":"","memory":"","gpu_type":"","gpu":""},)"
      R"("inputs":[{"name":"reads","values":["${align.bam}"]}],"output_dir":""}]})";
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  // The second body is derived from the first by swapping the five characters of typed for the
  // file's description; everything else must match byte for byte.
  const Case cases[] = {
      {{"create", "workflow", path, "-d", "typed"}, expected},
      // An empty --description keeps the file's; --yaml names the file as well; "wf" too.
      {{"create", "wf", "--yaml", path, "--description", ""},
       std::string(expected).replace(expected.find("typed"), 5, "from the file")},
  };
  // Seeded anew for each case.
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "create workflow succeed! workflow id : wf-2\n");
    EXPECT_EQ(result.err, "");
    // One element means the create sent exactly one request to the project's workflows, the POST,
    // and the body is compared as a string, so key order counts.
    EXPECT_THAT(changes(), ElementsAre("POST " + workflowsPath + " " + c.body));
    // Reseeding after each case gives the next case the store this one started from, without the
    // workflow just created.
    seed({});
  });
}

// Each of these files fails while it is read, so the error names the file and no request reaches
// the workflows.
TEST_F(WorkflowCommandsTest, CreateFailuresNameTheFileOrTheAnswer) {
  // A quoted timeout is a string, not a number, and is refused rather than converted.
  const std::string quoted = file("quoted.yaml", "workflow:\n  name: a\n  timeout: '1440'\n");
  const std::string broken = file("broken.yaml", "workflow: [unclosed\n");
  // A fraction is no timeout: refused, not cut to 1.
  const std::string fraction = file("fraction.yaml", "workflow:\n  name: a\n  timeout: 1.5\n");
  struct Case {
    std::vector<std::string> args;
    std::string path;
  };
  const Case cases[] = {{{"create", "workflow", quoted}, quoted},
                        {{"create", "workflow", broken}, broken},
                        {{"create", "workflow", fraction}, fraction}};
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    // The message has two spaces after Unmarshal; StartsWith compares them exactly, so a change to
    // that spacing fails all three cases.
    EXPECT_THAT(result.err, StartsWith("Error: workflow Unmarshal  " + c.path + " failed "));
    EXPECT_THAT(changes(), IsEmpty());
  });

  // Without the "workflow" key the body holds empty values, and the platform's answer is shown.
  const auto empty = run({"create", "workflow", file("none.yaml", "name: a\n")});
  expectFailure(empty,
                "create workflow failed statusCode 400 resp: {\n\t\"error_code\": \"KS.0400\",\n"
                "\t\"error_msg\": \"a workflow needs a name and a version\"\n}",
                false, "");
  // With no workflow key every string goes out empty, the timeout as 0, and labels and tasks as
  // null rather than empty arrays; the platform's JSON answer is printed as returned,
  // tab-indented.
  EXPECT_THAT(changes(),
              ElementsAre("POST " + workflowsPath +
                          R"( {"workflow_id":"","name":"","version":"","summary":"","timeout":0,)"
                          R"("description":"","labels":null,"output_dir":"","tasks":null})"));
}

// ---- get workflow ----

class GetWorkflowTest : public WorkflowCommandsTest {
 protected:
  void SetUp() override {
    WorkflowCommandsTest::SetUp();
    // Beside a plain workflow and one whose app is app-copy, this one has null labels, another
    // user and no times, which the list shows as an empty label cell and -- in both time columns.
    auto market = storedWorkflow("wf-22", "p-1", "gatk", "4.1", "[Asset Market]", "app-own");
    market["labels"] = nullptr;
    market["user_name"] = "bob";
    market.erase("create_time");
    market.erase("update_time");
    // 9007199254740993 is 2^53 + 1; a double would round it to 9007199254740992, so the download
    // check on these digits shows the timeout is carried as an integer.
    seed({storedWorkflow("wf-1", "p-1", "chain", "1", "", "app-own"), market,
          // A timeout beyond a double's exact integers.
          storedWorkflow("wf-3", "p-1", "copy", "2", "基因组", "app-copy", 9007199254740993)});
  }

  // The YAML that a show or download writes: keys sorted at every level, strings that would read
  // as other types quoted ("y", "1", ""), and APP_ID where the two outputs differ: the show prints
  // the platform's app id, the download the app as name::version.
  const std::string chainYaml =
      "workflow:\n  description: d\n  labels:\n  - x\n  - \"y\"\n  name: chain\n"
      "  output_dir: /out\n  source_project_name: \"\"\n  summary: s\n  tasks:\n"
      "  - app_id: APP_ID\n    app_name: bwa\n    app_src_project_name: \"\"\n"
      "    app_version: \"1\"\n    display_name: Align\n    inputs:\n    - name: reads\n"
      "      values:\n      - genomics:/r.fq\n    output_dir: /out/align\n    resources:\n"
      "      cpu: 1C\n      gpu: \"\"\n      gpu_type: \"\"\n      memory: \"\"\n"
      "    task_name: align\n  timeout: 1440\n  version: \"1\"\n";

  // Shown form: APP_ID becomes app-own and workflow_id is appended last, which is also its place
  // in sorted order after version.
  std::string chainShown() const {
    return std::string(chainYaml).replace(chainYaml.find("APP_ID"), 6, "app-own") +
           "  workflow_id: wf-1\n";
  }
};

// Labels are joined with commas in the list; the filter takes labels split by semicolons and keeps
// a workflow carrying any of them, so z;y keeps wf-1 and wf-3 and drops wf-22, which has none. The
// third case prints the same wide header as the full list, so column widths come from every
// workflow read, not only from the rows printed.
TEST_F(GetWorkflowTest, ListsEveryWorkflowOrThoseWithAFilteredLabel) {
  const std::string header =
      "id       name     version  label    source_kestrune_project_name  user_name   "
      "create_time             update_time             \n";
  // A workflow stored with an empty source project lists genomics in the source column.
  const std::string chain =
      "wf-1     chain    1        x,y      genomics                      alice       "
      "2024-03-05 06:07:08     2024-03-05 06:07:08     \n";
  const std::string gatk =
      "wf-22    gatk     4.1               [Asset Market]                bob         "
      "--                      --                      \n";
  const std::string copy =
      "wf-3     copy     2        x,y      基因组                        alice       "
      "2024-03-05 06:07:08     2024-03-05 06:07:08     \n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"get", "workflow"}, header + chain + gatk + copy},
      {{"get", "wf", "-l", "z;y"}, header + chain + copy},
      {{"get", "workflow", "--label", "z"}, header},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    // One list request per run, asking the platform for parameter detail.
    const auto reads = requestsTo("GET", workflowsPath);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].header("Show-Param-Detail"), "true");
  });
  // An empty list is the header alone, at the starting widths.
  seed({});
  // The narrowest widths are each title plus two spaces; user_name and the two time columns start
  // wider than their titles.
  EXPECT_EQ(run({"get", "workflow"}).out,
            "id  name  version  label  source_kestrune_project_name  user_name   "
            "create_time             update_time             \n");
}

TEST_F(GetWorkflowTest, ShowsOneWorkflowWithItsIdAndThePlatformsAppIds) {
  // By id the command reads /wf-1 directly with the detail header; by name it lists with a name
  // and version query instead.
  const auto byId = run({"get", "workflow", "wf-1"});
  EXPECT_EQ(byId.status, 0) << byId.err;
  EXPECT_EQ(byId.out, chainShown() + "\n");
  EXPECT_EQ(requestsTo("GET", workflowsPath + "/wf-1").at(0).header("Show-Param-Detail"), "true");

  // A name resolves without the parameter header and without announcing the id.
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {{{"get", "workflow", "chain:1"}},
                        {{"get", "workflow", "chain:1:genomics"}}};
  runCases(cases, [&](const Case&, const RunResult& result) {
    EXPECT_EQ(result.out, chainShown() + "\n");
    const auto lookups = requestsTo("GET", workflowsPath);
    ASSERT_EQ(lookups.size(), 1u);
    // The source part of chain:1:genomics does not reach the query; both names send only name and
    // version.
    EXPECT_EQ(lookups[0].query, "name=chain&version=1");
    EXPECT_EQ(lookups[0].header("Show-Param-Detail"), "");
  });
}

// The round trip: download, check the file and its mode, delete the original, create from the file
// and show the new workflow, which must print as the original did apart from its id.
TEST_F(GetWorkflowTest, DownloadsADefinitionThatCreatesTheWorkflowAgain) {
  const auto downloaded = run({"get", "workflow", "wf-1", "-d", folder.path()});
  EXPECT_EQ(downloaded.status, 0) << downloaded.err;
  EXPECT_EQ(downloaded.out, "download workflow detail successfully!\n");
  // The file is named workflow_<name>_<version>.yaml inside the -d folder.
  const std::string path = folder.path() + "/workflow_chain_1.yaml";
  // No workflow_id; the app named as name::version, made here.
  EXPECT_EQ(readFileText(path),
            std::string(chainYaml).replace(chainYaml.find("APP_ID"), 6, "bwa::1"));
  // Masking with perms::all keeps only the permission bits; the file must be mode 0640.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // An app of another project keeps its source project in the special form.
  ASSERT_EQ(run({"get", "wf", "copy:2:基因组", "-d", folder.path()}).status, 0);
  const std::string copy = readFileText(folder.path() + "/workflow_copy_2.yaml");
  EXPECT_THAT(copy, HasSubstr("  - app_id: bwa::1::基因组\n"));
  // Every digit of 2^53 + 1 reaches the file.
  EXPECT_THAT(copy, HasSubstr("  timeout: 9007199254740993\n"));

  // Posted back once the original is gone, it makes the same workflow.
  ASSERT_EQ(run({"delete", "workflow", "wf-1"}).status, 0);
  // Clearing the requests keeps the delete and earlier reads out of the POST check below.
  platform->clearRequests();
  const auto created = run({"create", "workflow", path});
  EXPECT_EQ(created.status, 0) << created.err;
  const auto posted = requestsTo("POST", workflowsPath);
  ASSERT_EQ(posted.size(), 1u);
  // The posted body has an empty workflow_id, the app as bwa::1 and none of the download-only
  // keys.
  EXPECT_EQ(
      posted[0].body,
      R"({"workflow_id":"","name":"chain","version":"1","summary":"s",)"
      R"("timeout":1440,"description":"d","labels":["x","y"],"output_dir":"/out",)"
      R"("tasks":[{"task_name":"align","app_id":"bwa::1","display_name":"Align",)"
      R"("resources":{"cpu":"1C","memory":"","gpu_type":"","gpu":""},)"
      R"("inputs":[{"name":"reads","values":["genomics:/r.fq"]}],"output_dir":"/out/align"}]})");
  // The output ends in "workflow id : <id>\n"; the text after the last space is the id with its
  // newline, which the substr calls below drop.
  const std::string id = created.out.substr(created.out.rfind(' ') + 1, std::string::npos);
  const auto again = run({"get", "workflow", id.substr(0, id.size() - 1)});
  // Shown again, the new workflow's app reads back as app-own, so bwa::1 resolved to the same app;
  // only the id differs.
  EXPECT_EQ(
      again.out,
      std::string(chainShown()).replace(chainShown().find("wf-1"), 4, id.substr(0, id.size() - 1)) +
          "\n");
}

TEST_F(GetWorkflowTest, ADownloadNeverLeavesItsFolderNorFollowsALink) {
  // A link at the file's name is replaced, and what it pointed to stays untouched.
  const std::string target = file("target.txt", "keep");
  // The link sits exactly at the name the download will write.
  fs::create_symlink(target, folder.path() + "/workflow_chain_1.yaml");
  ASSERT_EQ(run({"get", "workflow", "wf-1", "-d", folder.path()}).status, 0);
  EXPECT_EQ(readFileText(target), "keep");
  // After the download the name holds a regular file, not the link, and the target kept its text.
  EXPECT_FALSE(fs::is_symlink(folder.path() + "/workflow_chain_1.yaml"));

  // Names that would take the file elsewhere, each in a folder of its own that stays empty.
  struct Case {
    std::vector<std::string> args;
    std::string refused;
    std::string folder;
  };
  // One empty folder per case lets fs::is_empty show that a refused download writes nothing.
  const TempDir empty[4];
  const Case cases[] = {
      {{"get", "workflow", "wf-bad-1", "-d", empty[0].path()}, "a/../../b", empty[0].path()},
      {{"get", "workflow", "wf-bad-2", "-d", empty[1].path()}, "a\\b", empty[1].path()},
      {{"get", "workflow", "wf-bad-3", "-d", empty[2].path()}, "..", empty[2].path()},
      {{"get", "workflow", "wf-bad-4", "-d", empty[3].path()}, ".", empty[3].path()},
  };
  // Reseeding replaces wf-1 and the rest with workflows whose name or version holds a parent step,
  // a backslash, .. or .; wf-bad-3 has the bad part in its version.
  seed({storedWorkflow("wf-bad-1", "p-1", "a/../../b", "1", "", "app-own"),
        storedWorkflow("wf-bad-2", "p-1", "a\\b", "1", "", "app-own"),
        storedWorkflow("wf-bad-3", "p-1", "ok", "..", "", "app-own"),
        storedWorkflow("wf-bad-4", "p-1", ".", "1", "", "app-own")});
  runCases(cases, [](const Case& c, const RunResult& result) {
    // The message ends with the refused part itself, whether name or version.
    expectFailure(result,
                  "the workflow name or version cannot be part of a file name: " + c.refused, false,
                  "");
    EXPECT_TRUE(fs::is_empty(c.folder));
  });
}

TEST_F(GetWorkflowTest, EitherTemplateCreatesTheDemoWorkflow) {
  // The templates as printed (their first lines are checked with the app's).
  const auto english = run({"get", "workflow", "--sample"});
  ASSERT_EQ(english.status, 0) << english.err;
  // The Chinese template is chosen by LANG in a run of the program with that environment.
  const auto chinese = runProgram({"get", "wf", "-s"}, {.env = {{"LANG", "zh_CN.UTF-8"}}});
  ASSERT_EQ(chinese.status, 0) << chinese.err;

  // Either is a definition that creates the demo workflow from the demo app.
  const std::string expectedTasks =
      R"("tasks":[{"task_name":"app1-1","app_id":"demo-app::1.0.0::brenno-test-01",)"
      R"("display_name":"DISPLAY 1","resources":{"cpu":"0.1C","memory":"0.1G","gpu_type":"",)"
      R"("gpu":"0"},"inputs":[{"name":"input-dir","values":["brenno-test-01:/test"]}],)"
      R"("output_dir":""},{"task_name":"app1-2","app_id":"demo-app::1.0.0",)"
      R"("display_name":"DISPLAY 2","resources":{"cpu":"0.1C","memory":"0.1G","gpu_type":"",)"
      R"("gpu":"0"},"inputs":[{"name":"input-dir","values":["${app1-1.output-dir}"]}],)"
      R"("output_dir":""}]})";
  struct Case {
    std::vector<std::string> args;
    std::string step;
  };
  const Case cases[] = {
      {{"create", "workflow", file("english.yaml", english.out)}, "Step "},
      {{"create", "workflow", file("chinese.yaml", chinese.out)}, "步骤 "},
  };
  // Seeded anew for each case.
  seed({});
  runCases(cases, [&](const Case& c, const RunResult& created) {
    EXPECT_EQ(created.status, 0) << created.err;
    std::string tasks = expectedTasks;
    for (const char* n : {"1", "2"}) {
      // Nine characters is the length of DISPLAY 1 or DISPLAY 2; each is swapped for the
      // template's step word and number, such as Step 1.
      tasks.replace(tasks.find(std::string("DISPLAY ") + n), 9, c.step + n);
    }
    EXPECT_THAT(changes(),
                ElementsAre("POST " + workflowsPath +
                            R"( {"workflow_id":"","name":"demo-workflow","version":"1.0.0",)"
                            R"("summary":"summary","timeout":1440,"description":"description",)"
                            R"("labels":["labelA","labelB"],"output_dir":"",)" +
                            tasks));
    seed({});
  });
}

// ---- edit workflow ----

class EditWorkflowTest : public WorkflowCommandsTest {
 protected:
  void SetUp() override {
    WorkflowCommandsTest::SetUp();
    // wf-1 is the workflow edited; wf-2 from the asset market sits beside it.
    seed({storedWorkflow("wf-1", "p-1", "chain", "1", "", "app-own"),
          storedWorkflow("wf-2", "p-1", "tool", "2", "[Asset Market]", "app-own")});
  }

  // wf-1 as read back, with the fields that vary between the cases marked.
  const std::string asRead =
      R"({"workflow_id":"wf-1","name":"chain","version":"1","summary":"s",)"
      R"("timeout":TIMEOUT,"description":"d","labels":LABELS,"output_dir":"/out",)"
      R"("tasks":[{"task_name":"align","app_id":"app-own","display_name":"Align",)"
      R"("resources":{"cpu":"1C","memory":"","gpu_type":"","gpu":""},)"
      R"("inputs":[{"name":"reads","values":["genomics:/r.fq"]}],"output_dir":"/out/align"}]})";

  // TIMEOUT is seven characters and LABELS six; read("1440", R"(["a","b"])") gives "timeout":1440
  // and "labels":["a","b"].
  std::string read(const std::string& timeout, const std::string& labels) const {
    std::string body = asRead;
    body.replace(body.find("TIMEOUT"), 7, timeout);
    return body.replace(body.find("LABELS"), 6, labels);
  }
};

// The cases run in order on one store with no reseeding, so each later case sees the earlier
// edits.
TEST_F(EditWorkflowTest, ChangesTheFlaggedFieldsOfTheWorkflowAsReadOrOfAFile) {
  const std::string path =
      file("edit.yaml",
           "workflow:\n  name: chain\n  version: '1'\n  timeout: 60\n  tasks:\n"
           "    - task_name: t\n      app_id: bwa::1::基因组\n");
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  // The trailing ; in a;b; adds no empty label. In the third case the file's tasks and timeout go
  // out with the flags' summary, description and output_dir over them; labels and inputs absent
  // from the file go out as null.
  const Case cases[] = {
      // Read back: only the labels change, the tasks keep the platform's app ids.
      {{"edit", "workflow", "wf-1", "--labels", "a;b;"}, read("1440", R"(["a","b"])")},
      // The platform now keeps the labels of the case before.
      {{"edit", "wf", "chain:1", "-t", "144000"}, read("144000", R"(["a","b"])")},
      // The file's (empty) id goes out as written; the address names the argument's workflow.
      {{"edit", "workflow", "chain:1:genomics", "-y", path, "-s", "new", "-d", "desc", "-o", "/o"},
       R"({"workflow_id":"","name":"chain","version":"1","summary":"new","timeout":60,)"
       R"("description":"desc","labels":null,"output_dir":"/o","tasks":[{"task_name":"t",)"
       R"("app_id":"bwa::1::基因组","display_name":"",)"
       R"("resources":{"cpu":"","memory":"","gpu_type":"","gpu":""},"inputs":null,)"
       R"("output_dir":""}]})"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "edit workflow succeed!\n");
    // Each case sends exactly one PUT, always to /wf-1, whether the workflow was named by id or by
    // name with or without a source project.
    EXPECT_THAT(changes(), ElementsAre("PUT " + workflowsPath + "/wf-1 " + c.body));
  });
}

// The timeout must lie in 1 to 144000; -2147483648, the lowest 32-bit int, is the flag's default
// as the help shows, and typed out it is refused like 0. An empty --labels counts as no flag.
TEST_F(EditWorkflowTest, RefusesATimeoutOutOfBoundsOrNoChange) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"edit", "workflow", "wf-1", "--timeout", "0"},
       "edit workflow with flag timeout limit [1-144000]"},
      {{"edit", "workflow", "wf-1", "-t", "144001"},
       "edit workflow with flag timeout limit [1-144000]"},
      // The default itself, typed out, is a timeout like any other.
      {{"edit", "workflow", "wf-1", "-t", "-2147483648"},
       "edit workflow with flag timeout limit [1-144000]"},
      {{"edit", "workflow", "wf-1", "--labels", ""},
       "at least one flag is required for the edit workflow command "},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    expectFailure(result, c.err, true, "edit workflow");
    // No refused edit reaches the workflows.
    EXPECT_THAT(changes(), IsEmpty());
  });

  const auto help = run({"edit", "workflow", "--help"});
  EXPECT_THAT(help.out, HasSubstr("timeout for workflow --timeout 8000 (default -2147483648)"));
}

// ---- delete workflow ----

TEST_F(WorkflowCommandsTest, DeleteWantsACurrentProjectFirst) {
  // Without a current project that is what is missing, before the argument count.
  inProcess.settings.CurrentProjectName.clear();
  inProcess.settings.CurrentProjectId.clear();
  // Both current project fields are cleared; the command then fails on the project check even
  // though its argument is missing.
  EXPECT_THAT(run({"delete", "workflow"}).err, StartsWith("Error: not in any project currently"));
}

// ---- import workflow ----

class ImportWorkflowTest : public WorkflowCommandsTest {
 protected:
  void SetUp() override {
    WorkflowCommandsTest::SetUp();
    // Three source workflows in project p-2: two named chain:1 that differ in source project, and
    // gatk:4 as src-3.
    seed({storedWorkflow("src-1", "p-2", "chain", "1", "", "round-1"),
          storedWorkflow("src-2", "p-2", "chain", "1", "genomics", "round-1"),
          storedWorkflow("src-3", "p-2", "gatk", "4", "", "round-1")});
  }
};

TEST_F(ImportWorkflowTest, AnAnswerOutsideSuccessIsAFailure) {
  // Import by id with a target project; this first import succeeds.
  ASSERT_EQ(run({"import", "workflow", "src-3:基因组"}).status, 0);
  // The second import of the same workflow finds it there already.
  expectFailure(
      run({"import", "workflow", "src-3:基因组"}),
      "failed to import workflow, error code is 409, response body is {\n"
      "\t\"error_code\": \"KS.0409\",\n\t\"error_msg\": \"the workflow exists already\"\n}",
      false, "");
  // The import route is made to answer 202 with an empty body; although in the 2xx range, it
  // counts as a failure, with a message saying no information came back.
  platform->failRoute("POST", workflowsPath + "/import", 202, "", 1);
  expectFailure(run({"import", "workflow", "src-1:基因组"}),
                "status code is 202, no information returned", false, "");

  const auto usage = run({"import", "workflow", "--help"});
  // Usage lists both argument forms, by name and version or by id, each with the source project.
  EXPECT_THAT(usage.out, HasSubstr("Usage:\n  plyx import workflow <workflow-name:version:"
                                   "source_project_name> [flags]\n  plyx import workflow "
                                   "<workflow-id:source_project_name> [flags]\n"));
}

}  // namespace
}  // namespace plyx::test
