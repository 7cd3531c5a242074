/*
 * Wraps the platform's data-job endpoints for the current project. Each function builds an address
 * under the workflow address's /data-jobs and sends it through send or fetch, using messages from
 * dataJobMessages. It returns the decoded record, the raw body, or nothing. Listing builds its
 * query from a DataJobFilter, and listDataJobPages repeats listDataJobs through listPages. Cancel,
 * retry and delete share changeDataJob.
 */
#include "platform/data_job/data_job_calls.h"

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/list_pages.h"
#include "platform/query.h"
#include "runtime/context.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

/// "<what> failed, err is <cause>", "<what> failed, statusCode is <status>, response is
/// <body>", "<what> failed, unmarshal resp body failed, <cause>".
CallMessages dataJobMessages(const std::string& what) {
  return {.sendFailed = {what + " failed, err is "},
          .badStatus = {what + " failed, "},
          .form = StatusForm::StatusCodeResponse,
          .undecodable = {what + " failed, unmarshal resp body failed, "}};
}

std::string dataJobsUrl(const runtime::Context& ctx) {
  // The project id comes from the settings, so the current project must be set before any call
  // here.
  return getWorkflowAddr(ctx.settings, ctx.settings.CurrentProjectId) + "/data-jobs";
}

std::string dataJobUrl(const runtime::Context& ctx, const std::string& id) {
  // The id is percent-encoded before it becomes a path segment, so characters it escapes cannot
  // alter the path or start a query.
  return dataJobsUrl(ctx) + "/" + util::percentEncode(id);
}

/// A change of the job: POST or DELETE, accepted with 202.
void changeDataJob(const runtime::Context& ctx, const std::string& method, const std::string& url,
                   const std::string& what) {
  // No body is given, and any status other than 202 fails, including 200.
  send(ctx, {.method = method, .url = url, .success = {202}}, dataJobMessages(what));
}

}  // namespace

ListDataJobInfoResponse listDataJobs(const runtime::Context& ctx, const DataJobFilter& filter) {
  // limit and offset are always sent. An empty filter sends limit 10 (kDataJobPageRows) and offset
  // 0, and no other parameter.
  const std::string query = Query()
                                .add("limit", filter.limit.value_or(kDataJobPageRows))
                                .add("offset", filter.offset)
                                .addGiven("creator", filter.creator)
                                .addGiven("name", filter.name)
                                .addGiven("status", filter.status)
                                .addGiven("type", filter.type)
                                .addGiven("from_time", filter.fromTime)
                                .addGiven("to_time", filter.toTime)
                                .addGiven("finish_from_time", filter.finishFromTime)
                                .addGiven("finish_to_time", filter.finishToTime)
                                .str();
  return fetch<ListDataJobInfoResponse>(ctx, {.url = dataJobsUrl(ctx) + query},
                                        dataJobMessages("list data job"));
}

ListDataJobInfoResponse listDataJobPages(const runtime::Context& ctx, const DataJobFilter& filter,
                                         bool every) {
  using List = ListDataJobInfoResponse;
  // listPages gets the row list, row id and total count members, the "data_jobs" key, and the
  // filter's offset and limit members. The lambda fetches one page for whatever filter it is
  // handed.
  return listPages(ctx, &List::DataJobs, &DataJobInfoDto::Id, &List::Count, "data_jobs", filter,
                   &DataJobFilter::offset, &DataJobFilter::limit, every,
                   [&](const DataJobFilter& page) { return listDataJobs(ctx, page); });
}

std::string getDataJobDetail(const runtime::Context& ctx, const std::string& id) {
  // The body is returned as sent, without decoding.
  return send(ctx, {.url = dataJobUrl(ctx, id)}, dataJobMessages("get data job detail")).body;
}

CheckpointsLogResponse getDataJobCheckpoints(const runtime::Context& ctx, const std::string& id) {
  return fetch<CheckpointsLogResponse>(ctx, {.url = dataJobUrl(ctx, id) + "/checkpoints"},
                                       dataJobMessages("get data job execution log"));
}

std::string getDataJobLogFile(const runtime::Context& ctx, const std::string& id) {
  return send(ctx, {.url = dataJobUrl(ctx, id) + "/logs"},
              dataJobMessages("download data job logs"))
      .body;
}

void cancelDataJob(const runtime::Context& ctx, const std::string& id) {
  changeDataJob(ctx, "POST", dataJobUrl(ctx, id) + "/cancel", "cancel data job");
}

void retryDataJob(const runtime::Context& ctx, const std::string& id) {
  changeDataJob(ctx, "POST", dataJobUrl(ctx, id) + "/retry", "retry data job");
}

void deleteDataJob(const runtime::Context& ctx, const std::string& id) {
  changeDataJob(ctx, "DELETE",
                dataJobUrl(ctx, id) + Query().add("delete_related_data", "false").str(),
                "delete data job");
}

}  // namespace plyx::platform
