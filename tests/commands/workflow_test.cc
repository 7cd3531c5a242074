// The workflow commands against the platform emulator: definition files as read, request
// bodies in key order, the check order, downloads and every failure's message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform_fixture.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

/// An app of the platform's state, as the emulator keeps it.
nlohmann::json workflowApp(const std::string& id, const std::string& project,
                           const std::string& name, const std::string& version,
                           const std::string& source) {
  return {{"id", id},           {"project_id", project}, {"name", name},
          {"version", version}, {"source_project_name", source},
          {"inputs", {{{"name", "reads"}, {"type", "FILE"}, {"required", true}}}},
          {"outputs", {{{"name", "bam"}, {"type", "FILE"}, {"required", false}}}}};
}

/// A workflow of the platform's state with one task running `appId`.
nlohmann::json storedWorkflow(const std::string& id, const std::string& project,
                              const std::string& name, const std::string& version,
                              const std::string& source, const std::string& appId,
                              std::int64_t timeout = 1440) {
  return {{"id", id},
          {"project_id", project},
          {"name", name},
          {"version", version},
          {"summary", "s"},
          {"description", "d"},
          {"labels", {"x", "y"}},
          {"timeout", timeout},
          {"output_dir", "/out"},
          {"source_project_name", source},
          {"user_name", "alice"},
          {"create_time", "2024-03-05T06:07:08Z"},
          {"update_time", "2024-03-05T06:07:08.5Z"},
          {"tasks",
           {{{"task_name", "align"},
             {"app_id", appId},
             {"display_name", "Align"},
             {"resources", {{"cpu", "1C"}, {"memory", ""}, {"gpu_type", ""}, {"gpu", ""}}},
             {"inputs", {{{"name", "reads"}, {"values", {"genomics:/r.fq"}}}}},
             {"output_dir", "/out/align"}}}}};
}

class WorkflowCommandsTest : public PlatformTest {
 protected:
  void SetUp() override {
    configureAccessKey();
    makeCurrent("genomics");
    seed({});
  }

  /// The apps below and `workflows` anew (each seed differs from the last by a workflow of
  /// another project, so the emulator takes it).
  void seed(std::vector<nlohmann::json> workflows) {
    workflows.push_back(storedWorkflow("round-" + std::to_string(rounds_ + 1), "p-2", "marker",
                                       std::to_string(rounds_ + 1), "", "app-own"));
    auto document = platform->state().seed();
    document["apps"] = {workflowApp("app-own", "p-1", "bwa", "1", ""),
                        workflowApp("app-copy", "p-1", "bwa", "1", "基因组"),
                        workflowApp("app-demo", "p-1", "demo-app", "1.0.0", ""),
                        workflowApp("app-demo-copy", "p-1", "demo-app", "1.0.0", "brenno-test-01"),
                        workflowApp("round-" + std::to_string(++rounds_), "p-2", "x", "1", "")};
    document["workflows"] = std::move(workflows);
    platform->state().reset(document);
    platform->clearRequests();
  }

  /// Writes `text` to a file of the test's folder and gives its path.
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = (fs::path(folder.path()) / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  /// "<METHOD> <path> <body>" of every request to the workflows of the current project.
  std::vector<std::string> changes() const {
    std::vector<std::string> sent;
    for (const char* method : {"POST", "PUT", "DELETE"}) {
      for (const auto& r : requestsTo(method, workflowsPath + "(/.*)?")) {
        sent.push_back(r.method + " " + r.path + " " + r.body);
      }
    }
    return sent;
  }

  /// The common checks of a failed run: status 1, nothing on standard output, the message
  /// on standard error, followed by the usage of `command` when `usage` says so.
  static void expectFailure(const RunResult& result, const std::string& message, bool usage,
                            const std::string& command) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    if (usage) {
      EXPECT_THAT(result.err, StartsWith("Error: " + message + "\nUsage:\n  plyx " + command));
    } else {
      EXPECT_EQ(result.err, "Error: " + message + "\n");
    }
  }

  TempDir folder;
  const std::string workflowsPath =
      std::string("/v1/") + kPlatformId + "/kestrune-projects/p-1/workflows";
  int rounds_ = 0;
};

