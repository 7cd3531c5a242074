#pragma once

#include <signal.h>

#include <chrono>
#include <functional>

namespace plyx::util {

// Waiting between polls (wait job, follow a log) and between attempts of a request, the end of
// a bounded wait, and Ctrl-C while it lasts.

/// Waits `duration`; returns early once Ctrl-C arrived under an InterruptWatch. Under a
/// PauseDeadline, a pause that would end after the deadline lasts until the deadline and then
/// throws DeadlineReached.
void pause(std::chrono::milliseconds duration);

/// While one lives, pause() hands each duration to `replacement` instead of waiting (tests:
/// no real waiting); whatever pause() did before comes back when it ends, also when a test
/// leaves early.
class PauseReplacement {
 public:
  explicit PauseReplacement(std::function<void(std::chrono::milliseconds)> replacement);
  ~PauseReplacement();
  PauseReplacement(const PauseReplacement&) = delete;
  PauseReplacement& operator=(const PauseReplacement&) = delete;

 private:
  std::function<void(std::chrono::milliseconds)> previous_;
};

/// Thrown by pause() under a PauseDeadline once it has waited until the deadline. It derives
/// from no standard exception, so no handler of a failed request rewords it on its way to the
/// wait that set the deadline.
struct DeadlineReached {};

/// While one lives, no pause ends after `deadline` as `now` tells the time: neither the pauses
/// between the polls of a wait nor the client's pauses between attempts (a Retry-After
/// included), so the wait ends at its deadline. Set by the thread that waits.
class PauseDeadline {
 public:
  using Clock = std::chrono::system_clock;
  PauseDeadline(Clock::time_point deadline, std::function<Clock::time_point()> now);
  ~PauseDeadline();
  PauseDeadline(const PauseDeadline&) = delete;
  PauseDeadline& operator=(const PauseDeadline&) = delete;

  /// The time before the deadline, zero or less once it has passed.
  std::chrono::milliseconds timeLeft() const;

 private:
  Clock::time_point deadline_;
  std::function<Clock::time_point()> now_;
  const PauseDeadline* outer_;
};

/// While one lives, Ctrl-C (SIGINT) does not end the process but is remembered, so a
/// polling loop can end cleanly at its next step. The previous handling comes back after.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  /// Whether Ctrl-C arrived since this watch began.
  bool interrupted() const;

 private:
  struct ::sigaction previous_ {};
};

}  // namespace plyx::util
