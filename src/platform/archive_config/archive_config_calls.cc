/*
 * Wraps the platform's system-level archive-config endpoints: a GET that lists every region's
 * configuration, decoded into ListArchiveConfigResponse, and a PUT that picks the region that
 * holds the archives.
 */
#include "platform/archive_config/archive_config_calls.h"

#include "platform/addresses.h"
#include "platform/call.h"
#include "runtime/context.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

// This call words status failures in the ErrorCode form: the error code, then the quoted response
// body.
const CallMessages kListArchiveConfigs{
    .sendFailed = {"list archive config failed, error is "},
    .badStatus = {"list  archive confige failed, "},
    .form = StatusForm::ErrorCode,
    .undecodable = {"unmarshal  archive config list response failed, "}};

const CallMessages kSetArchiveRegion{.sendFailed = {"update archive region, err is "},
                                     .badStatus = {"update archive region failed, "},
                                     .form = StatusForm::StatusCodeResponse};

}  // namespace

ListArchiveConfigResponse listArchiveConfigs(const runtime::Context& ctx) {
  return fetch<ListArchiveConfigResponse>(ctx, {.url = systemUrl(ctx.settings, "/archive-configs")},
                                          kListArchiveConfigs);
}

// A PUT with no body; the region id is percent-encoded into the path, and success is the default
// 200.
void setArchiveRegion(const runtime::Context& ctx, const std::string& regionId) {
  send(ctx,
       {.method = "PUT",
        .url = systemUrl(ctx.settings, "/archive-configs/" + util::percentEncode(regionId))},
       kSetArchiveRegion);
}

}  // namespace plyx::platform