// ---- create workflow ----

TEST_F(WorkflowCommandsTest, CreatePostsTheDefinitionInKeyOrderWithoutTheDownloadOnlyKeys) {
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
  const Case cases[] = {
      {{"create", "workflow", path, "-d", "typed"}, expected},
      // An empty --description keeps the file's; --yaml names the file as well; "wf" too.
      {{"create", "wf", "--yaml", path, "--description", ""},
       std::string(expected).replace(expected.find("typed"), 5, "from the file")},
  };
  for (const auto& c : cases) {
    seed({});
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "create workflow succeed! workflow id : wf-2\n");
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(changes(), ElementsAre("POST " + workflowsPath + " " + c.body));
  }
}

TEST_F(WorkflowCommandsTest, CreateChecksTheCallBeforeAnyRequest) {
  const std::string path = file("wf.yaml", "workflow:\n  name: a\n");
  const std::string big = file("big.yaml", std::string(1048577, '#'));
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool usage;
  };
  const Case cases[] = {
      {{"create", "workflow", path, path}, "only one argument is required for creating a workflow ",
       true},
      {{"create", "workflow", path, "-y", path},
       "only one argument or flag (--yaml) is required for creating a workflow ", true},
      {{"create", "workflow"}, "a YAML template is required for creating a workflow ", true},
      {{"create", "workflow", folder.path()},
       "check create workflow flags failed, " + folder.path() + " is not a file", false},
      {{"create", "workflow", big},
       "check create workflow flags failed, " + big + " size must less 1MB", false},
  };
  for (const auto& c : cases) expectFailure(run(c.args), c.err, c.usage, "create workflow");
  // Not even a token was asked for.
  EXPECT_THAT(platform->requests(), IsEmpty());
}

TEST_F(WorkflowCommandsTest, CreateFailuresNameTheFileOrTheAnswer) {
  const std::string quoted = file("quoted.yaml", "workflow:\n  name: a\n  timeout: '1440'\n");
  const std::string broken = file("broken.yaml", "workflow: [unclosed\n");
  // A fraction is no timeout: refused, not cut to 1.
  const std::string fraction = file("fraction.yaml", "workflow:\n  name: a\n  timeout: 1.5\n");
  for (const auto& path : {quoted, broken, fraction}) {
    const auto result = run({"create", "workflow", path});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, StartsWith("Error: workflow Unmarshal  " + path + " failed "));
  }
  EXPECT_THAT(changes(), IsEmpty());

  // Without the "workflow" key the body holds empty values, and the platform's answer is shown.
  const auto empty = run({"create", "workflow", file("none.yaml", "name: a\n")});
  expectFailure(empty,
                "create workflow failed statusCode 400 resp: {\n\t\"error_code\": \"KS.0400\",\n"
                "\t\"error_msg\": \"a workflow needs a name and a version\"\n}",
                false, "");
  EXPECT_THAT(changes(),
              ElementsAre("POST " + workflowsPath +
                          R"( {"workflow_id":"","name":"","version":"","summary":"","timeout":0,)"
                          R"("description":"","labels":null,"output_dir":"","tasks":null})"));

  const std::string good = file("good.yaml", "workflow:\n  name: a\n  version: v1\n");
  struct Answer {
    int status;
    std::string body;
    std::string err;
  };
  const Answer answers[] = {
      {200, R"({"id":"x"})", "create workflow failed statusCode 200 resp: {\n\t\"id\": \"x\"\n}"},
      {500, "", "create workflow failed statusCode 500 resp: "},
  };
  for (const auto& a : answers) {
    platform->resetFaults();
    platform->failRoute("POST", workflowsPath, a.status, a.body, 1);
    expectFailure(run({"create", "workflow", good}), a.err, false, "");
  }
  platform->failRoute("POST", workflowsPath, 201, "not json", 1);
  EXPECT_THAT(run({"create", "workflow", good}).err,
              StartsWith("Error: unmarshal createRespBody failed "));
}

// ---- get workflow ----

