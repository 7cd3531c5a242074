// Waiting for jobs (`wait job`, `create job --wait`) and following a task's log, against the
// emulator moving jobs through scheduled statuses. Pauses take no real time: the in-process
// run records them and its clock moves by each pause instead.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <numeric>

#include "emulator/fault_injector.h"
#include "job_fixture.h"

namespace plyx::test {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;

using std::chrono::milliseconds;
using Pauses = std::vector<milliseconds>;

class JobWaitTest : public JobCommandsTest {
 protected:
  /// The pauses of the last run, and what they add up to.
  const Pauses& pauses() const { return inProcess.pauses(); }
  milliseconds waited() const {
    return std::accumulate(pauses().begin(), pauses().end(), milliseconds(0));
  }

  /// A job whose detail reads report `statuses` one after the other.
  static json scheduledJob(const std::string& id, const std::vector<std::string>& statuses,
                           json runtime = json::object()) {
    runtime["status_schedule"] = statuses;
    return job(id, id, {{"runtime", runtime}});
  }
};

TEST_F(JobWaitTest, WaitEndsWithTheStatusOfTheJobs) {
  struct Case {
    std::string name;
    std::vector<json> jobs;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"succeeds",
       {scheduledJob("job-1", {"Pending", "Running", "Running", "Succeeded"})},
       {"wait", "job", "job-1"},
       0,
       "job-1 Succeeded\n",
       ""},
      {"fails",
       {scheduledJob("job-1", {"Running", "Failed"})},
       {"wait", "job", "job-1"},
       1,
       "job-1 Failed\n",
       ""},
      {"is cancelled",
       {scheduledJob("job-1", {"Cancelling", "Cancelled"})},
       {"wait", "job", "job-1"},
       1,
       "job-1 Cancelled\n",
       ""},
      {"does not exist",
       {scheduledJob("job-1", {"Succeeded"})},
       {"wait", "job", "nope", "job-1"},
       1,
       "job-1 Succeeded\n",
       "Error: job nope does not exist\n"},
      {"all of several succeed",
       {scheduledJob("job-1", {"Running", "Running", "Running", "Succeeded"}),
        scheduledJob("job-2", {"Succeeded"})},
       {"wait", "job", "job-1", "job-2", "--timeout", "1h"},
       0,
       "job-2 Succeeded\njob-1 Succeeded\n",
       ""},
      {"one of several fails",
       {scheduledJob("job-1", {"Running", "Failed"}), scheduledJob("job-2", {"Running", "Succeeded"})},
       {"wait", "job", "job-1", "job-2"},
       1,
       "job-1 Failed\njob-2 Succeeded\n",
       ""},
      {"never ends",
       {scheduledJob("job-1", {"Pending", "Running"})},
       {"wait", "job", "job-1", "--timeout", "1m30s"},
       2,
       "",
       "Error: waited 1m30s, job(s) not ended: job-1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seedJobs(c.jobs);
    const auto result = run(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(JobWaitTest, PausesGrowToFifteenSecondsAndTheTimeoutIsKeptExactly) {
  seedJobs({scheduledJob("job-1", {"Running"})});
  const auto result = run({"wait", "job", "job-1", "--timeout", "1m"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(pauses(),
            (Pauses{milliseconds(1000), milliseconds(2000), milliseconds(4000), milliseconds(8000),
                    milliseconds(15000), milliseconds(15000), milliseconds(15000)}));
  EXPECT_EQ(waited(), std::chrono::seconds(60));
  // One read at the start and one after each pause, the last one at the timeout.
  EXPECT_EQ(requestsTo("GET", jobsPath + "/job-1").size(), 8u);
}

// A busy platform does not stretch the timeout: no pause ends after it, the client's pauses
// before another attempt (a Retry-After) included, and the wait ends there with its timeout
// status. Reads come at 0, 1, 3 and 7 s and the last at the timeout, 10 s, unless a case says
// otherwise.
TEST_F(JobWaitTest, NoPauseEndsAfterTheTimeout) {
  struct Case {
    std::string name;
    int busyRead;  // the read answered 503
    std::string retryAfter;
    Pauses pauses;
    std::size_t reads;
  };
  using namespace std::chrono_literals;
  const Case cases[] = {
      {"a Retry-After past the timeout is cut to it", 4, "7", {1s, 2s, 4s, 3s}, 4},
      {"a Retry-After within the timeout is waited", 3, "2", {1s, 2s, 2s, 4s, 1s}, 6},
      {"the first read asks for longer than the whole wait", 1, "20", {10s}, 1},
      {"a busy answer to the read at the timeout ends the wait", 5, "", {1s, 2s, 4s, 3s}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seedJobs({scheduledJob("job-1", {"Running"})});
    platform->resetFaults();
    emulator::Fault busy;
    busy.method = "GET";
    busy.pathPattern = jobsPath + "/job-1";
    busy.status = 503;
    busy.every = c.busyRead;
    busy.times = 1;
    if (!c.retryAfter.empty()) busy.headers = {{"Retry-After", c.retryAfter}};
    platform->addFault(busy);
    const auto result = run({"wait", "job", "job-1", "--timeout", "10s"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: waited 10s, job(s) not ended: job-1\n");
    EXPECT_EQ(pauses(), c.pauses);
    EXPECT_EQ(waited(), 10s);
    EXPECT_EQ(requestsTo("GET", jobsPath + "/job-1").size(), c.reads);
  }
  platform->resetFaults();
}

// Without a terminal the cases above show standard error empty.
TEST_F(JobWaitTest, ProgressGoesToStandardErrorWhenItIsATerminal) {
  seedJobs({scheduledJob("job-1", {"Pending", "Running", "Running", "Succeeded"})});
  inProcess.errIsTerminal = true;
  const auto result = run({"wait", "job", "job-1"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "job-1 Succeeded\n");
  EXPECT_EQ(result.err,
            "job job-1: Pending (0s)\njob job-1: Running (1s)\njob job-1: Succeeded (7s)\n");
}

TEST_F(JobWaitTest, BadCallsAreRefusedBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  seedJobs({});
  const Case cases[] = {
      {{"wait", "job"}, "Error: wait job needs at least one job id\n"},
      {{"wait", "job", "job-1", "--timeout", "soon"},
       "Error: invalid --timeout \"soon\", example: 90s, 2h, 1h30m\n"},
      {{"wait", "job", "job-1", "--timeout", "30s1m"},
       "Error: invalid --timeout \"30s1m\", example: 90s, 2h, 1h30m\n"},
      {{"create", "job", "-w", "wf-1", "-n", "x", "--wait-timeout", "1h"},
       "Error: --wait-timeout needs --wait\n"},
      {{"create", "job", "-w", "wf-1", "-n", "x", "--wait", "--wait-timeout", "0s"},
       "Error: invalid --timeout \"0s\", example: 90s, 2h, 1h30m\n"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, ::testing::StartsWith(c.message));
    EXPECT_TRUE(requestsTo("GET", jobsPath + ".*").empty());
    EXPECT_TRUE(bodiesTo("POST", jobsPath).empty());
  });
}

TEST_F(JobWaitTest, CreateJobWaitsForTheNewJob) {
  seedJobs({});
  platform->failRoute("GET", ".*/kestrune-projects/p-1/workflows/wf-1", 200,
                      R"({"id":"wf-1","name":"align","version":"1.0.0","tasks":[]})");
  const auto created = run({"create", "job", "-w", "wf-1", "-n", "run", "--wait", "--wait-timeout", "90s"});
  // A new job of the emulator runs until something changes it: the wait ends by its timeout.
  EXPECT_EQ(created.status, 2);
  EXPECT_THAT(created.out, HasSubstr("submit job succeed! job id : job-1\n"));
  EXPECT_EQ(created.err, "Error: waited 1m30s, job(s) not ended: job-1\n");
  EXPECT_EQ(waited(), std::chrono::seconds(90));
}

// ---- following a task's log

json logLines(const std::vector<std::string>& contents) {
  json lines = json::array();
  for (const auto& content : contents) {
    lines.push_back({{"collect_time", "2024-05-06T07:08:09Z"}, {"content", content}});
  }
  return lines;
}

TEST_F(JobWaitTest, FollowPrintsEachNewLineOnceUntilTheTaskEnds) {
  // Each case follows a job of its own: growing, restarted shorter, restarted with other lines
  // of the same length, ended before the first read.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::vector<std::string>> snapshots;
    std::vector<std::string> statuses;
    std::string out;
    int status = 0;
    std::string err = "task t1 SUCCEEDED\n";
  };
  const std::string t = "2024-05-06T07:08:09Z ";
  const auto follow = [](const std::string& id) {
    return std::vector<std::string>{"get", "job", id, "--task", "t1", "-f"};
  };
  const Case cases[] = {
      {follow("growing"),
       {{"a"}, {"a", "b"}, {"a", "b"}, {"a", "b", "c", "d"}},
       {"Running", "Running", "Running", "Succeeded"},
       t + "a\n" + t + "b\n" + t + "c\n" + t + "d\n"},
      {follow("shorter"),
       {{"a", "b"}, {"x"}, {"x", "y"}},
       {"Running", "Running", "Failed"},
       t + "a\n" + t + "b\n" + t + "x\n" + t + "y\n",
       1,
       "task t1 FAILED\n"},
      {follow("same-length"),
       {{"a", "b"}, {"x", "y", "z"}},
       {"Running", "Succeeded"},
       t + "a\n" + t + "b\n" + t + "x\n" + t + "y\n" + t + "z\n"},
      {follow("ended"), {{"a"}}, {"Succeeded"}, t + "a\n"},
  };
  std::vector<json> jobs;
  for (const auto& c : cases) {
    json snapshots = json::array();
    for (const auto& snapshot : c.snapshots) snapshots.push_back(logLines(snapshot));
    jobs.push_back(
        scheduledJob(c.args[2], c.statuses, {{"logs", {{"t1", {{"snapshots", snapshots}}}}}}));
  }
  seedJobs(jobs);
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(requestsTo("GET", jobsPath + "/" + c.args[2] + "/logs").size(), c.statuses.size());
  });
}

// A wait and a follow that meet a busy gateway now and then go on through the client's
// retries: no second retry loop of their own, no line lost or printed twice.
TEST_F(JobWaitTest, WaitAndFollowRideOverTransientFailures) {
  const std::string t = "2024-05-06T07:08:09Z ";
  seedJobs({scheduledJob("job-1", {"Pending", "Running", "Running", "Succeeded"}),
            scheduledJob("job-2", {"Running", "Running", "Succeeded"},
                         {{"logs", {{"t1", {{"snapshots", {logLines({"a"}), logLines({"a", "b"}),
                                                            logLines({"a", "b", "c"})}}}}}}})});
  busyEverySecondRead(jobsPath + "/job-[12](/logs)?");

  const auto wait = run({"wait", "job", "job-1"});
  EXPECT_EQ(wait.status, 0) << wait.err;
  EXPECT_EQ(wait.out, "job-1 Succeeded\n");
  const auto followed = run({"get", "job", "job-2", "--task", "t1", "-f"});
  EXPECT_EQ(followed.status, 0) << followed.err;
  EXPECT_EQ(followed.out, t + "a\n" + t + "b\n" + t + "c\n");
  EXPECT_EQ(followed.err, "task t1 SUCCEEDED\n");
}

// The task's own final status ends the follow while the job runs; a job that ends first
// ends it with the job's status. The last line on standard error says which, and the exit
// status tells success from anything else.
TEST_F(JobWaitTest, FollowEndsWithTheTasksFinalStatus) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> statuses;
    std::string taskStatus;
    int status;
    std::string err;
  };
  const auto follow = [](const std::string& id) {
    return std::vector<std::string>{"get", "job", id, "--task", "t1", "--follow"};
  };
  const Case cases[] = {
      {follow("succeeded"), {"Running"}, "SUCCEEDED", 0, "task t1 SUCCEEDED\n"},
      {follow("failed"), {"Running"}, "FAILED", 1, "task t1 FAILED\n"},
      {follow("cancelled"), {"Running"}, "Cancelled", 1, "task t1 CANCELLED\n"},
      {follow("job-failed"), {"Running", "Failed"}, "RUNNING", 1, "task t1 FAILED\n"},
  };
  std::vector<json> jobs;
  for (const auto& c : cases) {
    auto job = scheduledJob(c.args[2], c.statuses, {{"logs", {{"t1", {{"logs", logLines({"done"})}}}}}});
    job["task_runtime_info"] = {{{"task_name", "t1"}, {"status", c.taskStatus}}};
    jobs.push_back(job);
  }
  seedJobs(jobs);
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "2024-05-06T07:08:09Z done\n");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(requestsTo("GET", jobsPath + "/" + c.args[2] + "/logs").size(), c.statuses.size());
  });
}

// A log the platform moved to storage (no lines, only a link) is fetched from there as --log
// fetches it, printed without what was printed already, and the follow ends.
TEST_F(JobWaitTest, FollowPrintsALogMovedToStorageAndEnds) {
  const std::string t = "2024-05-06T07:08:09Z ";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> statuses;
    json log;
    std::string out;
    int status;
    std::string err;
  };
  const auto follow = [](const std::string& id) {
    return std::vector<std::string>{"get", "job", id, "--task", "t1", "-f"};
  };
  const Case cases[] = {
      {follow("moved"), {"Succeeded"}, {{"dumped", "stored 1\nstored 2\n"}},
       "stored 1\nstored 2\n", 0, "task t1 SUCCEEDED\n"},
      {follow("moved-while-followed"), {"Running", "Failed"},
       {{"snapshots", {logLines({"a"}), json::array()}}, {"dumped", t + "a\n" + t + "b\n"}},
       t + "a\n" + t + "b\n", 1, "task t1 FAILED\n"},
      {follow("moved-and-rewritten"), {"Running", "Succeeded"},
       {{"snapshots", {logLines({"a"}), json::array()}}, {"dumped", "A\nB\n"}},
       t + "a\nA\nB\n", 0, "task t1 SUCCEEDED\n"},
  };
  std::vector<json> jobs;
  for (const auto& c : cases) {
    jobs.push_back(scheduledJob(c.args[2], c.statuses, {{"logs", {{"t1", c.log}}}}));
  }
  seedJobs(jobs);
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(requestsTo("GET", jobsPath + "/" + c.args[2] + "/logs").size(), c.statuses.size());
    const auto stored = requestsTo("GET", "/dumped-logs/" + c.args[2] + "/t1");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].header("X-Auth-Token"), "");
  });
}

