#include "platform/job/job_calls.h"

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/request_body.h"
#include "runtime/context.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

const CallMessages kCreateJob{.sendFailed = {"send create job request failed "},
                              .buildFailed = {"create job request failed, error is "},
                              .badStatus = {"create job failed "},
                              .form = StatusForm::StatusCodeResp,
                              .undecodable = {"unmarshal createJobRespBody failed "}};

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

const CallMessages kGetJob{.sendFailed = {"send get job request failed "},
                           .buildFailed = {"get job request failed, error is "},
                           .badStatus = {"get job result failed "},
                           .form = StatusForm::StatusCodeResp};

// The platform adds the task log links to job records only when asked.
const net::HeaderList kWithLogs{{"X-Addition-Info", "LOG"}};

std::string jobsUrl(const runtime::Context& ctx) {
  return getWorkflowAddr(ctx.settings, ctx.settings.CurrentProjectId) + "/jobs";
}

}  // namespace

std::string jobAddress(const runtime::Context& ctx, const std::string& jobId) {
  return jobsUrl(ctx) + "/" + util::percentEncode(jobId);
}

CreateJobResp createJob(const runtime::Context& ctx, const JobDto& job) {
  const Call call{.method = "POST",
                  .url = jobsUrl(ctx),
                  .body = requestBody(encodeRecord(job)),
                  .success = {201}};
  return fetch<CreateJobResp>(ctx, call, kCreateJob);
}

void cancelJob(const runtime::Context& ctx, const std::string& jobId, bool force) {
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

std::string requestJobList(const runtime::Context& ctx, const std::string& query) {
  return send(ctx, {.url = jobsUrl(ctx) + query, .headers = kWithLogs}, kGetJob).body;
}

std::string getJobDetail(const runtime::Context& ctx, const std::string& jobId) {
  return send(ctx, {.url = jobAddress(ctx, jobId), .headers = kWithLogs}, kGetJob).body;
}

std::optional<std::string> findJobDetail(const runtime::Context& ctx, const std::string& jobId) {
  const Call call{.url = jobAddress(ctx, jobId), .headers = kWithLogs};
  auto response = sendUnchecked(ctx, call);
  if (!response.failed() && response.status == 404) return std::nullopt;
  return judge(call, std::move(response), kGetJob).body;
}

}  // namespace plyx::platform
