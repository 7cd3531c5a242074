/*
 * Performs the app requests of a project against the platform. Each function builds a Call
 * (method, address, optional body, accepted statuses) and hands it with a CallMessages table to
 * fetch, which decodes the answer into a record, or to send, which returns the raw answer. The
 * tables hold the message prefixes for each kind of failure and the form in which a bad status is
 * reported. Every address comes from getWorkflowAddr, so each call ends the command when no
 * project is current.
 */
#include "platform/app/app_calls.h"

#include "config/user_config.h"
#include "platform/addresses.h"
#include "platform/app/app_content.h"
#include "platform/call.h"
#include "platform/query.h"
#include "platform/request_body.h"
#include "runtime/context.h"
#include "util/percent_encode.h"

namespace plyx::platform {
namespace {

// It has an undecodable message because createApp reads the new id out of the answer through
// fetch.
const CallMessages kCreateApp{.sendFailed = {"send create app request failed "},
                              .buildFailed = {"create app request failed, error is "},
                              .badStatus = {"create app failed "},
                              .form = StatusForm::StatusCodeResp,
                              .undecodable = {"unmarshal createAppResp failed "}};

// Same wording as kGetApp for sending and building, but it adds undecodable because
// listAppsByNameAndVersion decodes the list.
const CallMessages kListAppsByName{.sendFailed = {"send get app request failed "},
                                   .buildFailed = {"get app request failed, error is "},
                                   .badStatus = {"get app failed "},
                                   .form = StatusForm::StatusCodeResp,
                                   .undecodable = {"unmarshal getAppResp failed "}};

// No undecodable message: editApp uses send and never decodes the answer.
const CallMessages kEditApp{.sendFailed = {"send edit app request failed "},
                            .buildFailed = {"edit app request failed, error is "},
                            .badStatus = {"edit app failed "},
                            .form = StatusForm::StatusCodeResp};

const CallMessages kDeleteApp{.sendFailed = {"send delete app request failed "},
                              .buildFailed = {"delete app request failed, error is "},
                              .badStatus = {"delete app failed "},
                              .form = StatusForm::StatusCodeResp};

// Shared by listApps and getApp, and merged with each caller's ReadWording through withReaderWords
// before use.
const CallMessages kGetApp{.sendFailed = {"send get app request failed "},
                           .buildFailed = {"get app request failed, error is "},
                           .badStatus = {"get app result failed, "},
                           .form = StatusForm::StatusCodeIsResp};

// It has no buildFailed prefix, unlike the other tables, and reports a bad status in the ErrorCode
// form.
const CallMessages kImportApps{.sendFailed = {"import app failed, "},
                               .badStatus = {"failed to import app, "},
                               .form = StatusForm::ErrorCode};

// The overload with projectId is used for reads that may target another project, for example the
// import source. Writes use the current project.
std::string appsUrl(const runtime::Context& ctx, const std::string& projectId) {
  return getWorkflowAddr(ctx.settings, projectId) + "/apps";
}

std::string appsUrl(const runtime::Context& ctx) {
  return appsUrl(ctx, ctx.settings.CurrentProjectId);
}

// An empty id reads the whole list.
Call appRead(const runtime::Context& ctx, const std::string& projectId, const std::string& appId) {
  // The id is percent-encoded so that it stays a single path segment.
  return {.url = appsUrl(ctx, projectId) + (appId.empty() ? "" : "/" + util::percentEncode(appId))};
}

}  // namespace

std::string createApp(const runtime::Context& ctx, const AppYamlContent& app) {
  // Only 201 counts as success for a create. The platform's new id is taken from the decoded
  // CreateToolResponse.
  const Call call{.method = "POST",
                  .url = appsUrl(ctx),
                  .body = requestBody(encodeRecord(app)),
                  .success = {201}};
  return fetch<CreateToolResponse>(ctx, call, kCreateApp).Id;
}

void editApp(const runtime::Context& ctx, const std::string& appId, const AppYamlContent& app) {
  // Works on a copy so the caller's record keeps its own Id. The id in the address and in the body
  // then always agree.
  AppYamlContent sent = app;
  sent.Id = appId;
  send(ctx,
       {.method = "PUT",
        .url = appsUrl(ctx) + "/" + util::percentEncode(appId),
        .body = requestBody(encodeRecord(sent))},
       kEditApp);
}

GetAppListResponse listAppsByNameAndVersion(const runtime::Context& ctx,
                                            const std::string& projectId, const std::string& name,
                                            const std::string& version) {
  const std::string query = Query().add("name", name).add("version", version).str();
  // The query string from Query is appended directly after "/apps".
  return fetch<GetAppListResponse>(ctx, {.url = appsUrl(ctx, projectId) + query}, kListAppsByName);
}

GetAppListResponse listApps(const runtime::Context& ctx, const std::string& projectId,
                            const ReadWording& wording) {
  return fetch<GetAppListResponse>(ctx, appRead(ctx, projectId, ""),
                                   withReaderWords(kGetApp, wording));
}

AppYamlContent getApp(const runtime::Context& ctx, const std::string& projectId,
                      const std::string& appId, const ReadWording& wording) {
  auto app =
      fetch<AppYamlContent>(ctx, appRead(ctx, projectId, appId), withReaderWords(kGetApp, wording));
  // Removes the prefix that appForPlatform added on upload, so the caller sees labels as written
  // in the file.
  unprefixNodeLabels(app);
  return app;
}

std::string importApps(const runtime::Context& ctx, const ImportAppsReq& request) {
  // 207 is accepted as success, so a partly done import returns its body instead of failing.
  const Call call{.method = "POST",
                  .url = appsUrl(ctx) + "/batch-import",
                  .body = requestBody(encodeRecord(request)),
                  .success = {200, 207}};
  // The raw body is returned without decoding, which is why kImportApps has no undecodable
  // message.
  return send(ctx, call, kImportApps).body;
}

void deleteApp(const runtime::Context& ctx, const std::string& appId) {
  send(ctx, {.method = "DELETE", .url = appsUrl(ctx) + "/" + util::percentEncode(appId)},
       kDeleteApp);
}

}  // namespace plyx::platform
