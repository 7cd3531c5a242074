/*
 * Calls the platform for performance resources: two reads decode the answer into a record with
 * fetch, and one edit sends a PUT with send. Each call has its own message set, which supplies the
 * error text prefixes and how a failing status is reported.
 */
#include "platform/performance_resource/performance_resource_calls.h"

#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/record.h"
#include "platform/request_body.h"
#include "runtime/context.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

// Used by the resource list; the undecodable prefix applies when the answer does not decode into
// the list record.
const CallMessages kListResources{.sendFailed = {"list performance resource failed, error is "},
                                  .badStatus = {"list performance resource failed, "},
                                  .form = StatusForm::ErrorCode,
                                  .undecodable = {"unmarshal performance list response failed, "}};

const CallMessages kListStatistics{
    .sendFailed = {"list performance resource statistics failed, error is "},
    .badStatus = {"list performance resource statistics failed, "},
    .form = StatusForm::ErrorCode,
    .undecodable = {"unmarshal performance list statistics response failed, "}};

// Sets no undecodable message, only those for a failed send and a bad status.
const CallMessages kUpdateResource{
    .sendFailed = {"send edit  performance-resource request failed "},
    .badStatus = {"edit  performance-resource failed "},
    .form = StatusForm::StatusCodeResp};

}  // namespace

ListPerformanceResourceResponse listPerformanceResources(const runtime::Context& ctx) {
  return fetch<ListPerformanceResourceResponse>(
      ctx, {.url = systemUrl(ctx.settings, "/performance-resources"), .transport = Transport::Get},
      kListResources);
}

PerformanceStatisticsResponse listPerformanceStatistics(const runtime::Context& ctx) {
  return fetch<PerformanceStatisticsResponse>(
      ctx,
      {.url = projectUrl(ctx.settings) + "/performance-resources-statistics?limit=1000",
       .transport = Transport::Get},
      kListStatistics);
}

void updatePerformanceResource(const runtime::Context& ctx, const std::string& id,
                               const UpdatePerformanceResourceReq& request) {
  send(ctx,
       {.method = "PUT",
        .url = systemUrl(ctx.settings, "/performance-resources/" + util::percentEncode(id)),
        .body = requestBody(encodeRecord(request))},
       kUpdateResource);
}

}  // namespace plyx::platform
