/*
 * Classifies job status words by exact, case-sensitive comparison with the three final statuses.
 * It reads one job's status through findJobDetail, giving nothing when no detail is found.
 */
#include "platform/job/job_wait.h"

#include "platform/job/job_calls.h"
#include "platform/job/job_records.h"

namespace plyx::platform {

bool isFinalJobStatus(const std::string& status) {
  return status == "Succeeded" || status == "Failed" || status == "Cancelled";
}

bool isSucceededJobStatus(const std::string& status) {
  return status == "Succeeded";
}

std::optional<std::string> getJobStatus(const runtime::Context& ctx, const std::string& jobId) {
  const auto job = findJobDetail(ctx, jobId);
  if (!job) return std::nullopt;
  return job->Status;
}

}  // namespace plyx::platform
