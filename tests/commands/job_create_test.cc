// create job against the platform emulator: the check order, the job made from a workflow
// or a job file, the flag overrides, the exact request body and the unbound label tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "job_fixture.h"
#include "util/json_text.h"

namespace plyx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The head of `create job`'s usage text. Refusals that print usage are checked only up to this
// prefix, since the flag list follows it.
constexpr const char* kCreateUsage = "Usage:\n  plyx create job flags...\n\nFlags:\n";

// The workflow detail the platform gives for wf-1.
constexpr const char* kWorkflow =
    R"({"id":"wf-1","name":"align","version":"1.0.0","timeout":600,"output_dir":"/wf/out",)"
    R"("tasks":[{"task_name":"app-1","display_name":"x","resources":{"cpu":"1C"},)"
    R"("inputs":[{"name":"reads","values":["p:/r1"]},{"name":"ref","values":["p:/ref"]}],)"
    R"("app_info":{"app_id":"app-9"}},{"task_name":"app-2","inputs":null}]})";

// The resources object sent for a task whose workflow detail gives none, as for app-2: all four
// keys, each empty.
const std::string kNoResources = R"({"cpu":"","memory":"","gpu_type":"","gpu":""})";

class JobCreateTest : public JobCommandsTest {
 protected:
  void SetUp() override {
    JobCommandsTest::SetUp();
    // Starts with no jobs. The two routes answer the detail of wf-1 and the workflow list, whose
    // entries are wf-1 and one from another source project; the lookup by name and version is
    // expected to settle on wf-1.
    seedJobs({});
    platform->failRoute("GET", ".*/kestrune-projects/p-1/workflows/wf-1", 200, kWorkflow);
    platform->failRoute("GET", ".*/kestrune-projects/p-1/workflows", 200,
                        R"({"workflows":[{"id":"wf-other","source_project_name":"other"},)"
                        R"({"id":"wf-1","source_project_name":""}],"count":2})");
  }

  // Bodies of the job creations the command sent, in order.
  std::vector<std::string> sentBodies() const { return bodiesTo("POST", jobsPath); }

  /// `create job` with `flags`.
  static std::vector<std::string> createJob(const std::vector<std::string>& flags) {
    std::vector<std::string> args{"create", "job"};
    args.insert(args.end(), flags.begin(), flags.end());
    return args;
  }

