#include "platform/job/job_wait.h"

#include "platform/call.h"
#include "platform/job/job_calls.h"
#include "platform/job/job_records.h"

namespace plyx::platform {

bool isFinalJobStatus(const std::string& status) {
  return status == "Succeeded" || status == "Failed" || status == "Cancelled";
}

bool isSucceededJobStatus(const std::string& status) { return status == "Succeeded"; }

std::optional<std::string> readJobStatus(const runtime::Context& ctx, const std::string& jobId) {
  const auto body = findJobDetail(ctx, jobId);
  if (!body) return std::nullopt;
  return decode<JobDetail>(*body, {.undecodable = {"job detail Unmarshal json failed "}}).Status;
}

}  // namespace plyx::platform