TEST_F(JobWaitTest, FollowingATaskTheJobDoesNotHaveEndsAtOnce) {
  auto running = scheduledJob("job-1", {"Running"});
  running["tasks"] = {{{"task_name", "align"}}, {{"task_name", "sort"}}};
  running["task_runtime_info"] = {{{"task_name", "sort"}, {"status", "RUNNING"}},
                                  {{"task_name", "index"}, {"status", "PENDING"}}};
  seedJobs({running});
  const auto result = run({"get", "job", "job-1", "--task", "t9", "-f"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: the job job-1 has no task t9 (its tasks: align, sort, index)\n");
  EXPECT_TRUE(pauses().empty());
  EXPECT_EQ(requestsTo("GET", jobsPath + "/job-1").size(), 1u);
  EXPECT_TRUE(requestsTo("GET", jobsPath + "/job-1/logs").empty());
}

TEST_F(JobWaitTest, CtrlCEndsTheFollowCleanlyWithStatus130) {
  seedJobs({scheduledJob("job-1", {"Running"},
                         {{"logs", {{"t1", {{"logs", logLines({"a", "b"})}}}}}})});
  inProcess.onPause = [](std::size_t count) {
    if (count == 3) std::raise(SIGINT);
  };
  const auto result = run({"get", "job", "job-1", "--task", "t1", "--follow"});
  inProcess.onPause = nullptr;
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(result.out, "2024-05-06T07:08:09Z a\n2024-05-06T07:08:09Z b\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(requestsTo("GET", jobsPath + "/job-1/logs").size(), 3u);
}

TEST_F(JobWaitTest, FollowNeedsATaskAndNoLogFile) {
  seedJobs({scheduledJob("job-1", {"Running"})});
  const auto noTask = run({"get", "job", "job-1", "--follow"});
  EXPECT_EQ(noTask.status, 1);
  EXPECT_EQ(noTask.err, "Error: --follow needs a job id and --task\n");
  const auto withFile = run({"get", "job", "job-1", "-a", "t1", "-f", "-g", "x.log"});
  EXPECT_EQ(withFile.status, 1);
  EXPECT_EQ(withFile.err,
            "Error: --follow prints the log on standard output; it cannot be used with --log\n");
  EXPECT_TRUE(requestsTo("GET", jobsPath + ".*").empty());
}

}  // namespace
}  // namespace plyx::test
