/*
 * Tracks a followed task's log across repeated polls. Each poll, step decides whether to poll
 * again, end, or switch to the stored copy, and newLines returns only the lines not printed yet.
 * The follower keeps the count of printed lines, the last one, and the length and running hash of
 * all text printed since the log last restarted. unprintedPart uses that length and hash to skip
 * the printed prefix of a storage copy. followedTask and jobTaskNames read the job's detail to
 * tell whether the task exists and has ended.
 */
#include "platform/task/task_log_follow.h"

#include <algorithm>
#include <cctype>

#include "platform/job/job_wait.h"
#include "platform/task/task_log.h"

namespace plyx::platform {
namespace {

// FNV-1a, 64 bits: enough to tell a storage copy that begins with the printed lines from
// one that does not, without keeping those lines.
constexpr std::uint64_t kFollowHashStart = 14695981039346656037ULL;
constexpr std::uint64_t kFollowHashPrime = 1099511628211ULL;

// Folds bytes in order, so hashing A and then B equals hashing A+B; newLines extends the hash line
// by line, and unprintedPart hashes the stored prefix in one go.
std::uint64_t extendHash(std::uint64_t hash, std::string_view text) {
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kFollowHashPrime;
  }
  return hash;
}

std::string inCapitals(std::string word) {
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return word;
}

bool isFinalTaskStatus(const std::string& word) {
  return word == "SUCCEEDED" || word == "FAILED" || word == "CANCELLED";
}

}  // namespace

std::vector<std::string> TaskLogFollower::newLines(const JobLogResponse& log) {
  const auto& lines = log.Logs;
  // A restart shows as a log shorter than the printed count, or a different line at the last
  // printed position; e.g. after 5 printed lines, a read of 3 returns all 3.
  if (lines.size() < printed_ ||
      (printed_ > 0 && taskLogLine(lines[printed_ - 1]) != lastPrinted_)) {
    printed_ = 0;
    printedBytes_ = 0;
  }
  // A restart, or the first call, reseeds the hash so it covers only text printed since the log
  // last started; each line ends in "\n", so printed text is never zero bytes.
  if (printedBytes_ == 0) printedHash_ = kFollowHashStart;
  std::vector<std::string> fresh;
  for (std::size_t i = printed_; i < lines.size(); ++i) {
    fresh.push_back(taskLogLine(lines[i]));
    printedBytes_ += fresh.back().size();
    printedHash_ = extendHash(printedHash_, fresh.back());
  }
  printed_ = lines.size();
  if (!fresh.empty()) lastPrinted_ = fresh.back();
  return fresh;
}

std::string_view TaskLogFollower::unprintedPart(std::string_view stored) const {
  if (printedBytes_ == 0 || stored.size() < printedBytes_) return stored;
  if (extendHash(kFollowHashStart, stored.substr(0, printedBytes_)) != printedHash_) return stored;
  return stored.substr(printedBytes_);
}

FollowStep TaskLogFollower::step(const FollowedTask& task, const JobLogResponse& log) {
  if (log.Logs.empty() && !log.LogStorageLink.empty()) {
    return {.next = FollowStep::Next::PrintStoredLog};
  }
  return {.next = task.ended ? FollowStep::Next::End : FollowStep::Next::Poll,
          .lines = newLines(log)};
}

FollowedTask followedTask(const JobDetail& job, const std::string& taskName) {
  FollowedTask task;
  const std::vector<std::string> names = jobTaskNames(job);
  task.known = names.empty() || std::find(names.begin(), names.end(), taskName) != names.end();
  std::string own;
  if (job.TaskRuntimeInfos) {
    for (const auto& info : *job.TaskRuntimeInfos) {
      // The last runtime entry with this name wins, upper-cased so it compares with the final
      // words.
      if (info.TaskName == taskName) own = inCapitals(info.Status);
    }
  }
  const bool jobEnded = isFinalJobStatus(job.Status);
  task.ended = isFinalTaskStatus(own) || jobEnded;
  // E.g. a RUNNING task in a running job gives RUNNING; a RUNNING task in an ended job gives the
  // job's status; no entry for the task gives the job's status.
  task.status =
      isFinalTaskStatus(own) || (!jobEnded && !own.empty()) ? own : inCapitals(job.Status);
  return task;
}

std::vector<std::string> jobTaskNames(const JobDetail& job) {
  std::vector<std::string> names;
  const auto add = [&](const std::string& name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
    }
  };
  if (job.Tasks) {
    for (const auto& task : *job.Tasks) add(task.TaskName);
  }
  if (job.TaskRuntimeInfos) {
    for (const auto& info : *job.TaskRuntimeInfos) add(info.TaskName);
  }
  return names;
}

}  // namespace plyx::platform
