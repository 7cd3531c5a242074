#include "platform/data_import/data_import_calls.h"

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/request_body.h"
#include "runtime/context.h"

namespace plyx::platform {
namespace {

CallMessages importMessages(const std::string& what) {
  return {.sendFailed = {what + " failed, err is "},
          .badStatus = {what + " failed, "},
          .form = StatusForm::StatusCodeResponse};
}

std::string dataUrl(const runtime::Context& ctx, const std::string& path) {
  return getWorkflowAddr(ctx.settings, ctx.settings.CurrentProjectId) + "/datas" + path;
}

}  // namespace

void importNetworkData(const runtime::Context& ctx, const ImportNetworkDataReq& request) {
  // Addresses keep "&", "<" and ">" as typed (the JSON writer does not escape them); the
  // platform expects the body to end with a line end.
  send(ctx,
       {.method = "POST",
        .url = dataUrl(ctx, "/import-from-network"),
        .body = requestBody(encodeRecord(request)) + "\n",
        .success = {202}},
       importMessages("import network data"));
}

void quoteData(const runtime::Context& ctx, const QuoteDataReq& request) {
  send(
      ctx,
      {.method = "POST", .url = dataUrl(ctx, "/quote"), .body = requestBody(encodeRecord(request))},
      importMessages("reference data"));
}

}  // namespace plyx::platform
