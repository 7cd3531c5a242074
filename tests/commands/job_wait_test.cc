// Waiting for jobs (`wait job`, `create job --wait`) and following a task's log, against the
// emulator moving jobs through scheduled statuses. Pauses take no real time: the in-process
// run records them and its clock moves by each pause instead.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <numeric>
#include <sstream>

#include "emulator/fault_injector.h"
#include "job_fixture.h"
#include "platform/job/poll_outage.h"

namespace plyx::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

using std::chrono::milliseconds;
using Pauses = std::vector<milliseconds>;
using namespace std::chrono_literals;

class JobWaitTest : public JobCommandsTest {
 protected:
  /// The pauses of the last run, and what they add up to.
  const Pauses& pauses() const { return inProcess.pauses(); }
  milliseconds waited() const {
    return std::accumulate(pauses().begin(), pauses().end(), milliseconds(0));
  }

  /// The pauses of polls that each failed after the client's three attempts (0.5 s and 1 s
  /// between them), each followed by its pause from `afterPolls`.
  static Pauses failedPolls(const std::vector<milliseconds>& afterPolls) {
    Pauses all;
    for (const auto after : afterPolls)
      all.insert(all.end(), {milliseconds(500), milliseconds(1000), after});
    return all;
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
       {scheduledJob("job-1", {"Running", "Failed"}),
        scheduledJob("job-2", {"Running", "Succeeded"})},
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
  runCases(
      cases, [&](const Case& c) { seedJobs(c.jobs); },
      [](const Case& c, const RunResult& result) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
      });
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
  const auto created =
      run({"create", "job", "-w", "wf-1", "-n", "run", "--wait", "--wait-timeout", "90s"});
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
            scheduledJob(
                "job-2", {"Running", "Running", "Succeeded"},
                {{"logs",
                  {{"t1",
                    {{"snapshots",
                      {logLines({"a"}), logLines({"a", "b"}), logLines({"a", "b", "c"})}}}}}}})});
  busyEverySecondRead(jobsPath + "/job-[12](/logs)?");

  const auto wait = run({"wait", "job", "job-1"});
  EXPECT_EQ(wait.status, 0) << wait.err;
  EXPECT_EQ(wait.out, "job-1 Succeeded\n");
  const auto followed = run({"get", "job", "job-2", "--task", "t1", "-f"});
  EXPECT_EQ(followed.status, 0) << followed.err;
  EXPECT_EQ(followed.out, t + "a\n" + t + "b\n" + t + "c\n");
  EXPECT_EQ(followed.err, "task t1 SUCCEEDED\n");
}

// An outage longer than the client's attempts does not end a wait or a follow: the polls go
// on, further and further apart, until the platform answers again. Each read takes three
// attempts, so a fault on `times` requests fails the first polls and lets a later one through.
TEST_F(JobWaitTest, WaitAndFollowRideOverAnOutage) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string faultPath;
    emulator::FaultAction action;
    int status;  // of a failed answer
    int times;
    std::string cause;
    std::string out;
    std::string err;
  };
  const std::string t = "2024-05-06T07:08:09Z ";
  // The connection kept from the token request is found closed by the first attempt, which
  // opens another by itself: that takes one drop more.
  constexpr int kDrops = 8;
  const Case cases[] = {
      {"a wait, connections closed unanswered",
       {"wait", "job", "job-1"},
       jobsPath + "/job-1",
       emulator::FaultAction::Drop,
       0,
       kDrops,
       "send get job request failed send request failed GET " + platform->address() + jobsPath +
           "/job-1: Empty reply from server",
       "job-1 Succeeded\n",
       ""},
      {"a follow, a busy gateway",
       {"get", "job", "job-2", "--task", "t1", "-f"},
       jobsPath + "/job-2/logs",
       emulator::FaultAction::Fail,
       503,
       7,
       "failed to get task logs, error code is 503, response body is ",
       t + "a\n",
       "task t1 SUCCEEDED\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seedJobs({scheduledJob("job-1", {"Running", "Succeeded"}),
              scheduledJob("job-2", {"Running", "Running", "Running", "Succeeded"},
                           {{"logs", {{"t1", {{"logs", logLines({"a"})}}}}}})});
    platform->resetFaults();
    emulator::Fault outage;
    outage.method = "GET";
    outage.pathPattern = c.faultPath;
    outage.action = c.action;
    outage.status = c.status;
    outage.times = c.times;
    platform->addFault(outage);
    const auto result = run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "the platform is not answering (" + c.cause +
                              "); still waiting\nthe platform answers again\n" + c.err);
    // Two polls failed, the outage pauses doubling; the third got through on its second
    // attempt, and the usual pauses follow.
    Pauses expected = failedPolls({1s, 2s});
    expected.insert(expected.end(), {500ms, 1s});
    EXPECT_EQ(pauses(), expected);
  }
  // The trace of --debug shows each attempt and each failed poll; the notes stay once each.
  seedJobs({scheduledJob("job-1", {"Running", "Succeeded"})});
  platform->resetFaults();
  platform->dropRoute("GET", jobsPath + "/job-1", kDrops);
  const auto traced = run({"--debug", "wait", "job", "job-1"});
  EXPECT_EQ(traced.status, 0) << traced.err;
  const auto lines = [&](const std::string& start) {
    std::istringstream text(traced.err);
    int count = 0;
    for (std::string line; std::getline(text, line);) count += line.starts_with(start) ? 1 : 0;
    return count;
  };
  EXPECT_EQ(lines("debug: GET https://"), 9);
  EXPECT_EQ(lines("debug: poll failed ("), 2);
  EXPECT_EQ(lines("the platform is not answering ("), 1);
  EXPECT_EQ(lines("the platform answers again"), 1);
  platform->resetFaults();
}

