#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/signer.h"

namespace plyx::net {

/// Header fields in the order they were set. Names match without regard to case, as HTTP
/// defines them.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// Whether `text` is an HTTP token, the form methods and header names must have.
bool isHttpToken(std::string_view text);

/// Sets `name` to `value`, dropping every earlier value of that name.
void setHeader(HeaderList& headers, std::string_view name, std::string value);

/// The first value of `name`, if the list has one.
std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name);

/// An outgoing request. The body is the exact byte sequence sent (and signed).
struct HttpRequest {
  std::string method;
  std::string url;
  HeaderList headers;
  std::string body;
  /// Set on a request of another method that changes nothing either (the token request, a
  /// POST), so that it may be sent again after a transient failure as reads are.
  bool changesNothing = false;

  void SetHeader(std::string_view name, std::string value) {
    net::setHeader(headers, name, std::move(value));
  }
  /// Whether sending this twice cannot change anything twice: GET, HEAD, or changesNothing.
  bool repeatable() const { return method == "GET" || method == "HEAD" || changesNothing; }
};

/// What a send gives back. A transport failure is a value here, not an exception: status
/// 500, no headers, no body and a non-empty `error`. Any status the server sent, 2xx or not,
/// comes back with an empty `error`; callers judge the status.
struct HttpResponse {
  int status = 0;
  HeaderList headers;
  std::string body;
  /// Empty on success. Never contains header values, bodies or credentials.
  std::string error;
  /// With `error`: the failure came before any answer (connection refused, reset or closed
  /// unanswered, a connect or header timeout), so the server cannot have acted on it.
  bool unanswered = false;
  /// With `error`: a time limit ran out (connection set-up, TLS handshake, answer headers, a
  /// stalled body). The attempts of a request share its limits, so another has no time left.
  bool timedOut = false;

  bool failed() const { return !error.empty(); }
  std::optional<std::string> Header(std::string_view name) const {
    return findHeader(headers, name);
  }
};

/// A request for `method` and `url` with `body` and "Content-Type: application/json". Fails
/// (nullopt with `error` set) when the method is not a token or the URL not absolute.
std::optional<HttpRequest> buildRequest(std::string method, std::string url, std::string body,
                                        std::string* error);

/// The parts of `request` that its signature covers; sign this, then copySignedHeaders.
SignableRequest toSignableRequest(const HttpRequest& request);

/// Takes over the headers that signing added (the date header) into `request`.
void copySignedHeaders(const SignableRequest& signable, HttpRequest& request);

}  // namespace plyx::net
