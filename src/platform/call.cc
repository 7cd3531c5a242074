#include "platform/call.h"

#include <algorithm>

#include "net/http_client.h"
#include "net/proxy.h"
#include "net/retry_policy.h"
#include "platform/json_format.h"
#include "platform/token.h"
#include "platform/transient_call_error.h"
#include "runtime/answer_recorder.h"
#include "runtime/context.h"
#include "util/clipped_text.h"
#include "util/json_text.h"
#include "util/logger.h"

namespace plyx::platform {
namespace {

// The words of the request helpers; the plain GET helper of the network layer has its own.
constexpr const char* kUnbuilt = "request failed, error is ";
constexpr const char* kUnsent = "send request failed ";

// A malformed proxy setting ends the command with the proxy format message.
template <class Send>
net::HttpResponse throughProxyCheck(Send&& send) {
  try {
    return send();
  } catch (const net::ProxyFormatError& e) {
    throw runtime::ExitRequest(e.status(), "", e.text());
  }
}

// One send of `call` carrying `token`.
net::HttpResponse sendWithToken(const runtime::Context& ctx, const Call& call,
                                const std::string& token) {
  if (call.transport == Transport::Get) {
    return throughProxyCheck(
        [&] { return net::httpsGet(ctx.http, call.url, token, call.headers); });
  }
  std::string error;
  auto request = net::buildRequest(call.method, call.url, call.body, &error);
  if (!request) {
    log::error(kUnbuilt, error);
    net::HttpResponse unbuilt;
    unbuilt.error = kUnbuilt + error;
    return unbuilt;
  }
  net::addRequestHeader(*request, token);
  if (!call.contentType.empty()) request->SetHeader("Content-Type", call.contentType);
  for (const auto& [name, value] : call.headers) request->SetHeader(name, value);
  net::HttpResponse response =
      throughProxyCheck([&] { return net::sendRequest(ctx.http, std::move(*request), ""); });
  if (response.failed()) response.error = kUnsent + response.error;
  return response;
}

// A dry run's line for a change: the body as the JSON it is (on one line, members in the
// order sent), or, for another body (a multipart form), its kind and size, not its bytes.
std::string dryRunLine(const Call& call) {
  nlohmann::ordered_json line = {{"method", call.method}, {"url", call.url}, {"body", nullptr}};
  if (call.body.empty()) return util::dumpJsonReplacingInvalid(line);
  auto body = util::parseOrderedJsonOrDiscarded(call.body);
  if (body.is_discarded()) {
    const std::string type = call.contentType.substr(0, call.contentType.find(';'));
    body = (type.empty() ? std::string("a body") : type + " body") + " of " +
           std::to_string(call.body.size()) + " bytes";
  }
  line["body"] = std::move(body);
  return util::dumpJsonReplacingInvalid(line);
}

// A failure that a later read may not meet is told apart, so a poll can wait it out.
[[noreturn]] void failCall(const net::HttpResponse& response, const std::string& message) {
  if (net::isTransient(response)) throw TransientCallError(message);
  throw CallError(message);
}

[[noreturn]] void stopDryRun(const Call& call) {
  throw runtime::ExitRequest(0, "dry run: stopped before " + call.method + " " + call.url +
                                    ", which needs the answer of the change before it\n");
}

}  // namespace

bool changesPlatform(const Call& call) {
  return call.method != "GET" && call.method != "HEAD";
}

bool assumeAnswer(const runtime::Context& ctx, const Call& call) {
  if (!runtime::isDryRun(ctx) || !changesPlatform(call)) return false;
  ctx.answers->assumeAnswer();
  return true;
}

std::string quoteBody(const std::string& body) {
  if (body.size() <= util::kQuotedAnswerBytes) return formatJsonLine(body);
  return util::clippedText(body);
}

std::string describeStatus(StatusForm form, int status, const std::string& body) {
  const std::string code = std::to_string(status);
  const std::string text = quoteBody(body);
  switch (form) {
    case StatusForm::ErrorCode:
      return "error code is " + code + ", response body is " + text;
    case StatusForm::StatusCodeResponse:
      return "statusCode is " + code + ", response is " + text;
    case StatusForm::StatusCodeResp:
      return "statusCode " + code + " resp: " + text;
    case StatusForm::StatusCodeIsResp:
      return "statusCode is " + code + ", resp: " + text;
    case StatusForm::BodyOnly:
      return text;
  }
  return text;
}

net::HttpResponse sendUnchecked(const runtime::Context& ctx, const Call& call) {
  runtime::AnswerRecorder* recorder = ctx.answers;
  if (recorder != nullptr && recorder->dryRun()) {
    if (recorder->answerAssumed()) stopDryRun(call);
    if (changesPlatform(call)) {
      if (recorder->shownChanges() != nullptr)
        *recorder->shownChanges() << dryRunLine(call) << '\n';
      net::HttpResponse shown;
      shown.status = call.success.empty() ? 200 : call.success.front();
      return shown;
    }
  }
  const std::string token = getToken(ctx);
  net::HttpResponse response = sendWithToken(ctx, call, token);
  // A 401 means the platform did not act on the request, so even a change is sent once more
  // when the refused token was a kept one that may since have been revoked.
  if (!response.failed() && response.status == 401) {
    if (const std::optional<std::string> renewed = renewToken(ctx, token)) {
      response = sendWithToken(ctx, call, *renewed);
    }
  }
  if (recorder != nullptr && changesPlatform(call) && !response.failed()) {
    recorder->keepChangeAnswer(response.body);
  }
  return response;
}

net::HttpResponse send(const runtime::Context& ctx, const Call& call,
                       const CallMessages& messages) {
  return judge(call, sendUnchecked(ctx, call), messages);
}

net::HttpResponse judge(const Call& call, net::HttpResponse response,
                        const CallMessages& messages) {
  if (response.failed()) {
    // Only the request helpers' own words tell an unbuilt request from an unsent one.
    const bool unbuilt = response.error.starts_with(kUnbuilt);
    const bool ownWords =
        !messages.buildFailed.before.empty() || !messages.buildFailed.after.empty();
    const Wording& wording = unbuilt && ownWords ? messages.buildFailed : messages.sendFailed;
    failCall(response, wording.around(response.error));
  }
  if (std::find(call.success.begin(), call.success.end(), response.status) == call.success.end()) {
    failCall(response, messages.badStatus.around(
                           describeStatus(messages.form, response.status, response.body)));
  }
  return response;
}

CallMessages withReaderWords(const CallMessages& call, const ReadWording& reader) {
  const auto wrapped = [&](const Wording& own) {
    return Wording{reader.failed.before + own.before, own.after + reader.failed.after};
  };
  CallMessages messages = call;
  messages.sendFailed = wrapped(call.sendFailed);
  // An empty one means "as sendFailed", which must stay so.
  if (!call.buildFailed.before.empty() || !call.buildFailed.after.empty()) {
    messages.buildFailed = wrapped(call.buildFailed);
  }
  messages.badStatus = wrapped(call.badStatus);
  messages.undecodable = reader.undecodable;
  return messages;
}

}  // namespace plyx::platform
