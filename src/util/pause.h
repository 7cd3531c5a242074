#pragma once

#include <signal.h>

#include <chrono>
#include <functional>

namespace plyx::util {

// Waiting between polls (wait job, follow a log), and Ctrl-C while it lasts.

/// Waits `duration`; returns early once Ctrl-C arrived under an InterruptWatch.
void pause(std::chrono::milliseconds duration);

/// Replaces what pause() does (tests: no real waiting); an empty function restores it.
void setPauseForTesting(std::function<void(std::chrono::milliseconds)> replacement);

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