  /// A refused create: status 1, nothing on standard output, the message alone or followed by
  /// the command's usage.
  static void expectRefusal(const RunResult& result, const std::string& message, bool usage) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    if (usage) {
      EXPECT_THAT(result.err, StartsWith("Error: " + message + "\n" + kCreateUsage));
    } else {
      EXPECT_EQ(result.err, "Error: " + message + "\n");
    }
  }

  // The exact body expected for a job made from kWorkflow; bodies are compared as strings, so key
  // order matters. Example: workflowJob("run-1", 600, 0, R"(["p:/r1"])", "", "", "null") keeps the
  // workflow's timeout and reads, gives app-1 its 1C cpu, and gives app-2 null inputs and
  // kNoResources.
  std::string workflowJob(const std::string& name, int timeout, int priority,
                          const std::string& reads, const std::string& ioAcc,
                          const std::string& secondAcc, const std::string& nodeLabels) const {
    return R"({"job_id":"","name":")" + name + R"(","description":"","priority":)" +
           std::to_string(priority) + R"(,"timeout":)" + std::to_string(timeout) +
           R"(,"output_dir":"/wf/out","tool_id":"wf-1","tool_name":"","tool_version":"",)"
           R"("tool_type":"workflow","io_acc_id":")" +
           ioAcc + R"(","tasks":[{"task_name":"app-1","inputs":[{"name":"reads","values":)" +
           reads +
           R"(},{"name":"ref","values":["p:/ref"]}],"resources":{"cpu":"1C","memory":"",)"
           R"("gpu_type":"","gpu":""},"io_acc_type":""},{"task_name":"app-2","inputs":null,)"
           R"("resources":)" +
           kNoResources + R"(,"io_acc_type":")" + secondAcc + R"("}],"node_labels":)" + nodeLabels +
           R"(,"labels":null})";
  }
};

TEST_F(JobCreateTest, FromAWorkflowWithFlagOverrides) {
  // Printed after the success line in the second case, which passes -l health.l1; its row names
  // the job, run-1, and that label.
  const std::string unboundJob =
      "The compute node labels of the following job in the job are not set on any compute "
      "node. Before your set the labels, the app will be stuck in the waiting for scheduling "
      "state.\nname   \tnode_labels  \t\nrun-1  \thealth.l1    \t\n";
  struct Case {
    std::vector<std::string> args;
    std::string body;
    std::string out;
    std::string lookup;  // the query of the name lookup, "" when none is made
  };
  // Going by the expected bodies: -i matches App_1 to task app-1 and sets reads to a and b, while
  // nope.x, naming no task, leaves no trace. -s sets app-2's io_acc_type, and each -c word puts
  // its own fixed id in io_acc_id. align:1.0.0 is looked up by name and version before wf-1 is
  // read.
  const Case cases[] = {
      {createJob({"-w", "wf-1", "-n", "run-1"}),
       workflowJob("run-1", 600, 0, R"(["p:/r1"])", "", "", "null"),
       "submit job succeed! job id : job-2\n", ""},
      // An explicit 1440 replaces the workflow's timeout like any other value.
      {createJob({"-w", "wf-1", "-n", "run-1", "-t", "1440", "-p", "0", "-i",
                  "App_1.reads=a;b;;nope.x=1", "-c", "local_disk", "-l", "health.l1", "-s",
                  "`app-2:ZAV`;"}),
       workflowJob("run-1", 1440, 0, R"(["a","b"])", "00000000-0000-0000-0000-000000000000", "ZAV",
                   R"(["health.l1"])"),
       "submit job succeed! job id : job-2\n" + unboundJob, ""},
      {createJob({"--workflow", "align:1.0.0", "--name", "run-2", "-t", "144000", "-p", "9", "-c",
                  "auto_schedule"}),
       workflowJob("run-2", 144000, 9, R"(["p:/r1"])", "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", "",
                   "null"),
       "submit job succeed! job id : job-2\n", "name=align&version=1.0.0"},
  };
  // A platform with one job, seeded anew for each case, so the new job is always job-2.
  int round = 0;
  const auto oneJob = [&] { seedJobs({job("job-1", "round-" + std::to_string(++round))}); };
  oneJob();
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(sentBodies(), ElementsAre(c.body));
    // Every case reads wf-1's detail exactly once and asks for parameter detail through the
    // Show-Param-Detail header.
    const auto read = requestsTo("GET", ".*/workflows/wf-1");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].header("Show-Param-Detail"), "true");
    // The pattern must match the whole path, since the detail read above is not counted here. Only
    // a name:version reference makes this list request.
    const auto lookups = requestsTo("GET", ".*/workflows");
    if (c.lookup.empty()) {
      EXPECT_THAT(lookups, IsEmpty());
    } else {
      ASSERT_EQ(lookups.size(), 1u);
      EXPECT_EQ(lookups[0].query, c.lookup);
    }
    // Reseeded after the checks, ready for the next case.
    oneJob();
  });
}

// Scripts take the new job's id from the answer; a dry run shows the job and, with --wait,
// stops where the wait would need the id the platform never gave.
TEST_F(JobCreateTest, TheAnswerForScriptsAndTheDryRun) {
  seedJobs({job("job-1", "round")});
  // --jq .id prints only the new job's id.
  const auto created = run(createJob({"-w", "wf-1", "-n", "run-1", "--jq", ".id"}));
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.out, "job-2\n");
  EXPECT_EQ(created.err, "");

  seedJobs({job("job-1", "round")});
  // The dry run prints the POST as method, url and body. It then stops before the wait's GET of
  // jobsPath plus "/", whose path would need the new id.
  const auto shown = run(createJob({"-w", "wf-1", "-n", "run-1", "--wait", "--dry-run"}));
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, R"({"method":"POST","url":")" + platform->address() + jobsPath +
                           R"(","body":)" +
                           workflowJob("run-1", 600, 0, R"(["p:/r1"])", "", "", "null") + "}\n");
  EXPECT_EQ(shown.err, "dry run: stopped before GET " + platform->address() + jobsPath +
                           "/, which needs the answer of the change before it\n");
  EXPECT_THAT(sentBodies(), IsEmpty());
}