class GetWorkflowTest : public WorkflowCommandsTest {
 protected:
  void SetUp() override {
    WorkflowCommandsTest::SetUp();
    auto market = storedWorkflow("wf-22", "p-1", "gatk", "4.1", "[Asset Market]", "app-own");
    market["labels"] = nullptr;
    market["user_name"] = "bob";
    market.erase("create_time");
    market.erase("update_time");
    seed({storedWorkflow("wf-1", "p-1", "chain", "1", "", "app-own"), market,
          // A timeout beyond a double's exact integers.
          storedWorkflow("wf-3", "p-1", "copy", "2", "基因组", "app-copy", 9007199254740993)});
  }

  const std::string chainYaml =
      "workflow:\n  description: d\n  labels:\n  - x\n  - \"y\"\n  name: chain\n"
      "  output_dir: /out\n  source_project_name: \"\"\n  summary: s\n  tasks:\n"
      "  - app_id: APP_ID\n    app_name: bwa\n    app_src_project_name: \"\"\n"
      "    app_version: \"1\"\n    display_name: Align\n    inputs:\n    - name: reads\n"
      "      values:\n      - genomics:/r.fq\n    output_dir: /out/align\n    resources:\n"
      "      cpu: 1C\n      gpu: \"\"\n      gpu_type: \"\"\n      memory: \"\"\n"
      "    task_name: align\n  timeout: 1440\n  version: \"1\"\n";

  std::string chainShown() const {
    return std::string(chainYaml).replace(chainYaml.find("APP_ID"), 6, "app-own") +
           "  workflow_id: wf-1\n";
  }
};

TEST_F(GetWorkflowTest, ListsEveryWorkflowOrThoseWithAFilteredLabel) {
  const std::string header =
      "id       name     version  label    source_kestrune_project_name  user_name   "
      "create_time             update_time             \n";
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
  for (const auto& c : cases) {
    platform->clearRequests();
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    const auto reads = requestsTo("GET", workflowsPath);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].header("Show-Param-Detail"), "true");
  }
  // An empty list is the header alone, at the starting widths.
  seed({});
  EXPECT_EQ(run({"get", "workflow"}).out,
            "id  name  version  label  source_kestrune_project_name  user_name   "
            "create_time             update_time             \n");
}

TEST_F(GetWorkflowTest, ShowsOneWorkflowWithItsIdAndThePlatformsAppIds) {
  const auto byId = run({"get", "workflow", "wf-1"});
  EXPECT_EQ(byId.status, 0) << byId.err;
  EXPECT_EQ(byId.out, chainShown() + "\n");
  EXPECT_EQ(requestsTo("GET", workflowsPath + "/wf-1").at(0).header("Show-Param-Detail"), "true");

  // A name resolves without the parameter header and without announcing the id.
  for (const std::string reference : {"chain:1", "chain:1:genomics"}) {
    platform->clearRequests();
    const auto byName = run({"get", "workflow", reference});
    EXPECT_EQ(byName.out, chainShown() + "\n");
    const auto lookups = requestsTo("GET", workflowsPath);
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].query, "name=chain&version=1");
    EXPECT_EQ(lookups[0].header("Show-Param-Detail"), "");
  }
}

