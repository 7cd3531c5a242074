#include "platform/app/app_calls.h"

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/request_body.h"
#include "runtime/context.h"

namespace plyx::platform {
namespace {

const CallMessages kCreateApp{.sendFailed = {"send create app request failed "},
                              .buildFailed = {"create app request failed, error is "},
                              .badStatus = {"create app failed "},
                              .form = StatusForm::StatusCodeResp,
                              .undecodable = {"unmarshal createAppResp failed "}};

std::string appsUrl(const runtime::Context& ctx) {
  return getWorkflowAddr(ctx.settings, ctx.settings.CurrentProjectId) + "/apps";
}

}  // namespace

std::string createApp(const runtime::Context& ctx, const AppYamlContent& app) {
  const Call call{
      .method = "POST", .url = appsUrl(ctx), .body = requestBody(encodeRecord(app)), .success = {201}};
  return fetch<CreateAppResp>(ctx, call, kCreateApp).Id;
}

}  // namespace plyx::platform