TEST_F(JobCreateTest, WorkflowReferencesThatDoNotResolve) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool usage;
  };
  // A reference with two single colons finds no workflow, and one with double colons fails the
  // flag check and prints usage. A bare word is read as an id, and the 404 below comes back with
  // its body re-indented with tabs.
  const Case cases[] = {
      {createJob({"-w", "align:1.0.0:nope", "-n", "x"}),
       "failed to get any workflow using the parameter align:1.0.0:nope ", false},
      {createJob({"-w", "a::b::c", "-n", "x"}),
       "failed to check flags when creating a job based on a workflow a::b::c", true},
      {createJob({"-w", "align", "-n", "x"}),
       "failed to get workflow details. error information: get workflow result failed, "
       "statusCode is 404, resp: {\n\t\"error\": \"no route\"\n} ",
       false},
  };
  // Only the bare-word case reaches this route.
  platform->failRoute("GET", ".*/workflows/align", 404, R"({"error":"no route"})");
  runCases(cases, [&](const Case& c, const RunResult& result) {
    expectRefusal(result, c.err, c.usage);
    EXPECT_THAT(sentBodies(), IsEmpty());
  });
}

TEST_F(JobCreateTest, FromAJobFileAsWritten) {
  const std::string path = file("job.yaml", R"(job:
  job_id: ignored
  name: from-file
  description: a file job
  priority: 5
  timeout: 100
  output_dir: /file/out
  workflow_id: align::1.0.0::genomics
  io_acc_id: auto_schedule
  node_labels: [a.b]
  labels: [x]
  tool_type: app
  tool_id: ignored
  tasks:
    - task_name: app-1
      io_acc_type: YRK
      inputs:
        - name: reads
          values: [p:/r]
      resources: {cpu: 2C, gpu: 1}
other: {ignored: true}
)");
  // Going by this body: job_id is emptied and -p 0 replaces the file's 5. workflow_id becomes
  // tool_id with tool_type workflow, whatever the file says. inputs.json turns reads "x;y" into x
  // and y, the gpu count becomes the string "1", -l health.l2 follows the file's label, and keys
  // outside job are ignored.
  const std::string body =
      R"({"job_id":"","name":"from-file","description":"a file job","priority":0,"timeout":100,)"
      R"("output_dir":"/file/out","tool_id":"align::1.0.0::genomics","tool_name":"",)"
      R"("tool_version":"","tool_type":"workflow","io_acc_id":"auto_schedule",)"
      R"("tasks":[{"task_name":"app-1","inputs":[{"name":"reads","values":["x","y"]}],)"
      R"("resources":{"cpu":"2C","memory":"","gpu_type":"","gpu":"1"},"io_acc_type":"YRK"}],)"
      R"("node_labels":["a.b","health.l2"],"labels":["x"]})";
  // The key APP_1 still matches task app-1, and `absent`, naming no input of the task, is dropped.
  const std::string inputs = file("inputs.json", R"({"APP_1": {"reads": "x;y", "absent": "z"}})");
  // An empty --io-acc-id leaves the file's word as written.
  const auto result =
      run({"create", "job", "-y", path, "-p", "0", "-f", inputs, "-l", "health.l2", "-c", ""});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(sentBodies(), ElementsAre(body));
  // The file's workflow_id is sent as written, without looking up any workflow.
  EXPECT_THAT(requestsTo("GET", ".*/workflows.*"), IsEmpty());

  // Without --io-acc-id the file's word is mapped; without --priority its 5 stays.
  platform->clearRequests();
  ASSERT_EQ(run({"create", "job", "-y", path}).status, 0);
  const auto sent = sentBodies();
  ASSERT_EQ(sent.size(), 1u);
  const auto second = plyx::util::parseJson(sent[0]);
  // The file's auto_schedule is mapped to the same id that -c auto_schedule gives in
  // FromAWorkflowWithFlagOverrides.
  EXPECT_EQ(second["io_acc_id"], "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");
  EXPECT_EQ(second["priority"], 5);
  // No -l is given, so only the file's own label is sent.
  EXPECT_EQ(second["node_labels"], nlohmann::json({"a.b"}));
}