TEST_F(GetWorkflowTest, DownloadsADefinitionThatCreatesTheWorkflowAgain) {
  const auto downloaded = run({"get", "workflow", "wf-1", "-d", folder.path()});
  EXPECT_EQ(downloaded.status, 0) << downloaded.err;
  EXPECT_EQ(downloaded.out, "download workflow detail successfully!\n");
  const std::string path = folder.path() + "/workflow_chain_1.yaml";
  // No workflow_id; the app named as name::version, made here.
  EXPECT_EQ(readFileText(path),
            std::string(chainYaml).replace(chainYaml.find("APP_ID"), 6, "bwa::1"));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // An app of another project keeps its source project in the special form.
  ASSERT_EQ(run({"get", "wf", "copy:2:基因组", "-d", folder.path()}).status, 0);
  const std::string copy = readFileText(folder.path() + "/workflow_copy_2.yaml");
  EXPECT_THAT(copy, HasSubstr("  - app_id: bwa::1::基因组\n"));
  EXPECT_THAT(copy, HasSubstr("  timeout: 9007199254740993\n"));

  // Posted back once the original is gone, it makes the same workflow.
  ASSERT_EQ(run({"delete", "workflow", "wf-1"}).status, 0);
  platform->clearRequests();
  const auto created = run({"create", "workflow", path});
  EXPECT_EQ(created.status, 0) << created.err;
  const auto posted = requestsTo("POST", workflowsPath);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].body,
            R"({"workflow_id":"","name":"chain","version":"1","summary":"s",)"
            R"("timeout":1440,"description":"d","labels":["x","y"],"output_dir":"/out",)"
            R"("tasks":[{"task_name":"align","app_id":"bwa::1","display_name":"Align",)"
            R"("resources":{"cpu":"1C","memory":"","gpu_type":"","gpu":""},)"
            R"("inputs":[{"name":"reads","values":["genomics:/r.fq"]}],"output_dir":"/out/align"}]})");
  const std::string id = created.out.substr(created.out.rfind(' ') + 1, std::string::npos);
  const auto again = run({"get", "workflow", id.substr(0, id.size() - 1)});
  EXPECT_EQ(again.out, std::string(chainShown()).replace(chainShown().find("wf-1"), 4,
                                                         id.substr(0, id.size() - 1)) +
                           "\n");
}

TEST_F(GetWorkflowTest, ADownloadNeverLeavesItsFolderNorFollowsALink) {
  // A link at the file's name is replaced, and what it pointed to stays untouched.
  const std::string target = file("target.txt", "keep");
  fs::create_symlink(target, folder.path() + "/workflow_chain_1.yaml");
  ASSERT_EQ(run({"get", "workflow", "wf-1", "-d", folder.path()}).status, 0);
  EXPECT_EQ(readFileText(target), "keep");
  EXPECT_FALSE(fs::is_symlink(folder.path() + "/workflow_chain_1.yaml"));

  const auto market = run({"get", "workflow", "wf-22", "-d", folder.path()});
  expectFailure(market, "the workflow does not support download", false, "");

  struct Case {
    std::string name;
    std::string version;
    std::string refused;
  };
  const Case cases[] = {
      {"a/../../b", "1", "a/../../b"}, {"a\\b", "1", "a\\b"},
      {"ok", "..", ".."},              {".", "1", "."},
  };
  for (const auto& c : cases) {
    seed({storedWorkflow("wf-bad", "p-1", c.name, c.version, "", "app-own")});
    TempDir empty;
    const auto result = run({"get", "workflow", "wf-bad", "-d", empty.path()});
    expectFailure(result,
                  "the workflow name or version cannot be part of a file name: " + c.refused,
                  false, "");
    EXPECT_TRUE(fs::is_empty(empty.path())) << c.name;
  }

}

