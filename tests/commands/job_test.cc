// The job commands against the platform emulator: control, the list with its query and
// table, details as JSON and YAML, the template, and the task log branch of `get job`.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "job_fixture.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Each case starts from a failed job-1. It checks the single call sent, its body, and the status
// the platform reports afterwards.
TEST_F(JobCommandsTest, ControlCommandsSendTheirCallAndPrintTheirSentence) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string method;
    std::string path;
    std::string body;
    std::string status;  // the job's status afterwards, "" when it is gone
  };
  // A plain cancel leaves the job Cancelling, while -f sends force true and reaches Cancelled.
  // Retry sends an empty body. Delete removes the job, so its status reads as "".
  const Case cases[] = {
      {{"cancel", "job", "job-1"},
       "cancel job successfully!\n",
       "POST",
       jobsPath + "/job-1/terminate",
       R"({"force":false})",
       "Cancelling"},
      {{"cancel", "job", "job-1", "-f"},
       "cancel job successfully!\n",
       "POST",
       jobsPath + "/job-1/terminate",
       R"({"force":true})",
       "Cancelled"},
      {{"retry", "job", "job-1"},
       "retry job successfully!\n",
       "POST",
       jobsPath + "/job-1/retry",
       "",
       "Running"},
      {{"delete", "job", "job-1"},
       "delete job success! job id : job-1\n",
       "DELETE",
       jobsPath + "/job-1",
       "",
       ""},
  };
  // Every case starts from the failed job-1; each check puts it back for the next.
  const auto failedJob = [this] { seedJobs({job("job-1", "first", {{"status", "Failed"}})}); };
  failedJob();
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    const auto sent = requestsTo(c.method, jobsPath + "/.*");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, c.path);
    EXPECT_EQ(sent[0].body, c.body);
    EXPECT_EQ(jobStatus("job-1"), c.status);
    // seedJobs also clears the recorded requests, so the next case's check for exactly one request
    // starts from zero.
    failedJob();
  });
}

TEST_F(JobCommandsTest, ControlCommandsReportThePlatformsAnswer) {
  seedJobs({job("job-1", "first")});
  // The emulator's 404 body for an unknown job; each command prints it back with its tabs and
  // newlines.
  const std::string missing =
      "{\n\t\"error_code\": \"KS.0404\",\n\t\"error_msg\": \"job nope does not exist\"\n}";
  // Cancel and retry share one message form, while delete words its error differently.
  runCases({
      {{"cancel", "job", "nope"},
       1,
       "",
       "Error: failed to cancel job, error code is 404, response body is " + missing + "\n"},
      {{"retry", "job", "nope"},
       1,
       "",
       "Error: failed to retry job, error code is 404, response body is " + missing + "\n"},
      {{"delete", "job", "nope"},
       1,
       "",
       "Error: delete job failed statusCode 404 resp: " + missing + "\n"},
  });
  // Only the one success status counts, even another 2xx.
  platform->failRoute("POST", ".*/retry", 200, R"({"ok":true})");
  const auto retried = run({"retry", "job", "job-1"});
  EXPECT_EQ(retried.status, 1);
  // The status that did not match and its body, re-indented with tabs, go into the error.
  EXPECT_EQ(
      retried.err,
      "Error: failed to retry job, error code is 200, response body is {\n\t\"ok\": true\n}\n");
}

TEST_F(JobCommandsTest, ArgumentCountsAreCheckedBeforeAnything) {
  // With no current project set, these failures can only come from the argument-count checks,
  // which must run first.
  settingsWithoutProject();
  const auto deleted = run({"delete", "job", "a", "b"});
  EXPECT_EQ(deleted.status, 1);
  EXPECT_THAT(deleted.err,
              StartsWith("Error: only one argument is required for the delete job command \n"
                         "Usage:\n  plyx delete job ID(job id) ...\n"));
  const auto cancelled = run({"cancel", "job", "a", "b"});
  EXPECT_EQ(cancelled.status, 1);
  EXPECT_THAT(cancelled.err,
              StartsWith("Error: \"plyx cancel job\" requires exactly 1 argument.\n"));
  const auto listed = run({"get", "job", "a", "b"});
  EXPECT_EQ(listed.status, 1);
  // None of the three commands reached the platform.
  EXPECT_THAT(platform->requests(), IsEmpty());
}

