/*
 * Tests playScenario, which rewrites a job's JSON for a given start time, current time and clock
 * scale, filling in job and task statuses, task times, sub-tasks, log lines and events. The direct
 * tests take a fresh copy of the scenario job from the state file and play it at fixed times. The
 * route tests start an Emulator from the scenario state and check that a job created from the
 * scenario's workflow, and the seeded job, come back already played when read. statusLetters and
 * entryOf read the task_runtime_info array that playScenario writes.
 */
#include "emulator/job_scenario.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "emulator/state_document.h"
#include "emulator/time_text.h"
#include "emulator_client.h"
#include "util/json_text.h"

namespace emulator {
namespace {

using namespace emulator::testing;
using nlohmann::json;
using std::chrono::seconds;

// A fixed start makes every expected timestamp a plain offset from it, passed through
// formatRfc3339Utc.
const ScenarioTime kStart = std::chrono::sys_days{std::chrono::year{2024} / 5 / 6};

// The job of the scenario state: ten tasks, call-variants fails after 1200 + 900 s.
json scenarioJob() {
  // The file is read again on every call, so each case starts from an unplayed job.
  const json state = readStateFile(EMULATOR_SCENARIO_STATE);
  for (const auto& job : state["jobs"]) {
    // The first job with a runtime.scenario member is the one played; null comes back when there
    // is none.
    if (job.contains("runtime") && job["runtime"].contains("scenario")) return job;
  }
  return nullptr;
}

// One letter per task in workflow order: Pending, Running, Succeeded, Failed.
std::string statusLetters(const json& job) {
  std::string letters;
  for (const auto& task : job["task_runtime_info"]) {
    // A task without status adds '?', a task whose status is an empty string adds nothing;
    // otherwise the first letter is kept, so Running becomes R.
    letters += task.value("status", "?").substr(0, 1);
  }
  return letters;
}

const json& entryOf(const json& job, const std::string& task) {
  for (const auto& entry : job["task_runtime_info"]) {
    if (entry["task_name"] == task) return entry;
  }
  // A static null value, so the returned reference stays valid when no entry has that task name.
  static const json none;
  return none;
}

TEST(JobScenarioTest, AJobMovesThroughItsTasksInGraphOrderOnTheScaledClock) {
  const struct {
    double wallSeconds;
    double scale;
    const char* status;
    const char* letters;
    std::size_t variantLogLines;
    const char* lastVariantEvent;
  } cases[] = {
      {0, 1, "Running", "RPPPPPPPPP", 0, ""},
      {100, 1, "Running", "SRRPPPPPPP", 0, ""},
      {1000, 1, "Running", "SSSSSRPPRP", 0, ""},
      {1650, 1, "Running", "SSSSSSRPSP", 3, "Started"},
      {2100, 1, "Failed", "SSSSSSFPSP", 4, "OOMKilled"},
      {17.5, 60, "Running", "SSSSSRPPRP", 0, ""},
      {35, 60, "Failed", "SSSSSSFPSP", 4, "OOMKilled"},
  };
  // The scale multiplies wall time: 17.5 s at scale 60 is 1050 scenario seconds, after 1000 and
  // before 1650, so it matches the 1000 s letters; 35 s at 60 is 2100, the same as the 2100 s
  // case.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wallSeconds) + " s at scale " + std::to_string(c.scale));
    json job = scenarioJob();
    // The double seconds are converted to the clock's duration so a fractional time such as 17.5 s
    // is kept.
    const auto now = kStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                  std::chrono::duration<double>(c.wallSeconds));
    playScenario(job, kStart, now, c.scale);
    EXPECT_EQ(job["status"], c.status);
    EXPECT_EQ(statusLetters(job), c.letters);
    // finish_time must be filled exactly when the job is no longer Running.
    EXPECT_EQ(job["finish_time"] != "", std::string(c.status) != "Running");
    const json& runtime = job["runtime"];
    EXPECT_EQ(runtime["logs"]["call-variants"]["logs"].size(), c.variantLogLines);
    const json events = runtime["task_events"]["call-variants"];
    // The reason of the last call-variants event, or an empty string when there are no events yet.
    EXPECT_EQ(events.empty() ? "" : events.back().value("reason", ""), c.lastVariantEvent);
  }
}

