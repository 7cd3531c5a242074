// The task queries against the platform emulator: task logs (lines, dumped logs, gone logs),
// job events, task events with the instance list, and `get task`.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "job_fixture.h"

namespace plyx::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Seeds job-1 with the runtime below, so every test can query its logs, events and instances.
class TaskCommandsTest : public JobCommandsTest {
 protected:
  void SetUp() override {
    JobCommandsTest::SetUp();
    seedJobs({job("job-1", "first", {{"runtime", runtime()}})});
  }

  // Each task holds one kind of log: t1 has two lines, t2 has none, t3 has a dumped copy, t4 is
  // gone, and t6 has a link that is not http. One job event has a timestamp of "x", and the task
  // events have bad and empty times. Instance t1-1 has an empty status. The pod uid is above the
  // int64 maximum, which checks that it is printed exactly.
  static json runtime() {
    return {{"logs",
             {{"t1",
               {{"logs",
                 {{{"collect_time", "2024-05-06T07:08:09Z"}, {"content", "started"}},
                  {{"collect_time", "2024-05-06T07:08:10Z"}, {"content", "done <ok>"}}}}}},
              {"t2", json::object()},
              {"t3", {{"dumped", "dumped line 1\ndumped line 2\n"}}},
              {"t4", {{"gone", true}}},
              {"t6", {{"log_storage_link", "ftp://storage.example.com/t6.log"}}}}},
            {"events",
             {{{"message", "job started"}, {"last_timestamp", "2024-05-06T07:08:09Z"}},
              {{"message", "oops"}, {"last_timestamp", "x"}}}},
            {"task_events",
             {{"t1",
               {{{"count", 3},
                 {"type", "Warning"},
                 {"reason", "BackOff"},
                 {"message", "Back-off restarting failed container"},
                 {"first_timestamp", "2024-05-06T07:08:09Z"},
                 {"last_timestamp", "2024-05-06T07:10:00Z"}},
                {{"count", 1},
                 {"type", "Normal"},
                 {"reason", "Pulled"},
                 {"message", "ok"},
                 {"first_timestamp", "bad"},
                 {"last_timestamp", ""}}}}}},
            {"instances",
             {{"t1",
               {{{"metadata", {{"name", "t1-0-abc"}}},
                 {"status",
                  {{"pod_ip", "10.0.0.5"},
                   {"host_ip", "192.168.1.2"},
                   {"host_name", "node-1"},
                   {"start_time", "2024-05-06T07:08:09Z"},
                   {"container_statuses", {{{"restart_count", 2}}}}}},
                 {"spec",
                  {{"containers",
                    {{{"resources",
                       {{"requests", {{"cpu", "1"}, {"memory", "2Gi"}}},
                        {"limits", {{"cpu", "2"}, {"memory", "4Gi"}}}}}}}}}}},
                {{"metadata", {{"name", "t1-1"}}}, {"status", json::object()}}}}}},
            {"instance_events",
             {{"t1-0-abc",
               {{{"type", "Normal"},
                 {"count", 1},
                 {"reason", "Scheduled"},
                 {"message", "assigned"},
                 {"first_timestamp", "2024-05-06T07:08:09Z"},
                 {"last_timestamp", "2024-05-06T07:08:10Z"}}}}}},
            {"pods",
             {{"t1-0-abc",
               {{"apiVersion", "v1"},
                {"kind", "Pod"},
                {"metadata", {{"name", "t1-0-abc"}, {"uid", 12345678901234567890ULL}}}}}}}};
  }

  std::string logPath() const { return folder.path() + "/task.log"; }

  /// A log file of its own for case `index` of a table.
  std::string logPath(std::size_t index) const {
    return folder.path() + "/task-" + std::to_string(index) + ".log";
  }
};

