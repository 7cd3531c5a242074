#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "net/http_request.h"

namespace plyx::net {

/// When a request is sent again. Only requests that change nothing (HttpRequest::repeatable)
/// are repeated, and only after an answer that says "not now" (429, 502, 503, 504) or a
/// transport failure before any answer: the platform's verdict (any other status, 500
/// included) stands, and a change is never sent twice. A time limit that ran out is not
/// waited again: the attempts of a request share its limits (net/request_deadlines.h).
struct RetryPolicy {
  /// Attempts in all, the first included; 1 turns retries off.
  int maxAttempts = 3;
  /// The backoff before attempt n+1 is up to base * 2^(n-1), at most `longestBackoff`,
  /// drawn uniformly below that bound (full jitter) so clients that failed together do not
  /// come back together.
  std::chrono::milliseconds base{500};
  std::chrono::milliseconds longestBackoff{4000};
  /// A Retry-After up to this long replaces the backoff; a longer one ends the attempts.
  std::chrono::seconds longestRetryAfter{20};

  /// The limits of `PLYX_MAX_ATTEMPTS`.
  static constexpr int kFewestAttempts = 1;
  static constexpr int kMostAttempts = 10;

  /// The default policy with `maxAttempts` from PLYX_MAX_ATTEMPTS when that is set: a whole
  /// number outside 1..10 is brought to the nearer limit, anything else leaves the default.
  /// `problem` (when given) receives a description of a value that was not taken as it is.
  static RetryPolicy FromEnvironment(std::string* problem = nullptr);
};

/// The environment variable that sets RetryPolicy::maxAttempts.
inline constexpr const char* kMaxAttemptsVariable = "PLYX_MAX_ATTEMPTS";

/// What a Retry-After value asks for, relative to `now`: "120" (seconds) or an HTTP date
/// ("Wed, 21 Oct 2026 07:28:00 GMT"); a date in the past means no wait. Nothing for a value of
/// neither form.
std::optional<std::chrono::milliseconds> parseRetryAfter(std::string_view value,
                                                         std::chrono::system_clock::time_point now);

/// Whether `response` is an answer worth asking again for: 429, 502, 503, 504, or a transport
/// failure before any answer that was not a time limit running out.
bool isTransient(const HttpResponse& response);

struct RetryDecision {
  bool repeat = false;
  std::chrono::milliseconds pause{0};
  /// Why, for the debug trace: the status or "no answer".
  std::string reason;
};

/// Whether to send `request` again after `attemptsMade` attempts, the last answered by
/// `response`. `jitter` in [0, 1) draws the pause within its bound; `now` reads Retry-After
/// dates. `headerTimeLeft` is what is left of the request's answer-header limit once an
/// attempt has waited for headers: a pause that would use it all up is not made, since the
/// attempt after it would have no time. Pure, so that tests need neither a clock nor a random
/// source.
RetryDecision decideRetry(const RetryPolicy& policy, const HttpRequest& request,
                          const HttpResponse& response, int attemptsMade,
                          std::chrono::system_clock::time_point now, double jitter,
                          std::optional<std::chrono::milliseconds> headerTimeLeft = std::nullopt);

/// One line of the debug trace for a pause before the next attempt.
std::string retryTraceLine(const RetryDecision& decision, int nextAttempt, int maxAttempts);

}  // namespace plyx::net