TEST(JobScenarioTest, TimesRunningTimesInstancesAndGraphFollowTheDeclaredTasks) {
  json job = scenarioJob();
  playScenario(job, kStart, kStart + seconds(1000), 1);

  const json& align = entryOf(job, "align");
  EXPECT_EQ(align["create_time"], formatRfc3339Utc(kStart + seconds(180)));
  EXPECT_EQ(align["finish_time"], formatRfc3339Utc(kStart + seconds(780)));
  // 600 is finish minus create, 780 − 180.
  EXPECT_EQ(align["actual_running_time"], 600);
  ASSERT_EQ(align["sub_tasks"].size(), 4u);
  EXPECT_EQ(align["sub_tasks"][3]["sub_task_name"], "align-3");
  EXPECT_EQ(align["sub_tasks"][3]["status"], "SUCCEEDED");
  const json& running = entryOf(job, "mark-duplicates");
  // A task still running at 1000 s has an empty finish_time but already a running time.
  EXPECT_EQ(running["finish_time"], "");
  EXPECT_EQ(running["actual_running_time"], 40);
  // A task that has not started yet has an empty create_time.
  EXPECT_EQ(entryOf(job, "annotate")["create_time"], "");
  EXPECT_EQ(job["dag"]["sort"], json({{"coverage", ""}, {"mark-duplicates", ""}}));
  const json lines = job["runtime"]["logs"]["align"]["logs"];
  ASSERT_EQ(lines.size(), 5u);
  // The second align log line is collected at 300 s, 120 s after align was created.
  EXPECT_EQ(lines[1]["collect_time"], formatRfc3339Utc(kStart + seconds(300)));
}

// Tasks after an unknown one or in a cycle never start, and the job ends without them.
TEST(JobScenarioTest, BlockedTasksNeverStartAndTheJobEndsWithoutThem) {
  // a runs for 10 s, b waits on ghost, which no task names, and c and d wait on each other; at 10
  // s only a has finished and the job succeeds with b, c and d still pending.
  json job = {{"runtime",
               {{"scenario",
                 {{"tasks",
                   {{{"name", "a"}, {"duration", 10}},
                    {{"name", "b"}, {"after", {"ghost"}}},
                    {{"name", "c"}, {"after", {"d"}}},
                    {{"name", "d"}, {"after", {"c"}}}}}}}}}};
  playScenario(job, kStart, kStart + seconds(10), 1);
  EXPECT_EQ(job["status"], "Succeeded");
  EXPECT_EQ(statusLetters(job), "SPPP");
}

// Through the routes: a job created from the scenario's workflow runs it on the state's clock.
TEST(JobScenarioTest, ACreatedJobRunsTheScenarioOfItsWorkflow) {
  json state = readStateFile(EMULATOR_SCENARIO_STATE);
  // At a scale of 1e6 the scenario's 2100 s take about 2.1 ms of wall time, so the job has already
  // failed when it is first read.
  state["time_scale"] = 1e6;
  Emulator server{state};
  auto client = trustingClient(server);
  // issueToken hands out a token directly, without a trip through the token route.
  const httplib::Headers headers{{"X-Auth-Token", server.issueToken("u-alice")}};
  const std::string jobs = std::string(kProjectsPath) + "/p-genomics/jobs";
  const json body = {{"name", "rehearsal"},
                     {"tool_id", "wf-variants-1"},
                     {"tool_type", "workflow"},
                     {"tasks", {{{"task_name", "fetch-reads"}}}}};
  // The job names the scenario's workflow as its tool, which is what makes the created job run the
  // scenario.
  auto created = client->Post(jobs, headers, body.dump(), "application/json");
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 201) << created->body;
  const std::string id = plyx::util::parseJsonOrDiscarded(created->body)["id"];

  auto detail = client->Get(jobs + "/" + id, headers);
  ASSERT_TRUE(detail);
  const json job = plyx::util::parseJsonOrDiscarded(detail->body);
  EXPECT_EQ(job["status"], "Failed");
  EXPECT_EQ(statusLetters(job), "SSSSSSFPSP");
  // The internal runtime member must not be served.
  EXPECT_FALSE(job.contains("runtime"));
  auto events = client->Get(jobs + "/" + id + "/tasks/call-variants/events", headers);
  ASSERT_TRUE(events);
  EXPECT_EQ(plyx::util::parseJsonOrDiscarded(events->body)["events"][1]["reason"], "OOMKilled");
  auto log = client->Get(jobs + "/" + id + "/logs?task_name=sort", headers);
  ASSERT_TRUE(log);
  EXPECT_EQ(plyx::util::parseJsonOrDiscarded(log->body)["count"], 2);
}

// The seeded job runs from its first read; a cancelled one stays cancelled.
TEST(JobScenarioTest, TheSeededJobRunsFromItsFirstReadUntilCancelled) {
  Emulator server{readStateFile(EMULATOR_SCENARIO_STATE)};
  auto client = trustingClient(server);
  const httplib::Headers headers{{"X-Auth-Token", server.issueToken("u-alice")}};
  const std::string job = std::string(kProjectsPath) + "/p-genomics/jobs/job-variants-1";
  const auto statusNow = [&] {
    auto detail = client->Get(job, headers);
    // A failed request reads as an empty status, so the expectations below fail instead of the
    // lambda.
    return detail ? plyx::util::parseJsonOrDiscarded(detail->body).value("status", "") : "";
  };
  // With the state's own clock the seeded job is running when it is first read.
  EXPECT_EQ(statusNow(), "Running");
  auto cancelled =
      client->Post(job + "/terminate", headers, R"({"force":true})", "application/json");
  ASSERT_TRUE(cancelled);
  // After terminate the status stays Cancelled instead of going on with the scenario.
  EXPECT_EQ(statusNow(), "Cancelled");
}

}  // namespace
}  // namespace emulator