TEST_F(TaskCommandsTest, TaskLogIsSavedLineByLineOrFromItsDumpedCopy) {
  struct Case {
    std::vector<std::string> args;
    std::string query;
    std::string out;
    std::string file;  // "-" for no file
  };
  // The dumped copy of t3 is served by the emulator itself, at this address.
  const std::string link = "https://" + platform->hostAndPort() + "/dumped-logs/job-1/t3";
  // Each case saves to a file of its own, none there before.
  const auto saveLog = [&](const std::string& task, std::size_t index) {
    return std::vector<std::string>{"get", "job", "job-1", "--task", task, "--log", logPath(index)};
  };
  // The task selector maps to the query: "t1" means index 0, "t1;2" means index 2, and "t2;-1"
  // passes -1 through. An empty log (t2) prints a notice and creates no file.
  const Case cases[] = {
      {saveLog("t1", 0), "task_name=t1&task_index=0", "",
       "2024-05-06T07:08:09Z started\n2024-05-06T07:08:10Z done <ok>\n"},
      {saveLog("t1;2", 1), "task_name=t1&task_index=2", "",
       "2024-05-06T07:08:09Z started\n2024-05-06T07:08:10Z done <ok>\n"},
      {saveLog("t2;-1", 2), "task_name=t2&task_index=-1", "there is no log data available\n", "-"},
      {saveLog("t3", 3), "task_name=t3&task_index=0",
       "Logs have been dumped. Download them at the following address: " + link + "\n",
       "dumped line 1\ndumped line 2\n"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    // Each case sends exactly one logs request, whatever the log kind turns out to be.
    const auto sent = requestsTo("GET", jobsPath + "/job-1/logs");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, c.query);
    const std::string& path = c.args.back();
    // A file of "-" means the log file must not exist after the run.
    if (c.file == "-") {
      EXPECT_FALSE(std::filesystem::exists(path));
    } else {
      EXPECT_EQ(readFileText(path), c.file);
    }
  });
  // The dumped copy was asked for without the platform's token or headers.
  const auto dumped = requestsTo("GET", "/dumped-logs/job-1/t3");
  ASSERT_EQ(dumped.size(), 1u);
  // Both headers are empty on the download of the dumped copy.
  EXPECT_EQ(dumped[0].header("X-Auth-Token"), "");
  EXPECT_EQ(dumped[0].header("X-Language"), "");
}

TEST_F(TaskCommandsTest, TaskLogFailuresLeaveTheFileAsItWas) {
  const std::string missingLink =
      "https://" + platform->hostAndPort() + "/dumped-logs/job-1/missing";
  // t5 is added with a link the emulator answers with 404.
  auto seeded = runtime();
  seeded["logs"]["t5"] = {{"log_storage_link", missingLink}};
  seedJobs({job("job-1", "first", {{"runtime", seeded}})});
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Each case has a file of its own, written before.
  const auto saveLog = [&](const std::string& task, std::size_t index) {
    // Writes "earlier" into the case's file, so that any write made by the failed command would
    // show.
    std::ofstream(logPath(index)) << "earlier\n";
    return std::vector<std::string>{"get", "job", "job-1", "-a", task, "-g", logPath(index)};
  };
  // Each case fails in turn on a different ground: a gone log, a 404 link, a link that is not
  // http, an index that is not a number, and a selector with three parts.
  const Case cases[] = {
      {saveLog("t4", 0), "there is no log data available"},
      {saveLog("t5", 1), "get task log content failed, the log link answered with status 404"},
      {saveLog("t6", 2),
       "get task log content failed, the log link is not an http or https address"},
      {saveLog("t1;x", 3),
       "getTaskNameAndIndex Atoi err:the index \"x\" is not a decimal integer "},
      {saveLog("t1;1;2", 4),
       "the --task format error, the standard format is <task-name;task-index> or <task-index>"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: " + c.err + "\n");
    EXPECT_EQ(readFileText(c.args.back()), "earlier\n");
  });
  std::ofstream(logPath()) << "earlier\n";
  // The gone log is told apart by its body, whatever the status.
  platform->failRoute("GET", ".*/logs", 200, R"({"error_code":"APIGW.0201"})");
  const auto gone = run({"get", "job", "job-1", "-a", "t1", "-g", logPath()});
  EXPECT_EQ(gone.err, "Error: there is no log data available\n");
}

