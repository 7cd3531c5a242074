#pragma once

#include <optional>
#include <string>

#include "platform/job/job_definition_records.h"
#include "platform/job/job_list_query.h"
#include "platform/job/job_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// Submits a job to the current project; the platform's answer (status 201).
CreateJobResponse createJob(const runtime::Context& ctx, const JobDto& job);

/// Stops the job `jobId` of the current project, forcibly when `force` (status 200).
void cancelJob(const runtime::Context& ctx, const std::string& jobId, bool force);

/// Runs the job `jobId` of the current project again (status 202).
void retryJob(const runtime::Context& ctx, const std::string& jobId);

/// Removes the job `jobId` from the current project (status 200).
void deleteJob(const runtime::Context& ctx, const std::string& jobId);

/// One page of the current project's job list, the given filters in its query. Throws
/// CallError: "get job list failed, error is <cause>" for a time filter it cannot read or a
/// call that failed, "unmarshal job list response failed, error is <reason>" for an answer it
/// cannot read.
GetJobListResponse listJobs(const runtime::Context& ctx, const JobListFilters& filters);

/// The job list as `filters` select it: their one page, or with `every` every page from their
/// offset on (listPages). Throws CallError as listJobs does.
GetJobListResponse listJobPages(const runtime::Context& ctx, const JobListFilters& filters,
                                bool every);

/// Whose words a failed read of a job's detail comes in. An answer that cannot be read is
/// never wrapped in another's words.
enum class JobDetailWords {
  /// The call's own ("get job result failed ..."); an unreadable answer is "job detail
  /// Unmarshal json failed <reason>". For reads that poll (`wait job`, --follow).
  Call,
  /// "get job detail failed, error is " before the call's own, as `get job` shows them.
  GetJob,
  /// As GetJob; an unreadable answer is "export job Unmarshal jobDetail failed <reason>".
  Export,
};

/// The detail of the job `jobId` of the current project. Throws CallError in `words`.
JobDetail getJobDetail(const runtime::Context& ctx, const std::string& jobId,
                       JobDetailWords words = JobDetailWords::Call);

/// As getJobDetail in the call's own words, but nothing when the platform answers that the
/// job does not exist (404).
std::optional<JobDetail> findJobDetail(const runtime::Context& ctx, const std::string& jobId);

/// "<project base address>/jobs/<job id>", the root of one job's resources.
std::string jobAddress(const runtime::Context& ctx, const std::string& jobId);

}  // namespace plyx::platform
