/*
 * Sends the calls on the current project's jobs. Each call is built against the project's workflow
 * address plus "/jobs" and is handed, with a CallMessages table, to fetch or send, which throw
 * CallError in those words. The tables differ in their prefixes, in which status form an error
 * answer is read in, and in the words for an answer that cannot be decoded. The job list and
 * detail reads send a header asking the platform for task log links. listJobPages pages through
 * listJobs, and findJobDetail treats a 404 as absence instead of an error.
 */
#include "platform/job/job_calls.h"

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/list_pages.h"
#include "platform/request_body.h"
#include "runtime/context.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

// The expected status 201 is set on the call in createJob, not here. Send and build failures and
// bad statuses each get their own prefix.
const CallMessages kCreateJob{.sendFailed = {"send create job request failed "},
                              .buildFailed = {"create job request failed, error is "},
                              .badStatus = {"create job failed "},
                              .form = StatusForm::StatusCodeResp,
                              .undecodable = {"unmarshal createJobRespBody failed "}};

// Cancel and retry answers are read in the ErrorCode form and have no undecodable words, because
// neither decodes a body.
const CallMessages kCancelJob{.sendFailed = {"cancel job failed, "},
                              .badStatus = {"failed to cancel job, "},
                              .form = StatusForm::ErrorCode};

const CallMessages kRetryJob{.sendFailed = {"retry job failed, "},
                             .badStatus = {"failed to retry job, "},
                             .form = StatusForm::ErrorCode};

const CallMessages kDeleteJob{.sendFailed = {"send delete job request failed "},
                              .buildFailed = {"delete job request failed, error is "},
                              .badStatus = {"delete job failed "},
                              .form = StatusForm::StatusCodeResp};

// The list and the detail are read in the same words; they differ in what an answer that
// cannot be read is called.
CallMessages readingJobs(std::string undecodable) {
  return {.sendFailed = {"send get job request failed "},
          .buildFailed = {"get job request failed, error is "},
          .badStatus = {"get job result failed "},
          .form = StatusForm::StatusCodeResp,
          .undecodable = {std::move(undecodable)}};
}

// The list and the detail share the send, build and status words and differ only in the
// undecodable message.
const CallMessages kJobList = readingJobs("unmarshal job list response failed, error is ");
const CallMessages kJobDetail = readingJobs("job detail Unmarshal json failed ");

// The words `get job` and `export job` put around a failed read.
const Wording kJobListFailed{"get job list failed, error is "};
// Only the failure words gain the "get job list failed, error is " prefix; an unreadable answer
// keeps its own words, as the header's JobDetailWords promises.
const CallMessages kJobListAsRead =
    withReaderWords(kJobList, {kJobListFailed, kJobList.undecodable});
const CallMessages kJobDetailAsRead =
    withReaderWords(kJobDetail, {{"get job detail failed, error is "}, kJobDetail.undecodable});
// The export form keeps the same failure prefix as `get job` but names an unreadable answer in
// export's words.
const CallMessages kJobDetailAsExported = withReaderWords(
    kJobDetail, {{"get job detail failed, error is "}, {"export job Unmarshal jobDetail failed "}});

// The platform adds the task log links to job records only when asked.
const net::HeaderList kWithLogs{{"X-Addition-Info", "LOG"}};

std::string jobsUrl(const runtime::Context& ctx) {
  // The base address depends on both the user settings and the current project id, so every call
  // here targets the current project.
  return getWorkflowAddr(ctx.settings, ctx.settings.CurrentProjectId) + "/jobs";
}

}  // namespace

std::string jobAddress(const runtime::Context& ctx, const std::string& jobId) {
  // Percent-encoding keeps an id containing "/" or "?" within one path segment, instead of
  // splitting the path or starting a query.
  return jobsUrl(ctx) + "/" + util::percentEncode(jobId);
}

CreateJobResponse createJob(const runtime::Context& ctx, const JobDto& job) {
  const Call call{.method = "POST",
                  .url = jobsUrl(ctx),
                  .body = requestBody(encodeRecord(job)),
                  .success = {201}};
  // The body is the JobDto encoded in its field order, and any status other than 201 is reported
  // with kCreateJob's words.
  return fetch<CreateJobResponse>(ctx, call, kCreateJob);
}

void cancelJob(const runtime::Context& ctx, const std::string& jobId, bool force) {
  // The body carries the force choice as {"force": true|false}.
  send(ctx,
       {.method = "POST",
        .url = jobAddress(ctx, jobId) + "/terminate",
        .body = requestBody(encodeRecord(TerminateJobReq{force}))},
       kCancelJob);
}

void retryJob(const runtime::Context& ctx, const std::string& jobId) {
  send(ctx, {.method = "POST", .url = jobAddress(ctx, jobId) + "/retry", .success = {202}},
       kRetryJob);
}

void deleteJob(const runtime::Context& ctx, const std::string& jobId) {
  send(ctx, {.method = "DELETE", .url = jobAddress(ctx, jobId)}, kDeleteJob);
}

GetJobListResponse listJobs(const runtime::Context& ctx, const JobListFilters& filters) {
  std::string query;
  // A time filter that cannot be read fails in the words of the call.
  try {
    // jobListQuery builds the whole query string, so a time filter it cannot parse fails before
    // anything is sent. It then reads "get job list failed, error is <cause>", as a failed call
    // would.
    query = jobListQuery(filters);
  } catch (const std::runtime_error& e) {
    throw CallError(kJobListFailed.around(e.what()));
  }
  return fetch<GetJobListResponse>(ctx, {.url = jobsUrl(ctx) + query, .headers = kWithLogs},
                                   kJobListAsRead);
}

GetJobListResponse listJobPages(const runtime::Context& ctx, const JobListFilters& filters,
                                bool every) {
  using List = GetJobListResponse;
  // listPages is given the member pointers to the jobs, their ids, the count and the offset and
  // limit filters. It calls the lambda once per page and uses `every` to decide whether to follow
  // further pages.
  return listPages(ctx, &List::Jobs, &JobListContent::Id, &List::Count, "jobs", filters,
                   &JobListFilters::offset, &JobListFilters::limit, every,
                   [&](const JobListFilters& page) { return listJobs(ctx, page); });
}

JobDetail getJobDetail(const runtime::Context& ctx, const std::string& jobId,
                       JobDetailWords words) {
  // Call is the default, so polling reads get the call's own words unless `get job` or `export`
  // asks for theirs.
  const CallMessages& messages = words == JobDetailWords::Call     ? kJobDetail
                                 : words == JobDetailWords::GetJob ? kJobDetailAsRead
                                                                   : kJobDetailAsExported;
  return fetch<JobDetail>(ctx, {.url = jobAddress(ctx, jobId), .headers = kWithLogs}, messages);
}

std::optional<JobDetail> findJobDetail(const runtime::Context& ctx, const std::string& jobId) {
  const Call call{.url = jobAddress(ctx, jobId), .headers = kWithLogs};
  // The response is taken unchecked so that a 404 can be told apart before the usual status check.
  auto response = sendUnchecked(ctx, call);
  // Only a response that actually arrived with 404 means "no such job"; a failed send falls
  // through to judge.
  if (!response.failed() && response.status == 404) return std::nullopt;
  // Every other answer is judged and decoded in kJobDetail's words, the same words getJobDetail
  // uses by default.
  return decode<JobDetail>(ctx, judge(call, std::move(response), kJobDetail).body, kJobDetail);
}

}  // namespace plyx::platform