// With "-", the log goes to standard output and the notices move to standard error, with status 0
// in each case.
TEST_F(TaskCommandsTest, DashAsTheLogPathWritesTheLogToStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const std::string link = "https://" + platform->hostAndPort() + "/dumped-logs/job-1/t3";
  const auto toOutput = [](const std::string& task) {
    return std::vector<std::string>{"get", "job", "job-1", "-a", task, "--log", "-"};
  };
  const Case cases[] = {
      {toOutput("t1"), "2024-05-06T07:08:09Z started\n2024-05-06T07:08:10Z done <ok>\n", ""},
      {toOutput("t3"), "dumped line 1\ndumped line 2\n",
       "Logs have been dumped. Download them at the following address: " + link + "\n"},
      {toOutput("t2"), "", "there is no log data available\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(commandLine(c.args));
    const auto result = run(c.args, {.cwd = folder.path()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/-"));
}

TEST_F(TaskCommandsTest, ALogFileThatCannotBeWrittenIsNamedAsGiven) {
  const std::string path = folder.path() + "/missing/task.log";
  const auto result = run({"get", "job", "job-1", "-a", "t1", "-g", path});
  EXPECT_EQ(result.status, 1);
  // The error repeats the path exactly as given, followed by the system's message.
  EXPECT_EQ(result.err,
            "Error: get task log content failed, open " + path + ": No such file or directory\n");
}

TEST_F(TaskCommandsTest, JobEventsAreListedBetweenRules) {
  // Each job event is closed off by a rule of 120 dashes. The time prints as "2024-05-06
  // 07:08:09", and an unreadable time such as "x" prints as "--".
  const std::string rule(120, '-');
  const auto result = run({"get", "job", "job-1", "--event"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            rule + "\njob started\n2024-05-06 07:08:09\n" + rule + "\noops\n--\n" + rule + "\n");
  seedJobs({job("job-1", "first")});
  // Once job-1 is reseeded without a runtime, the event query prints its notice instead of rules.
  EXPECT_EQ(run({"get", "job", "job-1", "-e"}).out, "there is no job event currently\n");
}

TEST_F(TaskCommandsTest, TaskEventsComeWithTheInstanceList) {
  const auto result = run({"get", "job", "job-1", "-e", "-a", "t1;1"});
  EXPECT_EQ(result.status, 0) << result.err;
  // Bad or empty event times print as "--". Instance t1-1, whose status is empty, shows blank
  // columns, a restart count of 0, and "--" as its creation time.
  EXPECT_EQ(
      result.out,
      "Task event list:\n"
      "Status     Times  Type       Details                                 First Report Time "
      "      Last Report Time        \n"
      "BackOff    3      Warning    Back-off restarting failed container    2024-05-06 "
      "07:08:09     2024-05-06 07:10:00     \n"
      "Pulled     1      Normal     ok                                      --               "
      "       --                      \n"
      "\nTask instances list:\n"
      "Name      \tPodIP     \tNode         \tNodeName  \tRestartCount\tRequest/Limit(CPU)\t"
      "Request/Limit(Memory)\tCreateTime            \t\n"
      "t1-0-abc  \t10.0.0.5  \t192.168.1.2  \tnode-1    \t2           \t1/2               \t"
      "2Gi/4Gi              \t2024-05-06 07:08:09   \t\n"
      "t1-1      \t          \t             \t          \t0           \t                  \t"
      "                     \t--                    \t\n");
  std::vector<std::string> targets;
  for (const auto& r : requestsTo("GET", jobsPath + "/job-1/tasks/.*")) {
    targets.push_back(r.path + "?" + r.query);
  }
  // The events request comes before the instances request, and both carry the index 1 taken from
  // "t1;1".
  EXPECT_THAT(targets, ElementsAre(jobsPath + "/job-1/tasks/t1/events?task_index=1",
                                   jobsPath + "/job-1/tasks/t1/instances?task_index=1"));

  // No events: the notice, and the instances all the same; no instances: their notice.
  EXPECT_EQ(run({"get", "job", "job-1", "-e", "-a", "t9"}).out,
            "Task event list:\nthere is no task event currently\n"
            "there is no task instance currently\n");
  // The heading comes before the selector is read; failed events stop the instance list.
  const auto malformed = run({"get", "job", "job-1", "-e", "-a", "a;b;c"});
  EXPECT_EQ(malformed.out, "Task event list:\n");
  EXPECT_EQ(malformed.status, 1);
  platform->clearRequests();
  platform->failRoute("GET", ".*/tasks/t1/events", 500, "{}");
  const auto failed = run({"get", "job", "job-1", "-e", "-a", "t1"});
  EXPECT_EQ(failed.err,
            "Error: failed to get task events, error code is 500, response body is {}\n");
  // After the events request fails, the instances are never asked for.
  EXPECT_THAT(requestsTo("GET", ".*/instances"), IsEmpty());
}

TEST_F(TaskCommandsTest, GetTaskShowsInstanceEventsOrTheDescription) {
  const std::string shownJson =
      "{\n\t\"apiVersion\": \"v1\",\n\t\"kind\": \"Pod\",\n\t\"metadata\": {\n"
      "\t\t\"name\": \"t1-0-abc\",\n\t\t\"uid\": 12345678901234567890\n\t}\n}";
  // The uid stays exact in both JSON and YAML. Printed output adds a newline after the text, while
  // a saved file holds the text alone.
  const std::string yaml =
      "apiVersion: v1\nkind: Pod\nmetadata:\n  name: t1-0-abc\n  uid: 12345678901234567890\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string target;
  };
  // Builds `get task` for instance t1-0-abc of job-1 with the given flags. The name "t1" gives
  // task_index=0.
  const auto getTask = [](std::vector<std::string> flags) {
    std::vector<std::string> args{"get", "task", "t1", "-j", "job-1", "-n", "t1-0-abc"};
    args.insert(args.end(), flags.begin(), flags.end());
    return args;
  };
  const Case cases[] = {
      {getTask({"-e"}),
       "Index\tType    \tCount\tReason     \tMessage   \tFirstTimestamp        \tLastTimestamp  "
       "       \t\n1   \tNormal  \t1    \tScheduled  \tassigned  \t2024-05-06T07:08:09Z  \t"
       "2024-05-06T07:08:10Z  \t\n",
       "/instances/t1-0-abc/events?task_index=0"},
      {getTask({}), shownJson + "\n", "/instances/t1-0-abc/pod?task_index=0"},
      {getTask({"--yaml"}), yaml + "\n", "/instances/t1-0-abc/pod?task_index=0"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    const auto sent = requestsTo("GET", jobsPath + "/job-1/tasks/.*");
    ASSERT_EQ(sent.size(), 1u);
    // The flag picks the endpoint: -e asks for the instance events, and the other two forms ask
    // for the pod.
    EXPECT_EQ(sent[0].path + "?" + sent[0].query, jobsPath + "/job-1/tasks/t1" + c.target);
  });

  // To a file: nothing printed; with --event the file is not written.
  const std::string path = folder.path() + "/pod.yaml";
  // With -p the YAML goes to the file and nothing is printed.
  const auto saved =
      run({"get", "task", "t1;0", "-j", "job-1", "-n", "t1-0-abc", "-y", "-p", path});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.out, "");
  EXPECT_EQ(readFileText(path), yaml);
  const std::string other = folder.path() + "/events.txt";
  EXPECT_EQ(run({"get", "task", "t1", "-j", "job-1", "-n", "t1-0-abc", "-e", "-p", other}).status,
            0);
  // With -e the events are shown but the -p file is not written.
  EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(TaskCommandsTest, GetTaskNeedsTheJobAndTheInstance) {
  // The job id is checked before the instance name, and a bad index fails before any request. A
  // 404 body is re-indented with tabs in the error.
  runCases({
      {{"get", "task", "t1"}, 1, "", "Error: job id is empty\n"},
      {{"get", "task", "t1", "-j", "job-1"}, 1, "", "Error: instance name is empty\n"},
      {{"get", "task", "t1;z", "-j", "job-1", "-n", "i"},
       1,
       "",
       "Error: getTaskNameAndIndex Atoi err:the index \"z\" is not a decimal integer \n"},
      {{"get", "task", "t1", "-j", "job-1", "-n", "nope"},
       1,
       "",
       "Error: failed to get task, error code is 404, response body is {\n\t\"error_code\": "
       "\"KS.0404\",\n\t\"error_msg\": \"instance nope does not exist\"\n}\n"},
  });
}

}  // namespace
}  // namespace plyx::test
