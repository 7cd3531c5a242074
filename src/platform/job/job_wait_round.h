#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plyx::platform {

/// What one read of a job waited for told.
struct JobWaitNews {
  std::string id;
  /// The job's status; nothing when the job does not exist (it leaves the wait, failed).
  std::optional<std::string> status;
  /// The status differs from the one the job's previous read gave.
  bool changed = false;
  /// The status is final: the job leaves the wait.
  bool ended = false;
};

/// Reads the status of a job: nothing when it does not exist.
using JobStatusRead = std::function<std::optional<std::string>(const std::string& id)>;

/// Where a wait for jobs stands: the jobs still waited for and how the others ended. The
/// reads are the caller's, and so are the pauses between rounds and what the news become.
class JobWait {
 public:
  /// Waits for each of `ids` once, in the order they first appear.
  explicit JobWait(const std::vector<std::string>& ids);

  const std::vector<std::string>& pending() const { return pending_; }
  bool done() const { return pending_.empty(); }
  /// Every job that left the wait succeeded.
  bool allSucceeded() const { return allSucceeded_; }

  /// One read of each job still waited for, in order. `tell` hears each answer as it is
  /// taken, so a read that throws leaves the wait with what the round told before it: a job
  /// that ended is neither read nor told again.
  void readRound(const JobStatusRead& read, const std::function<void(const JobWaitNews&)>& tell);

 private:
  std::vector<std::string> pending_;
  std::map<std::string, std::string> lastSeen_;
  bool allSucceeded_ = true;
};

}  // namespace plyx::platform