TEST_F(GetWorkflowTest, TemplatesRefusalsAndFailures) {
  const auto english = run({"get", "workflow", "--sample"});
  EXPECT_EQ(english.status, 0) << english.err;
  EXPECT_THAT(english.out, StartsWith("workflow:\n  name: 'demo-workflow'"));
  const auto chinese = runProgram({"get", "wf", "-s"}, {.env = {{"LANG", "zh_CN.UTF-8"}}});
  EXPECT_EQ(chinese.status, 0) << chinese.err;
  EXPECT_THAT(chinese.out, StartsWith("# "));
  EXPECT_THAT(chinese.out, HasSubstr("\nworkflow:\n  name: 'demo-workflow'"));

  // Either template is a definition that creates the demo workflow from the demo app.
  const std::string expectedTasks =
      R"("tasks":[{"task_name":"app1-1","app_id":"demo-app::1.0.0::brenno-test-01",)"
      R"("display_name":"DISPLAY 1","resources":{"cpu":"0.1C","memory":"0.1G","gpu_type":"",)"
      R"("gpu":"0"},"inputs":[{"name":"input-dir","values":["brenno-test-01:/test"]}],)"
      R"("output_dir":""},{"task_name":"app1-2","app_id":"demo-app::1.0.0",)"
      R"("display_name":"DISPLAY 2","resources":{"cpu":"0.1C","memory":"0.1G","gpu_type":"",)"
      R"("gpu":"0"},"inputs":[{"name":"input-dir","values":["${app1-1.output-dir}"]}],)"
      R"("output_dir":""}]})";
  struct Sample {
    std::string text;
    std::string step;
  };
  for (const auto& sample : {Sample{english.out, "Step "}, Sample{chinese.out, "步骤 "}}) {
    seed({});
    const auto created = run({"create", "workflow", file("sample.yaml", sample.text)});
    EXPECT_EQ(created.status, 0) << created.err;
    std::string tasks = expectedTasks;
    for (const char* n : {"1", "2"}) {
      tasks.replace(tasks.find(std::string("DISPLAY ") + n), 9, sample.step + n);
    }
    EXPECT_THAT(changes(),
                ElementsAre("POST " + workflowsPath +
                            R"( {"workflow_id":"","name":"demo-workflow","version":"1.0.0",)"
                            R"("summary":"summary","timeout":1440,"description":"description",)"
                            R"("labels":["labelA","labelB"],"output_dir":"",)" +
                            tasks));
  }

  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool usage;
  };
  const Case cases[] = {
      {{"get", "workflow", "a", "b"}, "only one argument is required for the get workflow command ",
       true},
      {{"get", "workflow", "a", "--sample"},
       "only one argument is required for the get workflow command ", true},
      {{"get", "workflow", "a:b:c:d"}, "check get workflow params failed a:b:c:d", false},
      {{"get", "workflow", "chain:2"},
       "get workflow by name and version failed, error is failed to get any workflow using the "
       "parameter chain:2:genomics ",
       false},
      // Only a copy from another project has this name: not found under the current one's.
      {{"get", "workflow", "copy:2"},
       "get workflow by name and version failed, error is failed to get any workflow using the "
       "parameter copy:2:genomics ",
       false},
      {{"get", "workflow", "nothing"},
       "get workflow detail failed, error is get workflow result failed, statusCode is 404, "
       "resp: {\n\t\"error_code\": \"KS.0404\",\n\t\"error_msg\": \"workflow nothing does not "
       "exist\"\n}",
       false},
  };
  for (const auto& c : cases) expectFailure(run(c.args), c.err, c.usage, "get workflow");

  platform->failRoute("GET", workflowsPath, 500, "boom", 1);
  expectFailure(run({"get", "workflow"}),
                "failed to get the workflow list. error information: get workflow result failed, "
                "statusCode is 500, resp: boom ",
                false, "");
  platform->failRoute("GET", workflowsPath + "/wf-1", 200, "[1]", 1);
  EXPECT_THAT(run({"get", "workflow", "wf-1"}).err,
              StartsWith("Error: json marshal get workflow res failed "));

  // A viewer of the current project may not download, not even the template.
  auto document = platform->state().seed();
  for (auto& project : document["projects"]) {
    if (project["id"] == "p-1") {
      project["roles"] = {{{"role_type", "Viewer"},
                           {"users", {{{"id", "u-alice"}, {"name", "alice"}}}}}};
    }
  }
  platform->state().reset(document);
  expectFailure(run({"get", "workflow", "--sample", "-d", folder.path()}),
                "download file failed, viewer cannot download file", true, "get workflow");
}

// ---- edit workflow ----

class EditWorkflowTest : public WorkflowCommandsTest {
 protected:
  void SetUp() override {
    WorkflowCommandsTest::SetUp();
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

  std::string read(const std::string& timeout, const std::string& labels) const {
    std::string body = asRead;
    body.replace(body.find("TIMEOUT"), 7, timeout);
    return body.replace(body.find("LABELS"), 6, labels);
  }
};

TEST_F(EditWorkflowTest, ChangesTheFlaggedFieldsOfTheWorkflowAsReadOrOfAFile) {
  const std::string path =
      file("edit.yaml", "workflow:\n  name: chain\n  version: '1'\n  timeout: 60\n  tasks:\n"
                        "    - task_name: t\n      app_id: bwa::1::基因组\n");
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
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
  for (const auto& c : cases) {
    platform->clearRequests();
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "edit workflow succeed!\n");
    EXPECT_THAT(changes(), ElementsAre("PUT " + workflowsPath + "/wf-1 " + c.body));
  }
}

