// Following a task's log: where the task stands in its job's detail, and what is left to print
// of a log the platform moved to storage.
#include "platform/task/task_log_follow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plyx::platform {
namespace {

// Builds a JobDetail whose optional task lists stay unset when the given list is empty. The cases
// below read an unset list as listing nothing, so a task is still counted as known then.
JobDetail detailWith(const std::string& jobStatus, const std::vector<std::string>& workflowTasks,
                     const std::vector<std::pair<std::string, std::string>>& runStates) {
  JobDetail job;
  job.Status = jobStatus;
  // Only a non-empty list is emplaced, so "no workflow tasks" (unset) stays distinct from "a list
  // without t1" (set, but t1 absent).
  if (!workflowTasks.empty()) {
    job.Tasks.emplace();
    for (const auto& name : workflowTasks) job.Tasks->push_back({.TaskName = name});
  }
  if (!runStates.empty()) {
    job.TaskRuntimeInfos.emplace();
    for (const auto& [name, status] : runStates) {
      job.TaskRuntimeInfos->push_back({.TaskName = name, .Status = status});
    }
  }
  return job;
}

// Traced from the table: a run state is reported upper-cased ("Succeeded" gives SUCCEEDED,
// "cancelled" gives CANCELLED). A job status that has ended outweighs a task still RUNNING
// ("Failed" job gives ended and FAILED). Without a run state, the job's own status is reported.
TEST(FollowedTask, TellsAnUnknownTaskTheEndAndTheStatusToReport) {
  struct Case {
    std::string name;
    JobDetail job;
    bool known;
    bool ended;
    std::string status;
  };
  const Case cases[] = {
      {"running", detailWith("Running", {"t1"}, {{"t1", "RUNNING"}}), true, false, "RUNNING"},
      {"succeeded while the job runs", detailWith("Running", {}, {{"t1", "Succeeded"}}), true, true,
       "SUCCEEDED"},
      {"failed", detailWith("Running", {"t1"}, {{"t1", "FAILED"}}), true, true, "FAILED"},
      {"cancelled", detailWith("Cancelling", {}, {{"t1", "cancelled"}}), true, true, "CANCELLED"},
      {"the job ended first", detailWith("Failed", {"t1"}, {{"t1", "RUNNING"}}), true, true,
       "FAILED"},
      {"no run state yet", detailWith("Pending", {"t1"}, {}), true, false, "PENDING"},
      {"no run state, job ended", detailWith("Succeeded", {}, {}), true, true, "SUCCEEDED"},
      {"not among the workflow tasks", detailWith("Running", {"t2"}, {}), false, false, "RUNNING"},
      {"not among the run states", detailWith("Running", {}, {{"t2", "RUNNING"}}), false, false,
       "RUNNING"},
      {"no task listed at all", detailWith("Running", {}, {}), true, false, "RUNNING"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FollowedTask task = followedTask(c.job, "t1");
    EXPECT_EQ(task.known, c.known);
    EXPECT_EQ(task.ended, c.ended);
    EXPECT_EQ(task.status, c.status);
    // succeeded() follows the reported status alone: it is true exactly when that status is
    // SUCCEEDED.
    EXPECT_EQ(task.succeeded(), c.status == "SUCCEEDED");
  }
  // Workflow names come first, then run-state names not yet seen. So {a,b} and {b,c} give a, b, c,
  // with the duplicate b kept once.
  EXPECT_EQ(jobTaskNames(detailWith("Running", {"a", "b"}, {{"b", ""}, {"c", ""}})),
            (std::vector<std::string>{"a", "b", "c"}));
}

// Every line gets the collect time "T". The stored copies below write the line read as "a" as "T
// a\n".
JobLogResponse logOf(const std::vector<std::string>& contents) {
  JobLogResponse log;
  for (const auto& content : contents) log.Logs.push_back({.CollectTime = "T", .Content = content});
  return log;
}

// Each read passes the whole log so far. With reads {a} and {a,b} and a stored copy "T a\nT b\nT
// c\n", the first two stored lines match the printed ones and only "T c\n" is left. A copy that
// differs, or is shorter than what was printed, is returned whole.
TEST(TaskLogFollower, PrintsOfAStoredLogOnlyWhatFollowsThePrintedLines) {
  struct Case {
    std::string name;
    std::vector<std::vector<std::string>> reads;  // the line reads before the move
    std::string stored;
    std::string unprinted;
  };
  const Case cases[] = {
      {"nothing printed", {}, "T a\nT b\n", "T a\nT b\n"},
      {"printed lines begin the copy", {{"a"}, {"a", "b"}}, "T a\nT b\nT c\n", "T c\n"},
      {"the copy is what was printed", {{"a", "b"}}, "T a\nT b\n", ""},
      {"the copy differs", {{"a"}}, "other\nT a\n", "other\nT a\n"},
      {"the copy is shorter", {{"a", "b"}}, "T a\n", "T a\n"},
      // Only the lines since the log started over count as printed.
      {"started over", {{"a", "b"}, {"x"}}, "T x\nT y\n", "T y\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TaskLogFollower follower;
    // The reads must be fed in order. A read that no longer begins with the earlier lines ({a,b}
    // then {x}) makes only its own lines count as printed.
    for (const auto& read : c.reads) follower.newLines(logOf(read));
    EXPECT_EQ(follower.unprintedPart(c.stored), c.unprinted);
  }
}

}  // namespace
}  // namespace plyx::platform
