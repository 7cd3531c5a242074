/*
 * Keeps the backoff state of one poll loop through a platform outage. failed() starts the outage
 * clock on its first call and doubles the pause, and answered() clears both. A test override of
 * the silence limit lives in a single function-local static.
 */
#include "platform/job/poll_outage.h"

#include <algorithm>
#include <utility>

namespace plyx::platform {

namespace {

std::optional<std::chrono::milliseconds>& silenceLimitForTests() {
  static std::optional<std::chrono::milliseconds> limit;
  return limit;
}

}  // namespace

std::chrono::milliseconds longestSilence() {
  return silenceLimitForTests().value_or(kLongestSilence);
}

// The previous override is kept and put back by the destructor, so nested overrides unwind in
// order.
SilenceLimitForTests::SilenceLimitForTests(std::chrono::milliseconds limit)
    : previous_(std::exchange(silenceLimitForTests(), limit)) {}

SilenceLimitForTests::~SilenceLimitForTests() {
  silenceLimitForTests() = previous_;
}

PollOutage::PollOutage(std::optional<std::chrono::milliseconds> silenceLimit,
                       std::chrono::milliseconds first, std::chrono::milliseconds longest)
    : silenceLimit_(silenceLimit), first_(first), longest_(longest), next_(first) {}

PollOutage::AfterFailure PollOutage::failed(Clock::time_point now) {
  AfterFailure after;
  // Only the first failure since the last answer begins the outage, and later ones keep its start
  // time.
  after.began = !since_;
  if (after.began) since_ = now;
  std::chrono::milliseconds pause = next_;
  // With the defaults (1 s first, 1 min longest), the pauses go 1, 2, 4, 8, 16, 32, 60, 60 …
  // seconds.
  next_ = std::min(next_ * 2, longest_);
  if (silenceLimit_) {
    const auto left = std::chrono::floor<std::chrono::milliseconds>(*since_ + *silenceLimit_ - now);
    // The limit has been reached: no pause is returned, which tells the caller to stop polling.
    if (left.count() <= 0) return after;
    pause = std::min(pause, left);
  }
  after.pause = pause;
  return after;
}

bool PollOutage::answered() {
  const bool ended = since_.has_value();
  since_.reset();
  next_ = first_;
  return ended;
}

}  // namespace plyx::platform
