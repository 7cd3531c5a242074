#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/job/job_records.h"
#include "platform/task/task_records.h"

namespace plyx::platform {

struct FollowedTask;

/// What a follow does after one poll.
struct FollowStep {
  enum class Next {
    Poll,            ///< pause, then poll again
    PrintStoredLog,  ///< the log moved to storage, whole: print its unprintedPart, then end
    End,             ///< the task ended: its status is the last word
  };
  Next next = Next::Poll;
  /// The log lines to print now, each with its "\n".
  std::vector<std::string> lines;
};

/// Tells which lines of each new read of a growing task log have not been printed yet. A
/// log that got shorter, or whose last printed line changed, started over (the task ran
/// again): all of its lines are new then.
class TaskLogFollower {
 public:
  /// The lines of `log` to print now, as taskLogText writes them, each with its "\n".
  std::vector<std::string> newLines(const JobLogResponse& log);

  /// What is left to print of `stored`, the whole log as its storage copy holds it once the
  /// platform moved it there: the part after the lines printed since the log last started,
  /// when it begins with exactly those; all of it otherwise.
  std::string_view unprintedPart(std::string_view stored) const;

  /// One poll of a follow: `task` as the job's detail told, then `log` as read after it (so
  /// the read after the end has every line). A log moved to storage grows no more.
  FollowStep step(const FollowedTask& task, const JobLogResponse& log);

 private:
  std::size_t printed_ = 0;
  std::string lastPrinted_;
  // The text printed since the log last started, kept as its length and a running hash so a
  // long follow costs no copy of what it printed.
  std::size_t printedBytes_ = 0;
  std::uint64_t printedHash_ = 0;
};

/// Where a followed task stands, as its job's detail tells.
struct FollowedTask {
  /// False when the detail lists the job's tasks and none has this name. A detail that lists
  /// none cannot tell: the task then counts as known.
  bool known = true;
  /// The task logs no more: its run status is final (SUCCEEDED, FAILED, CANCELLED) or the
  /// job has ended.
  bool ended = false;
  /// In capitals: the task's final status; else, once the job ended, the job's; else the
  /// task's run status as it is, or the job's when the detail has none for the task.
  std::string status;

  bool succeeded() const { return status == "SUCCEEDED"; }
};

FollowedTask followedTask(const JobDetail& job, const std::string& taskName);

/// The names of the tasks the detail lists (workflow tasks, then run states not among them).
std::vector<std::string> jobTaskNames(const JobDetail& job);

}  // namespace plyx::platform