TEST_F(EditWorkflowTest, RefusalsAndFailures) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool usage;
  };
  const Case cases[] = {
      {{"edit", "workflow", "wf-1", "--timeout", "0"},
       "edit workflow with flag timeout limit [1-144000]", true},
      {{"edit", "workflow", "wf-1", "-t", "144001"},
       "edit workflow with flag timeout limit [1-144000]", true},
      // The default itself, typed out, is a timeout like any other.
      {{"edit", "workflow", "wf-1", "-t", "-2147483648"},
       "edit workflow with flag timeout limit [1-144000]", true},
      {{"edit", "workflow", "wf-1", "--labels", ""},
       "at least one flag is required for the edit workflow command ", true},
      {{"edit", "workflow", "-s", "x"}, "edit workflow command needs only one arguments", true},
      {{"edit", "workflow", "wf-1", "-y", "/nowhere.yaml"},
       "check edit workflow flags failed, validate filepath /nowhere.yaml No such file or "
       "directory",
       false},
      {{"edit", "workflow", "a:b:c:d", "-s", "x"}, "check edit workflow flags failed a:b:c:d",
       true},
      {{"edit", "workflow", "tool:2:[Asset Market]", "-s", "x"},
       "[Asset Market] workflow can not be edit", false},
      {{"edit", "workflow", "chain:9", "-s", "x"},
       "failed to get any workflow using the parameter chain:9:genomics ", false},
      {{"edit", "workflow", "missing", "-s", "x"},
       "get workflow detail failed, error is get workflow result failed, statusCode is 404, "
       "resp: {\n\t\"error_code\": \"KS.0404\",\n\t\"error_msg\": \"workflow missing does not "
       "exist\"\n}",
       false},
  };
  for (const auto& c : cases) expectFailure(run(c.args), c.err, c.usage, "edit workflow");
  EXPECT_THAT(changes(), IsEmpty());

  const std::string broken = file("broken.yaml", "workflow:\n  timeout: [\n");
  EXPECT_THAT(run({"edit", "workflow", "wf-1", "-y", broken}).err,
              StartsWith("Error: edit workflow to api failed, workflow Unmarshal  " + broken +
                         " failed "));
  platform->failRoute("PUT", workflowsPath + "/wf-1", 500, "boom", 1);
  expectFailure(run({"edit", "workflow", "wf-1", "-s", "x"}),
                "edit workflow to api failed, edit workflow failed statusCode 500 resp: boom",
                false, "");

  const auto help = run({"edit", "workflow", "--help"});
  EXPECT_THAT(help.out, HasSubstr("timeout for workflow --timeout 8000 (default -2147483648)"));
}

// ---- delete workflow ----

TEST_F(WorkflowCommandsTest, DeletesTheWorkflowAnIdOrANameReferenceNames) {
  const std::vector<nlohmann::json> workflows{
      storedWorkflow("wf-own", "p-1", "chain", "1", "", "app-own"),
      storedWorkflow("wf-copy", "p-1", "chain", "1", "基因组", "app-own"),
      storedWorkflow("wf-other", "p-2", "chain", "1", "", "app-own")};
  struct Case {
    std::string reference;
    std::string id;
  };
  const Case cases[] = {
      {"wf-copy", "wf-copy"},
      {"chain:1", "wf-own"},
      {"chain:1:基因组", "wf-copy"},
      {"chain:1:genomics", "wf-own"},
  };
  for (const auto& c : cases) {
    seed(workflows);
    const auto result = run({"delete", "wf", c.reference});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "delete workflow success,workflow id : " + c.id + "\n");
    EXPECT_THAT(changes(), ElementsAre("DELETE " + workflowsPath + "/" + c.id + " "));
  }

  const Case refusals[] = {
      {"a:b:c:d", "check delete workflow params failed a:b:c:d"},
      {"chain:2", "failed to get any workflow using the parameter chain:2:genomics "},
      {"nothing",
       "delete workflow failed statusCode 404 resp: {\n\t\"error_code\": \"KS.0404\",\n"
       "\t\"error_msg\": \"workflow nothing does not exist\"\n}"},
  };
  for (const auto& c : refusals) {
    expectFailure(run({"delete", "workflow", c.reference}), c.id, c.reference == "a:b:c:d",
                  "delete workflow");
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"delete", "workflow"}, {"delete", "workflow", "a", "b"}}) {
    expectFailure(run(args), "only one argument is required for the delete workflow command ",
                  true, "delete workflow");
  }
  // Without a current project that is what is missing, before the argument count.
  inProcess.settings.CurrentProjectName.clear();
  inProcess.settings.CurrentProjectId.clear();
  EXPECT_THAT(run({"delete", "workflow"}).err, StartsWith("Error: not in any project currently"));
}

