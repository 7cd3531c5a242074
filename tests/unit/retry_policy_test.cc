/*
 * Checks decideRetry, which takes a policy, a request, a response, the attempts made so far, the
 * current time, a jitter fraction and optional header time left, and answers whether to repeat and
 * how long to pause. It also checks parseRetryAfter and the attempt limit read by
 * RetryPolicy::FromEnvironment. The helpers below build answers, transport failures and a
 * timed-out exchange. The fixed kNow makes date-valued Retry-After headers give exact waits.
 */
#include "net/retry_policy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/scoped_environment.h"

namespace plyx::net {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Dates in the Retry-After cases are measured from here, so "08:00:12 GMT" on the same day is
// 12000 ms away.
const auto kNow = std::chrono::system_clock::from_time_t(1'800'000'000);  // 2027-01-15 08:00:00

// Empty body and error text, so only the status and headers decide the outcome.
HttpResponse answer(int status, HeaderList headers = {}) {
  return {status, std::move(headers), "", ""};
}

// unanswered says whether the failure came before any reply; the table repeats a GET only in that
// case, never after the answer began.
HttpResponse transportFailure(bool unanswered) {
  HttpResponse response{500, {}, "", "GET https://h/x: Connection refused"};
  response.unanswered = unanswered;
  return response;
}

// Both flags set: the table expects no repeat even for a GET, since the time limit itself ran out.
HttpResponse timeLimitReached() {
  HttpResponse response{500, {}, "", "GET https://h/x: timeout awaiting response headers"};
  response.unanswered = true;
  response.timedOut = true;
  return response;
}

// changesNothing marks a request whose method changes data but may still be repeated, like the
// POST of the token request in the table.
HttpRequest request(const std::string& method, bool changesNothing = false) {
  HttpRequest r{method, "https://h/x", {}, ""};
  r.changesNothing = changesNothing;
  return r;
}

// Backoff pauses are the attempt's bound times the jitter: on attempt 1 the bound is 500 ms, so
// jitter 0.5 gives 250 ms and 0.0 gives 0; attempt 2 doubles it to 1000 ms. A Retry-After value
// replaces this and ignores the jitter, as 0.1 still gives 7000 ms.
TEST(RetryPolicy, DecisionTable) {
  const RetryPolicy policy;  // 3 attempts, 0.5 s doubling, at most 4 s, Retry-After up to 20 s
  const struct {
    const char* name;
    HttpRequest request;
    HttpResponse response;
    int attemptsMade;
    double jitter;
    bool repeat;
    milliseconds pause;
    // When set, a pause is made only if shorter than this: 500 ms against 501 ms repeats, 7000 ms
    // against 7000 ms does not.
    std::optional<milliseconds> headerTimeLeft = std::nullopt;
  } cases[] = {
      {"503 to a read", request("GET"), answer(503), 1, 1.0, true, 500ms},
      {"429 to a read", request("GET"), answer(429), 1, 0.5, true, 250ms},
      {"502 on the second attempt doubles the bound", request("GET"), answer(502), 2, 1.0, true,
       1000ms},
      {"504, jitter drawn low", request("HEAD"), answer(504), 1, 0.0, true, 0ms},
      {"no more attempts after the third", request("GET"), answer(503), 3, 1.0, false, 0ms},
      {"500 is the platform's verdict", request("GET"), answer(500), 1, 1.0, false, 0ms},
      {"404 stands", request("GET"), answer(404), 1, 1.0, false, 0ms},
      {"401 is not a transient answer", request("GET"), answer(401), 1, 1.0, false, 0ms},
      {"a success is final", request("GET"), answer(200), 1, 1.0, false, 0ms},
      {"a change is never repeated", request("POST"), answer(503), 1, 1.0, false, 0ms},
      {"nor a deletion", request("DELETE"), answer(502), 1, 1.0, false, 0ms},
      {"nor a change that met a closed connection", request("PUT"), transportFailure(true), 1, 1.0,
       false, 0ms},
      {"the token request is", request("POST", true), answer(503), 1, 1.0, true, 500ms},
      {"a refused connection", request("GET"), transportFailure(true), 1, 1.0, true, 500ms},
      {"a failure after the answer began", request("GET"), transportFailure(false), 1, 1.0, false,
       0ms},
      {"Retry-After in seconds replaces the backoff", request("GET"),
       answer(503, {{"Retry-After", "7"}}), 1, 0.1, true, 7000ms},
      {"Retry-After as a date", request("GET"),
       answer(429, {{"retry-after", "Fri, 15 Jan 2027 08:00:12 GMT"}}), 1, 0.1, true, 12000ms},
      {"Retry-After in the past means now", request("GET"),
       answer(503, {{"Retry-After", "Thu, 14 Jan 2027 08:00:00 GMT"}}), 1, 0.9, true, 0ms},
      {"Retry-After of 20 s is waited", request("GET"), answer(503, {{"Retry-After", "20"}}), 1,
       1.0, true, 20000ms},
      {"a longer Retry-After ends the attempts", request("GET"),
       answer(503, {{"Retry-After", "21"}}), 1, 1.0, false, 0ms},
      {"an hour-long one too", request("GET"), answer(503, {{"Retry-After", "3600"}}), 1, 1.0,
       false, 0ms},
      {"a malformed Retry-After is ignored", request("GET"), answer(503, {{"Retry-After", "soon"}}),
       1, 1.0, true, 500ms},
      {"a time limit that ran out is not waited again", request("GET"), timeLimitReached(), 1, 1.0,
       false, 0ms},
      {"a pause within the header time left", request("GET"), answer(503), 1, 1.0, true, 500ms,
       501ms},
      {"a pause that uses up the header time left is not made", request("GET"),
       answer(503, {{"Retry-After", "7"}}), 1, 1.0, false, 0ms, 7000ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RetryDecision decision = decideRetry(policy, c.request, c.response, c.attemptsMade, kNow,
                                               c.jitter, c.headerTimeLeft);
    EXPECT_EQ(decision.repeat, c.repeat);
    // The pause is compared only for repeats; on a refusal the table's pause is not checked.
    if (c.repeat) {
      EXPECT_EQ(decision.pause, c.pause);
    }
  }
}

// With jitter near 1 each pause stays at or under longestBackoff; if the limit is 10, bounds for
// attempts 1 to 9 are 0.5, 1, 2 and then six times 4 s, about 27.5 s, well under the 40 s
// asserted.
TEST(RetryPolicy, PausesAreCappedAndBoundedOverAllAttempts) {
  RetryPolicy policy;
  policy.maxAttempts = RetryPolicy::kMostAttempts;
  milliseconds total{0};
  for (int made = 1; made < policy.maxAttempts; ++made) {
    const RetryDecision d = decideRetry(policy, request("GET"), answer(503), made, kNow, 0.999);
    ASSERT_TRUE(d.repeat);
    EXPECT_LE(d.pause, policy.longestBackoff);
    total += d.pause;
  }
  EXPECT_LT(total, 40s);
  // Ten attempts made gives no repeat whatever the jitter.
  EXPECT_FALSE(decideRetry(policy, request("GET"), answer(503), 10, kNow, 0.5).repeat);
}

// Accepted forms are a non-negative whole number of seconds, blanks around it allowed, or an HTTP
// date in GMT counted from kNow. Numbers too large for the clock cap at 24 × 365 hours; a zone
// other than GMT, an unknown month, a sign, a fraction or empty text give nothing.
TEST(RetryPolicy, RetryAfterForms) {
  const struct {
    const char* text;
    std::optional<milliseconds> wait;
  } cases[] = {
      {"0", 0ms},
      {" 5 ", 5000ms},
      {"99999999999999999999999", milliseconds(std::chrono::hours(24 * 365))},
      {"9223372036854775807", milliseconds(std::chrono::hours(24 * 365))},
      {"Fri, 15 Jan 2027 08:01:00 GMT", 60000ms},
      {"Fri, 15 Jan 2027 08:01:00 UTC", std::nullopt},
      {"Fri, 15 Foo 2027 08:01:00 GMT", std::nullopt},
      {"-3", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseRetryAfter(c.text, kNow), c.wait);
  }
}

// Unset or empty falls back to 3 quietly; numbers outside 1 to 10 are clamped to that range and
// reported; a non-number falls back to 3 and is reported.
TEST(RetryPolicy, AttemptsFromTheEnvironment) {
  const struct {
    std::optional<std::string> value;
    int attempts;
    bool problem;
  } cases[] = {
      {std::nullopt, 3, false}, {"1", 1, false}, {"10", 10, false}, {"5", 5, false}, {"0", 1, true},
      {"11", 10, true},         {"-4", 1, true}, {"many", 3, true}, {"", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    test::ScopedEnvironment env({{kMaxAttemptsVariable, c.value}});
    // Starts empty, so any text after the call means FromEnvironment reported a problem with the
    // value.
    std::string problem;
    EXPECT_EQ(RetryPolicy::FromEnvironment(&problem).maxAttempts, c.attempts);
    EXPECT_EQ(!problem.empty(), c.problem) << problem;
  }
}

}  // namespace
}  // namespace plyx::net
