/*
 * Decides whether a request is sent again and how long to wait first. FromEnvironment reads the
 * attempt count and isTransient classifies an answer. decideRetry combines the two into a
 * RetryDecision. Its pause is an exponential bound scaled by the caller's jitter, replaced by the
 * server's Retry-After when that is present and short enough. The retry is refused when the pause
 * would use up the remaining header time. retryTraceLine writes that decision for the debug trace.
 */
#include "net/retry_policy.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "util/environment_variable.h"

namespace plyx::net {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

constexpr std::array<int, 4> kTransientStatuses = {429, 502, 503, 504};

std::optional<long long> wholeNumber(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects trailing text and numbers that do not fit in long long, so "12s" and a thirty-digit
  // string both give nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The preferred HTTP date form, "Sun, 06 Nov 1994 08:49:37 GMT": the only one servers send now.
std::optional<system_clock::time_point> parseHttpDate(std::string_view value) {
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string text(value);
  char weekday[4] = {};
  char month[4] = {};
  std::tm parts{};
  int consumed = 0;
  // %n stores how many characters were read, and comparing it with the length rejects anything
  // after "GMT"; the count is seven because %n is not counted as a conversion.
  if (std::sscanf(text.c_str(), "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d GMT%n", weekday,
                  &parts.tm_mday, month, &parts.tm_year, &parts.tm_hour, &parts.tm_min,
                  &parts.tm_sec, &consumed) != 7 ||
      consumed != static_cast<int>(text.size())) {
    return std::nullopt;
  }
  const auto found = std::find_if(kMonths.begin(), kMonths.end(), [&](const char* name) {
    return std::string_view(name) == month;
  });
  if (found == kMonths.end() || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 ||
      parts.tm_min > 59 || parts.tm_sec > 60) {
    return std::nullopt;
  }
  parts.tm_mon = static_cast<int>(found - kMonths.begin());
  // std::tm counts years from 1900 and months from 0, and timegm reads the fields as UTC rather
  // than local time.
  parts.tm_year -= 1900;
  return system_clock::from_time_t(timegm(&parts));
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string describeAnswer(const HttpResponse& response) {
  return response.failed() ? "no answer" : std::to_string(response.status);
}

}  // namespace

RetryPolicy RetryPolicy::FromEnvironment(std::string* problem) {
  RetryPolicy policy;
  const std::string text = util::environmentVariable(kMaxAttemptsVariable);
  if (text.empty()) return policy;
  // Blanks around the value are allowed, so " 5 " gives 5 attempts.
  const std::optional<long long> number = wholeNumber(trimmed(text));
  if (!number) {
    if (problem) {
      *problem = std::string(kMaxAttemptsVariable) + " is not a whole number; using " +
                 std::to_string(policy.maxAttempts) + " attempts";
    }
    return policy;
  }
  // A number out of range is clamped, not refused: "0" gives 1 attempt and "42" gives 10, and in
  // both cases a problem text is set.
  policy.maxAttempts =
      static_cast<int>(std::clamp<long long>(*number, kFewestAttempts, kMostAttempts));
  if (problem && policy.maxAttempts != *number) {
    *problem = std::string(kMaxAttemptsVariable) + " is outside 1 to 10; using " +
               std::to_string(policy.maxAttempts) + " attempts";
  }
  return policy;
}

std::optional<milliseconds> parseRetryAfter(std::string_view value, system_clock::time_point now) {
  value = trimmed(value);
  if (!value.empty() &&
      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // A number too long to hold is a wait longer than anyone will make.
    constexpr std::chrono::seconds kYear = std::chrono::hours(24 * 365);
    // A string of digits too long to parse falls back to one year, and any parsed value is also
    // capped at one year; "120" gives 120000 ms.
    const long long seconds =
        std::min<long long>(wholeNumber(value).value_or(kYear.count()), kYear.count());
    return milliseconds(std::chrono::seconds(seconds));
  }
  const std::optional<system_clock::time_point> date = parseHttpDate(value);
  if (!date) return std::nullopt;
  // Rounds up so that a date a fraction of a millisecond ahead still waits; a date in the past
  // gives 0.
  return std::max(milliseconds(0), std::chrono::ceil<milliseconds>(*date - now));
}

bool isTransient(const HttpResponse& response) {
  if (response.failed()) return response.unanswered && !response.timedOut;
  return std::find(kTransientStatuses.begin(), kTransientStatuses.end(), response.status) !=
         kTransientStatuses.end();
}

RetryDecision decideRetry(const RetryPolicy& policy, const HttpRequest& request,
                          const HttpResponse& response, int attemptsMade,
                          system_clock::time_point now, double jitter,
                          std::optional<milliseconds> headerTimeLeft) {
  RetryDecision decision;
  decision.reason = describeAnswer(response);
  if (attemptsMade >= policy.maxAttempts || !request.repeatable() || !isTransient(response)) {
    return decision;
  }
  // Doubling stops at 20 so the shift cannot overflow. With the defaults the bound is 500 ms after
  // the first attempt, 1000 ms after the second, 2000 ms after the third and 4000 ms from the
  // fourth on.
  const int doublings = std::min(attemptsMade - 1, 20);
  const milliseconds bound =
      std::min<milliseconds>(policy.longestBackoff, policy.base * (1LL << doublings));
  // With jitter 0.5 after two attempts the pause is 0.5 * 1000 = 500 ms; the clamp keeps a jitter
  // outside [0, 1] within the bound.
  decision.pause =
      milliseconds(static_cast<long long>(std::clamp(jitter, 0.0, 1.0) * bound.count()));
  if (!response.failed()) {
    if (const std::optional<std::string> header = response.Header("Retry-After")) {
      if (const std::optional<milliseconds> asked = parseRetryAfter(*header, now)) {
        // A Retry-After longer than longestRetryAfter ends the attempts instead of being
        // shortened; a Retry-After that cannot be parsed leaves the jittered pause.
        if (*asked > policy.longestRetryAfter) return decision;
        decision.pause = *asked;
      }
    }
  }
  // Checked after Retry-After so that a wait the server asked for also ends the attempts when it
  // is too long for the header time that remains.
  if (headerTimeLeft && decision.pause >= *headerTimeLeft) return decision;
  decision.repeat = true;
  return decision;
}

std::string retryTraceLine(const RetryDecision& decision, int nextAttempt, int maxAttempts) {
  char seconds[32];
  // Shows the pause in seconds with one decimal, so 1500 ms becomes "1.5".
  std::snprintf(seconds, sizeof seconds, "%.1f", decision.pause.count() / 1000.0);
  return "debug: " + decision.reason + ", attempt " + std::to_string(nextAttempt) + " of " +
         std::to_string(maxAttempts) + " in " + seconds + " s\n";
}

}  // namespace plyx::net