// ---- import workflow ----

class ImportWorkflowTest : public WorkflowCommandsTest {
 protected:
  void SetUp() override {
    WorkflowCommandsTest::SetUp();
    seed({storedWorkflow("src-1", "p-2", "chain", "1", "", "round-1"),
          storedWorkflow("src-2", "p-2", "chain", "1", "genomics", "round-1"),
          storedWorkflow("src-3", "p-2", "gatk", "4", "", "round-1")});
  }
};

TEST_F(ImportWorkflowTest, ImportsByIdOrByNameUnderTheSourceOrANewName) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
    std::string out;
  };
  const Case cases[] = {
      {{"import", "workflow", "src-3:基因组"},
       R"({"source_project_id":"p-2","destination_workflow_name":"gatk",)"
       R"("destination_workflow_version":"4","source_workflow_id":"src-3"})",
       "{\n\t\"status\": \"SUCCESS\",\n\t\"workflow_id\": \"wf-5\"\n}\n"},
      // By name in the source project, whose own workflows carry no source project.
      {{"import", "wf", "chain:1:基因组", "--rename", "chain-copy"},
       R"({"source_project_id":"p-2","destination_workflow_name":"chain-copy",)"
       R"("destination_workflow_version":"1","source_workflow_id":"src-1"})",
       "{\n\t\"status\": \"SUCCESS\",\n\t\"workflow_id\": \"wf-6\"\n}\n"},
  };
  for (const auto& c : cases) {
    platform->clearRequests();
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_THAT(changes(), ElementsAre("POST " + workflowsPath + "/import " + c.body));
  }
}

TEST_F(ImportWorkflowTest, AnAnswerOutsideSuccessIsAFailure) {
  ASSERT_EQ(run({"import", "workflow", "src-3:基因组"}).status, 0);
  // The second import of the same workflow finds it there already.
  expectFailure(run({"import", "workflow", "src-3:基因组"}),
                "failed to import workflow, error code is 409, response body is {\n"
                "\t\"error_code\": \"KS.0409\",\n\t\"error_msg\": \"the workflow exists already\"\n}",
                false, "");
  platform->failRoute("POST", workflowsPath + "/import", 202, "", 1);
  expectFailure(run({"import", "workflow", "src-1:基因组"}),
                "status code is 202, no information returned", false, "");

  struct Case {
    std::string reference;
    std::string err;
  };
  const Case cases[] = {
      {"src-3", "the argument src-3 format error, see 'plyx import workflow --help'. "},
      {"a:b:c:d", "the argument a:b:c:d format error, see 'plyx import workflow --help'. "},
      {"src-3:nowhere",
       "project nowhere does not exist or you are not a member of project nowhere "},
      {"chain:9:基因组",
       "failed to get the workflow based on its name and version. error information: failed to "
       "get any workflow using the parameter chain:9:基因组  "},
      {"src-9:基因组",
       "get workflow result failed, statusCode is 404, resp: {\n\t\"error_code\": \"KS.0404\",\n"
       "\t\"error_msg\": \"workflow src-9 does not exist\"\n}"},
  };
  for (const auto& c : cases) {
    platform->clearRequests();
    expectFailure(run({"import", "workflow", c.reference}), c.err, false, "");
    EXPECT_THAT(changes(), IsEmpty()) << c.reference;
  }
  const auto usage = run({"import", "workflow", "--help"});
  EXPECT_THAT(usage.out, HasSubstr("Usage:\n  plyx import workflow <workflow-name:version:"
                                   "source_project_name> [flags]\n  plyx import workflow "
                                   "<workflow-id:source_project_name> [flags]\n"));
}

}  // namespace
}  // namespace plyx::test