// A platform that does not come back ends a wait at its --timeout, and without one, once it
// has not answered for the longest silence, with a status of its own: the job may be
// running, so neither success nor the failed job's status would be true.
TEST_F(JobWaitTest, AnOutageThatLastsEndsTheWaitOrTheFollow) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string err;
    Pauses pauses;
  };
  const platform::SilenceLimitForTests shorter(5min);
  const std::string cause = "send get job request failed send request failed GET " +
                            platform->address() + jobsPath + "/job-1: Empty reply from server";
  const std::string note = "the platform is not answering (" + cause + "); still waiting\n";
  // The outage pauses double up to a minute; the last is cut to end at the timeout, or when
  // the first failure was five minutes ago (1.5 s into the run), and one more read follows.
  const Pauses untilTheTimeout = failedPolls({1s, 2s, 4s, 8s, 16s, 32s, 46500ms});
  Pauses untilTheLimit = failedPolls({1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s, 60s, 43500ms});
  untilTheLimit.insert(untilTheLimit.end(), {500ms, 1s});
  const Case cases[] = {
      {"a wait with a timeout",
       {"wait", "job", "job-1", "--timeout", "2m"},
       2,
       note + "Error: waited 2m, job(s) not ended: job-1\n",
       untilTheTimeout},
      {"a wait without one",
       {"wait", "job", "job-1"},
       4,
       note + "Error: could not learn the job's state: " + cause + "\n",
       untilTheLimit},
      {"a follow",
       {"get", "job", "job-1", "--task", "t1", "-f"},
       4,
       note + "Error: could not learn the job's state: " + cause + "\n",
       untilTheLimit},
  };
  seedJobs({scheduledJob("job-1", {"Running"}, {{"logs", {{"t1", {{"logs", logLines({"a"})}}}}}})});
  platform->dropRoute("GET", jobsPath + "/job-1");
  runCases(cases, [&](const Case& c, const RunResult& result) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(pauses(), c.pauses);
  });
  platform->resetFaults();
}

// The platform's own verdict is no outage: a wait or a follow ends at once, as any read does.
TEST_F(JobWaitTest, AFailureThatIsNoOutageEndsTheWaitOrTheFollowAtOnce) {
  const std::vector<std::string> commands[] = {{"wait", "job", "job-1"},
                                               {"get", "job", "job-1", "--task", "t1", "-f"}};
  seedJobs({scheduledJob("job-1", {"Running"})});
  platform->failRoute("GET", jobsPath + "/job-1", 500, R"({"error_msg":"broken"})");
  for (const auto& args : commands) {
    SCOPED_TRACE(commandLine(args));
    const auto result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, ::testing::StartsWith("Error: "));
    EXPECT_THAT(result.err, HasSubstr("500"));
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("the platform is not answering")));
    EXPECT_TRUE(pauses().empty());
  }
  platform->resetFaults();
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
    auto job =
        scheduledJob(c.args[2], c.statuses, {{"logs", {{"t1", {{"logs", logLines({"done"})}}}}}});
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
      {follow("moved"),
       {"Succeeded"},
       {{"dumped", "stored 1\nstored 2\n"}},
       "stored 1\nstored 2\n",
       0,
       "task t1 SUCCEEDED\n"},
      {follow("moved-while-followed"),
       {"Running", "Failed"},
       {{"snapshots", {logLines({"a"}), json::array()}}, {"dumped", t + "a\n" + t + "b\n"}},
       t + "a\n" + t + "b\n",
       1,
       "task t1 FAILED\n"},
      {follow("moved-and-rewritten"),
       {"Running", "Succeeded"},
       {{"snapshots", {logLines({"a"}), json::array()}}, {"dumped", "A\nB\n"}},
       t + "a\nA\nB\n",
       0,
       "task t1 SUCCEEDED\n"},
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
  seedJobs(
      {scheduledJob("job-1", {"Running"}, {{"logs", {{"t1", {{"logs", logLines({"a", "b"})}}}}}})});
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
