/*
 * Sends the platform's label calls. Each one builds a Call on the system URL and hands it to send
 * or fetch together with message texts, so a failure comes back as CallError carrying those texts.
 */
#include "platform/label/label_calls.h"

#include "platform/addresses.h"
#include "platform/call.h"
#include "platform/record.h"
#include "platform/request_body.h"
#include "runtime/context.h"

namespace plyx::platform {
namespace {

// Only the list call decodes an answer, so only it has an undecodable text.
const CallMessages kListLabels{.sendFailed = {"get label failed, err is "},
                               .badStatus = {"get label failed "},
                               .form = StatusForm::StatusCodeResp,
                               .undecodable = {"unmarshal item response failed, "}};

// The texts are kept exactly as written, spacing included; editing them changes what the command
// prints.
const CallMessages kDeleteLabels{.sendFailed = {"delete label failed, because of: "},
                                 .buildFailed = {"delete labelfailed, because of: "},
                                 .badStatus = {"delete label failed, because of:\n"},
                                 .form = StatusForm::BodyOnly};

// The label name stands in the middle of the messages (and, as the platform's own texts
// have it, runs into "failed" when the request did not go out).
CallMessages createMessages(const std::string& name) {
  return {.sendFailed = {"craete label " + name + "failed, because of: "},
          .badStatus = {"craete label " + name + " failed, because of:\n"},
          .form = StatusForm::BodyOnly};
}

}  // namespace

std::string createLabel(const runtime::Context& ctx, const CreateLabelReq& request) {
  // Either 200 or 201 counts as success, and the body is returned unparsed.
  const Call call{.method = "POST",
                  .url = systemUrl(ctx.settings, "/labels"),
                  .body = requestBody(encodeRecord(request)),
                  .success = {200, 201}};
  return send(ctx, call, createMessages(request.Name)).body;
}

ListLabelResponse listLabels(const runtime::Context& ctx) {
  return fetch<ListLabelResponse>(ctx, {.url = systemUrl(ctx.settings, "/labels")}, kListLabels);
}

// Nothing is returned, so a failure surfaces only as a CallError from send.
void deleteLabels(const runtime::Context& ctx, const DeleteLabelReq& request) {
  send(ctx,
       {.method = "POST",
        .url = systemUrl(ctx.settings, "/labels/batch-delete"),
        .body = requestBody(encodeRecord(request))},
       kDeleteLabels);
}

}  // namespace plyx::platform
