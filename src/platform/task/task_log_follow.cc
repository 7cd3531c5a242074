#include "platform/task/task_log_follow.h"

#include <algorithm>
#include <cctype>

#include "platform/job/job_wait.h"
#include "platform/task/task_log.h"

namespace plyx::platform {

std::vector<std::string> TaskLogFollower::newLines(const JobLogResponse& log) {
  const auto& lines = log.Logs;
  if (lines.size() < printed_ || (printed_ > 0 && taskLogLine(lines[printed_ - 1]) != lastPrinted_)) {
    printed_ = 0;
  }
  std::vector<std::string> fresh;
  for (std::size_t i = printed_; i < lines.size(); ++i) fresh.push_back(taskLogLine(lines[i]));
  printed_ = lines.size();
  if (!fresh.empty()) lastPrinted_ = fresh.back();
  return fresh;
}

bool taskHasEnded(const JobDetail& job, const std::string& taskName) {
  if (isFinalJobStatus(job.Status)) return true;
  if (!job.TaskRuntimeInfos) return false;
  for (const auto& task : *job.TaskRuntimeInfos) {
    if (task.TaskName != taskName) continue;
    std::string word = task.Status;
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return word == "SUCCEEDED" || word == "FAILED" || word == "CANCELLED";
  }
  return false;
}

}  // namespace plyx::platform