TEST_F(JobCreateTest, JobFilesThatNameNoWorkflowAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  std::vector<Case> cases;
  // The files are: one with both app_id and workflow_id, one with neither, one with no job
  // section, one with a top-level version that is not a mapping, and one with a priority that is
  // not a number.
  for (const auto& [text, err] : std::vector<std::pair<std::string, std::string>>{
           {"job:\n  app_id: a\n  workflow_id: w\n",
            "only support submit job with workflow id this version"},
           {"job:\n  name: n\n", "only support submit job with app id or workflow id"},
           {"other: {}\n", "only support submit job with app id or workflow id"},
           {"job:\n  workflow_id: w\nversion: 2\n",
            "job Unmarshal  PATH failed the value of version is not a mapping"},
           {"job:\n  workflow_id: w\n  priority: high\n", "job Unmarshal  PATH failed "},
       }) {
    // A file of its own per case, named in the message where "PATH" stands.
    const std::string path = file("bad-" + std::to_string(cases.size()) + ".yaml", text);
    std::string shown = err;
    // Only the first PATH is replaced. For example, the last case expects "job Unmarshal  "
    // followed by its file's path and " failed ".
    if (const auto at = shown.find("PATH"); at != std::string::npos) shown.replace(at, 4, path);
    cases.push_back({createJob({"-y", path}), shown});
  }
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    // A prefix only, since the parse messages go on past what is checked.
    EXPECT_THAT(result.err, StartsWith("Error: " + c.err));
    EXPECT_THAT(sentBodies(), IsEmpty());
  });
}

TEST_F(JobCreateTest, ChecksComeInOrderBeforeAnyRequest) {
  const std::string path = file("job.yaml", "job:\n  workflow_id: w\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool usage;
  };
  // The cases pin the order of checks: stray arguments before timeout, timeout before priority,
  // priority before the file's existence, and that before the -y/-w count. Then comes the name for
  // -w, then -i against -f. Timeout must lie in 1 to 144000 and priority in 0 to 9.
  const Case cases[] = {
      {createJob({"extra", "-t", "0"}), "create job not needs  arguments", true},
      {createJob({"-t", "0", "-p", "10"}), "create job with flag timeout limit [1-144000]", true},
      {createJob({"-t", "144001"}), "create job with flag timeout limit [1-144000]", true},
      {createJob({"-p", "10", "-y", "/nowhere.yaml"}), "create job with flag priority limit 0-9",
       true},
      {createJob({"-p", "-1"}), "create job with flag priority limit 0-9", true},
      {createJob({"-y", "/nowhere.yaml", "-w", "wf-1"}),
       "check create job flags failed, validate filepath /nowhere.yaml No such file or directory",
       false},
      {createJob({}), "only one flag (-y or -w) is required for the submit job command ", true},
      {createJob({"-y", path, "-w", "wf-1"}),
       "only one flag (-y or -w) is required for the submit job command ", true},
      {createJob({"-w", "wf-1"}),
       "creating a job based on a workflow requires the --app or --workflow flag plus the --name "
       "flag ",
       true},
      {createJob({"-y", path, "-i", "a.b=c", "-f", path}),
       "one flag (--input or --input-file) is required for creating a job from input parameters ",
       true},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    expectRefusal(result, c.err, c.usage);
    // No request at all, not only no POST: every check runs before the platform is asked anything.
    EXPECT_THAT(platform->requests(), IsEmpty());
  });
}

