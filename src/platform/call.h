#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/http_request.h"
#include "platform/record.h"
#include "runtime/answer_recorder.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/json_text.h"

namespace plyx::platform {

// Error style: a call that fails throws CallError carrying the message its CallMessages give.
// Left alone it ends the command as "Error: <message>" with status 1 (the command shell logs
// it); a caller that reports the failure in its own words catches it and wraps what().

/// A failed platform call, with the message the call's CallMessages made of it.
class CallError : public runtime::CommandError {
 public:
  using runtime::CommandError::CommandError;
};

/// The ways failure messages name an unexpected answer of the platform.
enum class StatusForm {
  ErrorCode,           ///< "error code is <status>, response body is <body>"
  StatusCodeResponse,  ///< "statusCode is <status>, response is <body>"
  StatusCodeResp,      ///< "statusCode <status> resp: <body>"
  StatusCodeIsResp,    ///< "statusCode is <status>, resp: <body>"
  BodyOnly,            ///< "<body>"
};

/// A body as failure messages and the log quote it: up to util::kQuotedAnswerBytes through
/// formatJsonLine; a longer one as util::clippedText gives it, so a hostile answer cannot
/// flood the terminal or the log.
std::string quoteBody(const std::string& body);

/// The status part of a failure message; the body is shown through quoteBody.
std::string describeStatus(StatusForm form, int status, const std::string& body);

/// Which helper sends the call, and so which words a transport failure comes wrapped in
/// before the call's own message adds its prefix.
enum class Transport {
  /// The request helpers: "send request failed <cause>", or "request failed, error is
  /// <cause>" for a request that could not be built.
  Request,
  /// The plain GET helper of the network layer (net::httpsGet), which the project lookups
  /// and the resource list use: "get method, send request failed <cause>".
  Get,
};

/// One authenticated platform call: what goes out and which statuses mean success.
struct Call {
  std::string method = "GET";
  std::string url;
  std::string body;
  /// Replaces "application/json" when not empty.
  std::string contentType;
  /// Extra headers, replacing standard ones of the same name.
  net::HeaderList headers;
  std::vector<int> success = {200};
  Transport transport = Transport::Request;
};

/// One failure message: the words before and after the cause.
struct Wording {
  std::string before;
  std::string after;

  std::string around(const std::string& cause) const { return before + cause + after; }
};

/// How the failures of one call read, as data. The cause is the transport error (already in
/// the words of the call's Transport), describeStatus(form, ...) or the decoder's message.
struct CallMessages {
  Wording sendFailed;
  /// For a request that could not even be built; empty means `sendFailed`.
  Wording buildFailed;
  Wording badStatus;
  StatusForm form = StatusForm::ErrorCode;
  Wording undecodable;
};

/// How a command's read words its failures. `failed` goes around the call's own message for
/// a failed send or an unexpected status; `undecodable` is the whole wording of an answer
/// that does not decode, which is not wrapped: decoding is the reader's step, not the call's.
struct ReadWording {
  Wording failed;
  Wording undecodable;
};

/// A read call's messages with the reader's words laid over them.
CallMessages withReaderWords(const CallMessages& call, const ReadWording& reader);

/// Sends `call` with a token (GetToken) and the standard headers through the context's
/// client, and returns the answer when its status is one of `call.success`. With an answer
/// recorder in the context, the answer to a change is kept there; in a dry run the change is
/// shown on the recorder's stream instead and answered with the first success status and no
/// body, and any request after an answer that was assumed (see assumeAnswer) ends the run
/// with status 0 and a remark on standard error. Throws CallError
/// for a transport failure or another status. A malformed proxy setting ends the command
/// with the proxy format message.
net::HttpResponse send(const runtime::Context& ctx, const Call& call, const CallMessages& messages);

/// Sends without judging: transport failures come back as HttpResponse::error, already in
/// the words of `call.transport`, and any status as it is.
net::HttpResponse sendUnchecked(const runtime::Context& ctx, const Call& call);

/// The second half of send(): throws CallError unless `response` (to `call`, from
/// sendUnchecked) arrived with one of the call's success statuses; returns it otherwise.
net::HttpResponse judge(const Call& call, net::HttpResponse response, const CallMessages& messages);

namespace call_detail {

template <class T, class Text>
T decodeText(Text&& body, const CallMessages& messages) {
  try {
    if constexpr (DeclaredRecord<T>) {
      return decodeRecordText<PlatformDecoding, T>(std::forward<Text>(body));
    } else {
      return util::parseJson(body).template get<T>();
    }
  } catch (const std::exception& e) {
    throw CallError(messages.undecodable.around(e.what()));
  }
}

template <class T, class Text>
T keptAndDecoded(const runtime::Context& ctx, Text&& body, const CallMessages& messages) {
  if (ctx.answers != nullptr) ctx.answers->keepRead(typeid(T), std::string_view(body));
  return decodeText<T>(std::forward<Text>(body), messages);
}

}  // namespace call_detail

/// Decodes an answer's body into a record; throws CallError with `messages.undecodable`.
template <class T>
T decode(const std::string& body, const CallMessages& messages) {
  return call_detail::decodeText<T>(std::string_view(body), messages);
}

/// As above for a body that is not needed afterwards: it is consumed as it is decoded (see
/// decodeRecordText), which keeps a long answer and its records from being held side by side.
template <class T>
T decode(std::string&& body, const CallMessages& messages) {
  return call_detail::decodeText<T>(std::move(body), messages);
}

/// decode() of an answer the platform gave the run in `ctx`: when the run keeps its answers
/// (runtime::AnswerRecorder), the body is also kept there as the text of a `T`.
template <class T>
T decode(const runtime::Context& ctx, const std::string& body, const CallMessages& messages) {
  return call_detail::keptAndDecoded<T>(ctx, std::string_view(body), messages);
}

template <class T>
T decode(const runtime::Context& ctx, std::string&& body, const CallMessages& messages) {
  return call_detail::keptAndDecoded<T>(ctx, std::move(body), messages);
}

/// Whether `call` changes the platform (any method but GET and HEAD).
bool changesPlatform(const Call& call);

/// In a dry run (runtime::AnswerRecorder), a change is shown instead of sent, so there is no
/// answer to decode: true for such a call, which also marks the recorder so that the next
/// request, which may depend on that answer, stops the run.
bool assumeAnswer(const runtime::Context& ctx, const Call& call);

/// send() followed by decode(); in a dry run, a change's record is left at its defaults.
template <class T>
T fetch(const runtime::Context& ctx, const Call& call, const CallMessages& messages) {
  net::HttpResponse answer = send(ctx, call, messages);
  if (assumeAnswer(ctx, call)) return T{};
  return decode<T>(ctx, std::move(answer.body), messages);
}

}  // namespace plyx::platform
