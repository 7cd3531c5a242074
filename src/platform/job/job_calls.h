#pragma once

#include <optional>
#include <string>

#include "platform/job/job_definition_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// Submits a job to the current project; the platform's answer (status 201).
CreateJobResp createJob(const runtime::Context& ctx, const JobDto& job);

/// Stops the job `jobId` of the current project, forcibly when `force` (status 200).
void cancelJob(const runtime::Context& ctx, const std::string& jobId, bool force);

/// Runs the job `jobId` of the current project again (status 202).
void retryJob(const runtime::Context& ctx, const std::string& jobId);

/// Removes the job `jobId` from the current project (status 200).
void deleteJob(const runtime::Context& ctx, const std::string& jobId);

/// One page of the current project's job list, as it came; `query` is "" or "?...".
std::string requestJobList(const runtime::Context& ctx, const std::string& query);

/// The detail of the job `jobId` of the current project, as it came.
std::string getJobDetail(const runtime::Context& ctx, const std::string& jobId);

/// As getJobDetail, but nothing when the platform answers that the job does not exist (404).
std::optional<std::string> findJobDetail(const runtime::Context& ctx, const std::string& jobId);

/// "<project base address>/jobs/<job id>", the root of one job's resources.
std::string jobAddress(const runtime::Context& ctx, const std::string& jobId);

}  // namespace plyx::platform