TEST_F(JobCreateTest, BadOverridesAndAnswersEndTheCommand) {
  const std::string path = file("job.yaml", "job:\n  name: n\n  workflow_id: w\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Refused here: an input ending in ";;" or holding a second "=", an inputs file whose JSON is an
  // array, and an -s value outside backticks.
  const Case cases[] = {
      {createJob({"-y", path, "-i", "t.i=v;;"}),
       "invalid parameter input (t.i=v;;) for the submit job command "},
      {createJob({"-y", path, "-i", "t.i=a=b"}),
       "invalid parameter input (t.i=a=b) for the submit job command "},
      {createJob({"-y", path, "-f", file("in.json", "[1]")}),
       "job read flag --ipf Unmarshal json failed [json.exception.type_error.302] type must be "
       "object, but is array"},
      {createJob({"-y", path, "-s", "app-1:ZAV"}), "invalid input format:app-1:ZAV"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: " + c.err + "\n");
    EXPECT_THAT(sentBodies(), IsEmpty());
  });

  // A 200 answer, unlike the 201 in the next test, ends the command even though it carries an id;
  // the body is shown re-indented.
  platform->failRoute("POST", jobsPath, 200, R"({"id":"job-7"})");
  const auto accepted = run({"create", "job", "-y", path});
  EXPECT_EQ(accepted.err,
            "Error: create job failed statusCode 200 resp: {\n\t\"id\": \"job-7\"\n}\n");
}

TEST_F(JobCreateTest, UnboundAppLabelsArePrintedAsATable) {
  // A 201 carrying node labels that no compute node has. Going by the expected table, each app
  // gets a row with its first label or nothing, and the job's own label y is not listed.
  platform->failRoute(
      "POST", jobsPath, 201,
      R"({"id":"job-7","app_infos":[{"app_name":"bwa","app_node_labels":["health.gpu","x"]},)"
      R"({"app_name":"a-long-app-name","app_node_labels":[]}],)"
      R"("job_info":{"job_name":"","job_node_labels":["y"]}})");
  const auto result = run({"create", "job", "-y", file("job.yaml", "job:\n  workflow_id: w\n")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "submit job succeed! job id : job-7\n"
            "The compute node labels of the following app in the job are not set on any compute "
            "node. Before your set the labels, the app will be stuck in the waiting for "
            "scheduling state.\n"
            "name             \tnode_labels \t\n"
            "bwa              \thealth.gpu  \t\n"
            "a-long-app-name  \t            \t\n"
            "You can go to Compute Resources to add the labels.\n");
}

// The demonstration state holds the demo job's workflow and its apps, so a newcomer creates a
// job from them at once. Only its accounts are replaced by the fixture's, which every test
// signs in with.
TEST_F(PlatformTest, AJobIsCreatedAtOnceFromTheDemoJobsWorkflow) {
  // The demo state as kept in the source tree, read as JSON.
  std::ifstream file(std::string(PLYX_SOURCE_DIR) + "/emulator/state/demo.json");
  auto demo = nlohmann::json::parse(file);
  const auto accounts = platform->state().seed();
  // Only these three keys come from the fixture's seed. Everything else, the demo workflow and
  // apps included, stays as the demo file has it.
  for (const char* key : {"platform_id", "region", "users"}) demo[key] = accounts[key];
  platform->state().reset(demo);
  configureAccessKey();
  // Makes genomics current, so the job is posted under p-genomics, as the path below expects.
  makeCurrent("genomics");
  const std::string jobs = ".*/kestrune-projects/p-genomics/jobs";

  // The name:version reference resolves to wf-demo-1, whose tasks align and sort are sent in that
  // order.
  const auto result = run({"create", "job", "-w", "demo-workflow:1.0.0", "-n", "my-first-run"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("submit job succeed! job id : "));
  EXPECT_EQ(result.err, "");
  const auto bodies = bodiesTo("POST", jobs);
  ASSERT_EQ(bodies.size(), 1u);
  const auto sent = nlohmann::json::parse(bodies.front());
  EXPECT_EQ(sent.value("name", ""), "my-first-run");
  EXPECT_EQ(sent.value("tool_id", ""), "wf-demo-1");
  std::vector<std::string> tasks;
  for (const auto& task : sent.value("tasks", nlohmann::json::array())) {
    tasks.push_back(task.value("task_name", ""));
  }
  EXPECT_THAT(tasks, ElementsAre("align", "sort"));
}

}  // namespace
}  // namespace plyx::test
