#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace plyx::test {

/// Watches one run inside the test program, from construction to destruction. A run still
/// going after `limit` is named on standard error and `stop` is called (it should make the run
/// end: abandon its transfers), so the one case fails instead of the suite hanging; a run that
/// still has not ended `grace` later ends the test program, naming the run, as a last resort.
class RunWatchdog {
 public:
  RunWatchdog(std::string name, std::chrono::milliseconds limit, std::function<void()> stop,
              std::chrono::milliseconds grace = std::chrono::seconds(10));
  ~RunWatchdog();
  RunWatchdog(const RunWatchdog&) = delete;
  RunWatchdog& operator=(const RunWatchdog&) = delete;

  /// Whether the limit ran out before the run ended.
  bool fired() const { return fired_; }

 private:
  void watch(std::chrono::milliseconds limit, std::chrono::milliseconds grace);

  std::string name_;
  std::function<void()> stop_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

}  // namespace plyx::test
