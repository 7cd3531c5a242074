/*
 * Tracks jobs being polled. The constructor drops repeated ids while keeping first-appearance
 * order. Each readRound reads every pending job once, drops jobs that ended or no longer exist,
 * and tells the caller each result.
 */
#include "platform/job/job_wait_round.h"

#include <algorithm>

#include "platform/job/job_wait.h"

namespace plyx::platform {

JobWait::JobWait(const std::vector<std::string>& ids) {
  for (const auto& id : ids) {
    if (std::find(pending_.begin(), pending_.end(), id) == pending_.end()) pending_.push_back(id);
  }
}

void JobWait::readRound(const JobStatusRead& read,
                        const std::function<void(const JobWaitNews&)>& tell) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    JobWaitNews news{.id = *it, .status = read(*it)};
    // A missing job is told with changed and ended false, and counts as not succeeded.
    if (!news.status) {
      allSucceeded_ = false;
      it = pending_.erase(it);
      tell(news);
      continue;
    }
    std::string& lastSeen = lastSeen_[*it];
    // lastSeen_ starts empty for each job, so its first non-empty status counts as changed.
    news.changed = lastSeen != *news.status;
    lastSeen = *news.status;
    news.ended = isFinalJobStatus(*news.status);
    if (news.ended) {
      allSucceeded_ = allSucceeded_ && isSucceededJobStatus(*news.status);
      it = pending_.erase(it);
    } else {
      ++it;
    }
    tell(news);
  }
}

}  // namespace plyx::platform