TEST_F(JobCommandsTest, ListSendsOnlyTheGivenFiltersInTheirOrder) {
  // With no jobs, each answer is only the table header, which begins with job_id.
  seedJobs({});
  struct Case {
    std::vector<std::string> args;
    std::string query;
  };
  // The query order is fixed by the command whatever the flag order: limit, offset, job_name,
  // labels, status, tool_name, user_name. An empty --job-name is left out, but offset 0 is sent.
  // Space is encoded as %20 and the comma as %2C. Times are epoch milliseconds read as UTC: -x
  // gives start_time, -m end_time, -c finish_start_time, -y finish_end_time. The two times a
  // second apart differ by 1000, and the leap day is accepted.
  const Case cases[] = {
      {{"get", "job"}, ""},
      {{"get", "job", "-l", "10"}, "limit=10"},
      {{"get", "job", "--job-name", ""}, ""},
      {{"get", "job", "-o", "0"}, "offset=0"},
      {{"get", "job", "-u", "alice", "-t", "align", "-q", "Running", "-k", "x,y", "-j", "a b", "-o",
        "1", "-l", "5"},
       "limit=5&offset=1&job_name=a%20b&labels=x%2Cy&status=Running&tool_name=align&user_name="
       "alice"},
      {{"get", "job", "-y", "2024-01-02 03:04:06", "-x", "2024-01-02 03:04:05", "-m",
        "2024-02-29 23:59:59", "-c", "2024-01-02 03:04:05"},
       "start_time=1704164645000&end_time=1709251199000&finish_start_time=1704164645000&"
       "finish_end_time=1704164646000"},
  };
  runCases(cases, [&](const Case& c, const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, StartsWith("job_id  "));
    const auto sent = requestsTo("GET", jobsPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, c.query);
    // The list asks for log info through the same header as the detail reads.
    EXPECT_EQ(sent[0].header("X-Addition-Info"), "LOG");
  });
}

TEST_F(JobCommandsTest, ListRefusesTimesItCannotRead) {
  std::vector<CommandCase> cases;
  // Each text breaks one rule of the YYYY-MM-DD HH:MM:SS form: slashes, a day the month lacks, an
  // unpadded hour, a T separator, or hour 24.
  for (const std::string text : {"2024/01/02 03:04:05", "2024-02-30 00:00:00", "2024-01-02 3:04:05",
                                 "2024-01-02T03:04:05", "2024-01-02 24:00:00"}) {
    cases.push_back({{"get", "job", "--finish-to-time", text},
                     1,
                     "",
                     "Error: get job list failed, error is invalid time format:" + text +
                         ", please enter YYYY-MM-DD HH:MM:SS\n"});
  }
  runCases(cases, [&](const CommandCase& c, const RunResult& result) {
    expectAnswer(c, result);
    // Validation fails before the list is requested.
    EXPECT_THAT(requestsTo("GET", jobsPath), IsEmpty());
  });
}

