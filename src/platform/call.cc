#include "platform/call.h"

#include <algorithm>

#include "net/http_client.h"
#include "net/proxy.h"
#include "platform/json_format.h"
#include "platform/token.h"
#include "runtime/context.h"
#include "util/logger.h"

namespace plyx::platform {
namespace {

const char* unbuiltWords(Transport transport) {
  return transport == Transport::Get ? "get method, request failed, error is "
                                     : "request failed, error is ";
}

const char* unsentWords(Transport transport) {
  return transport == Transport::Get ? "get method, send request failed " : "send request failed ";
}

}  // namespace

std::string describeStatus(StatusForm form, int status, const std::string& body) {
  const std::string code = std::to_string(status);
  const std::string text = formatJsonLine(body);
  switch (form) {
    case StatusForm::ErrorCode: return "error code is " + code + ", response body is " + text;
    case StatusForm::StatusCodeResponse: return "statusCode is " + code + ", response is " + text;
    case StatusForm::StatusCodeResp: return "statusCode " + code + " resp: " + text;
    case StatusForm::BodyOnly: return text;
  }
  return text;
}

net::HttpResponse sendUnchecked(const runtime::Context& ctx, const Call& call) {
  const std::string token = GetToken(ctx);
  std::string error;
  auto request = net::BuildRequest(call.method, call.url, call.body, &error);
  if (!request) {
    log::Error(unbuiltWords(call.transport), error);
    net::HttpResponse unbuilt;
    unbuilt.error = unbuiltWords(call.transport) + error;
    return unbuilt;
  }
  net::addRequestHeader(*request, token);
  if (!call.contentType.empty()) request->SetHeader("Content-Type", call.contentType);
  for (const auto& [name, value] : call.headers) request->SetHeader(name, value);
  net::HttpResponse response;
  try {
    response = net::SendRequest(ctx.http, std::move(*request), "");
  } catch (const net::ProxyFormatError& e) {
    throw runtime::ExitRequest(e.status(), "", e.text());
  }
  if (response.failed()) response.error = unsentWords(call.transport) + response.error;
  return response;
}

net::HttpResponse send(const runtime::Context& ctx, const Call& call,
                       const CallMessages& messages) {
  net::HttpResponse response = sendUnchecked(ctx, call);
  if (response.failed()) {
    const bool unbuilt = response.error.starts_with(unbuiltWords(call.transport));
    const bool ownWords = !messages.buildFailed.before.empty() || !messages.buildFailed.after.empty();
    const Wording& wording = unbuilt && ownWords ? messages.buildFailed : messages.sendFailed;
    throw CallError(wording.around(response.error));
  }
  if (std::find(call.success.begin(), call.success.end(), response.status) == call.success.end()) {
    throw CallError(
        messages.badStatus.around(describeStatus(messages.form, response.status, response.body)));
  }
  return response;
}

}  // namespace plyx::platform
