#pragma once

#include <string>
#include <vector>

#include "platform/job/job_records.h"
#include "platform/task/task_records.h"

namespace plyx::platform {

/// Tells which lines of each new read of a growing task log have not been printed yet. A
/// log that got shorter, or whose last printed line changed, started over (the task ran
/// again): all of its lines are new then.
class TaskLogFollower {
 public:
  /// The lines of `log` to print now, as taskLogText writes them, each with its "\n".
  std::vector<std::string> newLines(const JobLogResponse& log);

 private:
  std::size_t printed_ = 0;
  std::string lastPrinted_;
};

/// Whether the task `taskName` of the job will log no more: the job has ended, or the task's
/// run status (the platform writes those in capitals: RUNNING, SUCCEEDED) is a final one.
bool taskHasEnded(const JobDetail& job, const std::string& taskName);

}  // namespace plyx::platform