TEST_F(JobCommandsTest, ListTableWidensColumnsByTheWidthRule) {
  // job-2 was created later and is listed first. Its long name widens the job_name column. Its
  // empty labels print as blank and its missing finish time as --.
  seedJobs({job("job-1", "short",
                {{"status", "Succeeded"},
                 {"create_time", "2024-05-06T07:08:09Z"},
                 {"finish_time", "2024-05-06T08:00:00Z"},
                 {"labels", {"a", "b"}}}),
            job("job-2", "a-much-longer-job-name",
                {{"create_time", "2024-05-07T07:08:09Z"}, {"labels", json::array()}})});
  const auto result = run({"get", "job"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The trailing spaces of every line, the labels column included, are part of the expected
  // output.
  EXPECT_EQ(
      result.out,
      "job_id     job_name                  tool_name  tool_version  tool_type     status     "
      "  user_name  create_time           finish_time           labels  \n"
      "job-2      a-much-longer-job-name    align      1.0.0         workflow      Running    "
      "  alice      2024-05-07 07:08:09   --                            \n"
      "job-1      short                     align      1.0.0         workflow      Succeeded  "
      "  alice      2024-05-06 07:08:09   2024-05-06 08:00:00   a,b     \n");
  // With no rows the columns shrink toward their headers, but create_time keeps room for a time.
  seedJobs({});
  EXPECT_EQ(run({"get", "job"}).out,
            "job_id  job_name  tool_name  tool_version  tool_type  status  user_name  create_time  "
            "         finish_time           labels  \n");
}

TEST_F(JobCommandsTest, DetailsPrintOneDocumentInRecordOrderOrNothing) {
  // job-9 is a sparse record. Members the platform omits come out as zero values or null, in the
  // output's own member order rather than the seed's. project_id and user_name do not appear.
  seedJobs({json{{"id", "job-9"},
                 {"project_id", "p-1"},
                 {"name", "a<b>&c"},
                 {"priority", 12345678901234},
                 {"tool_info", {{"tool_type", "workflow"}}},
                 {"io_acc_info", {{"id", "00000000-0000-0000-0000-000000000000"}, {"space", 0}}}},
            job("job-1", "first"), job("job-2", "second")});
  const auto one = run({"get", "job", "job-9", "-d"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, R"({
	"count": 1,
	"jobs": [
		{
			"id": "job-9",
			"name": "a\u003cb\u003e\u0026c",
			"description": "",
			"priority": 12345678901234,
			"labels": null,
			"timeout": 0,
			"output_dir": "",
			"status": "",
			"create_time": "",
			"finish_time": "",
			"tool_info": {
				"tool_id": "",
				"tool_name": "",
				"tool_version": "",
				"tool_type": "workflow"
			},
			"tasks": null,
			"task_runtime_info": null,
			"dag": null,
			"io_acc_info": {
				"id": "local_disk"
			},
			"node_labels": null
		}
	]
}
)");

  platform->clearRequests();
  // An empty id between two ';' is skipped here, unlike in export, and the details are read and
  // printed in the given order.
  const auto three = run({"get", "job", "job-2;;job-1;job-9", "--detail"});
  EXPECT_EQ(three.status, 0) << three.err;
  EXPECT_THAT(three.out,
              StartsWith("{\n\t\"count\": 3,\n\t\"jobs\": [\n\t\t{\n\t\t\t\"id\": \"job-2\""));
  std::vector<std::string> paths;
  for (const auto& r : requestsTo("GET", jobsPath + "/.*")) paths.push_back(r.path);
  EXPECT_THAT(paths, ElementsAre(jobsPath + "/job-2", jobsPath + "/job-1", jobsPath + "/job-9"));

  // One missing id fails the whole command, and nothing is printed, not even the details read
  // before it.
  const auto failed = run({"get", "job", "job-1;nope;job-2", "-d"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err,
            "Error: get job detail failed, error is get job result failed statusCode 404 resp: "
            "{\n\t\"error_code\": \"KS.0404\",\n\t\"error_msg\": \"job nope does not exist\"\n}\n");
}

TEST_F(JobCommandsTest, OnlyWorkflowJobsAreShown) {
  // The app-type job is refused both with and without -d, while the unknown type gets a different
  // message.
  seedJobs({job("job-a", "app-job", {{"tool_info", {{"tool_type", "app"}}}}),
            job("job-x", "odd-job", {{"tool_info", {{"tool_type", "notebook"}}}})});
  runCases({
      {{"get", "job", "job-a", "-d"},
       1,
       "",
       "Error: only support submit job with workflow this version\n"},
      {{"get", "job", "job-a"},
       1,
       "",
       "Error: only support submit job with workflow this version\n"},
      {{"get", "job", "job-x"},
       1,
       "",
       "Error: only support submit job type with app or workflow\n"},
  });
}

TEST_F(JobCommandsTest, OneJobIsShownAsADefinitionThatReadsBack) {
  seedJobs({job("job-1", "first",
                {{"description", "a run"},
                 {"priority", 3},
                 {"labels", {"x"}},
                 {"node_labels", {"health.gpu"}},
                 {"io_acc_info", {{"id", "00000000-0000-0000-0000-000000000000"}, {"type", "ZAV"}}},
                 {"tasks",
                  {{{"task_name", "t1"},
                    {"display_name", "T1"},
                    {"io_acc_type", "YRK"},
                    {"resources", {{"cpu", "2C"}}},
                    {"inputs", {{{"name", "reads"}, {"values", {"p:/a", "true"}}}}}},
                   {{"task_name", "t2"}}}}})});
  const auto result = run({"get", "job", "job-1", "--sample"});
  EXPECT_EQ(result.status, 0) << result.err;
  // Keys are sorted under a job key, and runtime members such as status and create_time are
  // dropped. Unset resource fields appear as empty strings and a task without inputs as inputs:
  // null. The string "true" stays quoted so it reads back as a string. The tool id appears as both
  // tool_id and workflow_id.
  EXPECT_EQ(result.out, R"(job:
  description: a run
  io_acc_id: local_disk
  job_id: job-1
  labels:
  - x
  name: first
  node_labels:
  - health.gpu
  output_dir: /out/first
  priority: 3
  tasks:
  - inputs:
    - name: reads
      values:
      - p:/a
      - "true"
    io_acc_type: YRK
    resources:
      cpu: 2C
      gpu: ""
      gpu_type: ""
      memory: ""
    task_name: t1
  - inputs: null
    resources:
      cpu: ""
      gpu: ""
      gpu_type: ""
      memory: ""
    task_name: t2
  timeout: 1440
  tool_id: wf-1
  tool_type: workflow
  workflow_id: wf-1

)");
}

TEST_F(JobCommandsTest, FlagCombinationsAreCheckedBeforeTheToken) {
  const std::string needsJob =
      "Error: the flags include --event, --detail, --log and --task should used together with the "
      "argument <job id>\n";
  // Each of --task, -e, -d and -g needs a job id. With an id given, -s and -d together are
  // refused.
  const std::vector<CommandCase> cases = {
      {{"get", "job", "--task", "t"}, 1, "", needsJob},
      {{"get", "job", "-e"}, 1, "", needsJob},
      {{"get", "job", "-d"}, 1, "", needsJob},
      {{"get", "job", "-g", "log.txt"}, 1, "", needsJob},
      {{"get", "job", "job-1", "-s", "-d"},
       1,
       "",
       "Error: when the job ID is specified, the details or templates cannot be obtained at the "
       "same time\n"},
  };
  runCases(cases, [&](const CommandCase& c, const RunResult& result) {
    expectAnswer(c, result);
    // These checks come before the token is fetched, so no request is recorded.
    EXPECT_THAT(platform->requests(), IsEmpty());
  });
}

/// `job` where align ran in one run and sort, which takes its output, runs; the workflow lists
/// sort first.
json withTimelineRuns(json job) {
  // align's run finished and has one sub-task, while sort's run has no finish time and is still
  // running.
  json runs = json::array({{{"task_name", "align"},
                            {"create_time", "2024-05-06T07:08:10Z"},
                            {"finish_time", "2024-05-06T07:30:00Z"},
                            {"status", "SUCCEEDED"},
                            {"sub_tasks", json::array({{{"sub_task_name", "align-0"},
                                                        {"create_time", "2024-05-06T07:08:10Z"},
                                                        {"finish_time", "2024-05-06T07:30:00Z"},
                                                        {"status", "SUCCEEDED"}}})}},
                           {{"task_name", "sort"},
                            {"create_time", "2024-05-06T07:30:01Z"},
                            {"finish_time", ""},
                            {"status", "RUNNING"}}});
  // tasks lists sort before align, yet the dag edge from align to sort through reads puts align
  // first in the drawing.
  job["tasks"] = json::array({{{"task_name", "sort"}}, {{"task_name", "align"}}});
  job["task_runtime_info"] = runs;
  job["dag"] = {{"align", {{"sort", "reads"}}}};
  return job;
}

TEST_F(JobCommandsTest, TimelineDrawsOneDetailRead) {
  seedJobs({withTimelineRuns(job("job-1", "nightly"))});
  // Now is 7 h 40 min after midnight, which is where a running job's axis ends.
  inProcess.clock = [] {
    return std::chrono::sys_days{std::chrono::year{2024} / 5 / 6} +
           std::chrono::minutes(7 * 60 + 40);
  };
  // --instances adds each sub-task's row under its task.
  const auto drawn = run({"get", "job", "job-1", "--timeline", "--instances"});
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  // 31m51s runs from creation at 07:08:09 to now at 07:40:00. align lasts from 07:08:10 to
  // 07:30:00, which is 21m50s. sort lasts from 07:30:01 to now, which is 9m59s. The axis is cut
  // into four equal spans, and each bar covers its run's share of the axis.
  EXPECT_EQ(drawn.out,
            "nightly  Running  31m51s  2024-05-06 07:08:09 to 07:40:00 (now)\n"
            "          07:08:09    07:16:06       07:24:04        07:32:02    07:40:00\n"
            "          ├───────────────┼──────────────┼───────────────┼──────────────┤\n"
            "align     ████████████████████████████████████████████                    21m50s\n"
            "  align-0 ████████████████████████████████████████████                    21m50s\n"
            "sort                                                 ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓  9m59s\n"
            "█ succeeded  ▓ running\n");
  EXPECT_EQ(drawn.err, "");
  std::vector<std::string> paths;
  for (const auto& r : requestsTo("GET", jobsPath + ".*")) paths.push_back(r.path);
  // The whole drawing comes from a single detail read.
  EXPECT_THAT(paths, ElementsAre(jobsPath + "/job-1"));

  // In the C locale, plain ASCII; a finished job ends its axis at its finish.
  seedJobs({withTimelineRuns(job(
      "job-1", "nightly", {{"status", "Succeeded"}, {"finish_time", "2024-05-06T07:40:00Z"}}))});
  // Run as a separate program with LC_ALL=C, the box and block characters give way to +, -, # and
  // =.
  const auto ascii = runProgram({"get", "job", "job-1", "--timeline"}, {.env = {{"LC_ALL", "C"}}});
  EXPECT_EQ(ascii.status, 0) << ascii.err;
  // Without --instances the sub-task row is gone, and the label column narrows to the longest task
  // name.
  EXPECT_EQ(ascii.out,
            "nightly  Succeeded  31m51s  2024-05-06 07:08:09 to 07:40:00\n"
            "      07:08:09     07:16:06        07:24:04         07:32:02     07:40:00\n"
            "      +----------------+---------------+----------------+---------------+\n"
            "align ##############################################                      21m50s\n"
            "sort                                               ======================  9m59s\n"
            "# succeeded  = running\n");
}

TEST_F(JobCommandsTest, TimelineGoesWithNoOtherAnswer) {
  const std::string notWith =
      "Error: --timeline draws the tasks of one job; it cannot be used with --";
  const std::string notRecords =
      "Error: --output and --jq print records; they cannot be used with --timeline\n";
  const std::vector<CommandCase> cases = {
      {{"get", "job", "--timeline"}, 1, "", "Error: --timeline needs a job id\n"},
      {{"get", "job", "job-1", "--instances"}, 1, "", "Error: --instances needs --timeline\n"},
      {{"get", "job", "job-1", "--timeline", "--output", "json"}, 1, "", notRecords},
      {{"get", "job", "job-1", "--timeline", "--jq", ".id"}, 1, "", notRecords},
      {{"get", "job", "job-1", "--timeline", "-d"}, 1, "", notWith + "detail\n"},
      {{"get", "job", "job-1", "--timeline", "--log", "-"}, 1, "", notWith + "log\n"},
      {{"get", "job", "job-1", "--timeline", "-e"}, 1, "", notWith + "event\n"},
      {{"get", "job", "job-1", "--timeline", "--task", "align", "-f"}, 1, "", notWith + "task\n"},
  };
  runCases(cases, [&](const CommandCase& c, const RunResult& result) {
    expectAnswer(c, result);
    // All are refused before any request is sent.
    EXPECT_THAT(platform->requests(), IsEmpty());
  });
}

TEST_F(JobCommandsTest, TemplateFollowsTheInterfaceLanguage) {
  const auto english = run({"get", "job", "--sample"});
  EXPECT_EQ(english.status, 0);
  // The English template begins with a comment line and single-quotes its sample values.
  EXPECT_THAT(english.out,
              StartsWith("# For details, see Job Management &gt; Creating a Job in the API "
                         "document.\njob:\n  name: 'demo-job' "));
  // LANG selects the Chinese template, which puts tool_id before tool_type; the English template
  // has the reverse order.
  const auto chinese = runProgram({"get", "job", "-s"}, {.env = {{"LANG", "zh_CN.UTF-8"}}});
  EXPECT_EQ(chinese.status, 0) << chinese.err;
  EXPECT_THAT(chinese.out, HasSubstr("  tool_id: 'tool-id'  "));
  EXPECT_LT(chinese.out.find("tool_id:"), chinese.out.find("tool_type:"));
  EXPECT_GT(english.out.find("tool_id:"), english.out.find("tool_type:"));
}

}  // namespace
}  // namespace plyx::test
